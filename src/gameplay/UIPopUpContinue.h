#pragma once
// The continue offer after a loss: continue for diamonds (1, then 2, then 4) or for a rewarded
// video, while a countdown runs; closing it in any other way ends the game.
#include <string>

#include "core/UIPopUp.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIPopUpContinue : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_Continue";
    static constexpr float timeClose = 3.8f;

    eng::Ref<eng::Image> m_fillCircle;
    eng::Ref<eng::Text> txtCost;
    eng::Ref<eng::GameObject> btnReviveAds;

    float countdownTime = 0;
    bool m_isClosePopup = false;
    bool m_isViewedAds = false;
    bool m_isAutoClose = true;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ClosePopUp(bool hasSound = true, bool closeByButtonBack = false) override;

    void OnButtonRevive();
    void OnButtonReviveAds();
    void OnButtonClose() { ClosePopUp(true, false); }
    // A tap beside the panel gives one more second.
    void OnButtonOutside() { countdownTime -= 1; }

    static void RegisterTemplate();

private:
    void Continue();
};

}  // namespace Velmoor::Tambrel
