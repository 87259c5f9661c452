/*
 * Plays the result animation as one coroutine whose end callers see through IsCompleted. SetEffect
 * restarts it. Animate hides the lit objects, lowers the grey slots and makes them transparent,
 * raises them in turn, then lights the earned ones.
 */
#include "progression/FXEndGame.h"

#include <algorithm>

#include "platform/engine/Tween.h"
#include "platform/ui/Graphic.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

void FXEndGame::SetEffect(int number) {
    currentEffect = number;
    // Cleared before the coroutine starts, so a caller polling right after SetEffect cannot see
    // the last run's true.
    IsCompleted = false;
    StopCoroutine("Animate");
    StartCoroutine(Animate(), "Animate");
}

int FXEndGame::LitCount() const {
    return static_cast<int>(std::count_if(starFX.begin(), starFX.end(), [](auto& fx) { return fx && fx->activeSelf(); }));
}

eng::Task FXEndGame::Animate() {
    IsCompleted = false;
    for (auto& fx : starFX)
        if (auto* go = fx.Get()) go->SetActive(false);
    for (auto& slot : starGray)
        if (auto* image = slot.Get()) {
            eng::Tweens::Kill(image->gameObject());
            image->color = {1, 1, 1, 0};
            // The later rise is by the same RISE, so a slot ends where it stood before this line.
            image->gameObject()->localPosition.y -= RISE;
        }
    for (auto& slot : starGray) {
        if (auto* image = slot.Get()) {
            eng::GameObject* go = image->gameObject();
            eng::Ref<eng::Image> ref = image;
            float from = go->localPosition.y;
            eng::Tweens::Float(go, from, from + RISE, 0.75f, [ref](float y) {
                if (auto* i = ref.Get()) i->gameObject()->localPosition.y = y;
            }).SetEase(eng::Ease::InOutBack);
            eng::Tweens::Float(go, 0, 1, 0.75f, [ref](float a) {
                if (auto* i = ref.Get()) i->color.a = a;
            });
        }
        // Slots start at 0, 0.1 and 0.2 s and rise for 0.75 s, so lighting begins while they still
        // move.
        co_await eng::WaitSeconds(0.1f);
    }
    co_await eng::WaitFrame();
    // Capped at the three slots; zero or less lights none and completes at once.
    int lit = std::min<int>(currentEffect, static_cast<int>(starFX.size()));
    for (int j = 0; j < lit; ++j) {
        if (auto* go = starFX[static_cast<size_t>(j)].Get()) go->SetActive(true);
        SoundManager::Instance()->PlaySound(SoundManager::STAR);
        co_await eng::WaitSeconds(delay);
    }
    IsCompleted = true;
}

}  // namespace Velmoor::Tambrel
