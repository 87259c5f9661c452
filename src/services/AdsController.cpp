/*
 * Decides when ads may be shown and reports what became of them, leaving the showing itself to a
 * back end that Initialize creates and CurrentAdsController returns. Interstitials are held back
 * by timestamps and a count of games played. A rewarded request becomes a shared Pending that goes
 * to ShowVideo, to a waiting coroutine or straight to NoAdsToShow, and its done flag ensures a
 * single outcome. Back end notices pass through the dispatcher before they touch game state.
 */
#include "services/AdsController.h"

#include <memory>

#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/LoadingScreen.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/host/Network.h"
#include "platform/storage/Prefs.h"
#include "progression/AchievementHelper.h"
#include "services/GameAnalyser.h"
#include "services/IronSourceAdsController.h"

using namespace Velmoor::Tambrel;

// The actions of one rewarded request. Only the first outcome runs: a second close notice, or a
// notice that comes after the no-video outcome, finds it done.
struct AdsController::Pending {
    // The first two belong to a video handed to the back end, which ended with or without a
    // reward; showFailure is for a request where no video could be shown.
    std::function<void()> success, failure, showFailure;
    bool showAdsNotAvailable = true;
    bool done = false;
};

float AdsController::Now() { return eng::Time::time(); }

void AdsController::OnDestroy() {
    // Clears the shared back end only if it sits on this object, so destroying another controller
    // leaves the current one in place.
    if (s_current && s_current->gameObject() == gameObject()) s_current.Reset();
}

void AdsController::Initialize() {
    // A second call would add another back end component to the same object.
    if (m_isInit) return;
    m_isInit = true;
    auto* backEnd = gameObject()->AddComponent<IronSourceAdsController>();
    s_current = backEnd;
    ADS_CONSENT = eng::Prefs::GetString(PlayerPrefDefine::CONFIG_USER_ADS, PlayerPrefDefine::CONFIG_USER_ADS_DEFAULT);
    const bool consent = ADS_CONSENT == "1";
    const RemoteConfigDataModel& remote = GameManager::RemoteConfigData();
    backEnd->Initialize(APP_KEY, "", "", "", consent, remote.ABSegment, remote.BannerPosition, 0);
    // Wraps work so that the back end's notice only enqueues it, and the work itself runs from the
    // dispatcher.
    auto queue = [](std::function<void()> work) {
        return [work = std::move(work)] { eng::Dispatcher::Enqueue(work); };
    };
    auto log = [queue](const std::string& name) { return queue([name] { GameAnalyser::Instance()->LogEvent(name); }); };
    backEnd->m_rewardVideoShow = log(EV_REWARDED_SHOW);
    backEnd->m_interstitialClicked = log(EV_INTERSTITIAL_CLICK);
    backEnd->m_interstitialShow = log(EV_INTERSTITIAL_SHOW);
    backEnd->m_interstitialShowFailed = log(EV_INTERSTITIAL_FAILED);
    backEnd->m_interstitialShowSuccess = log(EV_INTERSTITIAL_SUCCESS);
    // The notice may come after this object is gone; the reference then gives null and the time is
    // not stored.
    eng::Ref<AdsController> self(this);
    // The gap before the next interstitial counts from the closing of the last, not from its
    // opening.
    backEnd->m_interstitialClosed = queue([self] {
        if (auto* ads = self.Get()) ads->m_countTimeInterstitialAds = Now();
    });
    backEnd->m_bannerClick = log(EV_BANNER_CLICK);
}

void AdsController::UpdateConsentAds() {
    if (auto* backEnd = CurrentAdsController())
        backEnd->UpdateAdsConsent(eng::Prefs::GetString(PlayerPrefDefine::CONFIG_USER_ADS, "1") == "1");
}

void AdsController::ChangeAdsSegment() {
    if (auto* backEnd = CurrentAdsController()) backEnd->ChangeAdsSegment(GameManager::RemoteConfigData().ABSegment);
}

void AdsController::UpdateBannerOption() {
    if (auto* backEnd = CurrentAdsController()) backEnd->UpdateBannerOption(GameManager::RemoteConfigData().BannerPosition, 0);
}

