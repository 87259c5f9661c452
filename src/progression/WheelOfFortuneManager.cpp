/*
 * Builds the wheel popup and runs a spin from the button press to the prize. OnButtonTurnWheel
 * decides between a free and a video spin, ViewAdsWheelOfFortune counts it in the stored record of
 * the day, and OnTurnWheel picks the sector and derives the final angle from it. Update then turns
 * the wheel for four seconds and calls RewardItem when it stops. isStarted holds while the wheel
 * turns and blocks both a second spin and closing. The count of spins left is static, so the home
 * card can read it without a popup.
 */
#include "progression/WheelOfFortuneManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/DateText.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/Shared.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "progression/UIWheelOfFortuneHome.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/input/Input.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiBuild.h"
#include "services/AdsController.h"
#include "services/GameAnalyser.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {

const std::string WHEEL_FORTUNE_SHOW = "wheel_fortune_show";
const std::string WHEEL_FORTUNE_CLOSE = "wheel_fortune_close";
const std::string WHEEL_FORTUNE_FREE_SPIN = "wheel_fortune_free_spin";
const std::string VIEW_ADS_TO_SPIN = "view_ads_to_spin";
constexpr float kSpinSeconds = 4;

struct Sector {
    WheelFortuneItemType type;
    int value;
};
// The order here is the order round the wheel: Build makes one child per entry and SetUp spaces
// the children evenly, so eight entries get 45 degrees each.
const Sector kSectors[] = {{WheelFortuneItemType::Coin, 50},  {WheelFortuneItemType::Diamond, 1},
                           {WheelFortuneItemType::Coin, 100}, {WheelFortuneItemType::Life, 1},
                           {WheelFortuneItemType::Coin, 200}, {WheelFortuneItemType::Diamond, 2},
                           {WheelFortuneItemType::Coin, 500}, {WheelFortuneItemType::Diamond, 5}};

const char* IconOf(WheelFortuneItemType t) {
    switch (t) {
        case WheelFortuneItemType::Diamond: return "icon_diamond";
        case WheelFortuneItemType::Life: return "icon_heart";
        default: return "icon_coin";
    }
}

// The day's stored spin count, when the record is from today.
int UsedToday() {
    // The record is a date text, an underscore and the count, so one that ends in _3 gives 3. The
    // search runs from the end, so an underscore within the date would do no harm.
    std::string stored = eng::Prefs::GetString(PlayerPrefDefine::DAILY_FREE_WHEEL_FORTUNE);
    auto sep = stored.rfind('_');
    if (sep == std::string::npos) return 0;
    auto date = DateText::Read(stored.substr(0, sep));
    // This is the daily reset: a record of another day counts as no spins used, and its text stays
    // until the next spin overwrites it.
    if (!date || DateText::DaysSince(*date) != 0) return 0;
    // stoi throws when the count is not a number or does not fit an int; both read as no spins
    // used.
    try {
        return std::max(0, std::stoi(stored.substr(sep + 1)));
    } catch (...) {
        return 0;
    }
}

