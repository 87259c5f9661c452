/*
 * Drives GameManager's start against a loopback HTTP server and a temporary data folder, and
 * checks which copy of each configuration ends up in force: built in, saved or downloaded. The
 * version file is fetched first, and its numbers decide whether the game configuration and the
 * song list are fetched too. A downloaded game configuration takes effect at once, while a
 * downloaded song list is saved and merged only after scene 3 loads. The fixture sets the static
 * URLs before the manager starts, and a simulated relaunch destroys the manager but keeps the
 * folder.
 */
#include "tambrel/BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../platform/engine/EngineTestSupport.h"
#include "LoopbackServer.h"
#include "core/AmazonStorageController.h"
#include "core/GameConfigJson.h"
#include "core/GameManager.h"
#include "core/StorageManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/Resources.h"
#include "platform/storage/SaveStore.h"
#include "songs/SongJson.h"

using namespace Velmoor::Tambrel;
using tambrel_test::Answer;
using tambrel_test::LoopbackServer;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The built-in copies have version 1, so a 2 makes both files newer. The two numbers count
// separately: a reply with GameConfig 1 and SongMusicVersion 2 leads to a request for the song
// list alone.
const std::string kNewerVersion = R"({"Version":2,"GameConfig":2,"SongMusicVersion":2})";
const std::string kNewerConfig = R"({"Version":2,"MaxLife":20,"SecondsPerLife":300,"URLStorage":""})";
// Id 400002 is not among the built-in songs, so finding it in the store shows that this list was
// merged. Its Price of 600 with PriceType Coin must come out as CoinToUnlock 600.
const std::string kNewerList = R"({"MinVersionSupported":3,"Version":2,"ListSongMusic":[
  {"SongName":"New Music","Id":400002,"Enable":true,"Type":2,"TilePerSecond":[120,180,240],"Price":600,
   "PriceType":"Coin","HomeIndex":1,"IsNormalSong":false},
  {"SongName":"First Again","Id":100001,"Enable":true,"Type":1,"LevelRequired":1,"TilePerSecond":[60,60,60],
   "IsNormalSong":true}]})";

// Subfolders are searched too. An empty result is how the tests tell that no temporary file of a
// save was left behind.
std::vector<std::string> TempFiles(const fs::path& folder) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename().string().ends_with(".tmp")) out.push_back(e.path().string());
    return out;
}

class ConfigDownload : public ::testing::Test, public EngineFixtureBase {
protected:
    void SetUp() override {
        // The expected built-in values, such as MaxLife 15, come from these fixtures and not from
        // the shipped content, so a change of content does not disturb them.
        eng::Resources::SetRoots({fs::path(TAMBREL_FIXTURES_DIR) / "config" / "resources"});
        eng::Prefs::Reload();
        // The scenes are empty and exist only so that they can be loaded: 0 is where each test
        // begins, and loading 3 sets off the merge of a downloaded song list.
        for (int i : {0, 1, 3}) eng::SceneManager::RegisterScene(i, "Scene" + std::to_string(i), [](eng::Scene&) {});
        eng::SceneManager::LoadScene(0);
        engine.StepFrames(1);
        // The lambda reads the member when it is called, so a test can still change the region
        // after SetUp.
        GameManager::regionSource = [this] { return region; };
        // These URLs are static and outlive the test, so their old values are taken before
        // SetContentUrl is called and put back in TearDown.
        savedUrl_ = GameManager::DEFAULT_URL_DOWNLOAD_FILE;
        savedStorageUrl_ = AmazonStorageController::URL_AMAZON;
        ASSERT_TRUE(server.running());
        GameManager::SetContentUrl(server.Url("/"));
    }
    void TearDown() override {
        // Its client's open connections would keep the server waiting at its stop.
        if (GameManager::HasInstance()) eng::GameObject::DestroyImmediate(GameManager::Instance()->gameObject());
        server.Stop();
        // The lambda holds the address of this fixture, so it must not stay behind once the
        // fixture is destroyed.
        GameManager::regionSource = {};
        GameManager::DEFAULT_URL_DOWNLOAD_FILE = savedUrl_;
        AmazonStorageController::URL_AMAZON = savedStorageUrl_;
        // Back to -1, which means that the song list has no number yet, so a number set in this
        // test does not carry over to the next one.
        GameConfig::CFG_LIST_SONG = -1;
        eng::Resources::SetRoots(eng::Resources::DefaultRoots());
    }

