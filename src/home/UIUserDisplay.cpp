/*
 * Keeps the player's bar up to date, flies awards into it, and opens the boards and side panels
 * reached from it. An award is stored in the profile when its flight starts, but the bar counts
 * coins and diamonds only on landing: Credit, FlyIn, Arrive, Landed and Reveal run in that order.
 * Levels reached wait further, in GameManager's level-up list, until a popup can show them. The
 * events and ShowProfileInfo write the profile's shown amounts to the labels, while Update follows
 * the avatar and the life countdown. OnDestroy reveals whatever has not landed.
 */
#include "home/UIUserDisplay.h"

#include <algorithm>

#include "core/EventDispatcher.h"
#include "core/GameManager.h"
#include "core/LifeManager.h"
#include "core/Shared.h"
#include "core/UIPopUpManager.h"
#include "home/LevelUpReward.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "progression/AchievementHelper.h"
#include "progression/GameResultController.h"
#include "services/FacebookController.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

namespace {

// ProfileManager is given this function rather than a pointer, so it asks for the current bar at
// each use and does not hold on to a destroyed one.
CurrencyDisplay* CurrentBar() { return UIUserDisplay::Instance(); }

void SetText(const eng::Ref<eng::Text>& label, const std::string& text) {
    if (auto* t = label.Get()) t->text = text;
}

// Pairs an event with its method. OnEnable and OnDisable walk the same table, so a new row is both
// registered and removed.
struct Handler {
    EventID id;
    void (UIUserDisplay::*method)(const EventParam&);
};
constexpr Handler kHandlers[] = {
    {EventID::LifeChanged, &UIUserDisplay::OnLifeChanged},       {EventID::LevelChanged, &UIUserDisplay::OnLevelChanged},
    {EventID::ExpChanged, &UIUserDisplay::OnExpChanged},         {EventID::DiamondChanged, &UIUserDisplay::OnDiamondChanged},
    {EventID::CoinChanged, &UIUserDisplay::OnCoinChanged},       {EventID::AchievementTaked, &UIUserDisplay::OnAchievementTaked},
};

}  // namespace

void UIUserDisplay::Awake() {
    // The bar that woke last becomes the current one.
    s_instance = this;
    ProfileManager::SetCurrencyDisplay(&CurrentBar);
}

void UIUserDisplay::OnEnable() {
    // Catches up with changes made while the bar was disabled and not listening.
    ShowProfileInfo();
    for (const Handler& h : kHandlers) EventDispatcher::Instance()->RegisterListener(h.id, EventCallback::Of(this, h.method));
}

void UIUserDisplay::OnDisable() {
    if (!EventDispatcher::HasInstance()) return;
    for (const Handler& h : kHandlers) EventDispatcher::Instance()->RemoveListener(h.id, EventCallback::Of(this, h.method));
}

void UIUserDisplay::OnDestroy() {
    // Whatever is still flying or waiting for its popup was credited when it was given: it is
    // only shown now.
    std::vector<Flight> flying = std::move(flights_);
    // The flights were moved out first, so an Arrive that runs during the teardown finds no entry
    // and cannot reveal an award a second time. The clear makes the moved-from list surely empty.
    flights_.clear();
    if (ProfileManager::HasInstance()) {
        std::vector<int> levels;
        // Taken only while a level-up still waits for its popup. Once the wait is over, the popup
        // or the fallback in WaitToShowLevelUp has charge of these levels.
        if (levelUpWaiting_ && GameManager::HasInstance()) levels = GameManager::Instance()->ListLevelUp();
        for (Flight& f : flying) {
            // Stopped before the reveal, so the tween cannot go on calling into a bar that is
            // going away.
            f.tween.Kill();
            Reveal(f.award);
        }
        if (!levels.empty()) {
            // Packed as an award so that Reveal works out the same coins and diamonds that Credit
            // stored.
            Award waiting;
            waiting.kind = Reward::Exp;
            waiting.shownLater = true;
            waiting.levels = levels;
            Reveal(waiting);
        }
    }
    levelUpWaiting_ = false;
    // If a newer bar has already taken the place, it stays.
    if (s_instance == this) s_instance.Reset();
}

// ---- What the bar shows ----

