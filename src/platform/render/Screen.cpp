#include "platform/render/Screen.h"

#include <algorithm>

namespace eng {
namespace {
int g_w = Screen::kDefaultWidth, g_h = Screen::kDefaultHeight, g_gen = 0;
}

int Screen::width() { return g_w; }
int Screen::height() { return g_h; }
int Screen::generation() { return g_gen; }

void Screen::SetSize(int w, int h) {
    w = std::max(1, w), h = std::max(1, h);
    if (w == g_w && h == g_h) return;
    g_w = w, g_h = h;
    ++g_gen;
}

}  // namespace eng
