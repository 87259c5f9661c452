/*
 * Checks that shipped songs turn into tiles, along two routes. JSON scores go from the built
 * resource through SongLoader::ConvertScore to BuildScoreTiles, and MIDI songs go as raw bytes
 * through SongLoader::LoadSongMidi to BuildMidiTiles. The score ids come from the source tree
 * while the data comes from the built resources, so a score added to the content folder is tested
 * at once and fails until its resource is built. The tests share no state: each makes its own
 * loader, and the map of duet slots starts empty for each song.
 */
#include "tambrel/BuildPaths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "../platform/engine/EngineTestSupport.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Resources.h"
#include "platform/storage/SaveStore.h"
#include "songs/SongLoader.h"
#include "songs/TileBuilder.h"

using namespace Velmoor::Tambrel;

namespace {
std::vector<std::string> ShippedScoreIds() {
    std::vector<std::string> ids;
    // Only the folder itself is read, not its subfolders, and a missing folder throws. A file
    // 100001.json gives the id 100001.
    for (const auto& e : std::filesystem::directory_iterator(std::string(TAMBREL_SOURCE_DIR) + "/content/songs"))
        if (e.path().extension() == ".json") ids.push_back(e.path().stem().string());
    // The directory iterator promises no order, so sorting makes every run visit the scores, and
    // report a failure, in the same order.
    std::sort(ids.begin(), ids.end());
    return ids;
}
}  // namespace

// Every score the game ships decrypts from the built resources, converts, and makes tiles.
TEST(SongsShipped, EveryBuiltInScoreLoadsIntoTiles) {
    auto ids = ShippedScoreIds();
    // Without a lower bound an empty folder would let the loop below pass having checked nothing.
    ASSERT_GE(ids.size(), 25u);
    for (const auto& id : ids) {
        auto read = eng::SaveStore::LoadResource("Songs/" + id + ".bytes");
        ASSERT_TRUE(read.ok()) << id;
        std::string error;
        auto song = SongLoader::ConvertScore(read.text, &error);
        // The assertion ends the test at the first score that does not convert, because the next
        // line reads through the song pointer.
        ASSERT_TRUE(song) << id << ": " << error;
        auto built = BuildScoreTiles(song->listView, song->dictNote, id);
        EXPECT_GT(built.tiles.size(), 20u) << id;
        // All built-in scores share one speed, half a second per tile; a score with another value
        // fails here.
        EXPECT_FLOAT_EQ(built.secondPerTile, 0.5f) << id;
    }
}

TEST(SongsShipped, UnknownSongPlaysTheFallback) {
    SongLoader loader;
    auto fallback = loader.Load("100001");
    auto unknown = loader.Load("999999");
    // Two empty lists would also have equal sizes, so the fallback must hold something before the
    // comparison means anything.
    ASSERT_FALSE(fallback->listView.empty());
    EXPECT_EQ(unknown->listView.size(), fallback->listView.size());
}

TEST(SongsShipped, MidiSongsStrikeEachNoteOnce) {
    // The builder gives each tile of a duet its partner's tile note, so neither may come again
    // from the song's own notes; and no tile strikes one key twice at one moment.
    namespace fs = std::filesystem;
    // These two songs are not built in; they are read from the content kept for the server, two
    // folders above the fixtures.
    const fs::path music = fs::path(TAMBREL_FIXTURES_DIR) / ".." / ".." / "content" / "server" / "Music";
    std::vector<std::pair<std::string, std::string>> songs;
    for (const char* name : {"Au Clair de la Lune", "Old MacDonald"})
        songs.push_back({name, *eng::Resources::LoadText(std::string("Songs/") + name)});
    for (const char* name : {"Sakura", "Clementine"}) {
        auto read = eng::AtomicFile::Read(music / (std::string(name) + ".txt"));
        ASSERT_TRUE(read.ok()) << name;
        songs.push_back({name, read.bytes});
    }
    for (const auto& [name, text] : songs) {
        SCOPED_TRACE(name);
        SongLoader loader;
        auto song = loader.LoadSongMidi(std::vector<uint8_t>(text.begin(), text.end()));
        // A fresh map for each song keeps duet partners of one song from reaching the next.
        std::map<int, std::shared_ptr<TBDuetNote>> slots;
        auto built = BuildMidiTiles(song->listView, song->listPlayBack, slots);
        int duets = 0;
        for (const TileData& t : built.tiles) {
            // The code below calls front(), which is undefined on an empty list.
            if (t.notes.empty()) continue;
            std::set<std::pair<int, int>> moments;  // key, milliseconds after the first note
            for (const auto& n : t.notes) {
                // Whole milliseconds are compared because float times of one moment may differ
                // slightly: offsets of 0.2501 s and 0.2504 s both become 250.
                int ms = static_cast<int>(std::lround((n->timeAppear - t.notes.front()->timeAppear) * 1000));
                EXPECT_TRUE(moments.insert({n->nodeID, ms}).second)
                    << "key " << n->nodeID << " twice at " << ms << " ms in the tile at " << t.startTime;
            }
            if (t.subType != TileType::Dual) continue;
            ++duets;
            // The partner's note is the tile's first or its only extra one.
            const int partner = t.notes.front()->nodeID;
            // Index 0 is the partner's note itself, so the search for a repeat begins at 1.
            for (size_t i = 1; i < t.notes.size(); ++i)
                EXPECT_NE(t.notes[i]->nodeID, partner) << "the duet note " << partner << " sounds again at " << t.startTime;
        }
        // Proves that the duet check above ran on at least one tile and did not pass for want of
        // duets.
        if (name == std::string("Sakura")) {
            EXPECT_GT(duets, 0);
        }
    }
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
        // Each tile adds 1 if it has notes and 0 if not, so equal counts mean that no tile is
        // silent.
        for (auto& t : built.tiles) sounding += !t.notes.empty();
        EXPECT_EQ(sounding, built.tiles.size()) << name;
    }
}
