#pragma once
// What the game needs of an ad network: interstitials, rewarded videos and one banner, each loaded
// and shown by placement, with the network's events. Events never arrive inside the call that
// caused them; they come later, through the main-thread dispatcher.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace eng::sdk {

struct AdEvents {
    std::function<void()> interstitialReady, interstitialLoadFailed, interstitialShowSucceeded,
        interstitialShowFailed, interstitialClicked, interstitialOpened, interstitialClosed;
    std::function<void()> rewardedOpened, rewardedClosed, rewardedStarted, rewardedEnded, rewardedClicked;
    // The reward notice: the amount of the placement's reward, or none when the notice carries no
    // placement.
    std::function<void(std::optional<int> amount)> rewardedRewarded;
    std::function<void(const std::string& error)> rewardedShowFailed;
    // A rewarded-video load has ended: a video is available, or none could be had.
    std::function<void(bool available)> rewardedAvailabilityChanged;
    std::function<void()> bannerLoaded, bannerLoadFailed, bannerClicked;
};

class AdProvider {
public:
    virtual ~AdProvider() = default;

    virtual void SetEvents(AdEvents events) = 0;
    virtual void SetConsent(bool granted) = 0;
    // A segment with one custom entry.
    virtual void SetSegment(const std::string& key, const std::string& value) = 0;
    virtual void Init(const std::string& appKey) = 0;
    virtual void ValidateIntegration() {}

    virtual bool IsInterstitialReady() const = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    // A rewarded-video load is under way.
    virtual bool IsRewardedVideoLoading() const { return false; }
    virtual void ShowRewardedVideo(const std::string& placement) = 0;

    // An adaptive banner at the top or the bottom of the screen.
    virtual void LoadBanner(bool top, const std::string& placement) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    virtual void OnApplicationPause(bool paused) = 0;

    // The provider the game uses; the house-ad provider unless one was set.
    static AdProvider& Current();
    static void SetCurrent(std::shared_ptr<AdProvider> provider);
};

}  // namespace eng::sdk
