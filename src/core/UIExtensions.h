#pragma once
#include <cmath>

namespace Velmoor::Tambrel {

struct UIExtensions {
    // The factor by which a canvas scaler with reference size (rw, rh) and width-or-height match m
    // scales the UI on a w x h screen.
    static float GetScaleFactor(float w, float h, float rw, float rh, float match) {
        if (w <= 0 || h <= 0 || rw <= 0 || rh <= 0) return 1.0f;
        float lw = std::log2(w / rw), lh = std::log2(h / rh);
        return std::pow(2.0f, lw + (lh - lw) * match);
    }
};

}  // namespace Velmoor::Tambrel
