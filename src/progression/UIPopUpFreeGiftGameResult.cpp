/*
 * Pays the result popup's gift after a rewarded video and builds the popup's template. A tap asks
 * for the video; the answer arrives in a callback, which latches taken_, logs the event, hands
 * over the coins and diamonds and closes the popup. UpdateView clears the latch, so the limit of
 * one payment holds until the popup is next refreshed. A failed video pays nothing and ends in a
 * notification.
 */
#include "progression/UIPopUpFreeGiftGameResult.h"

#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "home/UIUserDisplay.h"
#include "platform/ui/UiBuild.h"
#include "services/AdsController.h"
#include "services/GameAnalyser.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UIPopUpFreeGiftGameResult::OnButtonTakeRewards() {
    // This stops taps made after the payment. A second tap while the first video is pending still
    // gets past it, which is why the success callback tests taken_ again.
    if (taken_) return;
    // The callbacks hold a reference object instead of a bare this and ask it for the popup when
    // the answer comes, as the popup may be gone by then.
    eng::Ref<UIPopUpFreeGiftGameResult> self = this;
    AdsController::Instance()->ViewRewardedVideo(
        [self] {
            UIPopUpFreeGiftGameResult* popup = self.Get();
            // One watched video pays once, however often its answer comes.
            if (!popup || popup->taken_) return;
            // Set before the payment, so an answer that arrives during the payout or the close
            // finds the gift already taken.
            popup->taken_ = true;
            GameAnalyser::Instance()->LogEvent(VIEW_ADS_TO_DOUBLE_GAMEOVER);
            // With a top bar the amounts go through its animated add, starting at the popup's
            // icons. Without one they are added to the profile directly, so the gift does not
            // depend on the bar.
            if (auto* bar = UIUserDisplay::Instance()) {
                eng::Vec3 coinFrom = popup->m_coinTransform ? popup->m_coinTransform->WorldPosition() : eng::Vec3{};
                eng::Vec3 diamondFrom = popup->m_diamondTransform ? popup->m_diamondTransform->WorldPosition() : eng::Vec3{};
                bar->AnimationCoinAdd(popup->m_freeCoin, coinFrom);
                bar->AnimationDiamondAdd(popup->m_freeDiamond, diamondFrom);
            } else {
                ProfileManager::Instance()->AddCoin(popup->m_freeCoin);
                ProfileManager::Instance()->AddDiamond(popup->m_freeDiamond);
            }
            popup->ClosePopUp(true, false);
        },
        [self] {
            UIPopUpFreeGiftGameResult* popup = self.Get();
            if (!popup) return;
            popup->ClosePopUp(true, false);
            if (auto* popups = UIPopUpManager::Instance()) popups->CreateNotificationPopUp(ScriptLocalization::FAILED(), FAILED_TEXT);
        },
        true);
}

void UIPopUpFreeGiftGameResult::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
        eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_FreeGift_GameResult");
        auto* popup = root->AddComponent<UIPopUpFreeGiftGameResult>();
        eng::Image* panel = PopUpLook::Panel(root, {900, 820}, ScriptLocalization::Get("FREE_GIFT"));
        eng::GameObject* p = panel->gameObject();
        popup->btnClosePopUp = PopUpLook::CloseButton(p);
        eng::Text* coin = PopUpLook::AmountRow(p, "Coin", "icon_coin", {-200, 60});
        coin->text = std::to_string(popup->m_freeCoin);
        eng::Text* diamond = PopUpLook::AmountRow(p, "Diamond", "icon_diamond", {200, 60}, Palette::Positive);
        diamond->text = std::to_string(popup->m_freeDiamond);
        // These paths must match the names given to AmountRow above; a missing icon makes the
        // flight start at the zero vector.
        popup->m_coinTransform = p->FindChild("Coin/Icon");
        popup->m_diamondTransform = p->FindChild("Diamond/Icon");
        eng::Button* take = AddButton(p, "ButtonTakeRewards", ScriptLocalization::Get("WATCH_VIDEO"), {600, 140}, Palette::Positive);
        eng::RectTransform::Of(take->gameObject())->Place({0.5f, 0}, {600, 140}, {0, 70});
        AddImage(take->gameObject(), "Icon", "icon_video", Palette::Text)->rectTransform()->Place({0, 0.5f}, {64, 64}, {30, 0});
        take->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpFreeGiftGameResult::OnButtonTakeRewards));
        return root;
    });
}

}  // namespace Velmoor::Tambrel