    GameManager* Start(std::chrono::milliseconds timeout = 2s) {
        GameManager* gm = GameManager::Instance();
        // Set before Initialize so that the limit also covers the first request. The tests with
        // slow replies pass a shorter one.
        gm->Http().SetTimeout(timeout);
        gm->Initialize();
        return gm;
    }
    // Starts and waits until every configuration reply has been handled.
    GameManager* StartAndSettle() {
        GameManager* gm = Start();
        // A fatal ASSERT_TRUE cannot be used here, because it returns without a value and this
        // function must return the manager. After a failed wait the test therefore goes on.
        EXPECT_TRUE(tambrel_test::PumpUntil(engine, [gm] { return !gm->HasPendingDownloads(); }));
        return gm;
    }
    void ServeNewer() {
        server.Set("/GameConfigVersionNew.json", kNewerVersion);
        server.Set("/GameConfig.json", kNewerConfig);
        server.Set("/ListSongMusicConfig.json", kNewerList);
    }
    // The next start of the app: a fresh engine and manager over the same data folder.
    void Restart() {
        // The manager has to be gone before the next Start, which would otherwise get the same
        // instance back from Instance(). Reloading the preferences makes the next start depend on
        // what was stored.
        eng::GameObject::DestroyImmediate(GameManager::Instance()->gameObject());
        eng::Prefs::Reload();
    }
    // Checks both sides of a download that came to nothing: the values in use are the built-in
    // ones, and neither file reached the save store. It fits only where no configuration or list
    // was saved before, since both keys must be absent.
    void ExpectBuiltInsInForce(GameManager* gm) {
        EXPECT_EQ(GameManager::GameConfig().Version, 1);
        EXPECT_EQ(GameManager::GameConfig().MaxLife, 15);
        EXPECT_EQ(gm->CurrentSongMusicConfig().Version, 1);
        EXPECT_EQ(gm->StoreData().GetSongInformationByStoreID(400002), nullptr);
        EXPECT_FALSE(eng::SaveStore::HasKey(GameManager::GAME_CONFIG_KEY));
        EXPECT_FALSE(eng::SaveStore::HasKey(GameManager::SONG_MUSIC_KEY));
        EXPECT_TRUE(TempFiles(data.Path()).empty());
    }

    eng::ScopedDataFolder data;
    LoopbackServer server;
    std::string region = "US";
    std::string savedUrl_, savedStorageUrl_;
};

}  // namespace

TEST_F(ConfigDownload, NoSavedFilesAndNoServerUseTheBuiltInCopies) {
    // Nothing answers at this URL, so the version request fails and the start has to settle
    // without any reply.
    GameManager::SetContentUrl(tambrel_test::ClosedUrl());
    GameManager* gm = StartAndSettle();
    EXPECT_TRUE(gm->IsLoadGameConfig);
    EXPECT_EQ(GameManager::ConfigVersion().GameConfig, 1);
    EXPECT_EQ(GameManager::RemoteConfigData().CfgListSong, 0);
    EXPECT_EQ(GameConfig::CFG_LIST_SONG, 0);
    ExpectBuiltInsInForce(gm);
    // The built-in list (Version 1) wins over the empty one (also 1) and is merged.
    auto merged = gm->StoreData().GetSongInformationByStoreID(400001);
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->IsMusic);
    // Entry 3 is the third configured speed plus one third, here 4 + 1/3 tiles per second, so the
    // three speeds of the row have already been expanded into the longer table.
    EXPECT_EQ(merged->TilePerSecond[3], 4.3333335f);
    EXPECT_EQ(gm->StoreData().listSongMusicConfig.size(), 1u);
    EXPECT_EQ(gm->GetConfigUserByLevel(2).ExpNeedtoNextLevel, 200);
}

