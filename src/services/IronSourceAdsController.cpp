/*
 * Turns the ad network's notices into the hooks of the base class and the game's requests into
 * network calls. Initialize installs the event handlers, then starts the network through
 * ChangeAdsSegment and schedules the first interstitial. A rewarded video spans several notices:
 * the reward only sets a flag, and the close picks the callback to run. Banner calls work on a
 * wanted position, a last requested position and a loaded flag, which the bannerLoaded handler
 * updates when the network answers.
 */
#include "services/IronSourceAdsController.h"

#include "platform/engine/Log.h"
#include "platform/render/Screen.h"
#include "platform/sdk/AdaptiveBanner.h"

void IronSourceAdsController::Initialize(const std::string& appID, const std::string&, const std::string&,
                                         const std::string&, bool hasUserConsent, const std::string& abSegment,
                                         int bannerPos, int) {
    if (m_isInit) return;
    m_targetBannerPos = bannerPos;
    // Set before the calls below because ChangeAdsSegment returns at once while this is false, and
    // the network would not be started.
    m_isInit = true;
    m_appID = appID;
    UpdateAdsConsent(hasUserConsent);

    eng::sdk::AdEvents events;
    events.rewardedOpened = [this] { if (m_rewardVideoShow) m_rewardVideoShow(); };
    events.rewardedClosed = [this] { OnRewardedClosed(); };
    events.rewardedRewarded = [this](std::optional<int> amount) {
        // A missing, zero or negative amount does not count as a reward; nothing is paid until
        // OnRewardedClosed reads the flag.
        if (amount && *amount > 0) m_isCompletedReward = true;
    };
    events.interstitialShowSucceeded = [this] { if (m_interstitialShowSuccess) m_interstitialShowSuccess(); };
    events.interstitialShowFailed = [this] { if (m_interstitialShowFailed) m_interstitialShowFailed(); };
    events.interstitialClicked = [this] { if (m_interstitialClicked) m_interstitialClicked(); };
    events.interstitialOpened = [this] { if (m_interstitialShow) m_interstitialShow(); };
    events.interstitialClosed = [this] {
        if (m_interstitialClosed) m_interstitialClosed();
        // Each close requests the next interstitial, so one is being fetched well before the next
        // show.
        RequestInterstitialAds();
    };
    events.bannerLoaded = [this] {
        m_isBannerLoaded = true;
        // A load can finish after HideBanner was called; the flag remembers that wish and the late
        // banner is hidden again.
        if (!m_allowBannerShow) HideBanner();
    };
    // Both "available" and "not available" count as an answer, so the bool is ignored.
    events.rewardedAvailabilityChanged = [this](bool) { m_rewardedAnswered = true; };
    events.bannerClicked = [this] { if (m_bannerClick) m_bannerClick(); };
    // Handlers go in before ChangeAdsSegment calls Init, so notices raised during start-up find
    // them in place.
    Sdk().SetEvents(std::move(events));

    ChangeAdsSegment(abSegment);
    Sdk().ValidateIntegration();
    StartCoroutine(LoadFirstInterstitial(), "LoadFirstInterstitial");
}

eng::Task IronSourceAdsController::LoadFirstInterstitial() {
    co_await eng::WaitSeconds(1.68f);
    RequestInterstitialAds();
}

void IronSourceAdsController::UpdateAdsConsent(bool hasUserConsent) { Sdk().SetConsent(hasUserConsent); }

void IronSourceAdsController::ChangeAdsSegment(const std::string& newABSegment) {
    if (!m_isInit) return;
    // An empty segment skips this block and goes straight to Init. For example, "" and then "B"
    // calls Init twice, while a second "B" returns early.
    if (!newABSegment.empty()) {
        if (m_isInitSegment && m_ABSegment == newABSegment) return;
        m_ABSegment = newABSegment;
        Sdk().SetSegment(newABSegment, "1");
        m_isInitSegment = true;
    }
    Sdk().Init(m_appID);
}

