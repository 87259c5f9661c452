/*
 * Holds the process-wide screen size, a counter of its changes, and the density. The density is
 * taken from SetDpi first, then from the environment setting, then from the size.
 */
#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace eng {
namespace {
int g_w = Screen::kDefaultWidth, g_h = Screen::kDefaultHeight, g_gen = 0;
std::optional<float> g_dpi;

std::optional<float> DpiSetting() {
    const char* text = std::getenv("TAMBREL_DPI");
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    float v = std::strtof(text, &end);
    if (end == text || !std::isfinite(v) || v <= 0 || v > 2000) return std::nullopt;
    return v;
}
}

float Screen::dpi() {
    if (g_dpi) return *g_dpi;
    // Read once; later changes to the environment have no effect.
    static const std::optional<float> setting = DpiSetting();
    if (setting) return *setting;
    // The pixel diagonal over 6.1 inches: 540 by 960 gives about 1101 / 6.1, or 181.
    return std::sqrt(static_cast<float>(g_w) * g_w + static_cast<float>(g_h) * g_h) / 6.1f;
}

void Screen::SetDpi(float dpi) { g_dpi = dpi; }
void Screen::ResetDpi() { g_dpi.reset(); }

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
