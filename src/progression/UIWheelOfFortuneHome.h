#pragma once
// The wheel's card on the home feed: the free spin of the day, or the video spins left with the
// rest countdown; its button opens the wheel and spins it at once.
#include <string>

#include "platform/engine/GameObject.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIWheelOfFortuneHome : public eng::Component {
public:
    eng::Ref<eng::Button> btnFree, btnViewAds;
    eng::Ref<eng::Text> txtAdsAvailable, txtTitle, txtTimeRemaining;
    // The video button's colour: 0 ready, 1 resting.
    eng::Color sprBtnAds[2];
    float secondsRemaining = 0;
    bool isCountdown = false;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void CheckFree();
    void SetupCountdown();
    void DisplayCountdown();
    static std::string ConvertSecondToTime(int seconds);
    void OnButtonSpin();

    // The card of the loaded home feed, or none.
    static UIWheelOfFortuneHome* Instance() { return s_instance.Get(); }
    void Awake() override { s_instance = this; }
    void OnDestroy() override;

private:
    static inline eng::Ref<UIWheelOfFortuneHome> s_instance;
};

}  // namespace Velmoor::Tambrel
