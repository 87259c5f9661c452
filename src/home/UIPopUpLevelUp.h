#pragma once
// The level-up popup: the coins and diamonds of the levels just reached and the songs they
// unlock. It cannot be closed before the reward is taken (its button or the back key); from level
// 5 on, a watched rewarded video pays the same reward once more.
#include <string>

#include "core/UIPopUp.h"

namespace eng {
class Text;
}

namespace Velmoor::Tambrel {

class UIPopUpLevelUp : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_LevelUp";
    static constexpr int DOUBLE_REWARD_MIN_LEVEL = 5;

    eng::Ref<eng::GameObject> objNormal, objDoubleReward;
    eng::Ref<eng::Text> txtCoin, txtDiamond, txtCoin2, txtDiamond2;
    eng::Ref<eng::GameObject> listSongRewardParent;
    // The song-row template (registered path).
    std::string uiSongListItem;

    int diamondAdded = 0;
    int coinAdded = 0;
    bool isTakeReward = false;

    void Start() override;
    void OnDestroy() override;
    void SetUp();
    void OnReceiveButton();
    void OnReceiveDouble();
    void ClosePopUp(bool hasSound = true, bool closeByButtonBack = false) override;

    // The back key: takes the reward while the popup shows it.
    void OnBackKey();
    bool IsSetUp() const { return isSetUp_; }
    bool IsDoubled() const { return isTakeDouble_; }

    static void RegisterTemplate();

private:
    bool isSetUp_ = false;
    bool hasReward_ = false;
    bool isTakeDouble_ = false;
};

}  // namespace Velmoor::Tambrel
