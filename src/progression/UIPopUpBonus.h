#pragma once
// The bonus popup of the result screen: the gift tiles picked up in the game turn into lives,
// coins and diamonds. A tap opens the gift (once); a second later the reward is paid, and the
// popup closes after 5 s or at the next tap.
#include <string>

#include "core/UIPopUp.h"
#include "platform/engine/Task.h"

namespace eng {
class Text;
}

namespace Velmoor::Tambrel {

class UIPopUpBonus : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_Bonus";
    static constexpr float AUTO_CLOSE_SECONDS = 5;
    // The state of the gift's animator that opens it.
    static inline const std::string GIFT_OPENING = "gift_opening";

    int numberGift = 0, numberHeart = 0, numberCoin = 0, numberDiamond = 0;
    float durationGift = 0;
    bool takeReward = false;
    bool canClosePopUp = false;
    bool m_hasTakeBonus = false;

    eng::Ref<eng::Text> txtQuality, txtHeart, txtCoin, txtDiamond;
    eng::Ref<eng::GameObject> giftObject;

    void Start() override;
    void Update() override;

    void TakeGiftValue();
    void DisplayGiftReward();
    void OnButtonGift();
    void TakeRewardGift();
    void ClosePopUp(bool hasSound = true, bool closeByButtonBack = false) override;

    static void RegisterTemplate();

private:
    void OpenGift();
    eng::Task OpeningGift();
    bool paid_ = false;
};

}  // namespace Velmoor::Tambrel
