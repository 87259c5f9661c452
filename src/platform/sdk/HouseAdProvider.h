#pragma once
// The ad network of a machine with no ad network: our own ads. An interstitial is a full-screen
// page whose close button comes after a few seconds; a rewarded video is a page with a progress
// bar that gives its reward only when it has run to its end (skipping it forfeits the reward);
// the banner is a strip at the top or the bottom. Loads take a moment, as a network's do, and
// every event arrives through the main-thread dispatcher.
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/sdk/AdProvider.h"

namespace eng::sdk {

struct HouseAdSettings {
    // Whether loads find an ad.
    bool interstitialFill = true;
    bool rewardedFill = true;
    bool bannerFill = true;
    // Seconds a load takes.
    float loadSeconds = 1.5f;
    // Seconds before an interstitial can be closed, and the length of a rewarded video.
    float interstitialSeconds = 3.f;
    float rewardedSeconds = 15.f;
    // For headless runs and tests: an ad that closes by itself once it has run to its end
    // (Watch), or at once without its reward (Skip).
    enum class Auto { None, Watch, Skip };
    Auto autoClose = Auto::None;

    // "fill=0,rewarded=1,interstitial=1,banner=1,load=0.5,video=15,close=3,auto=watch|skip|none".
    // False, with the reason, for a text that is not of that form.
    static bool Parse(const std::string& text, HouseAdSettings& out, std::string* error = nullptr);
    // The developer setting TAMBREL_HOUSE_ADS, read once; the defaults without it.
    static HouseAdSettings FromEnvironment();
};

class HouseAdView;

class HouseAdProvider : public AdProvider {
public:
    explicit HouseAdProvider(HouseAdSettings settings = HouseAdSettings::FromEnvironment());
    ~HouseAdProvider() override;

    HouseAdSettings& Settings() { return settings_; }
    // New settings from now on: what was loaded is dropped and loads start again under them.
    void Reconfigure(const HouseAdSettings& settings);

    void SetEvents(AdEvents events) override { events_ = std::move(events); }
    void SetConsent(bool granted) override { consent_ = granted; }
    void SetSegment(const std::string& key, const std::string& value) override { segment_ = key + "=" + value; }
    void Init(const std::string& appKey) override;

    bool IsInterstitialReady() const override { return interstitial_.ready; }
    void LoadInterstitial() override;
    void ShowInterstitial(const std::string& placement) override;

    bool IsRewardedVideoAvailable() const override { return rewarded_.ready; }
    bool IsRewardedVideoLoading() const override { return rewarded_.loading; }
    void ShowRewardedVideo(const std::string& placement) override;

    void LoadBanner(bool top, const std::string& placement) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    void OnApplicationPause(bool paused) override { paused_ = paused; }

    // What shows now, for tests and the frame loop.
    enum class Showing { None, Interstitial, Rewarded };
    Showing showing() const { return showing_; }
    bool BannerVisible() const;
    bool BannerTop() const { return banner_.top; }
    int initCount() const { return initCount_; }
    bool consent() const { return consent_; }
    const std::string& segment() const { return segment_; }
    int bannerLoads() const { return bannerLoads_; }

    // The page's buttons, as a player presses them.
    void PressClose();
    void PressSkip();
    void PressBanner();

    // One frame of the loads and of the ad on screen.
    void Tick(float seconds);

private:
    struct Load {
        bool ready = false;
        bool loading = false;
        float left = 0;
    };
    template <typename F>
    void Post(F fn);
    void Close(bool rewarded);
    void EnsureView();
    void StartRewardedLoad();

    HouseAdSettings settings_;
    AdEvents events_;
    bool consent_ = true;
    std::string segment_;
    int initCount_ = 0;
    bool paused_ = false;
    Load interstitial_, rewarded_;
    struct Banner {
        bool top = false;
        bool requested = false;
        bool loaded = false;
        bool wanted = true;
        float left = 0;
    } banner_;
    int bannerLoads_ = 0;
    Showing showing_ = Showing::None;
    float elapsed_ = 0;
    bool rewardGiven_ = false;
    // Which provider a queued event belongs to: events of a provider that was replaced are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    Ref<GameObject> view_;
    friend class HouseAdView;
};

}  // namespace eng::sdk
