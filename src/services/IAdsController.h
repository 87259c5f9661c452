#pragma once
// The base of ad back ends: the operations the ad policy calls, with bodies that do nothing, and
// the hooks through which a back end reports its ad events upwards.
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"

class IAdsController : public eng::Component {
public:
    std::function<void()> m_interstitialShow, m_interstitialShowSuccess, m_interstitialShowFailed,
        m_interstitialClicked, m_interstitialClosed, m_rewardVideoShow, m_bannerClick;

    virtual void Initialize(const std::string& /*appID*/, const std::string& /*interstitialID*/,
                            const std::string& /*rewardeID*/, const std::string& /*bannerID*/, bool /*hasUserConsent*/,
                            const std::string& /*abSegment*/, int /*bannerPos*/, int /*bannerType*/) {}
    virtual void UpdateAdsConsent(bool /*hasUserConsent*/) {}
    virtual bool IsInterstitialAdsLoaded() { return false; }
    virtual void ShowInterstitialAds() {}
    virtual void RequestInterstitialAds() {}
    virtual bool IsRewardedVideoLoaded() { return false; }
    virtual void ShowRewardedVideo(std::function<void()> /*showSuccess*/, std::function<void()> /*showFailed*/) {}
    virtual void ChangeAdsSegment(const std::string& /*newABSegment*/) {}
    virtual void UpdateBannerOption(int /*bannerPos*/, int /*bannerType*/) {}
    virtual void LoadBanner() {}
    virtual bool IsBannerLoaded() { return false; }
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual int GetBannerHeight() { return 0; }
    // The network has said whether it has a rewarded video; a back end without a network has.
    virtual bool HasRewardedAnswer() { return true; }
};
