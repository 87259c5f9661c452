#include <gtest/gtest.h>

#include <cmath>

#include "StartupSupport.h"
#include "core/GameManager.h"
#include "core/StorageManager.h"
#include "progression/ThemesManager.h"
#include "services/FirebaseController.h"
#include "services/GameAnalyser.h"
#include "songs/SoundManager.h"

using namespace startup_test;
using namespace Velmoor::Tambrel;

namespace {
const char* kStepLabels[] = {"EventDispatcher: ", "StorageManager: ", "GameManager: ", "GameAnalyser",
                             "SongUploader",      "SoundManager",     "ProfileManager", "AchievementHelper",
                             "LifeManager",       "ThemesManager"};

// Index in the log of the first line that starts with `prefix`, or -1.
int LineOf(const eng::LogCapture& log, const std::string& prefix) {
    auto& lines = log.Lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}
}  // namespace

using StartupSequence = StartupFixture;

TEST_F(StartupSequence, ManagersStartInTheFixedOrderAndAQuickStartJumpsTheBarTo06) {
    MarkNotFirstLaunch();
    Boot();
    Frames(1);  // the initialiser starts and waits one frame
    EXPECT_EQ(LineOf(log, "StorageManager: "), -1);
    Frames(1);  // every step is quick: no yield between the managers
    int previous = -1;
    for (const char* label : kStepLabels) {
        int at = LineOf(log, label);
        EXPECT_GT(at, previous) << label;
        previous = at;
    }
    EXPECT_TRUE(log.Contains("Initialize Game completed: "));
    EXPECT_FLOAT_EQ(Initializer()->LoadingBar(), 0.6f);
    EXPECT_FLOAT_EQ(ui->GetFill("Canvas/LoadingBar/Fill"), 0.6f);
    EXPECT_TRUE(GameInitializer::isInit);
    EXPECT_TRUE(GameAnalyser::Instance()->isInit);
    EXPECT_TRUE(ThemesManager::Instance()->IsInitialized());
}

// One name wherever a player reads it: the window, the splash and the daily reminder.
TEST_F(StartupSequence, TheGameHasOneName) {
    MarkNotFirstLaunch();
    Boot();
    Frames(2);
    EXPECT_EQ(app->platform().title(), GameConfig::GAME_NAME);
    EXPECT_EQ(ui->GetText("Canvas/Splash/Title"), GameConfig::GAME_NAME);
    auto pending = eng::LocalNotifications::Pending();
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending[0].title, GameConfig::GAME_NAME);
}

TEST_F(StartupSequence, ASlowStepGrowsTheBarByElapsedOverTheStartTime) {
    struct Case {
        const char* name;
        double beforeBoot;
        double storageSeconds, gameManagerSeconds;  // real time the two steps take
        const char* yieldsAfter;                    // the step after which the start yields a frame
        float expected;                             // -1: computed from the start time
    } cases[] = {
        // 3 s > min(3.8, 2 x ~1.03): a yield after the storage step.
        {"one slow step", 1.0, 3.0, 0, "StorageManager: ", -1},
        // 1.5 s stays under the limit; the next 1.5 s adds up to 3 s and passes it.
        {"time adds up", 1.0, 1.5, 1.5, "GameManager: ", -1},
        // The start reached its first step after 1/30 s: the guarded unit keeps the bar finite.
        {"near-zero start time", 0, 3.0, 0, "StorageManager: ", 1.0f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::ScopedDataFolder caseFolder;
        ResetProcess();
        log.Clear();
        MarkNotFirstLaunch();
        Boot(c.beforeBoot, /*debug=*/true);
        // A step "takes" time when the clock moves while it runs: advance it as the step logs.
        eng::ManualClock* manual = &clock();
        eng::Log::SetSink([&, manual](eng::LogLevel, const std::string& line) {
            if (line.rfind("StorageManager: ", 0) == 0) manual->Advance(c.storageSeconds);
            if (line.rfind("GameManager: ", 0) == 0) manual->Advance(c.gameManagerSeconds);
        });
        Frames(2);
        float startTime = static_cast<float>(c.beforeBoot) + 2.0f / 60.0f;
        float expected = c.expected >= 0 ? c.expected
                                         : 0.15f + static_cast<float>(c.storageSeconds + c.gameManagerSeconds) / startTime * 0.15f;
        EXPECT_NEAR(Initializer()->LoadingBar(), expected, 1e-4);
        int yieldAt = LineOf(log, c.yieldsAfter);
        EXPECT_GE(yieldAt, 0);
        for (const char* label : kStepLabels)
            if (LineOf(log, label) > yieldAt) ADD_FAILURE() << label << " ran in the same frame";
        Frames(1);
        EXPECT_GE(LineOf(log, "ThemesManager"), 0);
        Frames(1);
        EXPECT_FLOAT_EQ(Initializer()->LoadingBar(), 0.6f);
        eng::Log::SetSink({});
        Shutdown();
    }
}

TEST_F(StartupSequence, ALaterLaunchLoadsTheHomeSceneWithTheBarFollowingTheLoad) {
    MarkNotFirstLaunch();
    eng::Prefs::SetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS, 1);
    Boot();
    std::vector<float> bars;
    while (ActiveScene() == 0 && clock().Seconds() < 2) {
        Frames();
        if (auto* init = Initializer()) bars.push_back(init->LoadingBar());
    }
    EXPECT_EQ(ActiveScene(), 1);
    EXPECT_EQ(eng::RegionCheck::RequestCount(), 0);  // consent already stored
    // The bar follows the background load: 0.6 + 0.38 x progress (0, 0.3, 0.6) before activation.
    std::vector<float> loadSteps;
    for (float b : bars)
        if (b > 0.6f && (loadSteps.empty() || loadSteps.back() != b)) loadSteps.push_back(b);
    ASSERT_EQ(loadSteps.size(), 2u);
    EXPECT_NEAR(loadSteps[0], 0.6f + 0.38f * 0.3f, 1e-5);
    EXPECT_NEAR(loadSteps[1], 0.6f + 0.38f * 0.6f, 1e-5);
    EXPECT_TRUE(SoundManager::Instance()->MusicInstance().IsValid());  // the menu music started
    EXPECT_TRUE(AdsController::Instance()->IsInitialized());
    EXPECT_TRUE(log.Contains("Switch Scene: "));
}

