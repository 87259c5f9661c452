#pragma once
// Draws the canvases: every layer in its order, its tree depth first, with canvas-group alpha and
// rectangle masks.
#include "platform/render/Renderer.h"

namespace eng {

namespace UiRender {
// Layers with a negative sorting order (behindWorld) or the others.
void DrawLayers(Renderer& renderer, bool behindWorld);
}  // namespace UiRender

}  // namespace eng
