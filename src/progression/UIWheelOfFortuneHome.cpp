/*
 * Shows the wheel's state on the home card and passes its button press to the popup. CheckFree
 * takes the spins left from WheelOfFortuneManager and picks the free, video or used-up look; for
 * the last two it goes on to SetupCountdown, which takes the rest left from WheelRest. Update then
 * runs DisplayCountdown each frame until the rest is over. The popup calls CheckFree as well after
 * a spin, so both show the same count.
 */
#include "progression/UIWheelOfFortuneHome.h"

#include "home/UIBoardHomeController.h"
#include "platform/engine/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/WheelOfFortuneManager.h"

namespace Velmoor::Tambrel {

namespace {
void Show(eng::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
// The countdown text sits in a row with its label; the row shows and hides as one.
eng::GameObject* CountdownRow(eng::Text* t) { return t ? (t->gameObject()->parent() ? t->gameObject()->parent() : t->gameObject()) : nullptr; }
}  // namespace

// A newer card may have taken the slot in its Awake, so a card clears it only while it is still
// the one held.
void UIWheelOfFortuneHome::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

// A card made from its template wakes before its parts are set: the first look waits for Start.
void UIWheelOfFortuneHome::Start() { CheckFree(); }

void UIWheelOfFortuneHome::OnEnable() { CheckFree(); }

void UIWheelOfFortuneHome::Update() { DisplayCountdown(); }

std::string UIWheelOfFortuneHome::ConvertSecondToTime(int seconds) { return WheelRest::ConvertSecondToTime(seconds); }

void UIWheelOfFortuneHome::CheckFree() {
    const int left = WheelOfFortuneManager::AvailableAdsSpin();
    // A full count means that today's free spin is unused: with a maximum of 5, a count of 5 shows
    // the free button and 4 down to 1 the video button.
    if (left == WheelOfFortuneManager::DailyMax()) {
        Show(btnViewAds.Get(), false);
        Show(btnFree.Get(), true);
        Show(txtTitle.Get(), true);
        if (eng::GameObject* row = CountdownRow(txtTimeRemaining.Get())) row->SetActive(false);
        isCountdown = false;
        return;
    }
    Show(btnFree.Get(), false);
    if (left <= 0) {
        Show(btnViewAds.Get(), false);
    } else {
        Show(btnViewAds.Get(), true);
        if (auto* t = txtAdsAvailable.Get()) t->text = std::to_string(left);
    }
    SetupCountdown();
}

void UIWheelOfFortuneHome::SetupCountdown() {
    // Worked out again from the stored time, so a card that was hidden does not go on from an old
    // value.
    secondsRemaining = WheelRest::SecondsRemaining();
    isCountdown = secondsRemaining >= 0;
    if (eng::GameObject* row = CountdownRow(txtTimeRemaining.Get())) row->SetActive(isCountdown);
    Show(txtTitle.Get(), !isCountdown);
    if (auto* b = btnViewAds.Get())
        if (auto* img = b->GetComponent<eng::Image>()) img->color = sprBtnAds[isCountdown ? 1 : 0];
    DisplayCountdown();
}

void UIWheelOfFortuneHome::DisplayCountdown() {
    if (!isCountdown) return;
    if (secondsRemaining > 0) {
        secondsRemaining -= eng::Time::deltaTime();
        if (auto* t = txtTimeRemaining.Get()) t->text = ConvertSecondToTime(static_cast<int>(secondsRemaining));
    }
    // Tested again rather than in an else, because the subtraction above can cross zero in this
    // same frame.
    if (secondsRemaining <= 0) {
        isCountdown = false;
        if (eng::GameObject* row = CountdownRow(txtTimeRemaining.Get())) row->SetActive(false);
        Show(txtTitle.Get(), true);
        if (auto* b = btnViewAds.Get())
            if (auto* img = b->GetComponent<eng::Image>()) img->color = sprBtnAds[0];
    }
}

void UIWheelOfFortuneHome::OnButtonSpin() {
    // The board goes first, as the wheel is looked up only after it. CheckFree comes last because
    // a free spin is already counted when OnButtonTurnWheel returns.
    if (auto* board = UIBoardHomeController::Instance()) board->OnButtonWheelForturn();
    if (auto* wheel = WheelOfFortuneManager::Instance()) wheel->OnButtonTurnWheel();
    CheckFree();
}

}  // namespace Velmoor::Tambrel
