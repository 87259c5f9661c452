// The ad policy over the real back end and the house-ad network, on the manual clock.
#include <gtest/gtest.h>

#include "../core/ProfileTestSupport.h"
#include "../platform/engine/StepUntil.h"
#include "AdsTestSupport.h"
#include "core/GameConfig.h"
#include "platform/engine/Time.h"
#include "platform/host/Network.h"
#include "platform/render/Screen.h"
#include "platform/sdk/AdaptiveBanner.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuild.h"
#include "progression/AchievementHelper.h"
#include "services/GameAnalyser.h"
#include "services/IronSourceAdsController.h"
#include "services/UIBannerAutoResize.h"

using namespace profile_test;
using eng::sdk::HouseAdProvider;
using eng::sdk::HouseAdSettings;

namespace {

struct AdsFixture : ProfileFixture {
    // Copied before the constructor body runs. The remote values are shared by the whole process
    // and the tests change them freely, so the destructor writes this copy back.
    RemoteConfigDataModel savedRemote = GameManager::RemoteConfigData();
    AdsFixture() {
        ads_test::ResetAds();
        // Reachability is forced on so that results do not depend on the machine's own network. A
        // test may force it off, and the destructor removes the override either way.
        eng::Network::SetReachableOverride(true);
    }
    ~AdsFixture() override {
        GameManager::RemoteConfigData() = savedRemote;
        eng::Network::SetReachableOverride(std::nullopt);
        ads_test::ResetAds();
    }
    RemoteConfigDataModel& remote() { return GameManager::RemoteConfigData(); }
    AdsController* ads() { return AdsController::Instance(); }
    // The cast is unchecked: it holds only while the house-ad network is the current one. Tests
    // that install a ScriptedNetwork must use their own pointer instead.
    HouseAdProvider& network() { return static_cast<HouseAdProvider&>(eng::sdk::AdProvider::Current()); }
    // Counts logged events of this name. With an empty value each of them counts; otherwise only
    // those whose parameter has that value, such as "not_ready".
    int Logged(const std::string& name, const std::string& value = "") {
        int n = 0;
        for (auto& e : GameAnalyser::Instance()->LoggedEvents())
            n += e.name == name && (value.empty() || e.parameterValue == value);
        return n;
    }
    void Frames(int n = 1) { engine.StepFrames(n); }
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) { return ::StepUntil(engine, done, seconds); }
    // At passes the distance from the current time to its target here, so its targets must be
    // given in rising order: At(29.9f) followed by At(30.0f) steps a tenth of a second.
    void Seconds(float s) { engine.StepSeconds(s); }
    // Time since start, on the frame clock the pacing reads.
    void At(float seconds) { Seconds(seconds - eng::Time::time()); }
};

// ---- interstitial pacing

TEST_F(AdsFixture, AFreshInstallAsksTheRemoteValueOnlyOnce) {
    for (bool firstUserShows : {false, true}) {
        SCOPED_TRACE(firstUserShows);
        // Zero marks the install as fresh again, so the second pass meets the same question as the
        // first. The call must answer with the remote value and set the mark to 1 whether or not
        // an ad was shown.
        eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_JOINGAME_SHOW_ADS, 0);
        remote().FirstUserShowInterstitial = firstUserShows;
        remote().TimeShowFirstInterstitial = 0;
        ads_test::UseAds(false, true);
        EXPECT_EQ(ads()->ShowInterstitialAds(false), firstUserShows);
        EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_JOINGAME_SHOW_ADS), 1);
        // Lets the interstitial shown in the second case run and close, since UseAds gives it no
        // length and closes it by itself.
        Frames(3);
    }
}

TEST_F(AdsFixture, TheFirstInterstitialOfARunWaitsItsTimeEvenWhenForced) {
    // With the mark already at 1 the fresh-install question is skipped, and the 30 s wait alone
    // decides.
    eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_JOINGAME_SHOW_ADS, 1);
    remote().TimeShowFirstInterstitial = 30;
    ads_test::UseAds(false, true);
    // At 29.9 s even a forced call is refused, while at 30.0 s an unforced one succeeds. So force
    // does not shorten this wait, and the limit itself counts as passed.
    At(29.9f);
    EXPECT_FALSE(ads()->ShowInterstitialAds(true));
    At(30.0f);
    EXPECT_TRUE(ads()->ShowInterstitialAds(false));
    EXPECT_EQ(network().showing(), HouseAdProvider::Showing::Interstitial);
}