TEST_F(ConfigDownload, NewerVersionIsDownloadedSavedAndUsed) {
    ServeNewer();
    GameManager* gm = StartAndSettle();
    EXPECT_EQ(server.Count("/GameConfigVersionNew.json"), 1);
    // The game configuration is in force at once and saved.
    EXPECT_EQ(GameManager::GameConfig().Version, 2);
    EXPECT_EQ(GameManager::GameConfig().MaxLife, 20);
    // The whole text is compared: what is saved is the reply as it was received, not the parsed
    // configuration written out again.
    EXPECT_EQ(eng::SaveStore::Load(GameManager::GAME_CONFIG_KEY, GameManager::es2Setting()).text, kNewerConfig);
    EXPECT_EQ(eng::SaveStore::Load(GameManager::SONG_MUSIC_KEY, GameManager::es2Setting()).text, kNewerList);
    EXPECT_TRUE(eng::SaveStore::HasKey(GameManager::GAME_CONFIG_VERSION_KEY));

    // The song list waits for the result scene.
    EXPECT_EQ(gm->StoreData().GetSongInformationByStoreID(400002), nullptr);
    gm->StoreData().GetListSongMusic();  // a cache that must be rebuilt
    eng::SceneManager::LoadScene(3);
    // Loading the scene does not by itself mean that the merge is done, so frames are run until
    // the new version shows.
    ASSERT_TRUE(tambrel_test::PumpUntil(engine, [gm] { return gm->CurrentSongMusicConfig().Version == 2; }));
    auto song = gm->StoreData().GetSongInformationByStoreID(400002);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->CoinToUnlock, 600);
    EXPECT_EQ(gm->StoreData().listSongMusic.size(), 2u);  // rebuilt with the new song
    EXPECT_EQ(gm->StoreData().GetSongInformationByStoreID(100001)->Name, "First Again");

    // Next start with the server gone: the saved copies are in force.
    Restart();
    server.Stop();
    gm = StartAndSettle();
    EXPECT_EQ(GameManager::GameConfig().MaxLife, 20);
    // The saved list is in force right after the start, without another load of scene 3, unlike a
    // list that has just been downloaded.
    EXPECT_EQ(gm->CurrentSongMusicConfig().Version, 2);
    EXPECT_TRUE(gm->StoreData().GetSongInformationByStoreID(400002));
}

TEST_F(ConfigDownload, EqualVersionDownloadsNothing) {
    server.Set("/GameConfigVersionNew.json", R"({"Version":1,"GameConfig":1,"SongMusicVersion":1})");
    server.Set("/GameConfig.json", kNewerConfig);
    server.Set("/ListSongMusicConfig.json", kNewerList);
    GameManager* gm = StartAndSettle();
    // Some extra frames give a request that starts late the chance to show up in the server's log.
    engine.StepFrames(5);
    // The full request log is compared. The server offers a newer configuration and a newer list,
    // so fetching either of them would fail here.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/GameConfigVersionNew.json"});
    EXPECT_FALSE(eng::SaveStore::HasKey(GameManager::GAME_CONFIG_VERSION_KEY));
    ExpectBuiltInsInForce(gm);
}

TEST_F(ConfigDownload, UnreadableSavedCopyFallsBackToTheBuiltInOne) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* logLine;
    };
    // Writes plain bytes past the save store. This works because the store keeps each key in a
    // file of that name directly in the data folder.
    auto writeRaw = [this](const std::string& key, const std::string& bytes) {
        std::ofstream(data.Path() / key, std::ios::binary) << bytes;
    };
    // The log line tells at which step a file was refused. Raw bytes cannot be read as a save file
    // and give "File corrupted", while text saved with es2Setting reads back well and then fails
    // as JSON, giving "Cant parse file". A string where MaxLife needs a number counts as a parse
    // failure too. The music list has one message of its own.
    const std::vector<Case> cases = {
        {"garbage bytes", [&] { writeRaw(GameManager::GAME_CONFIG_KEY, "\x01\x02 not a save file"); },
         "File corrupted: GameConfig.json"},
        {"encrypted but not JSON",
         [&] { eng::SaveStore::Save(GameManager::GAME_CONFIG_KEY, "{\"Version\": 7,", GameManager::es2Setting()); },
         "Cant parse file: GameConfig.json"},
        {"wrong kind of value",
         [&] { eng::SaveStore::Save(GameManager::GAME_CONFIG_KEY, R"({"MaxLife":"many"})", GameManager::es2Setting()); },
         "Cant parse file: GameConfig.json"},
        {"version file spoilt", [&] { writeRaw(GameManager::GAME_CONFIG_VERSION_KEY, "junk"); },
         "File corrupted: GameConfigVersionNew.json"},
        {"music list spoilt", [&] { writeRaw(GameManager::SONG_MUSIC_KEY, "junk"); },
         "cant load data: ListSongMusicConfig.json"},
    };
    GameManager::SetContentUrl(tambrel_test::ClosedUrl());
    for (const auto& c : cases) {
        // A new capture for each case, so that a line logged by an earlier case cannot satisfy the
        // check.
        eng::LogCapture log;
        c.spoil();
        GameManager* gm = StartAndSettle();
        EXPECT_TRUE(log.Contains(c.logLine)) << c.name;
        EXPECT_EQ(GameManager::GameConfig().MaxLife, 15) << c.name;
        EXPECT_EQ(GameManager::ConfigVersion().GameConfig, 1) << c.name;
        EXPECT_EQ(gm->CurrentSongMusicConfig().Version, 1) << c.name;
        // The spoilt file has to go before the next case, or its error would turn up there as
        // well.
        for (const auto& key : {GameManager::GAME_CONFIG_KEY, GameManager::GAME_CONFIG_VERSION_KEY, GameManager::SONG_MUSIC_KEY})
            eng::SaveStore::DeleteKey(key);
        Restart();
    }
}

