#include "tambrel/BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "../platform/engine/EngineTestSupport.h"
#include "platform/storage/Resources.h"
#include "platform/storage/SaveStore.h"
#include "songs/SongLoader.h"
#include "songs/TileBuilder.h"

using namespace Velmoor::Tambrel;

namespace {
std::vector<std::string> ShippedScoreIds() {
    std::vector<std::string> ids;
    for (const auto& e : std::filesystem::directory_iterator(std::string(TAMBREL_SOURCE_DIR) + "/content/songs"))
        if (e.path().extension() == ".json") ids.push_back(e.path().stem().string());
    std::sort(ids.begin(), ids.end());
    return ids;
}
}  // namespace

// Every score the game ships decrypts from the built resources, converts, and makes tiles.
TEST(SongsShipped, EveryBuiltInScoreLoadsIntoTiles) {
    auto ids = ShippedScoreIds();
    ASSERT_GE(ids.size(), 25u);
    for (const auto& id : ids) {
        auto read = eng::SaveStore::LoadResource("Songs/" + id + ".bytes");
        ASSERT_TRUE(read.ok()) << id;
        std::string error;
        auto song = SongLoader::ConvertScore(read.text, &error);
        ASSERT_TRUE(song) << id << ": " << error;
        auto built = BuildScoreTiles(song->listView, song->dictNote, id);
        EXPECT_GT(built.tiles.size(), 20u) << id;
        EXPECT_FLOAT_EQ(built.secondPerTile, 0.5f) << id;
    }
}

TEST(SongsShipped, UnknownSongPlaysTheFallback) {
    SongLoader loader;
    auto fallback = loader.Load("100001");
    auto unknown = loader.Load("999999");
    ASSERT_FALSE(fallback->listView.empty());
    EXPECT_EQ(unknown->listView.size(), fallback->listView.size());
}

TEST(SongsShipped, BuiltInMidiSongsMakeTiles) {
    for (const char* name : {"Au Clair de la Lune", "Old MacDonald"}) {
        auto text = eng::Resources::LoadText(std::string("Songs/") + name);
        ASSERT_TRUE(text) << name;
        SongLoader loader;
        auto song = loader.LoadSongMidi(std::vector<uint8_t>(text->begin(), text->end()));
        ASSERT_FALSE(song->listView.empty()) << name;
        std::map<int, std::shared_ptr<TBDuetNote>> slots;
        auto built = BuildMidiTiles(song->listView, song->listPlayBack, slots);
        EXPECT_EQ(built.tiles.size(), song->listView.size());
        size_t sounding = 0;
        for (auto& t : built.tiles) sounding += !t.notes.empty();
        EXPECT_EQ(sounding, built.tiles.size()) << name;
    }
}
