/*
 * Shows the event gift popup and pays out its reward after a rewarded video. A press on the watch
 * button starts the video with two callbacks. Success stores the gift at once and then runs a
 * short coroutine that closes the popup, shows a notice and refreshes the home screen; failure
 * runs one that reports and closes. The gift itself lives in the static GiveGift, which needs no
 * popup, so the reward can be stored even if the popup is gone when the video ends.
 * RegisterTemplate builds the layout and fills the references that Start and UpdateView use.
 */
#include "home/UIPopUpEventHalloween.h"

#include <algorithm>

#include "core/GameConfig.h"
#include "core/GameEventManager.h"
#include "core/ProfileManager.h"
#include "core/SceneIDs.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "home/UIMenuHomeController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/storage/Prefs.h"
#include "progression/ThemesManager.h"
#include "services/AdsController.h"
#include "services/GameAnalyser.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;
using Pref = PlayerPrefDefine;

void UIPopUpEventHalloween::Start() {
    UIPopUp::Start();
    // A second listener on the same button would make one press ask for two videos, so the hook is
    // made once per popup.
    if (hooked_) return;
    hooked_ = true;
    if (auto* b = btnViewAds.Get()) b->onClick.AddListener([this] { OnButtonViewAds(); });
}

void UIPopUpEventHalloween::UpdateView() {
    // The number is put in front of a fixed English text: a result of 3 reads "3 Day to left!
    // Hurry Up!".
    if (auto* t = txtDate.Get())
        t->text = std::to_string(GameEventManager::Instance()->EventDateExist()) + " Day to left! Hurry Up!";
}

void UIPopUpEventHalloween::OnButtonViewAds() {
    SoundManager::Instance()->PlayButtonSound();
    // Checked before the request, so the player gets a notice and the popup stays open for another
    // try.
    if (!AdsController::HasVideoRewawrded()) {
        if (auto* manager = UIPopUpManager::Instance())
            manager->CreateNotificationPopUp(ScriptLocalization::Get("FAILED"), ScriptLocalization::Get("NO_ADS_AVAILABLE"));
        return;
    }
    // The video can outlast this popup, so the callbacks hold a reference they test on return
    // instead of a bare this. On failure with the popup gone there is nothing to do.
    eng::Ref<UIPopUpEventHalloween> self(this);
    AdsController::Instance()->ViewRewardedVideo(
        [self] {
            if (auto* p = self.Get()) p->OnVideoSuccess();
            else GiveGift();  // the popup went with its scene; the reward still counts
        },
        [self] {
            if (auto* p = self.Get()) p->OnVideoFailure();
        },
        false);
}

void UIPopUpEventHalloween::GiveGift() {
    auto* profile = ProfileManager::Instance();
    UserDataModel& record = ProfileManager::GetUserDataModel();
    // A reference into the live record, so the push changes the record directly. The skins below
    // are a copy, which takes effect when SetListThemesBought hands it back.
    auto& songs = record.listSongBought;
    if (std::find(songs.begin(), songs.end(), GIFT_SONG) == songs.end()) songs.push_back(GIFT_SONG);
    std::vector<int> skins = profile->ListThemesBought();
    if (std::find(skins.begin(), skins.end(), GIFT_TILE_SKIN) == skins.end()) skins.push_back(GIFT_TILE_SKIN);
    eng::Prefs::SetInt(Pref::EVENT_HALLOWEEN_TAKE_GIFT, 1);
    eng::Prefs::SetInt(Pref::CURENT_THEMES_INGAME, GIFT_TILE_SKIN);
    // Stores the record with the song and the skin, and saves it.
    profile->SetListThemesBought(std::move(skins));
    // Saves the home theme and shows it at once.
    ThemesManager::Instance()->ChangeThemes(GIFT_HOME_THEME);
    // Comes after both SetInt calls so that the taken flag and the in-game skin are written
    // together. A failed save is logged and the steps above are not undone.
    if (!eng::Prefs::Save()) eng::Log::Error("[EventGift] the preferences could not be saved");
}

void UIPopUpEventHalloween::OnVideoSuccess() {
    // The gift is stored before the coroutine starts, because the coroutine belongs to this popup
    // and waits first; a scene change in that wait must not cost the reward.
    GiveGift();
    StartCoroutine(AfterSuccess(), "AfterSuccess");
}

void UIPopUpEventHalloween::OnVideoFailure() { StartCoroutine(AfterFailure(), "AfterFailure"); }