TEST_F(ConfigDownload, ServerMisbehavingLeavesTheBuiltInCopiesAndNothingHalfWritten) {
    struct Case {
        const char* name;
        Answer version, config, list;
    };
    const Answer good{200, kNewerVersion};
    // A reply is given as status, body, delay and announced length. In "files cut short" only the
    // first 20 characters of the configuration are sent while the full size is announced, so the
    // transfer ends early.
    const std::vector<Case> cases = {
        {"version 404", {404, "gone"}, {200, kNewerConfig}, {200, kNewerList}},
        {"version 500", {500, "broken"}, {200, kNewerConfig}, {200, kNewerList}},
        {"version not JSON", {200, "<html>hello</html>"}, {200, kNewerConfig}, {200, kNewerList}},
        {"version slow", {200, kNewerVersion, 1000ms}, {200, kNewerConfig}, {200, kNewerList}},
        {"files 404", good, {404, "gone"}, {404, "gone"}},
        {"files 500", good, {500, "oops"}, {500, "oops"}},
        {"files cut short", good, {200, kNewerConfig.substr(0, 20), 0ms, kNewerConfig.size()},
         {200, kNewerList.substr(0, 50), 0ms, kNewerList.size()}},
        {"files not JSON", good, {200, "Version 2"}, {200, "[1,2"}},
        {"files of the wrong shape", good, {200, R"({"MaxLife":"lots"})"}, {200, R"({"ListSongMusic":{}})"}},
        {"list row with two speeds", good, {200, "{}"},
         {200, R"({"Version":2,"ListSongMusic":[{"Id":9,"Enable":true,"TilePerSecond":[60,60]}]})"}},
        {"files slow", good, {200, kNewerConfig, 1000ms}, {200, kNewerList, 1000ms}},
    };
    for (const auto& c : cases) {
        server.Set("/GameConfigVersionNew.json", c.version);
        server.Set("/GameConfig.json", c.config);
        server.Set("/ListSongMusicConfig.json", c.list);
        // The server counts requests over all the cases, so only the increase since this point
        // belongs to the current one.
        int before = server.Count("/GameConfig.json");
        // 300 ms is well below the 1000 ms delay of the slow cases, so those run into the time
        // limit instead of succeeding late.
        GameManager* gm = Start(300ms);
        ASSERT_TRUE(tambrel_test::PumpUntil(engine, [gm] { return !gm->HasPendingDownloads(); })) << c.name;
        SCOPED_TRACE(c.name);
        // The files were asked for whenever the version file was good.
        if (c.version.body == kNewerVersion && c.version.status == 200 && c.version.delay == 0ms) {
            EXPECT_EQ(server.Count("/GameConfig.json"), before + 1);
        }
        if (std::string(c.name) == "list row with two speeds") {
            // The configuration itself was fine ("{}" reads as defaults); the list's only row is
            // refused, so no song comes of it.
            EXPECT_TRUE(eng::SaveStore::HasKey(GameManager::GAME_CONFIG_KEY));
            EXPECT_EQ(gm->StoreData().GetSongInformationByStoreID(9), nullptr);
        } else {
            ExpectBuiltInsInForce(gm);
        }
        // The row with two speeds does leave a saved configuration, which would break the check
        // for absent keys in the case after it.
        for (const auto& key : {GameManager::GAME_CONFIG_KEY, GameManager::GAME_CONFIG_VERSION_KEY, GameManager::SONG_MUSIC_KEY})
            eng::SaveStore::DeleteKey(key);
        Restart();
    }
}

