#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace Velmoor::Tambrel {

// A world position of the board as a world position on a canvas: the main camera turns it into a
// screen point, which becomes a point of the canvas's rectangle.
eng::Vec3 worldToUISpace(eng::GameObject* parentCanvas, eng::Vec3 worldPos);

}  // namespace Velmoor::Tambrel
