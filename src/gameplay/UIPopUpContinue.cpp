#include "gameplay/UIPopUpContinue.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/LoadingScreen.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/UiBuild.h"
#include "services/AdsController.h"
#include "services/GameAnalyser.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

void UIPopUpContinue::OnEnable() {
    UIPopUp::OnEnable();
    SoundManager::Instance()->PlaySoundInstance(SoundManager::HEART_BEAT);
    m_isAutoClose = GameManager::RemoteConfigData().AdsContinueStyle == 1;
    m_isViewedAds = false;
    countdownTime = 0;
    if (auto* fill = m_fillCircle.Get()) fill->fillAmount = m_isAutoClose ? 1 : 0;
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    if (auto* cost = txtCost.Get()) cost->text = std::to_string(game ? game->DiamondCostContinue() : 1);
    if (auto* ads = btnReviveAds.Get()) ads->SetActive(AdsController::HasVideoRewawrded());
}

void UIPopUpContinue::OnDisable() {
    if (SoundManager::HasInstance()) SoundManager::Instance()->StopSound(SoundManager::HEART_BEAT);
}

void UIPopUpContinue::Update() {
    if (m_isViewedAds) return;
    countdownTime += eng::Time::deltaTime();
    float r = countdownTime / timeClose;
    if (auto* fill = m_fillCircle.Get()) fill->fillAmount = m_isAutoClose ? std::max(1 - r, 0.0f) : std::min(r, 1.0f);
    if (m_isAutoClose && countdownTime > timeClose) ClosePopUp(true, false);
}

void UIPopUpContinue::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    if (m_isClosePopup) return;
    m_isClosePopup = true;
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
    if (auto* scene = MainGameSceneManager::Instance()) scene->EndGame();
}

void UIPopUpContinue::Continue() {
    if (auto* game = TambrelGamePlay::Instance()) game->ContinueGame();
    // The base close: a continue does not end the game.
    UIPopUp::ClosePopUp(true, false);
}

void UIPopUpContinue::OnButtonRevive() {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    int cost = game ? game->DiamondCostContinue() : 1;
    auto* profile = ProfileManager::Instance();
    if (profile->Diamond() >= cost) {
        GameAnalyser::Instance()->LogEvent("buy_to_continue_game", GameAnalyser::INDEX, (game ? game->numContinue : 0) + 1);
        profile->SetDiamond(profile->Diamond() - cost);
        Continue();
        return;
    }
    if (auto* popups = UIPopUpManager::Instance())
        popups->CreateNotificationPopUp(ScriptLocalization::BUY_FAILED(), ScriptLocalization::NOT_ENOUGHT_DIAMOND());
}

void UIPopUpContinue::OnButtonReviveAds() {
    if (m_isViewedAds || !AdsController::HasVideoRewawrded()) return;
    eng::Log::Info("View ads continue");
    m_isViewedAds = true;
    LoadingScreen::Instance()->OnLoadingScreen(false);
    eng::Ref<UIPopUpContinue> self = this;
    AdsController::Instance()->ViewRewardedVideo(
        [self] {
            eng::Log::Info("View ads success!");
            LoadingScreen::Instance()->OffLoadingScreen();
            if (auto* p = self.Get()) {
                p->Continue();
                GameAnalyser::Instance()->LogEvent("view_ads_to_continue");
            }
        },
        [self] {
            eng::Log::Info("View ads failed!");
            LoadingScreen::Instance()->OffLoadingScreen();
            if (auto* p = self.Get()) p->m_isViewedAds = false;
        },
        false);
}

void UIPopUpContinue::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) {
        using namespace eng::ui;
        eng::GameObject* root = Node(parent, "UI_PopUp_Continue");
        root->SetActive(false);
        eng::RectTransform::Of(root)->Stretch();
        auto* popup = root->AddComponent<UIPopUpContinue>();
        // A tap beside the panel lands on this full-screen layer.
        auto* outside = AddImage(root, "Outside", "white", eng::Color(0, 0, 0, 0));
        outside->rectTransform()->Stretch();
        auto* outsideButton = outside->gameObject()->AddComponent<eng::Button>();
        outsideButton->transition = eng::Selectable::Transition::None;
        outsideButton->playClickSound = false;
        outsideButton->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpContinue::OnButtonOutside));

        auto* panel = AddPanel(root, "Panel", {880, 900});
        eng::GameObject* p = panel->gameObject();
        auto* title = AddText(p, "TextTitle", ScriptLocalization::Get("CONTINUE"), 72, Palette::Accent);
        title->fontStyle = eng::FontStyle::Bold;
        title->rectTransform()->Place({0.5f, 0.88f}, {800, 120});
        auto* ring = AddImage(p, "Ring", "ring", Palette::Accent);
        ring->type = eng::Image::Type::Filled;
        ring->rectTransform()->Place({0.5f, 0.64f}, {240, 240});
        popup->m_fillCircle = ring;
        auto* heart = AddImage(p, "Heart", "icon_heart", Palette::Negative);
        heart->rectTransform()->Place({0.5f, 0.64f}, {120, 120});

        auto* revive = AddButton(p, "ButtonRevive", "", {560, 130});
        eng::RectTransform::Of(revive->gameObject())->Place({0.5f, 0.38f}, {560, 130});
        auto* diamond = AddImage(revive->gameObject(), "Diamond", "icon_diamond", Palette::Text);
        diamond->rectTransform()->Place({0.32f, 0.5f}, {80, 80});
        if (auto* label = revive->gameObject()->FindChild("Text")) label->SetActive(false);
        auto* cost = AddText(revive->gameObject(), "TextCost", "1", 56);
        cost->rectTransform()->Place({0.6f, 0.5f}, {200, 100});
        popup->txtCost = cost;
        revive->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpContinue::OnButtonRevive));

        auto* ads = AddButton(p, "ButtonReviveAds", ScriptLocalization::VIEW_ADS(), {560, 130}, Palette::Positive);
        eng::RectTransform::Of(ads->gameObject())->Place({0.5f, 0.22f}, {560, 130});
        ads->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpContinue::OnButtonReviveAds));
        popup->btnReviveAds = ads->gameObject();

        auto* close = AddButton(p, "ButtonClose", "", {110, 110}, Palette::PanelLight);
        eng::RectTransform::Of(close->gameObject())->Place({0.92f, 0.94f}, {110, 110});
        if (auto* label = close->gameObject()->FindChild("Text")) label->SetActive(false);
        AddImage(close->gameObject(), "Icon", "icon_close", Palette::Text)->rectTransform()->Place({0.5f, 0.5f}, {60, 60});
        close->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpContinue::OnButtonClose));
        root->SetActive(true);
        return root;
    });
}

}  // namespace Velmoor::Tambrel
