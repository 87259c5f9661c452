#pragma once
#include <cmath>

#include "platform/engine/Math.h"

namespace eng {
class Camera;
class Canvas;
class CanvasScaler;
}  // namespace eng

namespace Velmoor::Tambrel {

struct UIExtensions {
    // The factor by which a canvas scaler with reference size (rw, rh) and width-or-height match m
    // scales the UI on a w x h screen.
    static float GetScaleFactor(float w, float h, float rw, float rh, float match) {
        if (w <= 0 || h <= 0 || rw <= 0 || rh <= 0) return 1.0f;
        float lw = std::log2(w / rw), lh = std::log2(h / rh);
        return std::pow(2.0f, lw + (lh - lw) * match);
    }
    // The same for a canvas scaler on the current screen.
    static float GetScaleFactor(const eng::CanvasScaler& scaler);

    // The point of the canvas, relative to its centre, that lies over a world point as the camera
    // sees it (points off screen are held at its edge).
    static eng::Vec2 UIToWorldPosition(const eng::Canvas& canvas, const eng::Camera& camera, eng::Vec3 worldPoint);
};

}  // namespace Velmoor::Tambrel