void UIUserDisplay::ShowProfileInfo() {
    ShowAvatar();
    ShowLife();
    ShowLevel();
    auto* profileManager = ProfileManager::Instance();
    // A count-up running now goes on from what it shows.
    ShowCoin(profileManager->ShownCoin());
    ShowDiamond(profileManager->ShownDiamond());
    CheckBadge();
}

void UIUserDisplay::ShowAvatar() {
    eng::SpritePtr picture = FacebookController::HasInstance() ? FacebookController::Instance()->UserAvatar : nullptr;
    // Noted even when there is no picture or no avatar object; otherwise Update would see a
    // difference and come back here each frame.
    shownAvatar_ = picture;
    eng::GameObject* avatar = imgAvatar.Get();
    if (!avatar) return;
    if (auto* image = avatar->GetComponent<eng::Image>(); image && picture) {
        image->SetSprite(picture);
        // White leaves the picture in its own colours.
        image->color = eng::Color{1, 1, 1, 1};
    }
    avatar->SetActive(picture != nullptr);
}

void UIUserDisplay::ShowLevel() {
    SetText(txtLevel, std::to_string(ProfileManager::Instance()->Level()));
    // Both the level and the experience events lead here, because the bar's full length depends on
    // the level.
    if (auto* fill = m_imgExp.Get()) fill->fillAmount = ExpFill();
}

void UIUserDisplay::ShowLife() { SetText(txtLife, std::to_string(ProfileManager::Instance()->Life())); }

void UIUserDisplay::CheckBadge() {
    // The badge shows while the helper answers false.
    if (auto* badge = objNotifyAchievement.Get())
        badge->SetActive(!AchievementHelper::Instance()->IsAchievementCompletedHasClaimed());
}

// The need comes from the row of the next level: 45 of 180 fills 0.25. A row that needs nothing
// gives a full bar and avoids dividing by zero. Both numbers are made floats first, as a
// whole-number division would drop the fraction.
float UIUserDisplay::ExpFill() {
    auto* profileManager = ProfileManager::Instance();
    ConfigUserLevelItem next = GameManager::Instance()->GetConfigUserByLevel(profileManager->Level() + 1);
    if (next.ExpNeedtoNextLevel <= 0) return 1.0f;
    return static_cast<float>(profileManager->Exp()) / static_cast<float>(next.ExpNeedtoNextLevel);
}

// 125 seconds give "02 : 05". Minutes do not roll over into hours, so 3700 seconds give "61 : 40".
std::string UIUserDisplay::CountdownText(int seconds) { return eng::Format("{0:d2} : {1:d2}", seconds / 60, seconds % 60); }

void UIUserDisplay::ShowCoin(int value) { SetText(txtCoin, std::to_string(value)); }
void UIUserDisplay::ShowDiamond(int value) { SetText(txtDiamond, std::to_string(value)); }

void UIUserDisplay::OnLifeChanged(const EventParam&) { ShowLife(); }
void UIUserDisplay::OnLevelChanged(const EventParam&) { ShowLevel(); }
void UIUserDisplay::OnExpChanged(const EventParam&) { ShowLevel(); }
// What is shown, not the balance: an award that is stored but still flying is not on the bar yet.
void UIUserDisplay::OnCoinChanged(const EventParam&) { ShowCoin(ProfileManager::Instance()->ShownCoin()); }
void UIUserDisplay::OnDiamondChanged(const EventParam&) { ShowDiamond(ProfileManager::Instance()->ShownDiamond()); }
void UIUserDisplay::OnAchievementTaked(const EventParam&) { CheckBadge(); }

void UIUserDisplay::Update() {
    // None of the events handled here tells of a new picture, so it is compared each frame.
    if (FacebookController::HasInstance() && FacebookController::Instance()->UserAvatar != shownAvatar_) ShowAvatar();
    auto* countdown = txtTimeCoundDown.Get();
    // With full lives there is nothing to count down to: the label is hidden and the timer stands
    // still.
    if (ProfileManager::Instance()->Life() >= ProfileManager::Instance()->MaxLife()) {
        if (countdown) countdown->gameObject()->SetActive(false);
        return;
    }
    timeCount += eng::Time::deltaTime();
    // The text is renewed once per updateTime rather than each frame, so after a life is lost the
    // label may take up to that long to appear.
    if (timeCount < updateTime) return;
    timeCount = 0;
    if (!countdown) return;
    countdown->gameObject()->SetActive(true);
    countdown->text = CountdownText(LifeManager::Instance()->secondRemaining);
}