TEST_F(ConfigDownload, MusicListWaitsForItsNumberAndNamesTheRegion) {
    server.Set("/GameConfigVersionNew.json", R"({"GameConfig":1,"SongMusicVersion":2})");
    server.Set("/ListSongMusicConfig_4_VN.json", kNewerList);
    region = "VN";
    GameManager* gm = Start();
    // Set after Start, because starting fills the number in from the remote configuration, which
    // is 0 in the built-in copy. The version reply must not have been handled by then, or the list
    // would already have been requested under the old number.
    GameConfig::CFG_LIST_SONG = -1;  // remote configuration has not answered yet
    ASSERT_TRUE(tambrel_test::PumpUntil(engine, [&] { return server.Count("/GameConfigVersionNew.json") == 1; }));
    engine.StepFrames(30);
    // Thirty frames later the version file is still the only request. The waiting list counts as
    // pending, so HasPendingDownloads stays true until the number arrives and the list has been
    // fetched.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(gm->HasPendingDownloads());
    GameConfig::CFG_LIST_SONG = 4;
    ASSERT_TRUE(tambrel_test::PumpUntil(engine, [gm] { return !gm->HasPendingDownloads(); }));
    EXPECT_EQ(server.Count("/ListSongMusicConfig_4_VN.json"), 1);
    EXPECT_EQ(eng::SaveStore::Load(GameManager::SONG_MUSIC_KEY, GameManager::es2Setting()).text, kNewerList);
}

TEST_F(ConfigDownload, MusicListFileNames) {
    struct Case {
        int number;
        const char* region;
        const char* name;
    };
    // Number 0 adds nothing to the name, and other numbers are inserted before the region. VN gets
    // a suffix while US does not, and the match is exact: "vn", "VNM" and an empty region give the
    // name without one.
    for (const auto& c : std::vector<Case>{{0, "US", "ListSongMusicConfig.json"},
                                           {0, "VN", "ListSongMusicConfig_VN.json"},
                                           {4, "VN", "ListSongMusicConfig_4_VN.json"},
                                           {4, "vn", "ListSongMusicConfig_4.json"},
                                           {2, "", "ListSongMusicConfig_2.json"},
                                           {2, "VNM", "ListSongMusicConfig_2.json"}})
        EXPECT_EQ(GameManager::SongMusicFileName(c.number, c.region), c.name) << c.number << c.region;
}

TEST_F(ConfigDownload, ListNeedingANewerGameIsNotUsed) {
    server.Set("/GameConfigVersionNew.json", R"({"GameConfig":1,"SongMusicVersion":2})");
    // Lists that ask for version 3 are accepted in the other tests, so 4 is the first version this
    // game does not support. The refusal raises the update popup flag, and the list in use is
    // written to the store in place of the reply.
    server.Set("/ListSongMusicConfig.json",
               R"({"MinVersionSupported":4,"Version":2,"ListSongMusic":[{"SongName":"Future","Id":400009,"Enable":true,"TilePerSecond":[60,60,60]}]})");
    GameManager* gm = StartAndSettle();
    EXPECT_TRUE(gm->NeedShowPopupUpdateGame);
    // The current list is what is kept.
    auto saved = ParseListSongMusicConfig(eng::SaveStore::Load(GameManager::SONG_MUSIC_KEY, GameManager::es2Setting()).text);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Version, 1);
    eng::SceneManager::LoadScene(3);
    engine.StepFrames(5);
    EXPECT_EQ(gm->StoreData().GetSongInformationByStoreID(400009), nullptr);
}

TEST_F(ConfigDownload, ListOfTheSameVersionIsSavedButNotMerged) {
    const std::string sameVersion =
        R"({"MinVersionSupported":3,"Version":1,"ListSongMusic":[{"SongName":"Same","Id":400008,"Enable":true,"TilePerSecond":[60,60,60]}]})";
    // The version file announces 2 while the list itself says 1. The announced number only decides
    // whether to download; the merge goes by the list's own Version, and 1 is not newer than the
    // list in use.
    server.Set("/GameConfigVersionNew.json", R"({"GameConfig":1,"SongMusicVersion":2})");
    server.Set("/ListSongMusicConfig.json", sameVersion);
    eng::LogCapture log;
    GameManager* gm = StartAndSettle();
    eng::SceneManager::LoadScene(3);
    engine.StepFrames(5);
    EXPECT_EQ(eng::SaveStore::Load(GameManager::SONG_MUSIC_KEY, GameManager::es2Setting()).text, sameVersion);
    EXPECT_TRUE(log.Contains("[SongConfig] ListSong downloaded is odler than current list song!"));
    EXPECT_EQ(gm->StoreData().GetSongInformationByStoreID(400008), nullptr);
}

