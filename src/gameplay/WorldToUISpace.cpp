/*
 * Converts a point from world to screen to the canvas's local rectangle, then back to world
 * through the canvas's position and scale.
 */
#include "gameplay/WorldToUISpace.h"

#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Velmoor::Tambrel {

eng::Vec3 worldToUISpace(eng::GameObject* parentCanvas, eng::Vec3 worldPos) {
    eng::Camera* camera = eng::Camera::main();
    auto* rect = parentCanvas ? eng::RectTransform::Of(parentCanvas) : nullptr;
    // Without a main camera or a rectangle the input comes back unchanged.
    if (!camera || !rect) return worldPos;
    const eng::Vec3 screen = camera->WorldToScreenPoint(worldPos);
    const eng::Vec2 local = rect->ScreenToLocal({screen.x, screen.y});
    const eng::Vec3 origin = parentCanvas->WorldPosition();
    const eng::Vec3 scale = parentCanvas->LossyScale();
    // Rotation is not applied. For x, origin 10, local 200 and scale 0.01 give 12.
    return {origin.x + local.x * scale.x, origin.y + local.y * scale.y, origin.z};
}

}  // namespace Velmoor::Tambrel
