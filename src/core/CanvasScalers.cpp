/*
 * Both components set the match value of their canvas scaler once, in Awake, and differ only in
 * the ratio at which they switch.
 */
#include "core/CanvasScalers.h"

#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace Velmoor::Tambrel {
namespace {
float ScreenW() { return static_cast<float>(eng::Screen::width()); }
float ScreenH() { return static_cast<float>(eng::Screen::height()); }
}  // namespace

// 1080 x 1920 has a ratio of 1.78 and gives 0; 1536 x 2048 has 1.33 and gives 1. A zero width
// gives 0 without dividing.
float CanvasAutoScaler::MatchFor(float w, float h) { return w > 0 && h / w < 1.6f ? 1.0f : 0.0f; }

void CanvasAutoScaler::Awake() {
    if (auto* scaler = GetComponent<eng::CanvasScaler>()) scaler->matchWidthOrHeight = MatchFor(ScreenW(), ScreenH());
}

// The limit is included, so a 1536 x 2048 screen, exactly 4/3, still matches the height.
float AutoCanvas::MatchFor(float w, float h) { return w > 0 && h / w <= 1.3333334f ? 1.0f : 0.0f; }

void AutoCanvas::Awake() {
    if (auto* scaler = GetComponent<eng::CanvasScaler>()) scaler->matchWidthOrHeight = MatchFor(ScreenW(), ScreenH());
}

}  // namespace Velmoor::Tambrel
