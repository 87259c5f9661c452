// Remote configuration as a run meets it: the content server's file (no server) or the shared
// server's values loaded by the operator's command, read over the record's defaults: a value
// given wins, a key left out or of the wrong type keeps its default, the listen mode is taken
// once per install, the first song follows "first_song_index", and the segment property waits
// for the cloud for ten tests a second apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../core/FlowTestSupport.h"
#include "../server/ServerApi.h"
#include "../support/ServerFixture.h"
#include "core/GameConfig.h"
#include "platform/engine/Dispatcher.h"
#include "platform/host/Network.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/sdk/RemoteSettings.h"
#include "platform/storage/SaveStore.h"
#include "services/FirebaseController.h"
#include "services/GameAnalyser.h"

namespace {

using namespace Velmoor::Tambrel;

struct RemoteConfigRun : flow_test::FlowFixture {
    eng::ScopedDataFolder content;
    std::string savedContentUrl = GameManager::DEFAULT_URL_DOWNLOAD_FILE;
    int savedFirstSong = GameConfig::FIRST_SONG_ID_PLAY;
    bool savedSafe = FirebaseController::SafeUseFirebase;

    void SetUp() override {
        FlowFixture::SetUp();
        GameManager::SetContentUrl(content.Path().string());
        GameManager::RemoteConfigData() = RemoteConfigDataModel{};
        FirebaseController::IsLoadConfigCompleted = false;
        GameConfig::FIRST_SONG_ID_PLAY = 300009;
    }
    void TearDown() override {
        eng::OnlineServices::SetServerUrl("");
        GameManager::DEFAULT_URL_DOWNLOAD_FILE = savedContentUrl;
        GameConfig::FIRST_SONG_ID_PLAY = savedFirstSong;
        FirebaseController::SafeUseFirebase = savedSafe;
        FirebaseController::IsLoadConfigCompleted = false;
        GameManager::RemoteConfigData() = RemoteConfigDataModel{};
        FlowFixture::TearDown();
    }
    void WriteContentFile(const std::string& text) { std::ofstream(content.Path() / "RemoteConfig.json") << text; }
    bool Wait(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames();
        }
        return done();
    }
    // One run of the game: a fresh cloud wrapper starts and applies what it fetched.
    void Run() {
        if (FirebaseController::HasInstance()) eng::GameObject::Destroy(FirebaseController::Instance()->gameObject());
        Frames();
        FirebaseController::IsLoadConfigCompleted = false;
        FirebaseController::Instance()->Initialize();
        ASSERT_TRUE(Wait([] { return FirebaseController::IsLoadConfigCompleted; })) << "the values were never applied";
    }
    int ListenEvents(const std::string& value) {
        int n = 0;
        for (const auto& e : GameAnalyser::Instance()->LoggedEvents()) n += e.name == "cfg_listen_mode" && e.parameterValue == value;
        return n;
    }
    static RemoteConfigDataModel& Record() { return GameManager::RemoteConfigData(); }
};

TEST_F(RemoteConfigRun, OfflineAtStartTheCloudStaysOffForTheRunUnlessItNeedsNoNetwork) {
    struct Online {
        ~Online() { eng::Network::SetReachableOverride(std::nullopt); }
    } restore;
    eng::Network::SetReachableOverride(false);
    struct Case {
        const char* label;
        std::string serverUrl;
        bool starts;
    };
    for (const Case& c : {Case{"a server elsewhere", "http://192.0.2.1:9", false},
                          Case{"a server by name elsewhere", "https://user@games.example:443/x", false},
                          Case{"a server on this machine", "http://127.0.0.1:9", true},
                          Case{"a server on this machine by name", "http://LOCALHOST:9", true},
                          Case{"a server on this machine over IPv6", "http://[::1]:9", true},
                          Case{"the embedded cloud", "", true}}) {
        SCOPED_TRACE(c.label);
        eng::OnlineServices::SetServerUrl(c.serverUrl);
        if (FirebaseController::HasInstance()) eng::GameObject::Destroy(FirebaseController::Instance()->gameObject());
        Frames();
        FirebaseController::SafeUseFirebase = false;
        FirebaseController::IsLoadConfigCompleted = false;
        int failed = 0, succeeded = 0;
        FirebaseController::Instance()->Init([&] { ++succeeded; }, [&] { ++failed; });
        Frames(5);
        EXPECT_EQ(FirebaseController::Instance()->IsInitialized(), c.starts);
        EXPECT_EQ(FirebaseController::SafeUseFirebase, c.starts);
        EXPECT_EQ(succeeded, c.starts ? 1 : 0);
        EXPECT_EQ(failed, c.starts ? 0 : 1);
        if (c.starts) continue;
        // Nothing tries again in that run, and nothing waits on a kept sign-in that cannot come.
        FirebaseController::Instance()->Init(nullptr, [&] { ++failed; });
        Frames(5);
        EXPECT_FALSE(FirebaseController::Instance()->IsInitialized());
        EXPECT_EQ(failed, 2);
        EXPECT_FALSE(FirebaseController::Instance()->KeptSignInPending());
        EXPECT_FALSE(FirebaseController::IsLoadConfigCompleted);
    }
}

