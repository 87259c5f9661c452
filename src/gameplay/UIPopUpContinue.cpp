/*
 * Offers the player of a lost game a continue, paid with diamonds or with a rewarded video, while
 * a countdown runs. OnEnable resets the state of a showing and picks one of two looks, and Update
 * moves the countdown. A showing ends either in Continue, which resumes the game, or in this
 * class's ClosePopUp, which ends it. The flags for a continue already given, a video under way and
 * a closed popup keep these outcomes apart, and both the buttons and the video callbacks check
 * them. RegisterTemplate supplies the node tree.
 */
#include "gameplay/UIPopUpContinue.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/LoadingScreen.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/UIPopUpBoards.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/ThemesInGameDataModel.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiBuild.h"
#include "progression/AchievementHelper.h"
#include "services/AdsController.h"
#include "services/GameAnalyser.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

void UIPopUpContinue::OnEnable() {
    UIPopUp::OnEnable();
    SoundManager::Instance()->PlaySoundInstance(SoundManager::HEART_BEAT);
    // Kept in a member, so that Update draws the same style that was set up here. Style 1 is the
    // note button; any other value gives the ring.
    m_currentStyleAd = GameManager::RemoteConfigData().AdsContinueStyle;
    const bool noteStyle = m_currentStyleAd == 1;
    if (auto* ring = m_objCircleStyle.Get()) ring->SetActive(!noteStyle);
    if (auto* note = m_noteStyle.Get()) note->SetActive(noteStyle);
    // Only the note style closes by itself when time runs out. The ring fills up and then waits
    // for the player.
    m_isAutoClose = noteStyle;
    if (noteStyle) {
        // The note fills start full and drain, while the ring below starts empty and grows. Both
        // note shapes are refilled, whichever is shown.
        for (auto* fill : {m_fillNote.Get(), m_fillNote2.Get()})
            if (fill) fill->fillAmount = 1;
        // The button takes the shape of the current tile skin. Update reads this flag again to
        // move the fill of the button that is visible.
        m_isNoteCircle = TileSkins::Current().ID == ROUND_TILE_SKIN;
        eng::GameObject* shown = m_isNoteCircle ? m_btnNoteAd2.Get() : m_btnNoteAd.Get();
        eng::GameObject* hidden = m_isNoteCircle ? m_btnNoteAd.Get() : m_btnNoteAd2.Get();
        if (hidden) hidden->SetActive(false);
        if (shown) {
            shown->SetActive(true);
            PlaceNoteButton(shown);
        }
    } else if (auto* fill = m_fillCircle.Get()) {
        fill->fillAmount = 0;
    }
    // Fresh state for this showing. Left over from an earlier one, revived_ would make Continue
    // return at once, and m_isViewedAds would freeze the countdown.
    m_isViewedAds = false;
    revived_ = false;
    countdownTime = 0;
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    // The same call and the same fallback of 1 as in OnButtonRevive, so that the price shown is
    // the price taken.
    if (auto* cost = txtCost.Get()) cost->text = std::to_string(game ? game->DiamondCostContinue() : 1);
}

// Moves the button over the tile on the board by converting the tile's world position into the
// space of this popup's canvas. Without a game there is no tile, and the button keeps its place.
void UIPopUpContinue::PlaceNoteButton(eng::GameObject* button) {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    if (!game || !button) return;
    // Laid out once first, so that the layout keeps the move instead of replacing it.
    if (auto* rect = eng::RectTransform::Of(button)) rect->Sync();
    const eng::Vec3 tile = game->GetFirstNoteWrong();
    const eng::Vec3 at = worldToUISpace(eng::Canvas::RootOf(gameObject()) ? eng::Canvas::RootOf(gameObject())->gameObject() : nullptr,
                                        {tile.x, tile.y, 0});
    // Only x and y follow the tile; the button keeps its own depth. Its pivot is at the bottom
    // centre, so its lower edge lands on the converted point.
    button->SetWorldPosition({at.x, at.y, button->WorldPosition().z});
}

void UIPopUpContinue::OnDisable() {
    // Ends the heartbeat that OnEnable started. The manager is asked for first, since it may
    // already be gone when the scene is torn down.
    if (SoundManager::HasInstance()) SoundManager::Instance()->StopSound(SoundManager::HEART_BEAT);
}

void UIPopUpContinue::Update() {
    // While a video is under way the countdown stands still, and after a failed one it goes on
    // from the same value.
    if (m_isViewedAds) return;
    countdownTime += eng::Time::deltaTime();
    // The share of the time used up. With timeClose at 5 and 2 seconds gone it is 0.4, so a note
    // fill shows 0.6 and the ring 0.4. Both are clamped, because time can run past timeClose.
    const float r = countdownTime / timeClose;
    if (m_currentStyleAd == 1) {
        if (auto* fill = (m_isNoteCircle ? m_fillNote2 : m_fillNote).Get()) fill->fillAmount = std::max(1 - r, 0.0f);
    } else if (auto* fill = m_fillCircle.Get()) {
        fill->fillAmount = std::min(r, 1.0f);
    }
    if (m_isAutoClose && countdownTime > timeClose) ClosePopUp(true, false);
}