TEST_F(AdsFixture, LaterInterstitialsKeepTheirGaps) {
    // With gaps of 30 s after an interstitial and 15 s after a video, 31 and 16 pass both, 29
    // fails the first and 10 fails the second. The two cases with 5 and 5 fail both gaps and are
    // shown only through force or a play limit of 0.
    struct Case {
        const char* name;
        float sinceInterstitial, sinceRewarded;
        bool force;
        int maxPlays;
        bool shown;
    } cases[] = {
        {"both gaps passed", 31, 16, false, 3, true},
        {"interstitial too recent", 29, 16, false, 3, false},
        {"a video ended 10 s ago", 31, 10, false, 3, false},
        {"forced", 5, 5, true, 3, true},
        {"max plays 0 skips the gaps", 5, 5, false, 0, true},
    };
    eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_JOINGAME_SHOW_ADS, 1);
    remote().TimeShowFirstInterstitial = 0;
    remote().TimeShowInterstitial = 30;
    remote().TimeShowRewardedVideo = 15;
    ads_test::UseAds(true, true);
    // The first interstitial of a run follows its own wait, so it is used up here. The cases below
    // then meet only the gaps for later ones.
    ASSERT_TRUE(ads()->ShowInterstitialAds(false));  // the run's first
    Frames(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remote().InterstitialMaxTimePlay = c.maxPlays;
        // Each case is decided 100 s ahead, which leaves room to place both earlier ads before it.
        // With 31 and 16 the interstitial runs 69 s from now and the video 84 s from now.
        const float start = eng::Time::time() + 100;
        auto video = [&] {
            At(start - c.sinceRewarded);
            ads_test::UseAds(true, true);
            ads()->ViewRewardedVideo(nullptr, nullptr);
            Frames(4);
        };
        auto interstitial = [&] {
            At(start - c.sinceInterstitial);
            ads_test::UseAds(true, true);
            // Forced, so that a video shown shortly before cannot block the ad that only sets the
            // stamp. A failed ASSERT in here leaves the lambda, not the test.
            ASSERT_TRUE(ads()->ShowInterstitialAds(true));
            Frames(4);
        };
        // The older ad has to run first because the clock only moves forward. For 31 and 10 the
        // interstitial comes first; a case with the larger number on the video's side would turn
        // the order round.
        if (c.sinceRewarded > c.sinceInterstitial) video(), interstitial();
        else interstitial(), video();
        At(start);
        ads_test::UseAds(true, true);
        // Checks the setup before the verdict: both stamps must lie as far back as the case asks,
        // or the answer below would belong to other gaps. The 0.2 s allows for the frames stepped
        // around each ad.
        EXPECT_NEAR(start - ads()->InterstitialStamp(), c.sinceInterstitial, 0.2f);
        EXPECT_NEAR(start - ads()->RewardedStamp(), c.sinceRewarded, 0.2f);
        EXPECT_EQ(ads()->ShowInterstitialAds(c.force), c.shown);
        Frames(4);
    }
}

// ---- rewarded videos

TEST_F(AdsFixture, AVideoWatchedToTheEndPaysOnceAndCounts) {
    auto& net = ads_test::UseAds(true);
    // UseAds leaves videos with no length that close by themselves. These settings replace that
    // with a 15 s video that stays until the test presses close, so each stage can be checked
    // alone.
    net.Settings().autoClose = HouseAdSettings::Auto::None;
    net.Settings().rewardedSeconds = 15;
    int paid = 0, failed = 0;
    ads()->ViewRewardedVideo([&] { ++paid; }, [&] { ++failed; });
    EXPECT_EQ(paid, 0) << "never inside the call";
    // The video comes on screen with a later frame, not inside the call, so one frame is needed
    // before showing() can be read.
    Frames();
    ASSERT_EQ(net.showing(), HouseAdProvider::Showing::Rewarded);
    net.PressClose();  // not before its end
    // 15.1 s is just past the video's length. Reaching the end pays nothing yet: the reward waits
    // for the close.
    Seconds(15.1f);
    EXPECT_EQ(paid, 0);
    net.PressClose();
    // A second press on a closed video must not pay again; the count of 1 below covers it.
    net.PressClose();
    Frames(3);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(AchievementHelper::Instance()->GetPropertyValue(AchievementHelper::VIEW_ADS), 1);
    EXPECT_EQ(Logged(AdsController::EV_REWARDED_SUCCESS), 1);
    // The stamp is that of the video's end, not of the request some 15 s earlier, so the gap
    // before the next interstitial counts from there.
    EXPECT_NEAR(ads()->RewardedStamp(), eng::Time::time(), 0.1f);
}

