/*
 * Holds the state that ties the asynchronous ad network to the simple calls of the base class.
 * Until Initialize has run, segment changes, banner options and banner loads return without
 * effect. The fields below are written both by the game's calls and by the network's event
 * handlers, so each flag records what one side has done for the other to read later.
 */
#pragma once
// The ad back end over the ad network of the platform layer: consent, segment, interstitials,
// rewarded videos with their outcome decided when the video closes, and one banner.
#include <functional>
#include <string>

#include "platform/engine/Task.h"
#include "platform/sdk/AdProvider.h"
#include "services/IAdsController.h"

class IronSourceAdsController : public IAdsController {
public:
    static inline const std::string INTERSTITIAL_PLACEMENT = "DefaultInterstitial";
    static inline const std::string REWARDED_PLACEMENT = "DefaultRewardedVideo";
    static inline const std::string BANNER_PLACEMENT = "DefaultBanner";
    // Banner positions.
    static constexpr int BANNER_NONE = 0, BANNER_BOTTOM = 1, BANNER_TOP = 2;

    void Initialize(const std::string& appID, const std::string& interstitialID, const std::string& rewardeID,
                    const std::string& bannerID, bool hasUserConsent, const std::string& abSegment, int bannerPos,
                    int bannerType) override;
    void UpdateAdsConsent(bool hasUserConsent) override;
    bool IsInterstitialAdsLoaded() override;
    void ShowInterstitialAds() override;
    void RequestInterstitialAds() override;
    bool IsRewardedVideoLoaded() override;
    void ShowRewardedVideo(std::function<void()> showSuccess, std::function<void()> showFailed) override;
    void ChangeAdsSegment(const std::string& newABSegment) override;
    void UpdateBannerOption(int bannerPos, int bannerType) override;
    void LoadBanner() override;
    bool IsBannerLoaded() override { return m_isBannerLoaded; }
    void ShowBanner() override;
    void HideBanner() override;
    int GetBannerHeight() override;
    // True once the question "is there a video?" is settled: one is available, or an answer has
    // come and no load is running. A refusal followed by a new load gives false again until that
    // load ends.
    bool HasRewardedAnswer() override {
        return Sdk().IsRewardedVideoAvailable() || (m_rewardedAnswered && !Sdk().IsRewardedVideoLoading());
    }

    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // The position of the last banner load request; 0 before any.
    int CurrentBannerPosition() const { return m_currentBannerPos; }

private:
    // The provider is looked up on each use and no reference is stored.
    eng::sdk::AdProvider& Sdk() { return eng::sdk::AdProvider::Current(); }
    void OnRewardedClosed();
    eng::Task LoadFirstInterstitial();

    std::string m_appID;
    // The callbacks of the rewarded video in progress; both are emptied as soon as its outcome is
    // decided.
    std::function<void()> ViewAdsSuccess, ViewAdsFailure;
    bool m_isCompletedReward = false;
    bool m_rewardedAnswered = false;
    bool m_allowBannerShow = false;
    bool m_isBannerLoaded = false;
    int m_bannerHeight = 0;
    // The wanted position; it becomes m_currentBannerPos when LoadBanner sends a request.
    int m_targetBannerPos = 0;
    int m_currentBannerPos = 0;
    bool m_isInit = false;
    // Tells whether m_ABSegment has been sent to the network, so the comparison with it means
    // something.
    bool m_isInitSegment = false;
    std::string m_ABSegment;
};