bool AdsController::HasVideoRewawrded() {
    auto* backEnd = CurrentAdsController();
    return backEnd && backEnd->IsRewardedVideoLoaded();
}

bool AdsController::HasRewardedVideoAnswer() {
    auto* backEnd = CurrentAdsController();
    // Without a back end no answer can come, so this reports true and a caller waiting for one
    // does not wait on.
    return !backEnd || backEnd->HasRewardedAnswer();
}

int AdsController::GetBannerHeight() {
    auto* backEnd = CurrentAdsController();
    return backEnd ? backEnd->GetBannerHeight() : 0;
}

void AdsController::ShowBanner() {
    if (auto* backEnd = CurrentAdsController()) backEnd->ShowBanner();
}

void AdsController::HideBanner() {
    if (auto* backEnd = CurrentAdsController()) backEnd->HideBanner();
}

void AdsController::CheckNetworkInterstitial() {
    if (!eng::Network::IsReachable()) GameAnalyser::Instance()->LogEvent(EV_INTERSTITIAL_NO_NETWORK);
}

// Returns true only when an ad was handed to the back end. The first show of this controller has
// its own delay, which forceShowAds does not lift; later shows follow the rules further down.
bool AdsController::ShowInterstitialAds(bool forceShowAds) {
    const RemoteConfigDataModel& remote = GameManager::RemoteConfigData();
    if (eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_JOINGAME_SHOW_ADS, 0) == 0) {
        // The flag is stored in the preferences, so this branch is taken once per installation's
        // saved data. If the remote setting allows first-time ads, the call goes on to the
        // ordinary checks.
        eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_JOINGAME_SHOW_ADS, 1);
        if (!remote.FirstUserShowInterstitial) return false;
    }
    IAdsController* backEnd = CurrentAdsController();
    const float now = Now();
    if (!m_isFirstTimeShowAds) {
        // With a first delay of 30, a call 29 seconds after the stored time is refused and one at
        // 30 goes on.
        if (now - m_countTimeInterstitialAds < remote.TimeShowFirstInterstitial) return false;
        if (!backEnd || !backEnd->IsInterstitialAdsLoaded()) {
            CheckNetworkInterstitial();
            return false;
        }
        backEnd->ShowInterstitialAds();
        CountGamePlayAds = 0;
        // Set only after a show, so a call that found no loaded ad is judged by the first-show
        // rule again.
        m_isFirstTimeShowAds = true;
        return true;
    }
    // Either force or enough games played skips both time gaps. With a maximum of 3, a count of 2
    // must still satisfy both, while a count of 3 goes straight to the load check.
    if (!forceShowAds && CountGamePlayAds < remote.InterstitialMaxTimePlay) {
        if (now - m_countTimeInterstitialAds < remote.TimeShowInterstitial) return false;
        if (now - m_countTimeRewardedAds < remote.TimeShowRewardedVideo) return false;
    }
    if (backEnd && backEnd->IsInterstitialAdsLoaded()) {
        CountGamePlayAds = 0;
        backEnd->ShowInterstitialAds();
        return true;
    }
    // Asks for an ad that a later call can show; this call still returns false.
    if (backEnd) backEnd->RequestInterstitialAds();
    CheckNetworkInterstitial();
    return false;
}