TEST_F(AdsFixture, ASkippedVideoForfeitsTheRewardAndRunsTheFailure) {
    AchievementHelper::Instance()->EnsureInitialized();
    auto& net = ads_test::UseAds(true);
    net.Settings().autoClose = HouseAdSettings::Auto::None;
    net.Settings().rewardedSeconds = 15;
    int paid = 0, failed = 0;
    ads()->ViewRewardedVideo([&] { ++paid; }, [&] { ++failed; });
    // Five of the fifteen seconds have run, so the skip comes well before the reward is earned.
    Seconds(5);
    net.PressSkip();
    Frames(3);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(failed, 1);
    // A video that started and was broken off is logged as "show_failed"; one that could not be
    // offered is logged as "not_ready".
    EXPECT_EQ(Logged(AdsController::EV_REWARDED_FAILED, "show_failed"), 1);
    EXPECT_EQ(AchievementHelper::Instance()->GetPropertyValue(AchievementHelper::VIEW_ADS), 0);
}

TEST_F(AdsFixture, NoVideoWithoutWaitingIsTheNoVideoOutcome) {
    remote().RewardedWaitLoad = false;
    ads_test::UseAds(false);
    float stamp = ads()->RewardedStamp();
    int paid = 0, failed = 0, notOffered = 0;
    // The fourth argument is the callback for no video at all. It runs in place of the failure
    // callback, not in addition to it.
    ads()->ViewRewardedVideo([&] { ++paid; }, [&] { ++failed; }, true, [&] { ++notOffered; });
    Frames(2);
    EXPECT_EQ(notOffered, 1);
    // Both counters only rise, so a sum of 0 means that neither callback ran.
    EXPECT_EQ(paid + failed, 0);
    EXPECT_EQ(Logged(AdsController::EV_REWARDED_FAILED, "not_ready"), 1);
    EXPECT_EQ(ads()->RewardedStamp(), stamp) << "the no-video outcome does not move the stamp";
}

TEST_F(AdsFixture, TheWaitForAVideoGivesUpAfterItsTimeAndAtOnceOffline) {
    remote().RewardedWaitLoad = true;
    remote().RewardedTimeWaitLoad = 5;
    ads_test::UseAds(false, false, false);  // a load that never ends
    int notOffered = 0;
    const double start = clock().Seconds();
    ads()->ViewRewardedVideo(nullptr, nullptr, false, [&] { ++notOffered; });
    EXPECT_TRUE(ads()->WaitingForVideo());
    ASSERT_TRUE(StepUntil([&] { return notOffered == 1; }, 10));
    // The configured time is 5 s but the outcome is expected at 5.2 s, with 0.05 either way. A
    // wait that ends at exactly 5 s fails here as well as one that ends late.
    EXPECT_NEAR(clock().Seconds() - start, 5.2, 0.05);

    // Offline, the same request must give up within two frames although the network still has no
    // answer. The counter carries on from the first part, hence 2.
    eng::Network::SetReachableOverride(false);
    ads()->ViewRewardedVideo(nullptr, nullptr, false, [&] { ++notOffered; });
    Frames(2);
    EXPECT_EQ(notOffered, 2);
    EXPECT_FALSE(ads()->WaitingForVideo());
}

TEST_F(AdsFixture, AVideoThatLoadsDuringTheWaitShowsAtTheNextCheck) {
    remote().RewardedWaitLoad = true;
    remote().RewardedTimeWaitLoad = 5;
    auto& net = ads_test::UseAds(true, false, false);
    // UseAds started with a load of 600 s. The shorter time is set first and Reconfigure then
    // applies it, so that a video becomes ready after one second, within the 5 s wait.
    net.Settings().loadSeconds = 1.0f;
    net.Reconfigure(net.Settings());
    int paid = 0;
    ads()->ViewRewardedVideo([&] { ++paid; }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return net.showing() == HouseAdProvider::Showing::Rewarded; }, 3));
    EXPECT_FALSE(ads()->WaitingForVideo());
    // The video has no length and closes by itself, so the reward arrives without a press.
    ASSERT_TRUE(StepUntil([&] { return paid == 1; }, 1));
}