TEST_F(StartupSequence, ReturningToTheStartUpSceneSkipsTheManagersButGoesHomeAgain) {
    MarkNotFirstLaunch();
    eng::Prefs::SetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS, 1);
    Boot();
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == 1; }, 2));
    log.Clear();
    eng::SceneManager::LoadScene(0);
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == 1; }, 2));
    EXPECT_FALSE(log.Contains("StorageManager: "));
    EXPECT_TRUE(log.Contains("Initialize Game completed: "));
    EXPECT_TRUE(log.Contains("AdsController "));
}

TEST_F(StartupSequence, FirstLaunchWaitsForRemoteConfigurationOnlyWhileItIsNotLoaded) {
    struct Case {
        bool configLoaded;
    } cases[] = {{true}, {false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.configLoaded ? "loaded" : "not loaded");
        eng::ScopedDataFolder caseFolder;
        ResetProcess();
        log.Clear();
        eng::Prefs::SetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS, 1);
        eng::RemoteConfig::SimulateNoAnswer(!c.configLoaded);
        Boot();
        ASSERT_TRUE(StepUntil([&] { return GameInitializer::isInit; }, 1));
        FirebaseController::IsLoadConfigCompleted = c.configLoaded;
        EnsureFirstSongInCatalogue();
        ASSERT_TRUE(StepUntil([&] { return log.Contains("AdsController "); }, 1));
        // Set only once the first game is really played (at its first tap).
        EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_JOIN_GAME), 0);
        if (!c.configLoaded) {
            ASSERT_NE(Initializer(), nullptr);
            EXPECT_FLOAT_EQ(Initializer()->LoadingBar(), 0.8f);
        }
        double started = clock().Seconds();
        ASSERT_TRUE(StepUntil([&] { return ActiveScene() != 0; }, 5));
        double waited = clock().Seconds() - started;
        if (c.configLoaded) {
            EXPECT_EQ(waited, 0.0);  // the first song is asked for in the frame the ads started
            EXPECT_FALSE(log.Contains("[RemoteConfig] Time out"));
        } else {
            // 30 waits of 0.1 s, each ending on the first frame at or past its time.
            EXPECT_GE(waited, 3.0 - 1e-6);
            EXPECT_LT(waited, 3.0 + 30 / 60.0);
            EXPECT_EQ(log.Count("[RemoteConfig] Time out for wait first time play game!"), 1);
        }
        EXPECT_NE(ActiveScene(), 1) << "the first song opens, not the home scene";
        Shutdown();
    }
}

TEST_F(StartupSequence, AFirstSongMissingFromTheCatalogueFallsBackToTheHomeScene) {
    eng::Prefs::SetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS, 1);
    GameConfig::FIRST_SONG_ID_PLAY = 987654;
    Boot();
    ASSERT_TRUE(StepUntil([&] { return GameInitializer::isInit; }, 1));
    FirebaseController::IsLoadConfigCompleted = true;
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() != 0; }, 2));
    EXPECT_EQ(ActiveScene(), 1);
    // No game was played: a later launch, perhaps with another first song, tries again.
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_JOIN_GAME), 0);
}

TEST_F(StartupSequence, LoggingIsSwitchedOffUnlessDebug) {
    for (bool debug : {false, true}) {
        eng::ScopedDataFolder caseFolder;
        ResetProcess();
        MarkNotFirstLaunch();
        Boot(0, debug);
        Frames(2);
        EXPECT_EQ(eng::Log::Enabled(), debug);
        Shutdown();
    }
}
