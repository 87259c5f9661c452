/*
 * Runs a timed choice between two game modes. Offer tests the state of the game and opens the
 * popup from the registered template, OnEnable rewinds the clock, and Update runs it until a
 * button or the timeout ends the showing. Each of these endings sets answered_ before it closes
 * the popup, so the first one wins and later presses or frames do nothing. The normal answer sets
 * mode 0, the endless answer takes lives and sets mode 1, and the timeout leaves the mode as it
 * was.
 */
#include "gameplay/UIPopupQuestionEndlessMode.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/HighScoreManager.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/engine/Format.h"
#include "platform/engine/Time.h"
#include "platform/ui/UiBuild.h"
#include "services/GameAnalyser.h"

namespace Velmoor::Tambrel {

// Clears the state of an earlier showing and draws at once, so that the old ring and number are
// not seen until the next Update.
void UIPopupQuestionEndlessMode::OnEnable() {
    UIPopUp::OnEnable();
    timeCount = 0;
    answered_ = false;
    ShowTime();
}

// The ring fills while the number falls: after 1.5 s of 5 the ring is at 0.3 and the text says 3,
// because the cast drops the fraction. The number is therefore 0 during the whole last second.
// Both values are clamped, as the last frame can carry timeCount past timeShow.
void UIPopupQuestionEndlessMode::ShowTime() {
    if (auto* ring = circle.Get()) ring->fillAmount = std::min(timeCount / timeShow, 1.0f);
    if (auto* text = txtTime.Get()) text->text = std::to_string(std::max(static_cast<int>(timeShow - timeCount), 0));
}

void UIPopupQuestionEndlessMode::Update() {
    // Once answered, the clock stands still, so the timeout cannot close the popup a second time.
    if (answered_) return;
    timeCount += eng::Time::deltaTime();
    ShowTime();
    if (timeCount >= timeShow) {
        // No answer: the game stays in the normal mode.
        answered_ = true;
        ClosePopUp(true, false);
    }
}

void UIPopupQuestionEndlessMode::OnButtonNormalMode() {
    if (answered_) return;
    answered_ = true;
    if (auto* game = TambrelGamePlay::Instance()) game->ChangeModeGame(0);
    ClosePopUp(true, false);
}

void UIPopupQuestionEndlessMode::OnButtonEndlessMode() {
    if (answered_) return;
    answered_ = true;
    auto* profile = ProfileManager::Instance();
    // Two lives are enough and leave the player with 0; with one life the notice opens instead and
    // nothing is taken. The limit is written as a number of its own, so it has to change together
    // with LIFE_COST.
    if (profile->Life() > 1) {
        profile->SetLife(profile->Life() - LIFE_COST);
        GameAnalyser::Instance()->LogEvent("play_endless_mode");
        if (auto* game = TambrelGamePlay::Instance()) game->ChangeModeGame(1);
    } else if (auto* popups = UIPopUpManager::Instance()) {
        popups->CreateNotificationPopUp(ScriptLocalization::PLAY_FAILED(), ScriptLocalization::NOT_ENOUGHT_LIFE());
    }
    // Reached with too few lives as well: the question goes away and the mode stays unchanged.
    ClosePopUp(true, false);
}

bool UIPopupQuestionEndlessMode::ShouldOffer() {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    // The null test comes first because the rest reads the game's fields. Without tile data there
    // is no question either.
    if (!game || game->CurrentGameStage != GameStage::Initialized || game->listTilesData.empty()) return false;
    if (GameRun::playMode != PlayMode::Normal || TambrelGamePlay::IsTutorialFirstGame) return false;
    return HighScoreManager::GetStarOfSong(GameRun::CurrentSong) >= 3;
}

bool UIPopupQuestionEndlessMode::Offer() {
    if (!ShouldOffer()) return false;
    auto* popups = UIPopUpManager::Instance();
    // False also when there is no popup manager or it returns no popup, so a caller can go on with
    // the game at once.
    return popups && popups->CreatePopUp(TEMPLATE, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, false, true) != nullptr;
}

bool UIPopupQuestionEndlessMode::IsShowing() {
    auto* popups = UIPopUpManager::Instance();
    eng::GameObject* popup = popups ? popups->FindPopUp(UIPopUpManager::TemplateName(TEMPLATE)) : nullptr;
    // A popup that exists but is switched off, itself or through a parent, does not count as
    // showing.
    return popup && popup->activeInHierarchy();
}

void UIPopupQuestionEndlessMode::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) {
        using namespace eng::ui;
        eng::GameObject* root = Node(parent, "UI_PopUp_QuestionEndlessMode");
        // Inactive until circle and txtTime are set, because OnEnable draws into both.
        root->SetActive(false);
        eng::RectTransform::Of(root)->Stretch();
        auto* popup = root->AddComponent<UIPopupQuestionEndlessMode>();

        auto* panel = AddPanel(root, "Panel", {900, 860});
        panel->rectTransform()->Place({0.5f, 0.58f}, {900, 860});
        eng::GameObject* p = panel->gameObject();
        auto* title = AddText(p, "TextTitle", ScriptLocalization::Get("ENDLESS_MODE"), 72, Palette::Accent);
        title->fontStyle = eng::FontStyle::Bold;
        title->rectTransform()->Place({0.5f, 0.88f}, {840, 110});
        auto* question = AddText(p, "TextQuestion", ScriptLocalization::Get("ENDLESS_QUESTION"), 44, Palette::TextMuted);
        question->rectTransform()->Place({0.5f, 0.71f}, {780, 160});

        // The dark track lies under the ring at the same place and size and shows the part not yet
        // filled.
        auto* track = AddImage(p, "Track", "ring", Palette::PanelDark);
        track->raycastTarget = false;
        track->rectTransform()->Place({0.5f, 0.45f}, {200, 200});
        auto* ring = AddImage(p, "Ring", "ring", Palette::Accent);
        ring->raycastTarget = false;
        ring->type = eng::Image::Type::Filled;
        ring->fillAmount = 0;
        ring->rectTransform()->Place({0.5f, 0.45f}, {200, 200});
        popup->circle = ring;
        auto* time = AddText(p, "TextTime", "5", 84);
        time->fontStyle = eng::FontStyle::Bold;
        time->raycastTarget = false;
        time->rectTransform()->Place({0.5f, 0.45f}, {200, 200});
        popup->txtTime = time;

        auto* normal = AddButton(p, "ButtonNormal", ScriptLocalization::NORMAL(), {360, 140}, Palette::PanelLight);
        // Two buttons 360 wide, with centres 200 to either side of the middle, leave a gap of 40
        // between them.
        eng::RectTransform::Of(normal->gameObject())->Place({0.5f, 0.15f}, {360, 140}, {-200, 0});
        normal->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopupQuestionEndlessMode::OnButtonNormalMode));

        auto* endless = AddButton(p, "ButtonEndless", ScriptLocalization::Get("ENDLESS"), {360, 140});
        eng::RectTransform::Of(endless->gameObject())->Place({0.5f, 0.15f}, {360, 140}, {200, 0});
        // The label is inset by 50 on one side to leave room for the heart and the cost in the
        // lower part of the button.
        if (auto* label = endless->gameObject()->FindChild("Text")) eng::RectTransform::Of(label)->Stretch(16, 50, 16, 8);
        auto* cost = AddText(endless->gameObject(), "TextCost", eng::Format(ScriptLocalization::Get("ENDLESS_COST"), LIFE_COST), 34);
        cost->raycastTarget = false;
        cost->rectTransform()->Place({0.5f, 0.22f}, {240, 50}, {22, 0});
        auto* heart = AddImage(endless->gameObject(), "Heart", "icon_heart", Palette::Negative);
        heart->raycastTarget = false;
        heart->rectTransform()->Place({0.5f, 0.22f}, {42, 42}, {-90, 0});
        endless->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopupQuestionEndlessMode::OnButtonEndlessMode));
        root->SetActive(true);
        return root;
    });
}

}  // namespace Velmoor::Tambrel