eng::GameObject* Build(eng::GameObject* parent) {
    eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_WheelFortune");
    auto* w = root->AddComponent<WheelOfFortuneManager>();
    eng::Image* panel = PopUpLook::Panel(root, {1000, 1640}, ScriptLocalization::Get("WHEEL_OF_FORTUNE"));
    eng::GameObject* p = panel->gameObject();
    w->btnClosePopUp = PopUpLook::CloseButton(p);

    eng::Image* rim = AddImage(p, "Rim", "circle", Palette::Accent);
    rim->rectTransform()->Place({0.5f, 0.5f}, {840, 840}, {0, 120});
    eng::GameObject* circle = Node(rim->gameObject(), "Wheel");
    circle->GetComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {800, 800});
    // Back has to stay the first child and Sectors the second, because SetUp finds the sectors by
    // child index 1.
    AddImage(circle, "Back", "circle", Palette::PanelDark)->rectTransform()->Stretch();
    eng::GameObject* sectors = Node(circle, "Sectors");
    sectors->GetComponent<eng::RectTransform>()->Stretch();
    const int n = static_cast<int>(std::size(kSectors));
    for (int i = 0; i < n; ++i) {
        eng::GameObject* s = Node(sectors, "Sector" + std::to_string(i));
        s->GetComponent<eng::RectTransform>()->Stretch();
        auto* item = s->AddComponent<UIWheelFortuneItem>();
        item->itemType = kSectors[i].type;
        item->value = kSectors[i].value;
        // A wedge centred on the sector's own "up", which the pointer reads when the wheel stops.
        eng::Image* wedge = AddImage(s, "Wedge", "circle", i % 2 ? Palette::Panel : Palette::PanelLight);
        wedge->type = eng::Image::Type::Filled;
        wedge->fillMethod = eng::Image::FillMethod::Radial360;
        wedge->fillOrigin = 2;
        // With eight sectors this fills 45 degrees, and the turn by 180 / 8 = 22.5 degrees below
        // puts half of that on each side of the sector's up.
        wedge->fillAmount = 1.0f / n;
        wedge->raycastTarget = false;
        wedge->rectTransform()->Stretch();
        wedge->gameObject()->localEulerAngles = {0, 0, 180.0f / n};
        eng::Image* icon = AddImage(s, "Icon", IconOf(item->itemType), item->itemType == WheelFortuneItemType::Life
                                                                              ? Palette::Negative
                                                                              : Palette::Accent);
        icon->raycastTarget = false;
        icon->rectTransform()->Place({0.5f, 0.5f}, {90, 90}, {0, 290});
        AddText(s, "Value", std::to_string(item->value), 44, Palette::Text)->rectTransform()->Place({0.5f, 0.5f}, {160, 60}, {0, 210});
    }
    eng::Image* hub = AddImage(circle, "Hub", "circle", Palette::Accent);
    hub->rectTransform()->Place({0.5f, 0.5f}, {140, 140});
    AddImage(hub->gameObject(), "Star", "icon_star", Palette::Text)->rectTransform()->Place({0.5f, 0.5f}, {80, 80});
    w->circle = circle;

    // The pointer rests at angle zero, as its ticks swing it back to zero; its picture inside is
    // turned to point down at the wheel.
    eng::GameObject* pointer = Node(p, "Arrow");
    pointer->GetComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {110, 110}, {0, 560});
    eng::Image* arrow = AddImage(pointer, "Image", "icon_play", Palette::Negative);
    arrow->raycastTarget = false;
    arrow->rectTransform()->Stretch();
    arrow->gameObject()->localEulerAngles = {0, 0, -90};
    w->m_arrowObj = pointer;

    w->txtQuality = AddText(p, "TextSpins", "", 40, Palette::TextMuted);
    w->txtQuality->rectTransform()->Place({0.5f, 0}, {900, 60}, {0, 330});
    eng::Button* free = AddButton(p, "ButtonFree", ScriptLocalization::Get("SPIN_FREE"), {460, 130});
    free->GetComponent<eng::RectTransform>()->Place({0.5f, 0}, {460, 130}, {0, 170});
    // The free and the video button share one place and one handler. OnButtonTurnWheel goes by the
    // spin count, not by which of them was pressed.
    free->onClick.AddListener(eng::Callback<>::Of(w, &WheelOfFortuneManager::OnButtonTurnWheel));
    w->btnFree = free;
    eng::Button* ads = AddButton(p, "ButtonViewAds", ScriptLocalization::Get("SPIN"), {460, 130}, Palette::Positive);
    ads->GetComponent<eng::RectTransform>()->Place({0.5f, 0}, {460, 130}, {0, 170});
    ads->onClick.AddListener(eng::Callback<>::Of(w, &WheelOfFortuneManager::OnButtonTurnWheel));
    AddImage(ads->gameObject(), "IconVideo", "icon_video", Palette::Text)->rectTransform()->Place({0, 0.5f}, {60, 60}, {60, 0});
    w->btnViewAds = ads;
    w->sprBtnAds[0] = Palette::Positive;
    w->sprBtnAds[1] = Palette::PanelLight;
    w->txtTimeRemaining = AddText(p, "TextTimeRemaining", "", 40, Palette::Text);
    w->txtTimeRemaining->rectTransform()->Place({0.5f, 0}, {600, 60}, {0, 90});

    // The prize on show after a spin, with its two lights.
    for (int i = 0; i < 2; ++i) {
        eng::Image* light = AddImage(p, "Light" + std::to_string(i + 1), i == 0 ? "glow" : "ring", Palette::Accent);
        light->raycastTarget = false;
        // Height 300 is where RewardItem brings the prize to rest after its move down from 420, so
        // the lights end up behind the same centre.
        light->rectTransform()->Place({0.5f, 0.5f}, {520.0f - 100 * i, 520.0f - 100 * i}, {0, 300});
        light->gameObject()->SetActive(false);
        (i == 0 ? w->lightEffect1 : w->lightEffect2) = light->gameObject();
    }
    auto prize = [&](const char* name, const char* sprite, eng::Color color) {
        eng::Image* img = AddImage(p, name, sprite, color);
        img->raycastTarget = false;
        img->rectTransform()->Place({0.5f, 0.5f}, {200, 200}, {0, 420});
        img->gameObject()->SetActive(false);
        return img;
    };
    w->imgCoin = prize("PrizeCoin", "icon_coin", Palette::Accent);
    w->imgDiamond = prize("PrizeDiamond", "icon_diamond", Palette::Text);
    w->imgLife = prize("PrizeLife", "icon_heart", Palette::Negative);
    return root;
}

}  // namespace

