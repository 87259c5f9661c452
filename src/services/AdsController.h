#pragma once
// Stand-in for the ad policy until the online services are built: it only keeps the consent that
// the start-up and the consent panel give it. No ads are shown.
#include <functional>
#include <string>
#include <utility>

#include "core/SingletonMono.h"

class AdsController : public SingletonMono<AdsController> {
public:
    // The player's consent to ad personalisation, "1" or "0".
    static inline std::string ADS_CONSENT = "1";

    void Initialize() { isInitialized_ = true; }
    bool IsInitialized() const { return isInitialized_; }

    // A rewarded video is ready to show. The stand-in has one only when a test says so.
    static bool HasVideoRewawrded() { return s_videoReady; }
    static void SetVideoReadyForTests(bool ready) { s_videoReady = ready; }
    // The ad provider has said whether it has a rewarded video (ready, or nothing to show), so
    // nobody needs to wait for one. The stand-in has no provider: it has always answered, unless
    // a test holds the answer back.
    static bool HasRewardedVideoAnswer() { return !s_answerPending; }
    static void SetRewardedAnswerPendingForTests(bool pending) { s_answerPending = pending; }
    // Shows a rewarded video: the stand-in answers at once, with success when a video is ready.
    void ViewRewardedVideo(std::function<void()> success, std::function<void()> failed, bool showNotice = true) {
        (void)showNotice;
        if (s_holdVideo) {
            s_heldSuccess = std::move(success);
            s_heldFailed = std::move(failed);
            return;
        }
        if (s_videoReady) {
            if (success) success();
        } else if (failed) {
            failed();
        }
    }
    // A test can hold the answer of the next videos, as if the player were watching them, and
    // finish the one being watched with success or failure; false when none is being watched.
    static void SetVideoHeldForTests(bool held) {
        s_holdVideo = held;
        if (!held) s_heldSuccess = s_heldFailed = nullptr;
    }
    static bool FinishHeldVideoForTests(bool success) {
        auto ok = std::exchange(s_heldSuccess, nullptr);
        auto failed = std::exchange(s_heldFailed, nullptr);
        auto& answer = success ? ok : failed;
        if (!ok && !failed) return false;
        if (answer) answer();
        return true;
    }
    // Shows an interstitial when the pacing allows (force: whatever the pacing says). True when
    // one was shown now. The stand-in shows one only when a test says so.
    bool ShowInterstitialAds(bool force) {
        (void)force;
        ++interstitialRequests_;
        return s_interstitialReady;
    }
    static void SetInterstitialReadyForTests(bool ready) { s_interstitialReady = ready; }
    int InterstitialRequests() const { return interstitialRequests_; }

    // The ad network's segment from remote configuration.
    void ChangeAdsSegment(const std::string& segment) { segment_ = segment; }
    const std::string& AdsSegment() const { return segment_; }

private:
    static inline bool s_videoReady = false;
    static inline bool s_answerPending = false;
    static inline bool s_holdVideo = false;
    static inline std::function<void()> s_heldSuccess, s_heldFailed;
    static inline bool s_interstitialReady = false;
    int interstitialRequests_ = 0;
    bool isInitialized_ = false;
    std::string segment_;
};
