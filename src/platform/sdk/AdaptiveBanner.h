#pragma once
// The height of an adaptive banner in screen pixels: 90 density-independent units on a tablet
// (a diagonal over 6.5 inches that is not as long as two widths), else 50. 0 when the screen
// tells no density.
#include <algorithm>
#include <cmath>

namespace eng::sdk {

inline int AdaptiveBannerHeight(int widthPx, int heightPx, float dpi) {
    if (!(dpi > 0) || widthPx <= 0 || heightPx <= 0) return 0;
    const float w = static_cast<float>(widthPx) / dpi, h = static_cast<float>(heightPx) / dpi;
    const float diagonal = std::sqrt(w * w + h * h);
    const double ratio = static_cast<double>(std::max(widthPx, heightPx)) / std::min(widthPx, heightPx);
    const float units = diagonal > 6.5f && ratio < 2.0 ? 90.f : 50.f;
    return static_cast<int>(std::nearbyint(dpi * units / 160.f));
}

}  // namespace eng::sdk
