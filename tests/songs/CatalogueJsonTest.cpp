/*
 * Checks that the JSON texts of the song catalogue, the music list, the level table and the game
 * configuration read into their models. Inline texts pin the rules for single rows: which keys may
 * be missing, which rows are dropped, and which texts fail as a whole. The later tests load the
 * built-in texts through ReadResource and check what must hold across them, such as level rewards
 * that name existing songs.
 */
#include "tambrel/BuildPaths.h"
#include <gtest/gtest.h>

#include "core/ConfigMerge.h"

#include <fstream>
#include <set>
#include <sstream>

#include "core/GameConfigJson.h"
#include "platform/engine/Log.h"
#include "songs/SongJson.h"

using namespace Velmoor::Tambrel;

namespace {

// A file that can't be opened gives an empty string, not an error, so callers have to assert on
// the parsed result before they use it.
std::string ReadResource(const std::string& name) {
    std::ifstream in(std::string(TAMBREL_RESOURCES_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(CatalogueJson, SongKeysAreFieldNamesAndMissingKeysKeepDefaults) {
    // FromText applies no speed filter: this song has no TilePerSecond and still arrives in the
    // list. ParseStoreDataModel drops such a song, as it does song 2 in the next test.
    auto store = eng::Json::FromText<StoreDataModel>(R"({"listAllSongs":[{"ID":5,"Name":"N","Type":1,"LvToUnlock":2}]})");
    ASSERT_TRUE(store.ok());
    ASSERT_EQ(store.value.listAllSongs.size(), 1u);
    const SongDataModel& s = *store.value.listAllSongs[0];
    EXPECT_EQ(s.ID, 5);
    EXPECT_EQ(s.Name, "N");
    EXPECT_EQ(s.TilePerSecond, std::vector<float>(7, 0.0f));

    SongDataModel song;
    song.TilePerSecond = {2, 3, 4, 4.3333335f, 4.666667f, 5.3333335f, 6.3333335f};
    auto text = eng::Json::ToText(song);
    // The exact text matters: whole numbers keep their ".0", and the others carry enough digits to
    // read back as the same float, which the exact comparison after the round trip needs.
    EXPECT_NE(text.find("\"TilePerSecond\":[2.0,3.0,4.0,4.3333335,4.666667,5.3333335,6.3333335]"), std::string::npos)
        << text;
    auto back = eng::Json::FromText<SongDataModel>(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value.TilePerSecond, song.TilePerSecond);
}

TEST(CatalogueJson, SongsWithoutSevenPlayableSpeedsAreLeftOut) {
    // Created before the parse, so that the messages logged by it can be counted.
    eng::LogCapture log;
    // Only song 9 can be played: the others have too few or too many speeds, none (zeros by
    // default), a zero, a negative, a tiny or a huge one.
    auto store = ParseStoreDataModel(R"({"listAllSongs":[
        {"ID":1,"TilePerSecond":[1,2,3]}, null, {"ID":2}, {"ID":3,"TilePerSecond":[1,2,3,4,5,6,7,8]},
        {"ID":4,"TilePerSecond":[0,2,3,4,5,6,7]}, {"ID":5,"TilePerSecond":[2,2,3,4,5,-6,7]},
        {"ID":6,"TilePerSecond":[2,2,3,4,5,6,1000000]}, {"ID":7,"TilePerSecond":[2,2,3,4,5,6,30.01]},
        {"ID":8,"TilePerSecond":[0.1,2,3,4,5,6,7]},
        {"ID":9,"TilePerSecond":[0.25,2,3,4,5,6,30]}]})");
    ASSERT_TRUE(store);
    ASSERT_EQ(store->listAllSongs.size(), 1u);
    // Song 9 holds the edge values 0.25 and 30, while 0.1 drops song 8 and 30.01 drops song 7.
    EXPECT_EQ(store->listAllSongs[0]->ID, 9);
    // Ten entries go in and one stays: songs 1 to 8 and the null entry give one message each.
    EXPECT_EQ(log.Count("left out"), 9);
    // Unreadable text or a field of the wrong type fails the whole parse, whereas bad speeds cost
    // only their own row.
    EXPECT_FALSE(ParseStoreDataModel("not json"));
    EXPECT_FALSE(ParseStoreDataModel(R"({"listAllSongs":[{"ID":"one"}]})"));
}

TEST(CatalogueJson, MusicListRowsWithUnplayableSpeedsAreLeftOut) {
    // A music row needs exactly three speeds. 15 and 1500 are kept, while 14, 0, -60 and
    // 2000000000 drop the row. A list that loses all its rows is still a successful parse, so ok
    // is true there with no ids.
    struct Case {
        const char* text;
        bool ok;
        std::vector<int> ids;  // the rows kept
    };
    for (const auto& c : std::vector<Case>{
             {R"({"Version":4,"ListSongMusic":[{"Id":1,"TilePerSecond":[60,60,60]}]})", true, {1}},
             {R"({"Version":4,"ListSongMusic":[{"Id":1},{"Id":2,"TilePerSecond":[15,60,1500]}]})", true, {2}},
             {R"({"Version":4,"ListSongMusic":[{"Id":1,"TilePerSecond":[60,60]},{"Id":2,"TilePerSecond":[60,60,60]}]})",
              true, {2}},
             {R"({"Version":4,"ListSongMusic":[{"Id":1,"TilePerSecond":[60,60,60,60]}]})", true, {}},
             {R"({"Version":4,"ListSongMusic":[{"Id":1,"TilePerSecond":[0,60,60]}]})", true, {}},
             {R"({"Version":4,"ListSongMusic":[{"Id":1,"TilePerSecond":[60,-60,60]}]})", true, {}},
             {R"({"Version":4,"ListSongMusic":[{"Id":1,"TilePerSecond":[60,60,2000000000]}]})", true, {}},
             {R"({"Version":4,"ListSongMusic":[{"Id":1,"TilePerSecond":[14,60,60]}]})", true, {}},
             {R"({"Version":"4"})", false, {}},
             {"", false, {}},
             {"null", false, {}},
         }) {
        SCOPED_TRACE(c.text);
        auto list = ParseListSongMusicConfig(c.text);
        // A wrong result ends the whole test here, so the cases after it are not tried.
        ASSERT_EQ(list.has_value(), c.ok);
        if (!list) continue;
        std::vector<int> ids;
        for (const auto& row : list->ListSongMusic) ids.push_back(row.Id);
        EXPECT_EQ(ids, c.ids);
    }
    // The speeds must be given even in a test of defaults: without them the row would be dropped
    // and there would be no element 0 to look at.
    auto list = ParseListSongMusicConfig(R"({"ListSongMusic":[{"TilePerSecond":[60,60,60]}]})");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Version, 1);
    EXPECT_EQ(list->ListSongMusic[0].Type, 2);
    EXPECT_TRUE(list->ListSongMusic[0].IsEnableOnHomeScene);
}

TEST(CatalogueJson, BuiltInCatalogueHoldsTheSongsTheGameNames) {
    auto store = ParseStoreDataModel(ReadResource("Database/music_json.json"));
    ASSERT_TRUE(store);
    // An insert that reports false means a duplicate. The ids are used again below to check the
    // level rewards.
    std::set<int> ids;
    std::set<std::string> names;
    for (const auto& s : store->listAllSongs) {
        EXPECT_TRUE(ids.insert(s->ID).second) << "id " << s->ID;
        EXPECT_TRUE(names.insert(s->Name).second) << "name " << s->Name;
    }
    for (int id : {100001, 300009, 300003, 300028}) EXPECT_TRUE(ids.count(id)) << id;
    auto first = store->GetSongInformationByStoreID(100001);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Type, 1);
    // The draw may land on different songs, so the check is only that at least one qualifies.
    EXPECT_NE(store->GetSongRandom(), StoreDataModel::None);  // an online battle has a song
    EXPECT_NE(store->GetSongRamdomPremium(), StoreDataModel::None);
    EXPECT_TRUE(store->GetSongInformationByName("In The Hall Of The Mountain King"));