TEST_F(AdsFixture, EveryOperationIsSafeBeforeTheStart) {
    EXPECT_FALSE(AdsController::HasVideoRewawrded());
    // Before the start there is no video, yet the question counts as answered, so a caller that
    // polls for an answer is not held up.
    EXPECT_TRUE(AdsController::HasRewardedVideoAnswer());
    EXPECT_EQ(ads()->GetBannerHeight(), 0);
    ads()->ShowBanner();
    ads()->HideBanner();
    ads()->ChangeAdsSegment();
    EXPECT_FALSE(ads()->ShowInterstitialAds(true));
    int notOffered = 0;
    // The request still ends in a callback: without a network it takes the no-video outcome within
    // two frames.
    ads()->ViewRewardedVideo(nullptr, nullptr, false, [&] { ++notOffered; });
    Frames(2);
    EXPECT_EQ(notOffered, 1);
}

// ---- back end

// A network whose notices the test sends itself, as another network could send them.
struct ScriptedNetwork : eng::sdk::AdProvider {
    // Receives the back end's callbacks through SetEvents. The tests call them directly and so
    // choose which notices arrive, in what order and how often.
    eng::sdk::AdEvents events;
    bool rewardedReady = true;
    int shows = 0, inits = 0, segments = 0;
    std::vector<bool> bannerLoads;  // top?
    void SetEvents(eng::sdk::AdEvents e) override { events = std::move(e); }
    void SetConsent(bool) override {}
    void SetSegment(const std::string&, const std::string&) override { ++segments; }
    void Init(const std::string&) override { ++inits; }
    // No interstitial is ever ready on this network, so it serves only the tests of videos,
    // segments and banners.
    bool IsInterstitialReady() const override { return false; }
    void LoadInterstitial() override {}
    void ShowInterstitial(const std::string&) override {}
    bool IsRewardedVideoAvailable() const override { return rewardedReady; }
    void ShowRewardedVideo(const std::string&) override { ++shows; }
    void LoadBanner(bool top, const std::string&) override { bannerLoads.push_back(top); }
    void DisplayBanner() override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
    void OnApplicationPause(bool) override {}
};

