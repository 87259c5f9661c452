#include "tambrel/BuildPaths.h"
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/GameConfigJson.h"
#include "platform/engine/Log.h"
#include "songs/SongJson.h"

using namespace Velmoor::Tambrel;

namespace {

std::string ReadResource(const std::string& name) {
    std::ifstream in(std::string(TAMBREL_RESOURCES_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(CatalogueJson, SongKeysAreFieldNamesAndMissingKeysKeepDefaults) {
    auto store = ParseStoreDataModel(R"({"listAllSongs":[{"ID":5,"Name":"N","Type":1,"LvToUnlock":2}]})");
    ASSERT_TRUE(store);
    ASSERT_EQ(store->listAllSongs.size(), 1u);
    const SongDataModel& s = *store->listAllSongs[0];
    EXPECT_EQ(s.ID, 5);
    EXPECT_EQ(s.Name, "N");
    EXPECT_EQ(s.TilePerSecond, std::vector<float>(7, 0.0f));

    SongDataModel song;
    song.TilePerSecond = {2, 3, 4, 4.3333335f, 4.666667f, 5.3333335f, 6.3333335f};
    auto text = eng::Json::ToText(song);
    EXPECT_NE(text.find("\"TilePerSecond\":[2.0,3.0,4.0,4.3333335,4.666667,5.3333335,6.3333335]"), std::string::npos)
        << text;
    auto back = eng::Json::FromText<SongDataModel>(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value.TilePerSecond, song.TilePerSecond);
}

TEST(CatalogueJson, SongsWithoutSevenSpeedsAreLeftOut) {
    eng::LogCapture log;
    auto store = ParseStoreDataModel(
        R"({"listAllSongs":[{"ID":1,"TilePerSecond":[1,2,3]},null,{"ID":2},{"ID":3,"TilePerSecond":[1,2,3,4,5,6,7,8]}]})");
    ASSERT_TRUE(store);
    ASSERT_EQ(store->listAllSongs.size(), 1u);
    EXPECT_EQ(store->listAllSongs[0]->ID, 2);
    EXPECT_FALSE(ParseStoreDataModel("not json"));
    EXPECT_FALSE(ParseStoreDataModel(R"({"listAllSongs":[{"ID":"one"}]})"));
}

TEST(CatalogueJson, MusicListWithAShortSpeedRowIsNoList) {
    struct Case {
        const char* text;
        bool ok;
    };
    for (const auto& c : std::vector<Case>{
             {R"({"Version":4,"ListSongMusic":[{"Id":1,"TilePerSecond":[60,60,60]}]})", true},
             {R"({"Version":4,"ListSongMusic":[{"Id":1}]})", true},  // defaults: three zeros
             {R"({"Version":4,"ListSongMusic":[{"Id":1,"TilePerSecond":[60,60]}]})", false},
             {R"({"Version":4,"ListSongMusic":[{"Id":1,"TilePerSecond":[60,60,60,60]}]})", false},
             {R"({"Version":"4"})", false},
             {"", false},
             {"null", false},
         }) {
        EXPECT_EQ(ParseListSongMusicConfig(c.text).has_value(), c.ok) << c.text;
    }
    auto list = ParseListSongMusicConfig(R"({"ListSongMusic":[{}]})");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Version, 1);
    EXPECT_EQ(list->ListSongMusic[0].Type, 2);
    EXPECT_TRUE(list->ListSongMusic[0].IsEnableOnHomeScene);
}

TEST(CatalogueJson, BuiltInCatalogueHoldsTheSongsTheGameNames) {
    auto store = ParseStoreDataModel(ReadResource("Database/music_json.json"));
    ASSERT_TRUE(store);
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
    EXPECT_LE(list->MinVersionSupported, GameConfig::VERSION_SONG_CONFIG);
    auto levels = eng::Json::FromText<ConfigUserLevelItemList>(ReadResource("Database/config_user_level.json"));
    ASSERT_TRUE(levels.ok()) << levels.error;
    EXPECT_EQ(FindConfigUserByLevel(levels.value.configUserLevelItems, 0).level, 1);
}
