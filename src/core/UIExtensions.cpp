/*
 * Supplies the versions of the UI helpers that read live engine objects: the scaler's settings
 * with the current screen size, and a camera's view mapped onto a canvas.
 */
#include "core/UIExtensions.h"

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace Velmoor::Tambrel {

float UIExtensions::GetScaleFactor(const eng::CanvasScaler& scaler) {
    return GetScaleFactor(static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height()),
                          scaler.referenceResolution.x, scaler.referenceResolution.y, scaler.matchWidthOrHeight);
}

eng::Vec2 UIExtensions::UIToWorldPosition(const eng::Canvas& canvas, const eng::Camera& camera, eng::Vec3 worldPoint) {
    eng::Vec3 viewport = camera.WorldToViewportPoint(worldPoint);
    float vx = eng::Mathf::Clamp01(viewport.x), vy = eng::Mathf::Clamp01(viewport.y);
    eng::Vec2 size = canvas.size();
    // Moves the origin from the corner to the centre: on a 1080 x 1920 canvas, viewport (0.75,
    // 0.5) gives (270, 0).
    return {vx * size.x - size.x * 0.5f, vy * size.y - size.y * 0.5f};
}

}  // namespace Velmoor::Tambrel