TEST_F(ConfigDownload, SavedRemoteConfigurationWinsOverTheBuiltInOne) {
    GameManager::SetContentUrl(tambrel_test::ClosedUrl());
    // A RateMinStar of 5 can be told apart from the built-in 3, which returns in the second half
    // when the saved text is not JSON. CFG_LIST_SONG follows the same source, first 2 and then 0.
    eng::SaveStore::Save(GameManager::REMOTE_CONFIG_PATH, R"({"CfgListSong":2,"RateMinStar":5})", GameManager::es2Setting());
    StartAndSettle();
    EXPECT_EQ(GameManager::RemoteConfigData().RateMinStar, 5);
    EXPECT_EQ(GameConfig::CFG_LIST_SONG, 2);
    Restart();
    eng::SaveStore::Save(GameManager::REMOTE_CONFIG_PATH, "not json", GameManager::es2Setting());
    StartAndSettle();
    EXPECT_EQ(GameManager::RemoteConfigData().RateMinStar, 3);
    EXPECT_EQ(GameConfig::CFG_LIST_SONG, 0);
}

TEST_F(ConfigDownload, LevelRowsAndListenMode) {
    GameManager::SetContentUrl(tambrel_test::ClosedUrl());
    // Stored before the manager starts, so that the start finds it. The value 0 stands for
    // ListenMode::Normal.
    eng::Prefs::SetInt(PlayerPrefDefine::LISTEN_MODE, 0);
    GameManager* gm = StartAndSettle();
    EXPECT_EQ(GameManager::ListenMode, ListenMode::Normal);
    // Levels below 1 get the row of level 1 instead of failing.
    for (int level : {0, -5, 1}) EXPECT_EQ(gm->GetConfigUserByLevel(level).ExpNeedtoNextLevel, 100) << level;
    // A level past the table still gets a row: it carries the level asked for and fixed amounts,
    // with no song as a reward.
    ConfigUserLevelItem beyond = gm->GetConfigUserByLevel(61);
    EXPECT_EQ(beyond.level, 61);
    EXPECT_EQ(beyond.ExpNeedtoNextLevel, 10000);
    EXPECT_EQ(beyond.RewardCoin, 1000);
    EXPECT_EQ(beyond.RewardDiamond, 6);
    EXPECT_EQ(beyond.RewardLife, 2);
    EXPECT_TRUE(beyond.SongReward.empty());
    EXPECT_EQ(gm->GetConfigUserByLevel(1).SongReward, std::vector<int>{100002});
}

// The build's content folder, as file:// (the default) and served over HTTP, with the game's own
// built-in resources.
TEST_F(ConfigDownload, BuiltInContentFolderWorksAsFileAndOverHttp) {
    eng::Resources::SetRoots(eng::Resources::DefaultRoots());
    const fs::path folder = fs::path(TAMBREL_SOURCE_DIR) / "content" / "server";
    std::ifstream in(folder / "GameConfigVersionNew.json");
    // The number is read from the shipped file, so the expectations below keep up when the content
    // gets a new version.
    auto serverVersion = eng::Json::FromText<GameConfigVersion>(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(serverVersion.ok());
    for (bool overHttp : {false, true}) {
        SCOPED_TRACE(overHttp ? "http" : "file");
        if (overHttp) {
            ASSERT_TRUE(server.Mount(folder.string()));
            GameManager::SetContentUrl(server.Url("/"));
        } else {
            // With both URLs empty the start falls back to the built-in content folder, which the
            // check after it confirms.
            GameManager::DEFAULT_URL_DOWNLOAD_FILE.clear();
            AmazonStorageController::URL_AMAZON.clear();
        }
        GameManager* gm = StartAndSettle();
        if (!overHttp) {
            EXPECT_EQ(GameManager::DEFAULT_URL_DOWNLOAD_FILE, GameManager::BuiltInContentUrl());
        }
        // The built-in copy has version 1, so a served version of 1 or less leaves it in force.
        // That is why the expected value is the larger of the two.
        EXPECT_EQ(GameManager::GameConfig().Version, std::max(serverVersion.value.GameConfig, 1));
        EXPECT_GE(gm->CurrentSongMusicConfig().Version, 1);
        // Copies saved in the file pass would be just as new as the served ones, and the HTTP pass
        // would then have nothing to download.
        for (const auto& key : {GameManager::GAME_CONFIG_KEY, GameManager::GAME_CONFIG_VERSION_KEY, GameManager::SONG_MUSIC_KEY})
            eng::SaveStore::DeleteKey(key);
        Restart();
    }
}
