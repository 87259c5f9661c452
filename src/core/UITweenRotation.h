#pragma once
// A spinning decoration: turns its object about z at `speed` degrees per second while `isLoop`.
#include "platform/engine/GameObject.h"
#include "platform/engine/Task.h"

namespace Velmoor::Tambrel {

class UITweenRotation : public eng::Component {
public:
    explicit UITweenRotation(float speed = 1, bool isLoop = false, bool playAtAwake = false)
        : speed(speed), isLoop(isLoop), playAtAwake(playAtAwake) {}

    float speed;
    bool isLoop;
    bool playAtAwake;

    void Awake() override;
    void Play();
    void ResetTween();

private:
    eng::Task Spin();
};

}  // namespace Velmoor::Tambrel
