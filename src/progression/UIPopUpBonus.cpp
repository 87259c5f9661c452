/*
 * Rolls random lives, coins and diamonds for the gifts collected in the game, shows them and adds
 * them to the profile. The amounts are fixed when the popup starts, so the labels and the later
 * payment use the same numbers. Update drives two phases split by canClosePopUp: before it is set
 * a press opens the gift, afterwards a press or the timeout closes the popup. The OpeningGift
 * coroutine joins the phases, and it must pay before it sets canClosePopUp.
 */
#include "progression/UIPopUpBonus.h"

#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/Shared.h"
#include "gameplay/CounterGame.h"
#include "home/PopUpLook.h"
#include "platform/engine/Time.h"
#include "platform/ui/Animator.h"
#include "platform/input/Input.h"
#include "platform/ui/UiBuild.h"
#include "progression/GameResultController.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UIPopUpBonus::Start() {
    UIPopUp::Start();
    TakeGiftValue();
    DisplayGiftReward();
}

// Lives and coins are rolled once per gift and summed, while diamonds get a single roll, and that
// from three gifts up: 2 gifts give no diamonds, 5 gifts still one roll. With no gifts the loop is
// skipped and all amounts stay zero.
void UIPopUpBonus::TakeGiftValue() {
    numberGift = CounterGame::GetValue(KeyCounter::Gift);
    numberHeart = numberCoin = numberDiamond = 0;
    for (int i = 0; i < numberGift; ++i) {
        numberHeart += RandomExtension::GetRandomNumber(0, 3);
        numberCoin += RandomExtension::GetRandomNumber(10, 30);
    }
    numberDiamond = numberGift >= 3 ? RandomExtension::GetRandomNumber(0, 3) : 0;
}

void UIPopUpBonus::DisplayGiftReward() {
    if (auto* t = txtQuality.Get()) t->text = std::to_string(numberGift);
    if (auto* t = txtHeart.Get()) t->text = "+" + std::to_string(numberHeart);
    if (auto* t = txtCoin.Get()) t->text = "+" + std::to_string(numberCoin);
    if (auto* t = txtDiamond.Get()) t->text = "+" + std::to_string(numberDiamond);
}

// The early return keeps the press that opens the gift from also closing the popup. The timer runs
// only in the second phase, so the five seconds count from the payment.
void UIPopUpBonus::Update() {
    if (!canClosePopUp) {
        if (eng::Input::GetMouseButtonDown(0)) OpenGift();
        return;
    }
    durationGift += eng::Time::deltaTime();
    if (durationGift >= AUTO_CLOSE_SECONDS || eng::Input::GetMouseButtonDown(0)) ClosePopUp(false, false);
}

void UIPopUpBonus::OnButtonGift() { OpenGift(); }

// One press on the gift can arrive both from the button and from Update; the flags let the first
// call start the coroutine and turn the second away.
void UIPopUpBonus::OpenGift() {
    if (takeReward || m_hasTakeBonus) return;
    m_hasTakeBonus = true;
    StartCoroutine(OpeningGift(), "OpeningGift");
}

eng::Task UIPopUpBonus::OpeningGift() {
    takeReward = true;
    SoundManager::Instance()->PlaySound(SoundManager::GIFT);
    if (auto* gift = giftObject.Get())
        if (auto* animator = gift->GetComponent<eng::Animator>()) animator->Play(GIFT_OPENING);
    co_await eng::WaitSeconds(1.0f);
    TakeRewardGift();
    canClosePopUp = true;
}

void UIPopUpBonus::TakeRewardGift() {
    if (paid_) return;
    paid_ = true;
    auto* profile = ProfileManager::Instance();
    profile->AddDiamond(numberDiamond);
    profile->AddCoin(numberCoin);
    profile->AddLife(numberHeart);
}

// Refused until the reward is paid, whoever calls, so closing early cannot cut off the coroutine.
void UIPopUpBonus::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    if (!canClosePopUp) return;
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
    if (auto* result = GameResultController::Instance()) result->isShowingBonus = false;
}

void UIPopUpBonus::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
        eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_Bonus");
        auto* popup = root->AddComponent<UIPopUpBonus>();
        eng::Image* panel = PopUpLook::Panel(root, {940, 1100}, ScriptLocalization::Get("BONUS"));
        eng::GameObject* p = panel->gameObject();
        eng::Button* gift = AddButton(p, "ButtonGift", "", {360, 360}, Palette::PanelLight, "rounded_large");
        eng::RectTransform::Of(gift->gameObject())->Place({0.5f, 1}, {360, 360}, {0, -200});
        // The icon lies over the button, so it must not catch the presses meant for it.
        eng::Image* icon = AddImage(gift->gameObject(), "Icon", "icon_gift", Palette::Accent);
        icon->raycastTarget = false;
        icon->rectTransform()->sizeDelta = {260, 260};
        gift->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpBonus::OnButtonGift));
        popup->giftObject = gift->gameObject();
        // The gift swells and shakes open in the second before the reward is paid.
        eng::AnimClip opening;
        opening.name = GIFT_OPENING;
        opening.tracks.push_back({"", eng::AnimProperty::Scale, {{0, 1, eng::Ease::OutQuad}, {0.8f, 1.25f, eng::Ease::InQuad}, {1, 1.1f}}});
        // Nine keys 0.125 s apart swing to alternate sides and fade: -12, 10.5, -9 and so on to 0
        // at 1 s, the length of the wait in OpeningGift.
        eng::AnimTrack shake{"", eng::AnimProperty::RotationZ, {}};
        for (int i = 0; i <= 8; ++i)
            shake.keys.push_back({i * 0.125f, i == 8 ? 0.0f : (i % 2 ? 12.0f : -12.0f) * (1 - i / 8.0f), eng::Ease::InOutSine});
        opening.tracks.push_back(std::move(shake));
        gift->gameObject()->AddComponent<eng::Animator>()->AddState(std::move(opening));
        popup->txtQuality = AddText(gift->gameObject(), "TextQuality", "0", 56, Palette::Text);
        popup->txtQuality->rectTransform()->Place({1, 0}, {100, 80}, {10, -10});
        popup->txtHeart = PopUpLook::AmountRow(p, "Life", "icon_heart", {0, -140}, Palette::Negative);
        popup->txtCoin = PopUpLook::AmountRow(p, "Coin", "icon_coin", {0, -260});
        popup->txtDiamond = PopUpLook::AmountRow(p, "Diamond", "icon_diamond", {0, -380}, Palette::Positive);
        return root;
    });
}

}  // namespace Velmoor::Tambrel
