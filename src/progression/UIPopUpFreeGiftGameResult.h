#pragma once
// The free gift of the result screen: 200 coins and 2 diamonds for a watched rewarded video,
// flown into the top bar.
#include <string>

#include "core/UIPopUp.h"

namespace Velmoor::Tambrel {

class UIPopUpFreeGiftGameResult : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_FreeGift_GameResult";
    static inline const std::string VIEW_ADS_TO_DOUBLE_GAMEOVER = "view_ads_to_double_gameover";
    static inline const std::string FAILED_TEXT = "Failed view ads to take the rewards!";

    int m_freeCoin = 200;
    int m_freeDiamond = 2;
    // Where the flying icons start.
    eng::Ref<eng::GameObject> m_coinTransform, m_diamondTransform;

    void UpdateView() override { taken_ = false; }
    void OnButtonTakeRewards();

    static void RegisterTemplate();

private:
    bool taken_ = false;
};

}  // namespace Velmoor::Tambrel