// ---- Boards ----

void UIUserDisplay::ShowPopUp(int index) {
    SoundManager::Instance()->PlayButtonSound();
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (!popups) return;
    // Remembers the first active popup, to tell afterwards whether the close really put it away.
    eng::GameObject* before = nullptr;
    for (auto& ref : popups->listPopUp)
        if (auto* go = ref.Get(); go && go->activeSelf()) {
            before = go;
            break;
        }
    popups->CloseNewestPopUp();
    // The popup went away without a back press: its back action goes with it, or the next
    // press would be spent on a popup that is no longer there.
    if (before && !before->activeSelf()) popups->RemoveBackAction();
    // The open popup has been closed by now, so an unknown index leaves no board in its place.
    auto it = boardPrefabs.find(index);
    if (it == boardPrefabs.end()) {
        eng::Log::Warning("[UIUserDisplay] No board " + std::to_string(index));
        return;
    }
    boardPopUp[index] = popups->CreatePopUp(it->second, PopUpAppearType::MoveDownToUp, 0.4f, {0, 0, 0}, false, false);
}

// ---- Fly-ins ----

void UIUserDisplay::AnimationExpAdd(int expAdd, eng::Vec3 startPos) { FlyIn(Credit(Reward::Exp, expAdd, true), startPos); }
void UIUserDisplay::AnimationCoinAdd(int coinAdd, eng::Vec3 startPos) { FlyIn(Credit(Reward::Coin, coinAdd, true), startPos); }
void UIUserDisplay::AnimationDiamondAdd(int diamondAdd, eng::Vec3 startPos) {
    // Credit runs as the argument, before FlyIn starts, so the award is stored even if the flight
    // is cut short.
    FlyIn(Credit(Reward::Diamond, diamondAdd, true), startPos);
}

// Stores the award at once. With shownLater the amount is held back from the bar, and Reveal has
// to follow later with the returned award; without it there is nothing left to reveal.
UIUserDisplay::Award UIUserDisplay::Credit(Reward kind, int amount, bool shownLater) {
    Award award;
    award.kind = kind;
    award.amount = amount;
    award.shownLater = shownLater;
    ProfileManager* profile = ProfileManager::Instance();
    switch (kind) {
        case Reward::Coin: shownLater ? profile->AddCoinShownLater(amount) : profile->AddCoin(amount); break;
        case Reward::Diamond: shownLater ? profile->AddDiamondShownLater(amount) : profile->AddDiamond(amount); break;
        case Reward::Exp: {
            // A level reached is paid at once; its popup only shows it (and offers the double).
            award.levels = profile->AddExpForUser(amount);
            if (award.levels.empty()) break;
            // The returned award keeps only the levels, not these amounts. Reveal calls
            // LevelUpReward::Of again and relies on the same levels giving the same reward.
            LevelUpReward reward = LevelUpReward::Of(award.levels);
            if (shownLater) {
                profile->AddCoinShownLater(reward.coin);
                profile->AddDiamondShownLater(reward.diamond);
            } else {
                reward.Pay();
            }
            break;
        }
    }
    return award;
}

// Must run once per award, since a second run would reveal the amount again. Awards not marked
// shownLater are already on the bar and are passed over.
void UIUserDisplay::Reveal(const Award& award) {
    if (!award.shownLater || !ProfileManager::HasInstance()) return;
    ProfileManager* profile = ProfileManager::Instance();
    switch (award.kind) {
        case Reward::Coin: profile->RevealCoin(award.amount); break;
        case Reward::Diamond: profile->RevealDiamond(award.amount); break;
        case Reward::Exp:
            // Experience itself is not held back, so only the coins and diamonds of the levels
            // reached are revealed.
            if (!award.levels.empty()) {
                LevelUpReward reward = LevelUpReward::Of(award.levels);
                profile->RevealCoin(reward.coin);
                profile->RevealDiamond(reward.diamond);
            }
            break;
    }
}