// Ends in exactly one of three ways: a loaded video is shown now, the coroutine waits for one if
// the remote settings permit, or the request is closed as not available.
void AdsController::ViewRewardedVideo(std::function<void()> OnViewAdsSuccess, std::function<void()> OnViewAdsFailure,
                                      bool showAdsNotAvailable, std::function<void()> OnShowAdsFailure) {
    GameAnalyser::Instance()->LogEvent(EV_REWARDED_REQUEST);
    auto pending = std::make_shared<Pending>();
    eng::Ref<AdsController> self(this);
    // The caller's action runs first and could destroy this controller, so the time is stored
    // through the reference and not through this.
    pending->success = [self, caller = std::move(OnViewAdsSuccess)] {
        if (caller) caller();
        GameAnalyser::Instance()->LogEvent(EV_REWARDED_SUCCESS);
        AchievementHelper::Instance()->LogAchievement(AchievementHelper::VIEW_ADS, 1, false);
        if (auto* ads = self.Get()) ads->m_countTimeRewardedAds = Now();
    };
    pending->failure = [self, caller = std::move(OnViewAdsFailure)] {
        if (caller) caller();
        GameAnalyser::Instance()->LogEvent(EV_REWARDED_FAILED, "show_failed");
        // A video that ended without a reward also restarts the gap that ShowInterstitialAds keeps
        // after rewarded ads.
        if (auto* ads = self.Get()) ads->m_countTimeRewardedAds = Now();
    };
    pending->showFailure = std::move(OnShowAdsFailure);
    pending->showAdsNotAvailable = showAdsNotAvailable;

    IAdsController* backEnd = CurrentAdsController();
    if (backEnd && backEnd->IsRewardedVideoLoaded()) {
        ShowVideo(backEnd, pending);
        return;
    }
    if (backEnd && GameManager::RemoteConfigData().RewardedWaitLoad) {
        StartCoroutine(WaitToShowRewarded(pending), "WaitToShowRewarded");
        return;
    }
    pending->done = true;
    NoAdsToShow(pending->showFailure, showAdsNotAvailable);
}

void AdsController::ShowVideo(IAdsController* backEnd, const std::shared_ptr<Pending>& pending) {
    auto once = [pending](bool success) {
        eng::Dispatcher::Enqueue([pending, success] {
            // Tested when the queued work runs, not when the notice arrives. If both notices are
            // queued, the first to run sets the flag and the second does nothing.
            if (pending->done) return;
            pending->done = true;
            auto& action = success ? pending->success : pending->failure;
            if (action) action();
        });
    };
    backEnd->ShowRewardedVideo([once] { once(true); }, [once] { once(false); });
}

// Takes the pointer by value, so the coroutine keeps the request alive across its waits. Each exit
// after the loading screen goes up must take it down and clear m_waiting.
eng::Task AdsController::WaitToShowRewarded(std::shared_ptr<Pending> pending) {
    if (!eng::Network::IsReachable()) {
        pending->done = true;
        NoAdsToShow(pending->showFailure, pending->showAdsNotAvailable);
        co_return;
    }
    m_waiting = true;
    LoadingScreen::Instance()->OnLoadingScreen(true);
    float waited = 0;
    const float step = 0.2f;
    for (;;) {
        // The step is added before the wait, so waited matches the time slept at each check. With
        // a limit of 0.5 the checks come at 0.2, 0.4 and 0.6, and the third gives up.
        waited += step;
        co_await eng::WaitRealSeconds(step);
        // Fetched anew after each wait, since the back end can disappear while the coroutine
        // sleeps.
        IAdsController* backEnd = CurrentAdsController();
        // Tested before the time limit, so a video that becomes ready during the last step is
        // still shown.
        if (backEnd && backEnd->IsRewardedVideoLoaded()) {
            m_waiting = false;
            LoadingScreen::Instance()->OffLoadingScreen(false, false);
            ShowVideo(backEnd, pending);
            co_return;
        }
        if (!backEnd || waited > GameManager::RemoteConfigData().RewardedTimeWaitLoad) {
            m_waiting = false;
            LoadingScreen::Instance()->OffLoadingScreen(false, false);
            pending->done = true;
            NoAdsToShow(pending->showFailure, pending->showAdsNotAvailable);
            co_return;
        }
    }
}

void AdsController::NoAdsToShow(std::function<void()> showFailure, bool showAdsNotAvailable) {
    // An empty action is skipped here; the event is logged either way, and the popup depends only
    // on the flag and on a popup manager being present.
    if (showFailure) eng::Dispatcher::Enqueue(std::move(showFailure));
    GameAnalyser::Instance()->LogEvent(EV_REWARDED_FAILED, "not_ready");
    if (showAdsNotAvailable)
        if (UIPopUpManager* popups = UIPopUpManager::Instance())
            popups->CreateNotificationPopUp(ScriptLocalization::Get("FAILED"), ScriptLocalization::Get("NO_ADS_AVAILABLE"));
}