TEST_F(RemoteConfigRun, GivenValuesWinMissingAndWrongTypesKeepTheirDefaults) {
    // A list or an object is a wrong type too: that key reads its default, the others still apply.
    WriteContentFile(R"({
        "interstitial_show_time": 45.5, "rewarded_ads_show_time": 20, "banner_position": 1,
        "cfg_ab_testing": "B", "first_time_show_continue": false, "cfg_list_song": 2,
        "rate_max_count_show": "5", "rewarded_wait_load": 0, "interstitial_max_time_play": 1099511627776,
        "rewarded_time_wait_load": "soon", "rate_min_star": [5], "unknown_key": {"a": 1}
    })");
    Run();
    EXPECT_TRUE(log.Contains("the value of 'rate_min_star' is not a bool, a number or a text"));
    const RemoteConfigDataModel defaults;
    // Given: they win over the record's values.
    EXPECT_FLOAT_EQ(Record().TimeShowInterstitial, 45.5f);
    EXPECT_FLOAT_EQ(Record().TimeShowRewardedVideo, 20.0f) << "a whole number reads as a real";
    EXPECT_EQ(Record().BannerPosition, 1);
    EXPECT_EQ(Record().ABSegment, "B");
    EXPECT_FALSE(Record().FirstTimeShowContinue);
    EXPECT_EQ(Record().CfgListSong, 2);
    EXPECT_EQ(GameConfig::CFG_LIST_SONG, 2) << "the game manager applied the record";
    // Wrong type, or an integer past 32 bits: the default.
    EXPECT_EQ(Record().RateMaxCountShow, defaults.RateMaxCountShow);
    EXPECT_EQ(Record().RewardedWaitLoad, defaults.RewardedWaitLoad);
    EXPECT_EQ(Record().InterstitialMaxTimePlay, defaults.InterstitialMaxTimePlay);
    EXPECT_FLOAT_EQ(Record().RewardedTimeWaitLoad, defaults.RewardedTimeWaitLoad);
    EXPECT_EQ(Record().RateMinStar, defaults.RateMinStar);
    // Missing: the default.
    EXPECT_FLOAT_EQ(Record().TimeShowFirstInterstitial, defaults.TimeShowFirstInterstitial);
    // Saved for the next start.
    auto saved = eng::SaveStore::Load(GameManager::REMOTE_CONFIG_PATH, GameManager::es2Setting());
    ASSERT_TRUE(saved.ok());
    EXPECT_NE(saved.text.find("45.5"), std::string::npos);
}