void UIUserDisplay::FlyIn(Award award, eng::Vec3 startPos) {
    const Reward kind = award.kind;
    eng::Ref<eng::GameObject> target = kind == Reward::Exp ? levelObj : kind == Reward::Coin ? coinObj : diamondObj;
    eng::Ref<eng::GameObject> effect = kind == Reward::Exp    ? effectExpAdded
                                       : kind == Reward::Coin ? effectCoinAdded
                                                              : effectDiamondAdded;
    // Without a target the flight ends where it began, but it still runs and lands, so the award
    // is revealed all the same.
    eng::Vec3 end = target ? target->WorldPosition() : startPos;
    if (auto* fx = effect.Get()) {
        fx->SetWorldPosition(startPos);
        fx->SetActive(true);
    }
    // Dividing the sum of both ends by 2 would give the exact middle. With x from 100 to 300, a
    // divisor of 2 gives 200, 1.6 gives 250 and 2.5 gives 160. Separate numbers for x and y let
    // the path bend differently each time.
    float r1 = RandomExtension::GetRandomNumber(1.5f, 2.5f);
    float r2 = RandomExtension::GetRandomNumber(1.5f, 2.5f);
    std::vector<eng::Vec3> points{startPos, {(startPos.x + end.x) / r2, (startPos.y + end.y) / r1, 0}, end};
    float duration = kind == Reward::Diamond ? 0.75f : 0.8f;
    eng::PathType shape = kind == Reward::Coin ? eng::PathType::Linear : eng::PathType::CatmullRom;

    // The tween carries only this number and the award stays in the list, where OnDestroy can
    // still find it.
    int id = nextFlight_++;
    // The bar is the tween's target: the flight ends with the bar, which then credits it itself.
    eng::TweenHandle tween = eng::Tweens::Path(
        this, std::move(points), duration, shape,
        [effect](eng::Vec3 p) {
            if (auto* fx = effect.Get()) fx->SetWorldPosition(p);
        },
        10);
    tween.OnComplete([this, id, effect] {
        if (auto* fx = effect.Get()) fx->SetActive(false);
        Arrive(id);
    });
    // Arrive looks the flight up here, so the entry has to be in place before the tween completes.
    flights_.push_back({id, std::move(award), tween});
}

void UIUserDisplay::Arrive(int id) {
    auto it = std::find_if(flights_.begin(), flights_.end(), [id](const Flight& f) { return f.id == id; });
    if (it == flights_.end()) return;
    // Copied and erased before landing, because Landed calls other code that might start a new
    // flight and make the iterator invalid.
    Flight flight = *it;
    flights_.erase(it);
    Landed(flight.award);
}

void UIUserDisplay::Landed(const Award& award) {
    // Coins and diamonds show as soon as they land. A level's reward stays held back until its
    // popup, or the fallback without one, takes it over.
    if (award.kind != Reward::Exp) {
        Reveal(award);
        return;
    }
    ShowLevel();
    // This is GameManager's own list, not a copy. What is written here is what the waiting
    // coroutine and OnDestroy read.
    std::vector<int>& levels = GameManager::Instance()->ListLevelUp();
    const std::vector<int>& reached = award.levels;
    // A second award while the first waits for its popup joins it: one popup shows both.
    if (!levelUpWaiting_) levels.clear();
    // With level 4 still waiting, an award that reaches 5 makes the list 4, 5. With nothing
    // waiting, the old entries were dropped first, leaving just 5.
    levels.insert(levels.end(), reached.begin(), reached.end());
    // While one wait is running no second one starts; the running one finds the longer list.
    if (!levels.empty() && !levelUpWaiting_) {
        levelUpWaiting_ = true;
        StartCoroutine(WaitToShowLevelUp(), "WaitToShowLevelUp");
    }
}

eng::Task UIUserDisplay::WaitToShowLevelUp() {
    for (;;) {
        // Asked again each frame, because the result screen may go away during the wait. Without
        // one, the popup comes at once.
        GameResultController* result = GameResultController::Instance();
        if (!result || !result->isShowingBonus) break;
        co_await eng::WaitFrame();
    }
    // Cleared before the popup is made: from here on a landing award starts a fresh list and wait,
    // and OnDestroy leaves these levels alone.
    levelUpWaiting_ = false;
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (!popups || !popups->CreatePopUp(uiLevelUpPopUp, PopUpAppearType::None, 0.4f, {0, 0, 0}, false, true)) {
        // No popup to take it: the reward shows on the bar at once.
        Award waiting;
        waiting.kind = Reward::Exp;
        waiting.shownLater = true;
        waiting.levels = GameManager::Instance()->ListLevelUp();
        Reveal(waiting);
    }
}

