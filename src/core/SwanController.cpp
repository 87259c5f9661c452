/*
 * Moves the object sideways at speedMove units a second and, past either turning point, reverses
 * it and turns it half round about the y axis.
 */
#include "core/SwanController.h"

#include "platform/engine/Time.h"

namespace Velmoor::Tambrel {

void SwanController::Update() {
    eng::GameObject* go = gameObject();
    eng::Vec3 p = go->WorldPosition();
    float step = speedMove * eng::Time::deltaTime();
    p.x += isMoveRight ? step : -step;
    p.z = 0;
    go->SetWorldPosition(p);
    // A step may overshoot TURN_X; testing the direction as well makes each end turn it once.
    if (isMoveRight && p.x >= TURN_X) {
        isMoveRight = false;
        go->localEulerAngles = {0, 0, 0};
    } else if (!isMoveRight && p.x <= -TURN_X) {
        isMoveRight = true;
        go->localEulerAngles = {0, 180, 0};
    }
}

}  // namespace Velmoor::Tambrel