TEST_F(AdsFixture, TheOutcomeIsDecidedByTheRewardNoticeAtTheClose) {
    auto net = std::make_shared<ScriptedNetwork>();
    // Installed before Initialize so that the controller attaches its callbacks to this network.
    // Without that the notices sent below would reach nobody.
    eng::sdk::AdProvider::SetCurrent(net);
    ads()->Initialize();
    auto* backEnd = AdsController::CurrentAdsController();
    struct Case {
        const char* name;
        // No value stands for a reward notice without a placement. Only an amount above zero pays:
        // 1 runs the reward callback, while 0 and no value both run the failure callback.
        std::optional<int> amount;
        bool paid;
    } cases[] = {{"amount 1", 1, true}, {"amount 0", 0, false}, {"no placement", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int paid = 0, failed = 0;
        backEnd->ShowRewardedVideo([&] { ++paid; }, [&] { ++failed; });
        // The reward notice comes first and carries the amount; the close notice after it settles
        // the outcome. Exactly one of the two callbacks may run for each show.
        net->events.rewardedRewarded(c.amount);
        net->events.rewardedClosed();
        net->events.rewardedClosed();  // a repeated close notice pays nothing more
        EXPECT_EQ(paid, c.paid ? 1 : 0);
        EXPECT_EQ(failed, c.paid ? 0 : 1);
    }
    // A show with no video available fails at once.
    net->rewardedReady = false;
    int failed = 0;
    // The reward callback may be null here because this path calls only the failure one, and
    // without waiting for a notice.
    backEnd->ShowRewardedVideo(nullptr, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
}

TEST_F(AdsFixture, ASegmentAlreadySetChangesNothingAndBannersGoTopOnlyForTwo) {
    auto net = std::make_shared<ScriptedNetwork>();
    eng::sdk::AdProvider::SetCurrent(net);
    remote().ABSegment = "blue";
    remote().BannerPosition = 3;
    ads()->Initialize();
    // Kept as a base because Initialize already starts the network. What matters is whether a
    // change of segment starts it again.
    const int inits = net->inits;
    ads()->ChangeAdsSegment();
    EXPECT_EQ(net->inits, inits);
    // Initialize has already sent the segment once, so a count of 1 after ChangeAdsSegment shows
    // that the unchanged value was not sent again. Changing it below starts the network once more.
    EXPECT_EQ(net->segments, 1);
    remote().ABSegment = "";
    ads()->ChangeAdsSegment();
    EXPECT_EQ(net->inits, inits + 1);
    ads()->ShowBanner();
    ASSERT_EQ(net->bannerLoads.size(), 1u);
    EXPECT_FALSE(net->bannerLoads[0]) << "position 3 is the bottom";
}

struct BannerCase {
    int w, h;
    float dpi;
    int pixels;
};

TEST(AdaptiveBanner, HeightsFromTheScreen) {
    // The first two heights fit 50 units at 160 dpi with the fraction dropped: 50 * 420 / 160 =
    // 131.25 gives 131, and 50 * 456 / 160 = 142.5 gives 142. The tablet's 180 fits 90 units at
    // 320 dpi. A density or a width of 0 gives 0.
    const BannerCase cases[] = {
        {1080, 2160, 420, 131}, {1080, 1920, 456, 142}, {1600, 2560, 320, 180}, {1080, 1920, 0, 0}, {0, 1920, 400, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::sdk::AdaptiveBannerHeight(c.w, c.h, c.dpi), c.pixels) << c.w << "x" << c.h << " @" << c.dpi;
}

TEST_F(AdsFixture, AnUnknownDensityIsNotKept) {
    ads_test::UseAds(false);
    eng::Screen::SetSize(1080, 1920);
    eng::Screen::SetDpi(0);
    // The zero from an unknown density must not be cached: once the density is known, the next
    // call has to work out 142 afresh.
    EXPECT_EQ(ads()->GetBannerHeight(), 0);
    eng::Screen::SetDpi(456);
    EXPECT_EQ(ads()->GetBannerHeight(), 142);
    eng::Screen::ResetDpi();
}

TEST_F(AdsFixture, OneBannerLoadPerPositionAndAHiddenBannerStaysHidden) {
    remote().BannerPosition = 1;
    auto& net = ads_test::UseAds(false);
    // With a one-second load the second ShowBanner arrives while the first banner is still
    // loading, and it must join that load instead of starting another.
    net.Settings().loadSeconds = 1;
    ads()->ShowBanner();
    ads()->ShowBanner();
    EXPECT_EQ(net.bannerLoads(), 1);
    EXPECT_FALSE(net.BannerTop());
    ads()->HideBanner();
    // The load ends after one second, during this step. The earlier HideBanner has to outlast it,
    // or the banner would appear by itself.
    Seconds(1.2f);
    EXPECT_FALSE(net.BannerVisible());
    ads()->ShowBanner();
    // Visible at once and with the load count still 1: the banner that loaded while hidden is kept
    // and reused.
    EXPECT_TRUE(net.BannerVisible());
    EXPECT_EQ(net.bannerLoads(), 1);
}

TEST_F(AdsFixture, TheBoardMakesRoomAtTheBannersEdge) {
    struct Case {
        int position;
        bool top;
    } cases[] = {{2, true}, {1, false}, {7, false}};
    // This size and density give a banner of 142 pixels, the height used in the checks below.
    eng::Screen::SetSize(1080, 1920);
    eng::Screen::SetDpi(456);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // A fresh network for each position, so that no banner from the previous case stays
        // behind.
        ads_test::ResetAds();
        remote().BannerPosition = c.position;
        eng::GameObject* canvas = eng::ui::MakeCanvas("Canvas");
        auto* resizer = canvas->AddComponent<UIBannerAutoResize>();
        resizer->m_mainCanvas = canvas->GetComponent<eng::Canvas>();
        auto node = [&](const char* name) { return eng::ui::Node(canvas, name)->GetComponent<eng::RectTransform>(); };
        resizer->m_topAd = node("Top");
        resizer->m_bottomAd = node("Bottom");
        resizer->m_boardResizer = node("Board");
        // Stretched over the whole canvas, the board starts with no offsets, so those measured
        // below come from ResizeBoard alone.
        resizer->m_boardResizer->Stretch();
        ads()->Initialize();
        resizer->ResizeBoard();
        const float h = 142;  // the canvas is at its reference size: one unit a pixel
        // Only the strip at the banner's edge takes the banner's height; the other one keeps its
        // 100.
        EXPECT_FLOAT_EQ(resizer->m_topAd->sizeDelta.y, c.top ? h : 100);
        EXPECT_FLOAT_EQ(resizer->m_bottomAd->sizeDelta.y, c.top ? 100 : h);
        // The board's top edge moves down by a negative offsetMax and its bottom edge moves up by
        // a positive offsetMin. For position 2 this gives -142 and 0, for positions 1 and 7 it
        // gives 0 and 142.
        EXPECT_FLOAT_EQ(resizer->m_boardResizer->offsetMax().y, c.top ? -h : 0);
        EXPECT_FLOAT_EQ(resizer->m_boardResizer->offsetMin().y, c.top ? 0 : h);
        eng::GameObject::Destroy(canvas);
        // The frame lets the destroyed canvas go before the next case builds another of the same
        // name.
        Frames();
    }
    eng::Screen::ResetDpi();
}

}  // namespace