// The engine's own remote settings (the new-game link and the default in-game skin) come from the
// same file: a key left out or of another type keeps its reader's default, a link is offered only
// as a web page.
TEST_F(RemoteConfigRun, TheEngineSettingsComeFromTheSameValues) {
    struct Case {
        const char* label;
        const char* file;
        int themes;       // GameConfig::DEFAULT_THEMES_IN_GAME afterwards
        const char* url;  // the new-game link offered
    };
    const int savedThemes = GameConfig::DEFAULT_THEMES_IN_GAME;
    std::vector<bool> fromServer;
    const int listener = eng::RemoteSettings::AddCompleted([&fromServer](bool server, bool changed, int response) {
        fromServer.push_back(server);
        GameManager::Instance()->HandleRemoteUpdate(server, changed, response);
    });
    for (const Case& c :
         {Case{"given", R"({"update_new_game": true, "link_new_game": "https://example.org/new", "cfg_default_themes_ingame": 4})", 4,
               "https://example.org/new"},
          Case{"left out", R"({"banner_position": 1})", 2, ""},
          Case{"wrong types", R"({"update_new_game": "yes", "link_new_game": 5, "cfg_default_themes_ingame": 4.5})", 2, ""},
          Case{"a link to no web page", R"({"update_new_game": true, "link_new_game": "ftp://example.org/new"})", 2, ""},
          Case{"the link without the flag", R"({"link_new_game": "https://example.org/new"})", 2, ""},
          Case{"past 32 bits", R"({"cfg_default_themes_ingame": 1099511627776})", 2, ""},
          Case{"a skin the themes code must fall back from", R"({"cfg_default_themes_ingame": 99})", 99, ""}}) {
        SCOPED_TRACE(c.label);
        GameConfig::DEFAULT_THEMES_IN_GAME = 2;
        GameManager::Instance()->URL_NEW_GAME.clear();
        fromServer.clear();
        WriteContentFile(c.file);
        Run();
        eng::Dispatcher::Drain();
        EXPECT_EQ(fromServer, std::vector<bool>{true});
        EXPECT_EQ(GameConfig::DEFAULT_THEMES_IN_GAME, c.themes);
        EXPECT_EQ(GameManager::Instance()->URL_NEW_GAME, c.url);
    }
    std::filesystem::remove(content.Path() / "RemoteConfig.json");
    fromServer.clear();
    Run();
    eng::Dispatcher::Drain();
    EXPECT_EQ(fromServer, std::vector<bool>{false}) << "a failed fetch still completes";
    eng::RemoteSettings::RemoveCompleted(listener);
    GameConfig::DEFAULT_THEMES_IN_GAME = savedThemes;
}

TEST_F(RemoteConfigRun, AFailedFetchKeepsEveryDefaultAndStillCompletes) {
    Record().RateMinStar = 4;  // as loaded at start from the saved copy
    Run();                     // no file on the content server
    EXPECT_TRUE(FirebaseController::IsLoadConfigCompleted);
    EXPECT_EQ(Record().RateMinStar, 4);
    EXPECT_EQ(Record().BannerPosition, RemoteConfigDataModel{}.BannerPosition);
    EXPECT_TRUE(log.Contains("Fetch failed."));
    EXPECT_TRUE(eng::SaveStore::HasKey(GameManager::REMOTE_CONFIG_PATH, GameManager::es2Setting()));
}

TEST_F(RemoteConfigRun, TheFirstSongFollowsTheRemoteIndex) {
    struct Case {
        const char* value;
        int song;
    } cases[] = {{"0", 300009}, {"1", 300003}, {"2", 300028}, {"3", 300009}, {"\"1\"", 300009}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        GameConfig::FIRST_SONG_ID_PLAY = 300009;
        WriteContentFile(std::string(R"({"first_song_index": )") + c.value + "}");
        Run();
        EXPECT_EQ(GameConfig::FIRST_SONG_ID_PLAY, c.song);
    }
}

TEST_F(RemoteConfigRun, TheListenModeIsTakenOncePerInstallAndNeverOverAPlayersChoice) {
    WriteContentFile(R"({"cfg_listen_mode": 0})");
    Run();
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::LISTEN_MODE, 2), 0);
    EXPECT_EQ(GameManager::ListenMode, ListenMode::Normal);
    EXPECT_EQ(ListenEvents("manual"), 1);

    // A later run with another remote value changes nothing.
    WriteContentFile(R"({"cfg_listen_mode": 1})");
    Run();
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::LISTEN_MODE, 2), 0);
    EXPECT_EQ(GameManager::ListenMode, ListenMode::Normal);
    EXPECT_EQ(ListenEvents("auto"), 0);

    // A player who chose in the settings is never overridden, even on a first fetch.
    eng::Prefs::DeleteKey(PlayerPrefDefine::LISTEN_MODE);
    eng::Prefs::SetInt(PlayerPrefDefine::LISTEN_MODE, 1);
    GameManager::ListenMode = ListenMode::Auto;
    WriteContentFile(R"({"cfg_listen_mode": 0})");
    Run();
    EXPECT_EQ(GameManager::ListenMode, ListenMode::Auto);
}

TEST_F(RemoteConfigRun, AListenModeThatIsNoModeReadsTheDefault) {
    // 2 is what the preference holds until someone chooses: stored, it would be taken again next run.
    for (const char* value : {"2", "7", "-1"}) {
        SCOPED_TRACE(value);
        eng::Prefs::DeleteKey(PlayerPrefDefine::LISTEN_MODE);
        GameManager::ListenMode = ListenMode::Normal;
        WriteContentFile(std::string(R"({"cfg_listen_mode": )") + value + "}");
        Run();
        EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::LISTEN_MODE, 2), 1);
        EXPECT_EQ(GameManager::ListenMode, ListenMode::Auto);
    }
    EXPECT_EQ(ListenEvents("auto"), 3);
}