    // Level rewards name songs of the catalogue.
    auto levels = eng::Json::FromText<ConfigUserLevelItemList>(ReadResource("Database/config_user_level.json"));
    ASSERT_TRUE(levels.ok());
    for (const auto& row : levels.value.configUserLevelItems) {
        EXPECT_GT(row.ExpNeedtoNextLevel, 0) << row.level;
        for (int id : row.SongReward) EXPECT_TRUE(ids.count(id)) << "level " << row.level << " song " << id;
    }
}

TEST(CatalogueJson, TheEasiestLevelSongsUnlockEarly) {
    // Songs that start at 2.2 tiles a second or less are beginners' songs: they unlock in the
    // first levels, wherever their row comes from.
    auto store = ParseStoreDataModel(ReadResource("Database/music_json.json"));
    ASSERT_TRUE(store);
    auto list = ParseListSongMusicConfig(ReadResource("ListSongMusicConfig.json"));
    ASSERT_TRUE(list);
    // Changes the store in place, so it has to run before the loop for the rows of the music list
    // to count as well.
    MergeSongMusicConfig(*store, *list);
    int easy = 0;
    for (const auto& s : store->listAllSongs) {
        if (s->Type == SongDataModel::TypePremium || s->LvToUnlock < 1 || s->TilePerSecond[0] > 2.2f) continue;
        ++easy;
        EXPECT_LE(s->LvToUnlock, 5) << s->Name;
    }
    // Without this minimum the test would also pass if the filter above skipped every song.
    EXPECT_GE(easy, 5);
}

TEST(CatalogueJson, BuiltInConfigurationTextsRead) {
    auto config = eng::Json::FromText<GameConfigDataModel>(ReadResource("GameConfig.json"));
    ASSERT_TRUE(config.ok()) << config.error;
    EXPECT_EQ(config.value.MaxLife, 15);
    EXPECT_EQ(config.value.SecondsPerLife, 600);
    EXPECT_TRUE(eng::Json::FromText<GameConfigVersion>(ReadResource("GameConfigVersionNew.json")).ok());
    EXPECT_TRUE(eng::Json::FromText<RemoteConfigDataModel>(ReadResource("RemoteConfigData.json")).ok());
    auto list = ParseListSongMusicConfig(ReadResource("ListSongMusicConfig.json"));
    ASSERT_TRUE(list);
    EXPECT_GE(list->Version, 1);
    // The built-in list must not ask for a newer song configuration than the constant compiled
    // into this build.
    EXPECT_LE(list->MinVersionSupported, GameConfig::VERSION_SONG_CONFIG);
    auto levels = eng::Json::FromText<ConfigUserLevelItemList>(ReadResource("Database/config_user_level.json"));
    ASSERT_TRUE(levels.ok()) << levels.error;
    // Asking for level 0 gives the row of level 1.
    EXPECT_EQ(FindConfigUserByLevel(levels.value.configUserLevelItems, 0).level, 1);
}
