#pragma once
// Things drawn in the world under the orthographic camera: sprites, world text, effects. They
// draw by sorting layer, then sorting order, then farther z first, then the order they were
// enabled in.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace eng {

class WorldDrawable : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;

    // Draws through a map from the object's own space to screen pixels.
    virtual void DrawWorld(Renderer& renderer, const Affine2& toScreen) = 0;
    // Bounds in the object's own space, for culling; empty: always drawn.
    virtual Rect LocalBounds() const { return {}; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static const std::vector<WorldDrawable*>& all();

private:
    friend struct WorldRenderAccess;
    uint64_t seq_ = 0;
};

// The object's own space to world space (positions, z rotations and scales of the parents).
Affine2 WorldMatrix(const GameObject* go);

namespace WorldRender {
// World to screen pixels for a camera.
Affine2 CameraMatrix(const Camera& camera);
void Draw(Renderer& renderer, const Camera& camera);
}  // namespace WorldRender

}  // namespace eng
