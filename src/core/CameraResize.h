#pragma once
// Fits the camera on its object to show a given world width across the screen.
#include "platform/engine/GameObject.h"

namespace eng {
class Camera;
}

namespace Velmoor::Tambrel {

class CameraResize : public eng::Component {
public:
    explicit CameraResize(float targetX = 10.8f, bool isChangeInStart = false) : m_targetX(targetX), isChangeInStart(isChangeInStart) {}

    float m_targetX;
    bool isChangeInStart;

    // The orthographic size that shows targetX world units across a w x h screen.
    static float SizeFor(float targetX, float w, float h);

    void Awake() override;
    // Sets the size at once, or tweens it there over 1 s.
    void ResizeCameraX(float targetX, bool smoothChange);

private:
    eng::Camera* camera_ = nullptr;
};

}  // namespace Velmoor::Tambrel
