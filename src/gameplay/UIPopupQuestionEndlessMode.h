#pragma once
// The question before a game of a song the player has three stars on: play it in the endless mode
// (it starts at three stars, for two lives) or normally. Without an answer in 5 s the game stays
// normal.
#include <string>

#include "core/UIPopUp.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIPopupQuestionEndlessMode : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_QuestionEndlessMode";
    static constexpr float timeShow = 5;
    static constexpr int LIFE_COST = 2;

    eng::Ref<eng::Text> txtTime;
    eng::Ref<eng::Image> circle;
    float timeCount = 0;

    void OnEnable() override;
    void Update() override;

    void OnButtonNormalMode();
    void OnButtonEndlessMode();

    // The question is worth asking: a normal game of a song with three stars, not yet started.
    static bool ShouldOffer();
    // Opens the question when it is worth asking; true when it opened.
    static bool Offer();
    // The question is on screen.
    static bool IsShowing();

    static void RegisterTemplate();

private:
    void ShowTime();
    // One answer per showing.
    bool answered_ = false;
};

}  // namespace Velmoor::Tambrel
