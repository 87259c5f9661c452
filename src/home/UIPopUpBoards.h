#pragma once
// The small boards about one resource each: coins, diamonds and lives (opened from the top bar's
// counters, each with a mini-game button), and the level board with the progress to the next
// level and what it gives.
#include <array>
#include <string>

#include "core/EventID.h"
#include "core/UIPopUp.h"

namespace eng {
class Slider;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

// Template paths of the boards.
struct BoardTemplates {
    static inline const std::string LIFE = "Prefabs/UI_PopUp_Life";
    static inline const std::string COIN = "Prefabs/UI_PopUp_Coin";
    static inline const std::string DIAMOND = "Prefabs/UI_PopUp_Diamond";
    static inline const std::string LEVEL = "Prefabs/UI_PopUp_Level";
    // Registers the four board templates (once).
    static void Register();
};

// The mini-game button of the coin, diamond and life boards.
struct MiniGameButton {
    static void OnButtonMinigame();
};

class UIPopUpCoin : public UIPopUp {
public:
    eng::Ref<eng::Text> txtCoin;

    void OnEnable() override;
    void OnDisable() override;
    void UpdateView() override;
    void OnCoinChanged(const EventParam&);
    void OnButtonMinigame() { MiniGameButton::OnButtonMinigame(); }
};

class UIPopUpDiamond : public UIPopUp {
public:
    eng::Ref<eng::Text> txtCurrenDiamond;

    void OnEnable() override;
    void OnDisable() override;
    void UpdateView() override;
    void OnDiamondChanged(const EventParam&);
    void OnTakeDiamond(int value);
    void OnButtonMinigame() { MiniGameButton::OnButtonMinigame(); }
};

class UIPopUpLife : public UIPopUp {
public:
    static inline const std::string FULL_ENERGY = "Full Energy!";

    eng::Ref<eng::Text> txtDescription;
    eng::Ref<eng::Text> txtTimeCoundDown;
    float updateTime = 1;
    float timeCount = 0;

    void Update() override;
    void UpdateView() override;
    void OnButtonMinigame() { MiniGameButton::OnButtonMinigame(); }

private:
    void ShowCountdown();
};

class UIPopUpLevel : public UIPopUp {
public:
    eng::Ref<eng::Text> txtLevel;
    eng::Ref<eng::Text> txtLevelPercent;
    // The progress to the next level, 0 to 1 (shown only: the player cannot move it).
    eng::Ref<eng::Slider> sliderLevelProcess;
    std::array<eng::Ref<eng::Text>, 3> txtSongReward;
    eng::Ref<eng::Text> txtCoinReward;

    void UpdateView() override;
};

}  // namespace Velmoor::Tambrel