eng::Task UIPopUpEventHalloween::AfterSuccess() {
    co_await eng::WaitSeconds(0.2f);
    // The popup is closed before the notice is created, so the notice is not opened under it.
    ClosePopUp(true, false);
    GameAnalyser::Instance()->ViewAdsToTakeEventGift();
    if (auto* manager = UIPopUpManager::Instance())
        manager->CreateNotificationPopUp("Reward Gift Success!", "Hope you have fun with new game's event ^^!");
    auto* scene = eng::SceneManager::GetActiveScene();
    // The home screen's event view is refreshed only when the home scene is the active one; in
    // another scene there is no such view to update.
    if (scene && scene->buildIndex() == SceneIDs::MenuHome)
        if (auto* home = UIMenuHomeController::Instance()) home->UpdateEventView();
    // Calls a local copy, so the action may replace or clear takeSuccess while it runs.
    if (auto action = takeSuccess) action();
}

eng::Task UIPopUpEventHalloween::AfterFailure() {
    co_await eng::WaitSeconds(0.2f);
    if (auto* manager = UIPopUpManager::Instance())
        manager->CreateNotificationPopUp("Reward Gift Failed!", "Please try again!");
    // Here the action runs before the popup closes, the reverse of the success path; an action
    // that closes or destroys the popup itself must allow for the ClosePopUp that follows.
    if (auto action = takeFailure) action();
    ClosePopUp(true, false);
}

void UIPopUpEventHalloween::RegisterTemplate() {
    const std::string& path = UIPopUpManager::EVENT_HALLOWEEN_TEMPLATE;
    if (eng::Templates::Has(path)) return;
    eng::Templates::Register(path, [](eng::GameObject* parent) {
        eng::GameObject* root = PopUpLook::Root(parent, "UI_Popup_Event_Halloween");
        auto* popup = root->AddComponent<UIPopUpEventHalloween>();
        eng::Image* panel = PopUpLook::Panel(root, {900, 1180}, "");
        eng::GameObject* p = panel->gameObject();
        // The panel is built with an empty title, and the LocalizedText component supplies the
        // words from the term. This relies on PopUpLook::Panel making a child named "TextTitle".
        p->FindChild("TextTitle")->AddComponent<eng::LocalizedText>()->SetTerm("EVENT_GIFT_TITLE");
        popup->btnClosePopUp = PopUpLook::CloseButton(p);

        eng::Image* halo = AddImage(p, "Halo", "circle", Palette::PanelDark);
        halo->raycastTarget = false;
        halo->rectTransform()->Place({0.5f, 1}, {260, 260}, {0, -230});
        eng::Image* gift = AddImage(halo->gameObject(), "Icon", "icon_gift", Palette::Accent);
        gift->raycastTarget = false;
        gift->rectTransform()->sizeDelta = {160, 160};

        eng::Text* text = AddText(p, "TextDescription", "", 40, Palette::Text);
        text->raycastTarget = false;
        text->rectTransform()->Place({0.5f, 1}, {780, 200}, {0, -530});
        // The song name is passed as the term's argument, so the text names the same song that
        // GiveGift adds.
        text->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("EVENT_GIFT_TEXT", {GIFT_SONG});

        eng::Text* date = AddText(p, "TextDate", "", 40, Palette::Accent);
        date->fontStyle = eng::FontStyle::Bold;
        date->raycastTarget = false;
        date->rectTransform()->Place({0.5f, 1}, {780, 80}, {0, -750});
        popup->txtDate = date;

        eng::Button* watch = AddButton(p, "ButtonViewAds", "", {640, 140});
        eng::RectTransform::Of(watch->gameObject())->Place({0.5f, 0}, {640, 140}, {0, 80});
        auto* label = watch->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
        // The wide left inset of 120 makes room for the video icon. Translations differ in length,
        // so best fit picks a size from 28 to 44.
        label->rectTransform()->Stretch(120, 8, 30, 8);
        label->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
        label->resizeTextForBestFit = true;
        label->resizeTextMinSize = 28;
        label->resizeTextMaxSize = 44;
        label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("EVENT_GIFT_WATCH");
        eng::Image* video = AddImage(watch->gameObject(), "Icon", "icon_video", Palette::Background);
        // The icon lies over the button, so it must not take the touch meant for it.
        video->raycastTarget = false;
        video->rectTransform()->Place({0, 0.5f}, {72, 72}, {60, 0});
        popup->btnViewAds = watch;
        return root;
    });
}

}  // namespace Velmoor::Tambrel
