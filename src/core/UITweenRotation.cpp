#include "core/UITweenRotation.h"

#include "platform/engine/Time.h"

namespace Velmoor::Tambrel {

void UITweenRotation::Awake() {
    if (playAtAwake) Play();
}

void UITweenRotation::Play() { StartCoroutine(Spin(), "Tween"); }

void UITweenRotation::ResetTween() { StopCoroutine("Tween"); }

eng::Task UITweenRotation::Spin() {
    float t = 0;
    while (isLoop) {
        t += speed * eng::Time::deltaTime();
        // A world rotation of t: take off what the parents already turn.
        float parents = 0;
        for (eng::GameObject* p = gameObject()->parent(); p; p = p->parent()) parents += p->localEulerAngles.z;
        gameObject()->localEulerAngles = {0, 0, t - parents};
        co_await eng::WaitFrame();
    }
}

}  // namespace Velmoor::Tambrel
