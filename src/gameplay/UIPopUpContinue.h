#pragma once
// The continue offer after a loss: continue for diamonds (1, then 2, then 4) or for a rewarded
// video while a countdown runs; closing it in any other way ends the game.
//
// Two looks, chosen by remote configuration: a ring that fills up and waits for a button, or a
// video button shaped like the tile to play next, placed over it, that empties and closes the
// offer when the time is up.
#include <string>

#include "core/UIPopUp.h"
#include "gameplay/WorldToUISpace.h"
#include "platform/engine/Math.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIPopUpContinue : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_Continue";
    static constexpr float timeClose = 3.8f;
    // The in-game skin whose tiles are round.
    static constexpr int ROUND_TILE_SKIN = 14;

    // Ring style.
    eng::Ref<eng::GameObject> m_objCircleStyle;
    eng::Ref<eng::Image> m_fillCircle;
    // Note style: the tile-shaped video buttons (ordinary and round) and their fills.
    eng::Ref<eng::GameObject> m_noteStyle;
    eng::Ref<eng::GameObject> m_btnNoteAd;
    eng::Ref<eng::Image> m_fillNote;
    eng::Ref<eng::GameObject> m_btnNoteAd2;
    eng::Ref<eng::Image> m_fillNote2;
    eng::Ref<eng::Text> txtCost;

    float countdownTime = 0;
    bool m_isClosePopup = false;
    bool m_isViewedAds = false;
    bool m_isAutoClose = true;
    int m_currentStyleAd = 0;
    bool m_isNoteCircle = false;

    void OnEnable() override;
    void OnDisable() override;
    void UpdateView() override {}
    void Update() override;
    void ClosePopUp(bool hasSound = true, bool closeByButtonBack = false) override;

    void OnButtonRevive();
    void OnButtonReviveAds();
    void OnButtonClose() { ClosePopUp(true, false); }
    // A tap beside the panel: the countdown is a second further on.
    void OnButtonOutside() { countdownTime += 1; }

    static void RegisterTemplate();

private:
    void Continue();
    void PlaceNoteButton(eng::GameObject* button);
    // This showing has paid for its continue: a second press in the same frame pays nothing.
    bool revived_ = false;
};

}  // namespace Velmoor::Tambrel
