#pragma once
// The house-ad network as a test wants it, behind the real ad policy and back end.
#include "platform/engine/Dispatcher.h"
#include "platform/sdk/HouseAdProvider.h"
#include "services/AdsController.h"

namespace ads_test {

// Ads that load at once and close by themselves once they have run: a rewarded video is ready
// when `video`, an interstitial when `interstitial`. With `answered` false the network never
// answers whether it has a video.
inline eng::sdk::HouseAdProvider& UseAds(bool video, bool interstitial = false, bool answered = true) {
    AdsController::Instance()->Initialize();
    auto& provider = static_cast<eng::sdk::HouseAdProvider&>(eng::sdk::AdProvider::Current());
    eng::sdk::HouseAdSettings s;
    s.rewardedFill = video;
    s.interstitialFill = interstitial;
    s.bannerFill = true;
    s.loadSeconds = answered ? 0.f : 600.f;
    s.rewardedSeconds = 0;
    s.interstitialSeconds = 0;
    s.autoClose = eng::sdk::HouseAdSettings::Auto::Watch;
    provider.Reconfigure(s);
    if (interstitial) provider.LoadInterstitial();
    provider.Tick(0);
    return provider;
}

// Rewarded videos that stay on screen until the test ends them, as a watching player would.
inline void HoldVideos() {
    auto& provider = static_cast<eng::sdk::HouseAdProvider&>(eng::sdk::AdProvider::Current());
    provider.Settings().autoClose = eng::sdk::HouseAdSettings::Auto::None;
    provider.Settings().rewardedSeconds = 600;
}

// Ends the video on screen, watched to its end or skipped, and delivers its outcome as the next
// frame would; false when no video is on screen.
inline bool FinishVideo(bool watched) {
    auto& provider = static_cast<eng::sdk::HouseAdProvider&>(eng::sdk::AdProvider::Current());
    if (provider.showing() != eng::sdk::HouseAdProvider::Showing::Rewarded) return false;
    if (watched) {
        const float length = provider.Settings().rewardedSeconds;
        provider.Settings().rewardedSeconds = 0;
        provider.Tick(0);
        provider.Settings().rewardedSeconds = length;
        provider.PressClose();
    } else {
        provider.PressSkip();
    }
    while (eng::Dispatcher::Drain() > 0) {
    }
    return true;
}

// A fresh network for the next test.
inline void ResetAds() { eng::sdk::AdProvider::SetCurrent(nullptr); }

}  // namespace ads_test