bool IronSourceAdsController::IsInterstitialAdsLoaded() { return Sdk().IsInterstitialReady(); }
void IronSourceAdsController::RequestInterstitialAds() { Sdk().LoadInterstitial(); }
void IronSourceAdsController::ShowInterstitialAds() { Sdk().ShowInterstitial(INTERSTITIAL_PLACEMENT); }
bool IronSourceAdsController::IsRewardedVideoLoaded() { return Sdk().IsRewardedVideoAvailable(); }

void IronSourceAdsController::ShowRewardedVideo(std::function<void()> showSuccess, std::function<void()> showFailed) {
    ViewAdsSuccess = std::move(showSuccess);
    ViewAdsFailure = std::move(showFailed);
    m_isCompletedReward = false;
    if (Sdk().IsRewardedVideoAvailable()) {
        Sdk().ShowRewardedVideo(REWARDED_PLACEMENT);
    } else {
        // The callback is moved to a local and both fields are cleared before it runs, so it may
        // call ShowRewardedVideo again without its new pair being wiped.
        auto failure = std::move(ViewAdsFailure);
        ViewAdsSuccess = nullptr;
        ViewAdsFailure = nullptr;
        if (failure) failure();
    }
}

void IronSourceAdsController::OnRewardedClosed() {
    const bool rewarded = m_isCompletedReward;
    m_isCompletedReward = false;
    // The pair is used up by this outcome, so a repeated close notice cannot pay twice.
    auto success = std::move(ViewAdsSuccess);
    auto failure = std::move(ViewAdsFailure);
    ViewAdsSuccess = nullptr;
    ViewAdsFailure = nullptr;
    if (rewarded) {
        if (success) success();
    } else if (failure) {
        failure();
    }
}

void IronSourceAdsController::UpdateBannerOption(int bannerPos, int) {
    if (!m_isInit) return;
    m_targetBannerPos = bannerPos;
    // The old banner is only taken down here. Loaded at 1 and changed to 2, it is destroyed, and
    // the next ShowBanner finds it unloaded and has LoadBanner request the top.
    if (bannerPos != 0 && bannerPos != m_currentBannerPos && m_isBannerLoaded) {
        m_isBannerLoaded = false;
        Sdk().DestroyBanner();
    } else if (bannerPos == 0 && m_isBannerLoaded) {
        Sdk().DestroyBanner();
        m_isBannerLoaded = false;
    }
}

void IronSourceAdsController::LoadBanner() {
    if (!m_isInit) return;
    const int pos = m_targetBannerPos;
    // The position is noted at request time, so a second call while the same load is still pending
    // does not ask again.
    if (pos == 0 || pos == m_currentBannerPos) return;
    if (m_isBannerLoaded) Sdk().DestroyBanner();
    m_isBannerLoaded = false;
    m_currentBannerPos = pos;
    // Top only for 2: every other position is the bottom, as the layout reads it.
    Sdk().LoadBanner(pos == BANNER_TOP, BANNER_PLACEMENT);
}

void IronSourceAdsController::ShowBanner() {
    // Set first, so that a banner arriving later from LoadBanner is left visible by the
    // bannerLoaded handler.
    m_allowBannerShow = true;
    if (m_isBannerLoaded) Sdk().DisplayBanner();
    else LoadBanner();
}

void IronSourceAdsController::HideBanner() {
    m_allowBannerShow = false;
    Sdk().HideBanner();
}

int IronSourceAdsController::GetBannerHeight() {
    // The first nonzero height is kept for the life of the component; later changes of screen size
    // do not alter it.
    if (m_bannerHeight != 0) return m_bannerHeight;
    // A screen that tells no density gives 0, which is not kept, so the next call tries again.
    m_bannerHeight = eng::sdk::AdaptiveBannerHeight(eng::Screen::width(), eng::Screen::height(), eng::Screen::dpi());
    return m_bannerHeight;
}

void IronSourceAdsController::OnApplicationPause(bool paused) { Sdk().OnApplicationPause(paused); }

void IronSourceAdsController::OnDestroy() {
    // The network outlives this component; its events must not reach it any more.
    if (m_isInit) Sdk().SetEvents({});
}
