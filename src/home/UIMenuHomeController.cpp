/*
 * Runs the home menu: five tabs that slide sideways, the popups opened from them, and a chain that
 * may offer one popup shortly after the scene starts. Awake picks the first tab, OnEnable hooks up
 * the back button and the theme event, and Start launches the chain. Tab changes are locked by
 * isMoving until the slide ends. What was shown or taken today is kept in the preferences as date
 * texts, which the chain and the daily reward read back.
 */
#include "home/UIMenuHomeController.h"

#include "core/EventDispatcher.h"
#include "platform/ui/Graphic.h"
#include "progression/ThemesManager.h"

#include "core/DateText.h"
#include "core/EventDispatcher.h"
#include "core/GameConfig.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "online/UIBoardOnlineController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/AchievementHelper.h"
#include "progression/ThemesManager.h"
#include "services/AdsController.h"
#include "services/FacebookController.h"
#include "services/GameAnalyser.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

namespace {

using Pref = PlayerPrefDefine;

// The part of a "date_number" record before its last "_".
std::string DatePart(const std::string& record) {
    // Cuts at the last separator, so a date text with a "_" of its own stays whole. A record
    // without one comes back unchanged.
    size_t cut = record.rfind('_');
    return cut == std::string::npos ? record : record.substr(0, cut);
}

// The number after the last "_"; none when missing or not a number.
std::optional<int> NumberPart(const std::string& record) {
    size_t cut = record.rfind('_');
    if (cut == std::string::npos || cut + 1 >= record.size()) return std::nullopt;
    int value = 0;
    for (size_t i = cut + 1; i < record.size(); ++i) {
        char c = record[i];
        // The limit is tested before the multiplication: a value of at most 100000 grows to at
        // most 1000009, so a long run of digits cannot overflow the int. A sign or a space also
        // makes the number invalid.
        if (c < '0' || c > '9' || value > 100000) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

const std::array<std::string, UIMenuHomeController::TAB_COUNT>& UIMenuHomeController::TabLabels() {
    static const std::array<std::string, TAB_COUNT> labels{"home", "music", "achievement", "online", "setting"};
    return labels;
}

const std::array<std::string, UIMenuHomeController::TAB_COUNT>& UIMenuHomeController::FirstTimeTabLabels() {
    // Used only for the first_time_change_scene event. Its last label differs from the one in
    // TabLabels, so the two lists cannot be merged without changing what is logged.
    static const std::array<std::string, TAB_COUNT> labels{"home", "music", "achievement", "online", "settting"};
    return labels;
}

void UIMenuHomeController::Awake() {
    s_instance = this;
    // The battle tip leads to the tab that holds the battle board.
    UITipBattleOnline::changeTabView = [](int, bool noSound) {
        // The hook is static and can outlive this scene, so it asks for the instance at each call
        // instead of capturing this.
        if (auto* home = Instance()) home->ChangeTabView(TAB_ONLINE, noSound);
    };
    // The first visit opens on the music tab. The flag is written at once, so later visits keep
    // the tab index they were given.
    if (eng::Prefs::GetInt(Pref::FIRST_TIME_BACK_MENU, 0) == 0) {
        eng::Prefs::SetInt(Pref::FIRST_TIME_BACK_MENU, 1);
        currentTabViewIndex = TAB_MUSIC;
    }
    // The index is later used unchecked to reach into tabView and the button arrays, so a bad
    // value falls back to the home tab.
    if (currentTabViewIndex < 0 || currentTabViewIndex >= TAB_COUNT) currentTabViewIndex = TAB_HOME;
    for (int i = 0; i < TAB_COUNT; ++i) {
        if (auto* view = tabView[static_cast<size_t>(i)].Get()) {
            view->SetActive(i == currentTabViewIndex);
            if (i == currentTabViewIndex) view->localPosition = {0, 0, view->localPosition.z};
        }
        ShowTabButton(i, i == currentTabViewIndex);
    }
}

void UIMenuHomeController::OnEnable() {
    GameManager::Instance()->AddButtonBackAction(this, &UIMenuHomeController::OnButtonBack, "OnButtonBack");
    EventDispatcher::Instance()->RegisterListener(EventID::ChangeThemes, EventCallback::Of(this, &UIMenuHomeController::ChangeThemes));
    // A theme chosen before this listener was registered raises no event for it, so the current
    // one is applied directly once the manager is ready.
    if (ThemesManager::HasInstance() && ThemesManager::Instance()->IsInitialized()) ChangeThemes(ThemesManager::Instance()->CurrentThemes);
}

void UIMenuHomeController::OnDisable() {
    // Undoes OnEnable with the same object and method pairs. The managers are tested because they
    // may be gone already when the scene is torn down.
    if (auto* gm = GameManager::Instance()) gm->RemoveButtonBackAction(this, &UIMenuHomeController::OnButtonBack);
    if (auto* bus = EventDispatcher::Instance())
        bus->RemoveListener(EventID::ChangeThemes, EventCallback::Of(this, &UIMenuHomeController::ChangeThemes));
}

void UIMenuHomeController::ChangeThemes(const std::any& param) {
    // The pointer form of any_cast yields null for another type instead of throwing, so a foreign
    // payload leaves the background as it is.
    const auto* theme = std::any_cast<ThemesDataModel>(&param);
    eng::Image* bg = imgBackground.Get();
    if (!theme || !bg) return;
    bg->color = theme->backgroundTop;
    bg->gradientBottom = theme->backgroundBottom;
}

void UIMenuHomeController::OnDestroy() {
    if (s_instance == this) s_instance.Reset();
}

void UIMenuHomeController::Start() {
    CheckAchievement();
    StartCoroutine(StartChain(), "StartChain");
}

// ---- Tabs ----

void UIMenuHomeController::ShowTabButton(int index, bool active) {
    auto i = static_cast<size_t>(index);
    eng::Color color = active ? colorActive : colorNormal;
    if (auto* text = txtButtonName[i].Get()) text->color = color;
    if (auto* icon = imgButtonIcon[i].Get()) {
        icon->color = color;
        // A tab without a sprite for this state keeps the one it has and changes only its colour.
        const eng::SpritePtr& sprite = active ? sprActiveButton[i] : sprNormalButton[i];
        if (sprite) icon->SetSprite(sprite);
    }
    if (auto* marker = objButtonMarker[i].Get()) marker->SetActive(active);
}

void UIMenuHomeController::OnButtonChangeTabView(int index) {
    // The event below is logged for every valid index, also when ChangeTabView ignores the press
    // because a slide is running or the tab is already open.
    ChangeTabView(index, false);
    if (index >= 0 && index < TAB_COUNT)
        GameAnalyser::Instance()->LogEvent("change_tab_view_menu", TabLabels()[static_cast<size_t>(index)]);
}

void UIMenuHomeController::ChangeTabView(int index, bool muteSound) {
    if (index < 0 || index >= TAB_COUNT) return;
    // Comes before the early return, so even a press on the tab already open counts as the first
    // change.
    if (eng::Prefs::GetInt(Pref::FIRST_TIME_CHANGE_TAB_VIEW, 0) == 0) {
        eng::Prefs::SetInt(Pref::FIRST_TIME_CHANGE_TAB_VIEW, 1);
        GameAnalyser::Instance()->LogEvent("first_time_change_scene", FirstTimeTabLabels()[static_cast<size_t>(index)]);
    }
    if (!muteSound) SoundManager::Instance()->PlayButtonSound();
    // During a slide currentTabViewIndex still names the old tab, so a second change would start
    // from the wrong view; it is dropped, not queued.
    if (isMoving || index == currentTabViewIndex) return;

    const int from = currentTabViewIndex;
    ShowTabButton(from, false);
    ShowTabButton(index, true);
    isMoving = true;

    eng::GameObject* next = tabView[static_cast<size_t>(index)].Get();
    eng::GameObject* current = tabView[static_cast<size_t>(from)].Get();
    // Going from tab 1 to tab 3, the new view enters from +SLIDE_DISTANCE and the old one leaves
    // to -SLIDE_DISTANCE. Going back, both signs flip.
    const float side = index > from ? SLIDE_DISTANCE : -SLIDE_DISTANCE;
    // Closes the change: the old view is switched off only after it has left the screen, then the
    // index moves on and the lock opens.
    auto finish = [this, index, current = eng::Ref<eng::GameObject>(current)] {
        if (auto* c = current.Get()) c->SetActive(false);
        currentTabViewIndex = index;
        isMoving = false;
    };
    if (next) {
        next->SetActive(true);
        next->localPosition = {side, next->localPosition.y, next->localPosition.z};
        eng::Ref<eng::GameObject> ref(next);
        eng::Tweens::Float(next, side, 0, SLIDE_TIME, [ref](float x) {
            if (auto* g = ref.Get()) g->localPosition.x = x;
        });
    }
    // Completion hangs on the leaving view's tween, which lasts as long as the entering one.
    // Without a leaving view finish has to run at once, or isMoving would stay set and block later
    // changes.
    if (current) {
        eng::Ref<eng::GameObject> ref(current);
        eng::Tweens::Float(current, current->localPosition.x, -side, SLIDE_TIME, [ref](float x) {
            if (auto* g = ref.Get()) g->localPosition.x = x;
        }).OnComplete(finish);
    } else {
        finish();
    }
}

// ---- Popups ----

eng::GameObject* UIMenuHomeController::OpenPopUp(const std::string& templatePath, PopUpAppearType appearType, float time,
                                                 eng::Vec3 pos, bool keepScale, bool dim) {
    auto* manager = UIPopUpManager::Instance();
    // Null means that nothing was opened, for want of a manager or of a registered template. The
    // start chain takes that silently, while OpenPopUpOrNotice turns it into a notice.
    if (!manager || !eng::Templates::Has(templatePath)) return nullptr;
    return manager->CreatePopUp(templatePath, appearType, time, pos, keepScale, dim);
}

eng::GameObject* UIMenuHomeController::OpenPopUpOrNotice(const std::string& templatePath, PopUpAppearType appearType,
                                                         float time, eng::Vec3 pos, bool keepScale, bool dim) {
    if (eng::GameObject* popup = OpenPopUp(templatePath, appearType, time, pos, keepScale, dim)) return popup;
    eng::Log::Info("Not built yet: " + templatePath);
    ShowComingSoon();
    return nullptr;
}

void UIMenuHomeController::ShowComingSoon() {
    if (auto* manager = UIPopUpManager::Instance())
        manager->CreateNotificationPopUp(ScriptLocalization::Get("COMING_SOON_TITLE"), ScriptLocalization::Get("COMING_SOON"),
                                         nullptr, true);
}

// ---- The start chain ----

eng::Task UIMenuHomeController::StartChain() {
    IsTakeDailyReward = IsTodayTakeDailyReward();
    co_await eng::WaitSeconds(0.2f);
    // Tells ShowDailyReward to stay silent when its template is missing, since the player pressed
    // nothing. There is no co_await between here and the reset, so a button press cannot fall
    // inside this span.
    inStartChain_ = true;
    GameManager* gm = GameManager::Instance();
    // At most one branch runs, in order of priority: new game, update, daily reward, event,
    // rating. A branch that is taken ends the chain even if its template is missing and no popup
    // appears.
    if (!gm->URL_NEW_GAME.empty()) {
        OpenPopUp(NEW_GAME_TEMPLATE, PopUpAppearType::None, 0.4f, {}, false, true);
    } else if (gm->NeedShowPopupUpdateGame) {
        // Cleared before opening, so coming back to the home scene does not offer the update again
        // unless the flag is set anew.
        gm->NeedShowPopupUpdateGame = false;
        OpenPopUp(UPDATE_GAME_TEMPLATE, PopUpAppearType::None, 0.4f, {}, false, true);
    } else if (!IsTodayShowDailyRewardAuto()) {
        ShowDailyReward();
    } else if (CheckCreateEventPopup()) {
        eng::Log::Info("Create popup event!");
    } else if (CheckShowRateBox()) {
        auto* profile = ProfileManager::Instance();
        // The higher count makes CheckShowRateBox stricter next time, and the date below keeps the
        // box away for the rest of the day.
        profile->SetCountShowRate(profile->CountShowRate() + 1);
        eng::Prefs::SetString(Pref::DAILY_SHOW_RATE_US, DateText::Now());
        OpenPopUp(RATE_BOX_TEMPLATE, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, false, true);
    }
    inStartChain_ = false;
}

bool UIMenuHomeController::IsTodayText(const std::string& dateText) {
    auto date = DateText::Read(dateText);
    // Zero or fewer days counts as today, so a date in the future, as after the clock is set back,
    // does too. An unreadable or empty text does not.
    return date && DateText::DaysSince(*date) <= 0;
}

bool UIMenuHomeController::IsTodayTakeDailyReward() {
    std::string record = eng::Prefs::GetString(Pref::DAILY_REWARD);
    if (record.empty()) return false;
    return IsTodayText(DatePart(record));
}

bool UIMenuHomeController::IsTodayShowDailyRewardAuto() {
    std::string text = eng::Prefs::GetString(Pref::DAILY_REWARD_IS_SHOW);
    if (text.empty()) return false;
    // An unreadable text counts as written now.
    if (!DateText::Read(text)) return true;
    return IsTodayText(text);
}

bool UIMenuHomeController::IsTodayShowDailyEventGift() { return IsTodayText(eng::Prefs::GetString(Pref::EVENT_HALLOWEEN_SHOW_GIFT)); }

bool UIMenuHomeController::IsTodayShowRateBox() { return IsTodayText(eng::Prefs::GetString(Pref::DAILY_SHOW_RATE_US)); }

void UIMenuHomeController::ShowDailyReward() {
    // Written before anything is opened, and for button presses too, so the start chain does not
    // bring the reward up by itself again today.
    eng::Prefs::SetString(Pref::DAILY_REWARD_IS_SHOW, DateText::Now());
    std::string stored = eng::Prefs::GetString(Pref::DAILY_REWARD);
    eng::Log::Info("indexAndDay: " + stored);

    std::string record;
    bool takenToday = false;
    int k = 0;
    if (!stored.empty()) {
        auto date = DateText::Read(DatePart(stored));
        auto index = NumberPart(stored);
        // An unreadable record starts the streak again.
        if (date && index) {
            // With index 2 stored, a reward taken yesterday (d = 1) gives k = 3. Two days ago
            // leaves k at 0 and restarts the streak. Zero or fewer days keeps the stored record
            // and marks it as taken.
            long long d = DateText::DaysSince(*date);
            if (d <= 0) {
                record = stored;
                takenToday = true;
            } else if (d == 1) {
                k = *index + 1;
            }
        }
    }
    // This is only a proposal for the popup; the DAILY_REWARD preference is not written here, so
    // looking at the reward does not advance the streak.
    if (!takenToday) record = DateText::Now() + "_" + std::to_string(k);

    eng::GameObject* popup = inStartChain_ ? OpenPopUp(DAILY_REWARD_TEMPLATE, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, false, true)
                                           : OpenPopUpOrNotice(DAILY_REWARD_TEMPLATE, PopUpAppearType::ScaleSmallToBig, 0.4f, {},
                                                               false, true);
    if (!popup) return;
    if (auto* daily = popup->GetComponent<UIPopUpDailyRewardBase>()) {
        // The fields have to be set before UpdateView, which is what brings the popup in line with
        // them.
        daily->indexAndDay = record;
        daily->isTakeToday = takenToday;
        daily->UpdateView();
    }
}

bool UIMenuHomeController::CheckCreateEventPopup() {
    auto* events = GameEventManager::Instance();
    // False lets the start chain go on to the rating box. Once an event passes this test the
    // result is true, whether or not the gift popup opens below.
    if (!events->HasEvent() || events->EventDateExist() < 0 || events->EventName() != "Halloween") return false;
    if (eng::Prefs::GetInt(Pref::EVENT_HALLOWEEN_TAKE_GIFT, 0) == 0 && !IsTodayShowDailyEventGift() &&
        AdsController::HasVideoRewawrded())
        if (auto* manager = UIPopUpManager::Instance()) manager->CreatePopUpHalloween();
    // Marks the day even when no popup was opened, for instance because no video was ready, so the
    // gift is not offered by the chain again today.
    eng::Prefs::SetString(Pref::EVENT_HALLOWEEN_SHOW_GIFT, DateText::Now());
    return true;
}

void UIMenuHomeController::UpdateEventView() {
    auto* button = btnGiftHalloween.Get();
    if (!button) return;
    auto* events = GameEventManager::Instance();
    // The button shows only while there is an event and its gift has not been taken.
    if (!events->HasEvent() || eng::Prefs::GetInt(Pref::EVENT_HALLOWEEN_TAKE_GIFT, 0) != 0) {
        button->gameObject()->SetActive(false);
        return;
    }
    button->gameObject()->SetActive(true);
    if (auto* text = txtTimeEvent.Get()) text->text = std::to_string(events->EventDateExist()) + " Day to left!";
    button->onClick.Set([this] { OnButtonGiftHalloween(); });
}

void UIMenuHomeController::OnButtonGiftHalloween() {
    if (auto* manager = UIPopUpManager::Instance()) manager->CreatePopUpHalloween();
}

bool UIMenuHomeController::CheckShowRateBox() {
    auto* profile = ProfileManager::Instance();
    // Players who have rated are left alone, and so is the first 300 seconds of a run.
    if (profile->IsRated() || eng::Time::realtimeSinceStartupAsDouble() < 300) return false;
    const auto& remote = GameManager::RemoteConfigData();
    if (profile->CountShowRate() >= remote.RateMaxCountShow) return false;
    const auto& rows = ProfileManager::GetUserDataModel().listHightScore;
    if (rows.empty()) return false;
    // Counts the songs whose stars and crowns together reach RateMinStar and needs more of them
    // than the box has been shown times. After one showing a single good song no longer suffices
    // and a second is needed.
    int count = 0;
    for (const auto& row : rows)
        if (row.highestStar + row.highestCrown >= remote.RateMinStar && ++count > profile->CountShowRate())
            return !IsTodayShowRateBox();
    return false;
}

// ---- Song upload and the storage permission ----

bool UIMenuHomeController::CheckPermission() const {
    // The desktop has no runtime permission for reading the user's files.
    return true;
}

void UIMenuHomeController::OpenSongUploadPopUp() {
    OpenPopUpOrNotice(SONG_UPLOAD_TEMPLATE, PopUpAppearType::None, 0.4f, {}, true, true);
}

void UIMenuHomeController::OnButtonUploadSong(bool muteSound) {
    if (!muteSound) SoundManager::Instance()->PlayButtonSound();
    if (CheckPermission()) {
        OpenSongUploadPopUp();
        return;
    }
    // Reached only when CheckPermission says no. The callback holds a Ref, so confirming after the
    // menu is gone does nothing.
    if (auto* manager = UIPopUpManager::Instance())
        manager->CreateNotificationPopUp("Permission Needed", textPermission, [self = eng::Ref<UIMenuHomeController>(this)] {
            if (auto* home = self.Get()) home->RequestPermission();
        });
}

void UIMenuHomeController::RequestPermission() {
    eng::Log::Info("Request permission");
    // Granted at once on the desktop.
    OpenSongUploadPopUp();
}

void UIMenuHomeController::CreateAppSettingPopUp() {
    OpenPopUpOrNotice(APP_SETTING_TEMPLATE, PopUpAppearType::None, 0.4f, {}, true, true);
}

// ---- Small hooks ----

void UIMenuHomeController::OnButtonLoginFB() {
    SoundManager::Instance()->PlayButtonSound();
    FacebookController::Instance()->SignIn();
}

void UIMenuHomeController::CheckAchievement() {
    // The notice shows the opposite of the helper's answer: it is hidden when the helper returns
    // true.
    if (auto* notice = objNotifiAchievement.Get())
        notice->SetActive(!AchievementHelper::Instance()->IsAchievementCompletedHasClaimed());
}

void UIMenuHomeController::LoadSprite(const std::string& nameSpr,
                                      const std::function<void(const eng::SpritePtr&, bool)>& loadSuccess) const {
    // The first sprite with the name wins and null entries are skipped. Without a match
    // loadSuccess is not called at all, so a caller must not wait for it.
    for (const auto& sprite : specialSongDetail)
        if (sprite && sprite->name == nameSpr) {
            if (loadSuccess) loadSuccess(sprite, true);
            return;
        }
}

void UIMenuHomeController::OnButtonBack() {
    // The action is used up by the press: put it back for the next one.
    GameManager::Instance()->AddButtonBackAction(this, &UIMenuHomeController::OnButtonBack, "OnButtonBack");
    // Back only asks for the quit popup; without a popup manager the press has no visible effect.
    if (auto* manager = UIPopUpManager::Instance()) manager->CreatePopupQuitGame();
}

}  // namespace Velmoor::Tambrel
