/*
 * Compares the screen's width-to-height ratio with the design's and turns the result into an
 * object's scale. Compute is pure arithmetic; DoScale feeds it the current screen size, writes the
 * object's localScale and stores the factor. OnEnable repeats this on later enables.
 */
#include "core/ScaleWithScreen.h"

#include <algorithm>

#include "platform/render/Screen.h"

namespace Velmoor::Tambrel {

ScaleWithScreen::Result ScaleWithScreen::Compute(ScaleMode mode, float w, float h) {
    Result r;
    // A screen without area keeps the default Result, scale 1 and no factor, and avoids dividing
    // by zero.
    if (w <= 0 || h <= 0) return r;
    const float designW = DEFAULT_SCREEN_SIZE_X, designH = DEFAULT_SCREEN_SIZE_Y;
    // The two ratios are reciprocals: a 1080 x 2400 screen gives fw = 0.45 / 0.5625 = 0.8 and fh =
    // 1.25.
    const float fw = (w / h) / (designW / designH);
    const float fh = (h / w) / (designH / designW);
    auto set = [&r](float x, float y, float factor) {
        r.x = x, r.y = y, r.hasFactor = true, r.factor = factor;
    };
    switch (mode) {
        case ScaleMode::MatchWidth: set(fw, fw, fw); break;
        case ScaleMode::MatchHeight: set(fh, fh, fh); break;
        case ScaleMode::KeepWidth: set(1, fh, fh); break;
        case ScaleMode::KeepHeight: set(fw, 1, fw); break;
        // The cap applies to the scale but not to the factor: at fw = 1.33 the object stays at 1
        // while scaleFactor becomes 1.33.
        case ScaleMode::MatchWidthAndPortrait: set(std::min(fw, 1.0f), std::min(fw, 1.0f), fw); break;
        case ScaleMode::MatchWidthAndKeepHeight: set(fw, std::min(fw, 1.0f), fw); break;
        case ScaleMode::MatchHeightMax1: set(std::min(fh, 1.0f), std::min(fh, 1.0f), fh); break;
        case ScaleMode::None: break;
    }
    return r;
}

void ScaleWithScreen::OnEnable() {
    // Awake has already scaled a newly created object; later enables scale again when asked.
    if (awakeDone_ && checkWhenEnable) DoScale();
    awakeDone_ = true;
}

void ScaleWithScreen::DoScale() {
    Result r = Compute(scaleMode, static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height()));
    gameObject()->localScale = {r.x, r.y, 1};
    if (r.hasFactor) scaleFactor = r.factor;
}

}  // namespace Velmoor::Tambrel
