#pragma once
// The one place that decides whether an ad is shown: it starts the ad back end with the player's
// consent and segment, paces interstitials by the remote values, runs rewarded videos for the
// reward screens (who give the reward in the success action they pass) and forwards the banner.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/SingletonMono.h"
#include "platform/engine/Task.h"

class IAdsController;

class AdsController : public SingletonMono<AdsController> {
public:
    // The player's consent to ad personalisation, "1" or "0".
    static inline std::string ADS_CONSENT = "1";
    // The back end once started; none before.
    static IAdsController* CurrentAdsController() { return s_current.Get(); }
    // The ad network's app key: a setting of 8 lowercase hexadecimal digits.
    static inline std::string APP_KEY = "7c3a91e5";
    static inline const std::string INTERSTITIAL_ID = "";
    static inline const std::string REWARDED_ID = "";
    static inline const std::string BANNER_ID = "";

    int CountGamePlayAds = 0;

    void Initialize();
    bool IsInitialized() const { return m_isInit; }
    void UpdateConsentAds();
    void ChangeAdsSegment();
    void UpdateBannerOption();

    // A rewarded video is ready. False before the back end has started.
    static bool HasVideoRewawrded();
    // The ad network has answered whether it has a rewarded video (one is ready, or none could be
    // loaded), so a screen that waits for that answer can go on.
    static bool HasRewardedVideoAnswer();

    // One rewarded video. success: the player earned the reward; failure: the video was shown
    // and closed early, or could not be shown at that moment; showFailure: no video could be
    // offered at all (with showAdsNotAvailable the player is told so). Every action runs on the
    // main thread, after the call has returned, and at most one of them runs.
    void ViewRewardedVideo(std::function<void()> OnViewAdsSuccess, std::function<void()> OnViewAdsFailure,
                           bool showAdsNotAvailable = true, std::function<void()> OnShowAdsFailure = nullptr);
    // Shows an interstitial when the pacing allows; true when one was shown.
    bool ShowInterstitialAds(bool forceShowAds);

    int GetBannerHeight();
    void ShowBanner();
    void HideBanner();

    // The stamps of the pacing, in seconds of the frame clock.
    float InterstitialStamp() const { return m_countTimeInterstitialAds; }
    float RewardedStamp() const { return m_countTimeRewardedAds; }
    bool WaitingForVideo() const { return m_waiting; }

    static inline const std::string EV_INTERSTITIAL_SHOW = "view_ads_interstitial_show";
    static inline const std::string EV_INTERSTITIAL_SUCCESS = "view_ads_interstitial_success";
    static inline const std::string EV_INTERSTITIAL_FAILED = "view_ads_interstitial_failed";
    static inline const std::string EV_INTERSTITIAL_CLICK = "view_ads_interstitial_click";
    static inline const std::string EV_INTERSTITIAL_NO_NETWORK = "view_ads_interstitial_no_network";
    static inline const std::string EV_REWARDED_SHOW = "view_ads_rewarded_video_show";
    static inline const std::string EV_REWARDED_REQUEST = "view_ads_rewarded_video_request";
    static inline const std::string EV_REWARDED_SUCCESS = "view_ads_rewarded_video_success";
    static inline const std::string EV_REWARDED_FAILED = "view_ads_rewarded_video_failed";
    static inline const std::string EV_BANNER_CLICK = "view_ads_banner_click";

    void OnDestroy() override;

private:
    struct Pending;
    void CheckNetworkInterstitial();
    void NoAdsToShow(std::function<void()> showFailure, bool showAdsNotAvailable);
    eng::Task WaitToShowRewarded(std::shared_ptr<Pending> pending);
    void ShowVideo(IAdsController* backEnd, const std::shared_ptr<Pending>& pending);
    static float Now();

    static inline eng::Ref<IAdsController> s_current;
    bool m_isInit = false;
    float m_countTimeInterstitialAds = 0;
    float m_countTimeRewardedAds = 0;
    bool m_isFirstTimeShowAds = false;
    bool m_waiting = false;
};
