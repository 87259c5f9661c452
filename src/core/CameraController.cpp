/*
 * Recomputes the two shared aspect ratios from the design size and the current screen size.
 */
#include "core/CameraController.h"

#include "platform/render/Screen.h"

namespace Velmoor::Tambrel {

void CameraController::UpdateRatios() {
    TARGET_RATIO = SCREEN_HEIGHT / SCREEN_WIDTH;
    float w = static_cast<float>(eng::Screen::width());
    float h = static_cast<float>(eng::Screen::height());
    // A screen without a size leaves the last ratio in place.
    if (w > 0 && h > 0) CURRENT_RATIO = h / w;
}

}  // namespace Velmoor::Tambrel