// ---- the rest

float WheelRest::SecondsRemaining() {
    auto last = DateText::Read(ProfileManager::Instance()->LastTimeWheelFortune());
    // An unreadable time counts as long ago: the wheel is ready.
    const eng::DateTime timeline{2018, 1, 1, 0, 0, 0, 0};
    const eng::DateTime now = eng::Time::clock().UtcNow();
    // Kept as a double: counted from 2018 the difference is too large for a float to hold to the
    // second.
    const double elapsed =
        static_cast<double>(now.ToUnixSeconds() - (last ? *last : timeline).ToUnixSeconds());
    // One hour after the last video spin this gives 14400 - 3600 = 10800; after 15000 s it gives
    // -600, which the callers read as ready. A stored time that lies ahead of the clock, as when
    // the clock was set back, gives the full rest.
    return elapsed <= 0 ? REST_SECONDS : static_cast<float>(REST_SECONDS - elapsed);
}

std::string WheelRest::ConvertSecondToTime(int seconds) {
    // The countdowns may pass a value that has just dropped below zero; it shows as 00:00:00.
    seconds = std::max(0, seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

// ---- the popup

void WheelOfFortuneManager::RegisterTemplate() {
    if (!eng::Templates::Has(TEMPLATE)) eng::Templates::Register(TEMPLATE, Build);
}

int WheelOfFortuneManager::DailyMax() { return GameManager::GameConfig().MaxDailyWheelFortune; }

int WheelOfFortuneManager::AvailableAdsSpin() {
    // A negative value means not worked out yet. With a maximum of 5 and 2 spins used today it
    // becomes 3, and each spin counted later lowers it by one.
    if (m_avaiableAdsSpin < 0) {
        if (eng::Prefs::GetString(PlayerPrefDefine::DAILY_FREE_WHEEL_FORTUNE).empty())
            eng::Prefs::SetString(PlayerPrefDefine::DAILY_FREE_WHEEL_FORTUNE, DateText::Now() + "_0");
        // The clamp matters when the configured maximum is smaller than the count already used
        // today.
        m_avaiableAdsSpin = std::max(0, DailyMax() - UsedToday());
    }
    return m_avaiableAdsSpin;
}

void WheelOfFortuneManager::Awake() {
    s_instance = this;
    SetUp();
}

// Another popup may have taken the slot since, so it is cleared only when it still holds this one.
void WheelOfFortuneManager::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

// Fills sectorsAngles and listItemReward in step, so that one index names both a stop angle and
// its prize. Sector i is turned by 45 * i inside the wheel, and turning the wheel by -45 * i
// brings it back to the top: the 100-coin sector, index 2, sits at 90 and is reached at -90.
// Without a wheel both lists stay empty and OnTurnWheel starts nothing.
void WheelOfFortuneManager::SetUp() {
    listItemReward.clear();
    sectorsAngles.clear();
    eng::GameObject* wheel = circle.Get();
    eng::GameObject* holder = wheel && wheel->childCount() > 1 ? wheel->GetChild(1) : nullptr;
    if (!holder) return;
    const int n = static_cast<int>(holder->childCount());
    for (int i = 0; i < n; ++i) {
        sectorsAngles.push_back(-(360.0f / n) * i);
        eng::GameObject* child = holder->GetChild(i);
        listItemReward.push_back(child->GetComponent<UIWheelFortuneItem>());
        child->localEulerAngles = {0, 0, (360.0f / n) * i};
    }
}

void WheelOfFortuneManager::Start() {
    UIPopUp::Start();
    if (txtQuality) txtQuality->text = ScriptLocalization::Get("SPINS_LEFT") + ": " + std::to_string(AvailableAdsSpin());
}

void WheelOfFortuneManager::OnEnable() {
    UIPopUp::OnEnable();
    // Buttons and rest are worked out anew at each showing, since time may have passed while the
    // popup was hidden.
    ChangeButtonViewAds();
    SetupCountdown();
    GameAnalyser::Instance()->LogEvent(WHEEL_FORTUNE_SHOW);
}

// The spin is free just while none of the day's spins is used: with a maximum of 5, a count of 5
// shows the free button and 4 the video one. The video button also stays at 0, where a press after
// the rest brings the notice.
void WheelOfFortuneManager::ChangeButtonViewAds() {
    const bool free = AvailableAdsSpin() == DailyMax();
    if (btnFree) btnFree->gameObject()->SetActive(free);
    if (btnViewAds) btnViewAds->gameObject()->SetActive(!free);
}

void WheelOfFortuneManager::SetupCountdown() {
    secondsRemaining = WheelRest::SecondsRemaining();
    // A rest of exactly zero still passes here; the DisplayCountdown call below ends it at once
    // and restores the ready look.
    isCountdown = secondsRemaining >= 0;
    if (txtTimeRemaining) txtTimeRemaining->gameObject()->SetActive(isCountdown);
    if (btnViewAds)
        if (auto* img = btnViewAds->GetComponent<eng::Image>()) img->color = sprBtnAds[isCountdown ? 1 : 0];
    DisplayCountdown();
}

// Counts down by frame time from the value SetupCountdown took. OnButtonTurnWheel refuses video
// spins while isCountdown is set, so clearing it here is what lets the next one through.
void WheelOfFortuneManager::DisplayCountdown() {
    if (!isCountdown) return;
    if (secondsRemaining > 0) {
        secondsRemaining -= eng::Time::deltaTime();
        if (txtTimeRemaining) txtTimeRemaining->text = WheelRest::ConvertSecondToTime(static_cast<int>(secondsRemaining));
    }
    if (secondsRemaining <= 0) {
        isCountdown = false;
        if (txtTimeRemaining) txtTimeRemaining->gameObject()->SetActive(false);
        if (btnViewAds)
            if (auto* img = btnViewAds->GetComponent<eng::Image>()) img->color = sprBtnAds[0];
    }
}

// Static, so the failure callback needs no popup: a video that fails after the popup is gone can
// still show the notice.
void WheelOfFortuneManager::NoVideoNotice() {
    if (auto* popups = UIPopUpManager::Instance())
        popups->CreateNotificationPopUp(ScriptLocalization::FAILED(), ScriptLocalization::NO_ADS_AVAILABLE());
}

void WheelOfFortuneManager::OnButtonTurnWheel() {
    SoundManager::Instance()->PlayButtonSound();
    if (isStarted) return;
    // Decided and stored before the spin is counted. Counting lowers the number, so OnTurnWheel
    // could no longer tell a free spin from a full count.
    isFree = AvailableAdsSpin() == DailyMax();
    // The rest after a video spin holds back only video spins.
    if (!isFree && isCountdown) return;
    ViewAdsWheelOfFortune([this] { OnTurnWheel(); }, [] { NoVideoNotice(); }, isFree);
}

// Counts one spin and then runs onSuccess, at once for a free spin and after the video for any
// other. With no spins left it shows the notice and calls neither callback.
void WheelOfFortuneManager::ViewAdsWheelOfFortune(std::function<void()> onSuccess, std::function<void()> onFailure,
                                                  bool viewFree) {
    if (AvailableAdsSpin() <= 0) {
        NoVideoNotice();
        return;
    }
    // The popup may be destroyed while the video plays, and the caller's onSuccess holds a bare
    // this. It is therefore run only while self is alive; the spin is counted either way.
    eng::Ref<WheelOfFortuneManager> self(this);
    auto chain = [self, onSuccess] {
        // The spin is counted before it turns, so that leaving the game mid-spin cannot spin again.
        const int count = 1 + UsedToday();
        eng::Prefs::SetString(PlayerPrefDefine::DAILY_FREE_WHEEL_FORTUNE, DateText::Now() + "_" + std::to_string(count));
        m_avaiableAdsSpin = std::max(0, m_avaiableAdsSpin - 1);
        if (self && onSuccess) onSuccess();
    };
    if (viewFree) {
        chain();
        GameAnalyser::Instance()->LogEvent(WHEEL_FORTUNE_FREE_SPIN);
        return;
    }
    AdsController::Instance()->ViewRewardedVideo(
        [chain] {
            chain();
            GameAnalyser::Instance()->LogEvent(VIEW_ADS_TO_SPIN);
        },
        onFailure, true);
}

float WheelOfFortuneManager::SpinAngle(float start, float final, float time) {
    const float x = std::clamp(time / kSpinSeconds, 0.f, 1.f);
    // The curve has no speed at either end, so the wheel starts and stops softly. For a turn from
    // 0 to 1440, x is 0.25 after 1 s and t about 0.104, which gives 149 degrees; after 2 s t is
    // 0.5 and the angle 720.
    const float t = x * x * x * (x * (6 * x - 15) + 10);
    return start + (final - start) * std::clamp(t, 0.f, 1.f);
}

void WheelOfFortuneManager::OnTurnWheel() {
    if (isStarted) return;
    if (coinParticle) coinParticle->SetActive(true);
    if (btnFree) btnFree->gameObject()->SetActive(false);
    if (btnViewAds) btnViewAds->gameObject()->SetActive(true);
    currentLerpRotationTime = 0;
    // The pointer's first tick comes after 30 degrees of turning.
    m_angelCheck = startAngle + 30;
    const int turns = RandomExtension::GetRandomNumber(4, 7);
    const int n = static_cast<int>(sectorsAngles.size());
    // Leaves before isStarted is set; otherwise Update would turn a wheel without sectors and
    // closing would be blocked meanwhile.
    if (n == 0) return;
    // The prize is settled here, before the wheel moves; the turning only leads to it.
    targetItem = RandomExtension::GetRandomNumber(0, n);
    // A video spin starts its rest as the wheel starts, and a free spin starts none. The time has
    // to be written first, because SetupCountdown reads it back.
    if (!isFree) {
        ProfileManager::Instance()->SetLastTimeWheelFortune(DateText::Write(eng::Time::clock().UtcNow()));
        SetupCountdown();
    }
    isStarted = true;
    // Index 2 with 5 turns gives -90 + 1800 = 1710. Index 7 with 4 turns gives -315 + 1440 = 1125,
    // still above a start angle, which stays below 360, so the wheel turns forward.
    finalAngle = sectorsAngles[targetItem] + 360.0f * turns;
    eng::Ref<WheelOfFortuneManager> self(this);
    eng::Tweens::DelayedCall(this, 0.2f, [self] {
        auto* w = self.Get();
        if (!w) return;
        if (w->txtQuality) w->txtQuality->text = ScriptLocalization::Get("SPINS_LEFT") + ": " + std::to_string(AvailableAdsSpin());
        w->ChangeButtonViewAds();
        // The home card shows the same count and rest, so it is refreshed too; there is none when
        // no home feed is loaded.
        if (auto* card = UIWheelOfFortuneHome::Instance()) card->CheckFree();
        if (w->btnFree) w->btnFree->gameObject()->SetActive(false);
        if (w->btnViewAds) w->btnViewAds->gameObject()->SetActive(true);
    });
}

// Pays out the sector that OnTurnWheel chose, then shows its picture. The profile is credited
// before anything moves, so the prize does not depend on the show being watched to its end.
void WheelOfFortuneManager::RewardItem() {
    if (targetItem < 0 || targetItem >= static_cast<int>(listItemReward.size())) return;
    UIWheelFortuneItem* item = listItemReward[targetItem].Get();
    if (!item) return;
    eng::Log::Info("reward item " + std::to_string(static_cast<int>(item->itemType)));
    ProfileManager* profile = ProfileManager::Instance();
    eng::Image* picture = nullptr;
    switch (item->itemType) {
        case WheelFortuneItemType::Coin: profile->AddCoin(item->value), picture = imgCoin.Get(); break;
        case WheelFortuneItemType::Diamond: profile->AddDiamond(item->value), picture = imgDiamond.Get(); break;
        case WheelFortuneItemType::Life: profile->AddLife(item->value), picture = imgLife.Get(); break;
    }
    if (!picture) return;
    eng::GameObject* go = picture->gameObject();
    go->SetActive(true);
    // An earlier win leaves the picture at height 300 and scale 1.5, so both are set back before
    // the tweens begin.
    go->localPosition = {0, 420, 0};
    go->localScale = {1, 1, 1};
    shownPrize_ = picture;
    eng::Tweens::Float(go, 420, 300, 0.5f, [go](float y) { go->localPosition.y = y; });
    eng::Ref<WheelOfFortuneManager> self(this);
    // The lights and the show's timer wait for the end of this growth. Until isShowItemRewarded is
    // set after 0.45 s, a press does not hide the prize.
    eng::Tweens::Float(go, 1, 1.5f, 0.45f, [go](float s) { go->localScale = {s, s, 1}; }).OnComplete([self] {
        auto* w = self.Get();
        if (!w) return;
        if (w->lightEffect1) w->lightEffect1->SetActive(true);
        if (w->lightEffect2) w->lightEffect2->SetActive(true);
        w->isShowItemRewarded = true;
    });
}

void WheelOfFortuneManager::Update() {
    const float dt = eng::Time::deltaTime();
    if (isShowItemRewarded) {
        if (lightEffect1) lightEffect1->localEulerAngles.z += 50 * dt;
        if (lightEffect2) lightEffect2->localEulerAngles.z -= 30 * dt;
        countTimeShowItem += dt;
        // A press or two seconds ends the show. The timer goes back to zero so that the next prize
        // gets its full time.
        if (eng::Input::pointerPressedThisFrame() || countTimeShowItem >= 2) {
            isShowItemRewarded = false;
            countTimeShowItem = 0;
            for (auto* img : {imgCoin.Get(), imgDiamond.Get(), imgLife.Get()})
                if (img) img->gameObject()->SetActive(false);
            if (lightEffect1) lightEffect1->SetActive(false);
            if (lightEffect2) lightEffect2->SetActive(false);
        }
    }
    if (isStarted) {
        currentLerpRotationTime += dt;
        bool ended = false;
        // The last frame usually runs past 4 s. Cutting the time back makes the wheel land on the
        // final angle however long that frame was.
        if (currentLerpRotationTime > kSpinSeconds) {
            isStarted = false;
            currentLerpRotationTime = kSpinSeconds;
            ended = true;
        }
        const float angle = SpinAngle(startAngle, finalAngle, currentLerpRotationTime);
        if (circle) circle->localEulerAngles = {0, 0, angle};
        // From a start of 0 the mark is 30: the pointer is pushed while the wheel goes from 30 to
        // 45, and the mark then moves to 105. Ticks thus come at least 75 degrees apart, quicker
        // in the fast middle of the spin.
        if (m_arrowObj && angle >= m_angelCheck) {
            m_arrowObj->localEulerAngles.z = std::fmod(m_arrowObj->localEulerAngles.z, 360.f) + 50 * dt;
            if (angle >= m_angelCheck + 15) m_angelCheck = angle + 60;
        }
        if (ended) {
            // 1710 becomes 270, the same position as -90, so the next spin starts where this one
            // stopped without the angles growing from spin to spin.
            startAngle = std::fmod(finalAngle, 360.f);
            if (circle) circle->localEulerAngles = {0, 0, startAngle};
            RewardItem();
        }
    }
    if (m_arrowObj) {
        // The pointer swings back to rest after each tick.
        float& z = m_arrowObj->localEulerAngles.z;
        // 350 is taken as -10, so the pointer swings back the short way and not round the full
        // circle.
        if (z > 180) z -= 360;
        // The velocity is a member because the damping needs its speed from the frame before.
        z = eng::Mathf::SmoothDamp(z, 0, m_MoveVelocity.z, 0.4f, dt);
    }
    DisplayCountdown();
}

void WheelOfFortuneManager::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    if (isStarted) {
        // The wheel cannot be closed while it turns; the back key must still close it later.
        if (closeByButtonBack)
            if (auto* popups = UIPopUpManager::Instance())
                GameManager::Instance()->AddButtonBackAction(popups, &UIPopUpManager::CloseNewestPopUp, "CloseNewestPopUp");
        return;
    }
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
    // Reached only when the popup really closes; a refused attempt during a spin is not logged.
    GameAnalyser::Instance()->LogEvent(WHEEL_FORTUNE_CLOSE);
}

}  // namespace Velmoor::Tambrel