TEST_F(RemoteConfigRun, TheSegmentWaitsForTheCloudTenTestsASecondApart) {
    struct Case {
        const char* name;
        std::string segment;
        double usableAfter;  // seconds; < 0: never
        const char* property;
        double setAt;
    } cases[] = {
        {"usable at once, empty segment", "", 0, "unknow", 0},
        {"usable after 4.5 s", "A", 4.5, "A", 5},
        {"never usable", "A", -1, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        if (GameAnalyser::HasInstance()) eng::GameObject::Destroy(GameAnalyser::Instance()->gameObject());
        Frames();
        FirebaseController::SafeUseFirebase = c.usableAfter == 0;
        const double start = clock().Seconds();
        FirebaseController::Instance()->SetABSegment(c.segment);
        double setAt = -1;
        for (int frame = 0; frame < 60 * 12; ++frame) {
            if (c.usableAfter > 0 && clock().Seconds() - start >= c.usableAfter) FirebaseController::SafeUseFirebase = true;
            if (setAt < 0 && GameAnalyser::Instance()->UserProperties().count(FirebaseController::AB_SEGMENT))
                setAt = clock().Seconds() - start;
            Frames();
        }
        if (c.property) {
            EXPECT_EQ(GameAnalyser::Instance()->UserProperties().at(FirebaseController::AB_SEGMENT), c.property);
            // Each 1 s wait ends on the first frame at or past its time.
            EXPECT_GE(setAt, c.setAt - 1e-6);
            EXPECT_LT(setAt, c.setAt + 7.0 / 60);
            EXPECT_EQ(log.Count("[Firebase] Time out to set ABSegment for user properties"), 0);
        } else {
            EXPECT_EQ(GameAnalyser::Instance()->UserProperties().count(FirebaseController::AB_SEGMENT), 0u);
            EXPECT_EQ(log.Count("[Firebase] Time out to set ABSegment for user properties"), 1);
        }
    }
}

// The shared server: the operator loads a JSON file with the server's command; the game reads it.
struct RemoteConfigServer : RemoteConfigRun {
    tambrel_test::ServerStack stack{1};

    int Load(const std::string& text) {
        const std::string file = stack.Dir() + "/values.json";
        std::ofstream(file) << text;
        const std::string command = std::string(TAMBREL_SERVER_BINARY) + " load-remote-config " + file +
                                    " --redis unix:" + stack.RedisSocket() + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(RemoteConfigServer, TheOperatorsValuesWinOverTheDefaultsAndABadFileChangesNothing) {
    WriteContentFile(R"({"banner_position": 0})");  // not read while there is a server
    ASSERT_EQ(Load(R"({"banner_position": 1, "rate_min_star": 5, "rate_max_count_show": "x"})"), 0);
    EXPECT_NE(Load(R"({"banner_position": {"nested": 1}})"), 0);
    EXPECT_NE(Load("not json"), 0);
    tambrel_test::Api api(stack.Url(0));
    auto values = api.Get("/v1/remote-config");
    ASSERT_EQ(values.status, 200) << values.raw;
    EXPECT_EQ(values.body, nlohmann::json::parse(R"({"banner_position": 1, "rate_min_star": 5, "rate_max_count_show": "x"})"));

    eng::OnlineServices::SetServerUrl(stack.Url(0));
    Run();
    EXPECT_EQ(Record().BannerPosition, 1);
    EXPECT_EQ(Record().RateMinStar, 5);
    EXPECT_EQ(Record().RateMaxCountShow, RemoteConfigDataModel{}.RateMaxCountShow);
    EXPECT_EQ(Record().AdsContinueStyle, RemoteConfigDataModel{}.AdsContinueStyle);

    // A new load replaces every value: what it leaves out reads its default again.
    ASSERT_EQ(Load(R"({"rate_min_star": 2})"), 0);
    Record() = RemoteConfigDataModel{};
    Run();
    EXPECT_EQ(Record().BannerPosition, RemoteConfigDataModel{}.BannerPosition);
    EXPECT_EQ(Record().RateMinStar, 2);
}

TEST_F(RemoteConfigServer, TheEngineSettingsComeFromTheServersValues) {
    const int savedThemes = GameConfig::DEFAULT_THEMES_IN_GAME;
    WriteContentFile(R"({"cfg_default_themes_ingame": 1})");  // not read while there is a server
    ASSERT_EQ(Load(R"({"update_new_game": true, "link_new_game": "http://example.org/next", "cfg_default_themes_ingame": 3})"),
              0);
    const int listener = eng::RemoteSettings::AddCompleted(
        [](bool server, bool changed, int response) { GameManager::Instance()->HandleRemoteUpdate(server, changed, response); });
    eng::OnlineServices::SetServerUrl(stack.Url(0));
    Run();
    eng::Dispatcher::Drain();
    EXPECT_EQ(GameConfig::DEFAULT_THEMES_IN_GAME, 3);
    EXPECT_EQ(GameManager::Instance()->URL_NEW_GAME, "http://example.org/next");
    EXPECT_TRUE(eng::RemoteSettings::GetBool("update_new_game"));
    eng::RemoteSettings::RemoveCompleted(listener);
    GameConfig::DEFAULT_THEMES_IN_GAME = savedThemes;
    GameManager::Instance()->URL_NEW_GAME.clear();
}

}  // namespace