// Closing here means giving up: the popup goes away and the game ends. The guard lets this happen
// once, even if the countdown and a tap both ask for it.
void UIPopUpContinue::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    if (m_isClosePopup) return;
    // Set before the base close, so that a call coming back in from there returns at once.
    m_isClosePopup = true;
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
    if (auto* scene = MainGameSceneManager::Instance()) scene->EndGame();
}

// The common end of both ways to continue. The flag lets only one of them through per showing, so
// the game is not resumed twice.
void UIPopUpContinue::Continue() {
    if (revived_) return;
    revived_ = true;
    if (auto* game = TambrelGamePlay::Instance()) game->ContinueGame();
    // The base close: a continue does not end the game.
    UIPopUp::ClosePopUp(true, false);
}

void UIPopUpContinue::OnButtonRevive() {
    // One continue per showing, and none bought while a video may still give one.
    if (revived_ || m_isViewedAds || m_isClosePopup) return;
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    const int cost = game ? game->DiamondCostContinue() : 1;
    auto* profile = ProfileManager::Instance();
    // Exactly enough is enough: 3 diamonds at a cost of 3 pass and leave 0.
    if (profile->Diamond() >= cost) {
        // numContinue is read before Continue runs, and the continue being bought is added to it:
        // at 0, a 1 is logged.
        GameAnalyser::Instance()->BuyToContinueGame((game ? game->numContinue : 0) + 1);
        AchievementHelper::Instance()->LogAchievement(AchievementHelper::CONTINUE_GAME, 1, false);
        // Paid before the game resumes. The guard at the top has already ruled out a second tap
        // paying again after a continue.
        profile->SetDiamond(profile->Diamond() - cost);
        Continue();
        return;
    }
    // Too few diamonds: nothing is taken, and the diamond board shows the ways to get more.
    auto* popups = UIPopUpManager::Instance();
    if (!popups) return;
    // The notification is the fallback for when the board cannot be created.
    if (!popups->CreatePopUp(BoardTemplates::DIAMOND, PopUpAppearType::MoveDownToUp, 0.4f, {}, false, true))
        popups->CreateNotificationPopUp(ScriptLocalization::BUY_FAILED(), ScriptLocalization::NOT_ENOUGHT_DIAMOND());
}

// Starts a rewarded video and continues the game only from its success callback. Nothing happens
// if no video is ready, one is already under way, or the showing has been decided.
void UIPopUpContinue::OnButtonReviveAds() {
    if (m_isViewedAds || revived_ || m_isClosePopup || !AdsController::HasVideoRewawrded()) return;
    eng::Log::Info("View ads continue");
    // Set before the video is requested: it stops the countdown and blocks both revive buttons
    // until a callback clears it.
    m_isViewedAds = true;
    LoadingScreen::Instance()->OnLoadingScreen(false);
    // The popup can be destroyed before the video answers. The reference then yields null, where a
    // plain this would dangle.
    eng::Ref<UIPopUpContinue> self = this;
    AdsController::Instance()->ViewRewardedVideo(
        [self] {
            eng::Log::Info("View ads success!");
            UIPopUpContinue* p = self.Get();
            // A game that ended meanwhile (the back key during the video) stays ended.
            if (p && !p->m_isClosePopup) {
                p->m_isViewedAds = false;
                p->Continue();
                GameAnalyser::Instance()->LogEvent("view_ads_to_continue");
            }
            // Outside the check, so that the loading screen goes away even when the popup is gone
            // or closed.
            LoadingScreen::Instance()->OffLoadingScreen();
        },
        [self] {
            eng::Log::Info("View ads failed!");
            // Clearing the flag gives the player the rest of the countdown and both buttons back.
            if (auto* p = self.Get()) p->m_isViewedAds = false;
            LoadingScreen::Instance()->OffLoadingScreen();
        },
        false);
}