// ---- Side panels ----

bool UIUserDisplay::Shown(const eng::Ref<eng::GameObject>& panel) {
    // A missing panel counts as not shown. Only the panel's own flag is asked, not whether its
    // parents are active.
    auto* p = panel.Get();
    return p && p->activeSelf();
}

void UIUserDisplay::OnButtonProfile() {
    SoundManager::Instance()->PlayButtonSound();
    if (Shown(profile)) {
        OffBoardProfile();
        return;
    }
    // The profile opens before the setting panel closes. OffBoardSetting then sees a panel still
    // shown and leaves the dimming on.
    ShowPanel(profile.Get(), PROFILE_SHOWN_X, &UIUserDisplay::OffBoardProfile, "OffBoardProfile");
    if (Shown(objSetting)) OffBoardSetting();
}

void UIUserDisplay::OnButtonSetting() {
    SoundManager::Instance()->PlayButtonSound();
    if (Shown(objSetting)) {
        OffBoardSetting();
        return;
    }
    // The same order as in OnButtonProfile, with the panels swapped.
    ShowPanel(objSetting.Get(), SETTING_SHOWN_X, &UIUserDisplay::OffBoardSetting, "OffBoardSetting");
    if (Shown(profile)) OffBoardProfile();
}

void UIUserDisplay::ShowPanel(eng::GameObject* panel, float shownX, void (UIUserDisplay::*close)(), const char* closeName) {
    if (!panel) return;
    panel->SetActive(true);
    eng::Ref<eng::GameObject> ref = panel;
    // A slide still running on this panel would fight the new one over the position. The new slide
    // starts from wherever the panel stands.
    eng::Tweens::Kill(panel);
    eng::Tweens::Float(panel, panel->localPosition.x, shownX, 0.3f, [ref](float x) {
        if (auto* p = ref.Get()) p->localPosition.x = x;
    }).SetEase(eng::Ease::OutQuart);
    // The object and the method together name the entry, and ClosePanel removes it by the same
    // pair.
    GameManager::Instance()->AddButtonBackAction(this, close, closeName);
    if (auto* dim = imgBlack.Get()) dim->SetActive(true);
}

void UIUserDisplay::ClosePanel(eng::GameObject* panel, float hiddenX, void (UIUserDisplay::*close)()) {
    // Every way of closing takes the panel's back action off the stack (a back press has
    // already taken it, and then there is nothing to remove).
    if (GameManager::HasInstance()) GameManager::Instance()->RemoveButtonBackAction(this, close);
    if (!panel) return;
    // Closing has no slide of its own. A slide-in left running would move the hidden panel away
    // from hiddenX, where the next opening should start.
    eng::Tweens::Kill(panel);
    panel->SetActive(false);
    panel->localPosition.x = hiddenX;
}

void UIUserDisplay::OffBoardProfile() {
    ClosePanel(profile.Get(), PROFILE_HIDDEN_X, &UIUserDisplay::OffBoardProfile);
    // The panel just closed is inactive by now, so the dimming depends on the other one alone.
    if (auto* dim = imgBlack.Get(); dim && !Shown(objSetting)) dim->SetActive(false);
}

void UIUserDisplay::OffBoardSetting() {
    ClosePanel(objSetting.Get(), SETTING_HIDDEN_X, &UIUserDisplay::OffBoardSetting);
    if (auto* dim = imgBlack.Get(); dim && !Shown(profile)) dim->SetActive(false);
}

void UIUserDisplay::OffBoard() {
    if (Shown(profile)) OffBoardProfile();
    if (Shown(objSetting)) OffBoardSetting();
    // Switched off without a check, so the dimming also goes when neither panel was open.
    if (auto* dim = imgBlack.Get()) dim->SetActive(false);
}

}  // namespace Velmoor::Tambrel