// Stores a builder under the template's name; a second call changes nothing. The nodes are made
// and the captions looked up when the builder runs, not here.
void UIPopUpContinue::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) {
        using namespace eng::ui;
        eng::GameObject* root = Node(parent, "UI_PopUp_Continue");
        // Inactive until the fields are set. OnEnable skips references that are null, so running
        // it too early would leave the style and the price unset without any error.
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

        // The panel sits high, clear of the lower board where the tile to play next waits.
        auto* panel = AddPanel(root, "Panel", {880, 780});
        panel->rectTransform()->Place({0.5f, 0.63f}, {880, 780});
        eng::GameObject* p = panel->gameObject();
        auto* title = AddText(p, "TextTitle", ScriptLocalization::Get("CONTINUE"), 72, Palette::Accent);
        title->fontStyle = eng::FontStyle::Bold;
        title->rectTransform()->Place({0.5f, 0.88f}, {800, 120});

        // Holds what belongs to the ring style alone, the ring and its video button, so that
        // OnEnable can hide both at once. The heart and the diamond button hang on the panel and
        // show in either style.
        eng::GameObject* circle = Node(p, "CircleStyle");
        eng::RectTransform::Of(circle)->Stretch();
        popup->m_objCircleStyle = circle;
        auto* ring = AddImage(circle, "Ring", "ring", Palette::Accent);
        ring->type = eng::Image::Type::Filled;
        ring->raycastTarget = false;
        ring->rectTransform()->Place({0.5f, 0.63f}, {240, 240});
        popup->m_fillCircle = ring;
        auto* heart = AddImage(p, "Heart", "icon_heart", Palette::Negative);
        heart->raycastTarget = false;
        heart->rectTransform()->Place({0.5f, 0.63f}, {120, 120});

        auto* revive = AddButton(p, "ButtonRevive", "", {560, 130});
        eng::RectTransform::Of(revive->gameObject())->Place({0.5f, 0.37f}, {560, 130});
        auto* diamond = AddImage(revive->gameObject(), "Diamond", "icon_diamond", Palette::Text);
        diamond->rectTransform()->Place({0.32f, 0.5f}, {80, 80});
        if (auto* label = revive->gameObject()->FindChild("Text")) label->SetActive(false);
        // The "1" is only a start value; OnEnable writes the real price.
        auto* cost = AddText(revive->gameObject(), "TextCost", "1", 56);
        cost->rectTransform()->Place({0.6f, 0.5f}, {200, 100});
        popup->txtCost = cost;
        revive->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpContinue::OnButtonRevive));

        auto* ads = AddButton(circle, "ButtonReviveAds", ScriptLocalization::VIEW_ADS(), {560, 130}, Palette::Positive);
        eng::RectTransform::Of(ads->gameObject())->Place({0.5f, 0.15f}, {560, 130});
        ads->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpContinue::OnButtonReviveAds));

        auto* close = AddButton(p, "ButtonClose", "", {110, 110}, Palette::PanelLight);
        eng::RectTransform::Of(close->gameObject())->Place({0.92f, 0.93f}, {110, 110});
        if (auto* label = close->gameObject()->FindChild("Text")) label->SetActive(false);
        AddImage(close->gameObject(), "Icon", "icon_close", Palette::Text)->rectTransform()->Place({0.5f, 0.5f}, {60, 60});
        close->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpContinue::OnButtonClose));

        // Note style: a video button in the shape of the tile to play next, laid over it; its fill
        // empties with the countdown.
        eng::GameObject* note = Node(root, "NoteStyle");
        eng::RectTransform::Of(note)->Stretch();
        popup->m_noteStyle = note;
        // Makes one shape of the note button and returns it with its fill. Both shapes call the
        // same handler as the ring's video button.
        auto tileButton = [&](const char* name, const std::string& sprite, const std::string& fillSprite, eng::Vec2 size,
                              eng::Image::FillMethod method) {
            auto* b = AddButton(note, name, "", size, Palette::PanelDark, sprite);
            auto* rect = eng::RectTransform::Of(b->gameObject());
            rect->sizeDelta = size;
            // PlaceNoteButton counts on this pivot to stand the button on the tile's position.
            rect->pivot = {0.5f, 0};
            if (auto* label = b->gameObject()->FindChild("Text")) label->SetActive(false);
            auto* fill = AddImage(b->gameObject(), "Fill", fillSprite, Palette::Positive.WithAlpha(0.9f));
            fill->raycastTarget = false;
            fill->type = eng::Image::Type::Filled;
            fill->fillMethod = method;
            fill->fillOrigin = 0;
            // A margin of 14 on each side leaves the button visible as a frame: 262 by 466 gives a
            // fill of 234 by 438.
            fill->rectTransform()->Stretch(14, 14, 14, 14);
            auto* icon = AddImage(b->gameObject(), "Icon", "icon_video", Palette::Text);
            icon->raycastTarget = false;
            icon->rectTransform()->Place({0.5f, 0.5f}, {110, 110});
            b->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpContinue::OnButtonReviveAds));
            return std::make_pair(b->gameObject(), fill);
        };
        // The tall shape drains in a straight line, the round one as a turning sector. OnEnable
        // shows one and hides the other.
        auto [tile, tileFill] = tileButton("ButtonNoteAd", "rounded", "white", {262, 466}, eng::Image::FillMethod::Vertical);
        popup->m_btnNoteAd = tile;
        popup->m_fillNote = tileFill;
        auto [round, roundFill] = tileButton("ButtonNoteAd2", "circle", "circle", {262, 262}, eng::Image::FillMethod::Radial360);
        popup->m_btnNoteAd2 = round;
        popup->m_fillNote2 = roundFill;
        root->SetActive(true);
        return root;
    });
}

}  // namespace Velmoor::Tambrel
