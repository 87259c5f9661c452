/*
 * Checks how four kinds of source become falling tiles: scores, MIDI tracks, charts of events, and
 * analysed beats. In each case the builder picks a length for one tile, secondPerTile, and sorts
 * notes into normal, long, dual or big tiles by comparing with it. The inputs are small and made
 * by hand, so the expected lengths, delays and note lists can be worked out from the numbers in
 * the test.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "songs/TileBuilder.h"

using namespace Velmoor::Tambrel;

namespace {
// Builds the two inputs of BuildScoreTiles together. The dictionary is keyed by the raw pointer of
// the visible note, which stays valid because the track holds a shared pointer to it. With notes =
// 0 the entry exists but its list is empty.
struct ScoreFixture {
    NoteList track;
    std::unordered_map<const NoteData*, NoteListPtr> dict;
    NotePtr View(float t, float d, int notes = 1) {
        auto v = MakeNote(t, 60, d, 0, 1);
        auto list = std::make_shared<NoteList>();
        for (int i = 0; i < notes; ++i) list->push_back(MakeNote(t, 60 + i, d, 0, 1));
        dict[v.get()] = list;
        track.push_back(v);
        return v;
    }
};
std::vector<TileType> Types(const TileList& tiles) {
    std::vector<TileType> v;
    for (auto& t : tiles) v.push_back(t.type);
    return v;
}
}  // namespace

TEST(SongsScoreTiles, SecondsPerTileAndLongTiles) {
    ScoreFixture f;
    f.View(1.0f, 1.0f);
    f.View(0.0f, 0.5f);
    f.View(0.5f, 0.5f);
    auto built = BuildScoreTiles(f.track, f.dict, "Any");
    // The shortest note sets the tile length, here 0.5 s, so the 1 s note is long.
    EXPECT_FLOAT_EQ(built.secondPerTile, 0.5f);
    EXPECT_EQ(Types(built.tiles), (std::vector<TileType>{TileType::Normal, TileType::Normal, TileType::LongNote}));
    EXPECT_FLOAT_EQ(built.tiles[2].startTime, 1.0f);  // sorted by time
    f.View(2.0f, 0.25f);
    built = BuildScoreTiles(f.track, f.dict, "Any");
    // The added 0.25 s note halves the tile length, and the 0.5 s notes that were normal before
    // are now twice as long as a tile.
    EXPECT_FLOAT_EQ(built.secondPerTile, 0.25f);
    EXPECT_EQ(Types(built.tiles), (std::vector<TileType>{TileType::LongNote, TileType::LongNote, TileType::LongNote, TileType::Normal}));
}

TEST(SongsScoreTiles, DualPairsAndCrowdedTimes) {
    ScoreFixture f;
    f.View(0.0f, 0.5f);
    // Two playback notes here and one in its partner, so the counts below show whose list both
    // tiles received.
    f.View(0.5f, 0.5f, 2);
    f.View(0.5f, 0.5f);
    f.View(1.0f, 0.5f);
    f.View(1.0f, 0.5f);
    f.View(1.0f, 0.5f);
    auto built = BuildScoreTiles(f.track, f.dict, "Any");
    ASSERT_EQ(built.tiles.size(), 3u);  // three at one time make no tile
    EXPECT_EQ(built.tiles[1].subType, TileType::Dual);
    EXPECT_EQ(built.tiles[2].subType, TileType::Dual);
    EXPECT_EQ(built.tiles[1].notes.size(), 2u);
    EXPECT_EQ(built.tiles[2].notes.size(), 2u);  // both from the first of the pair
    // Positions 1 and 2 of the sorted list: the odd one is delayed.
    EXPECT_FLOAT_EQ(built.tiles[1].soundDelay, 0.25f);
    EXPECT_FLOAT_EQ(built.tiles[2].soundDelay, 0.0f);
}

TEST(SongsScoreTiles, CappedSongsDropCrowdedTiles) {
    ScoreFixture f;
    f.View(0.0f, 0.5f, 5);
    f.View(0.5f, 0.5f, 4);
    f.View(1.0f, 1.0f, 7);
    f.View(2.0f, 2.0f, 15);
    f.View(4.0f, 1.5f, 20);
    auto capped = BuildScoreTiles(f.track, f.dict, "Fur Elise");
    // The notes allowed depend on the length of the tile: at 0.5 s, 4 pass and 5 do not, and 15
    // are too many at 2 s, yet 20 pass at 1.5 s. The song name switches this on; under the other
    // name all five tiles stay.
    ASSERT_EQ(capped.tiles.size(), 2u);
    EXPECT_EQ(capped.tiles[0].notes.size(), 4u);
    EXPECT_FLOAT_EQ(capped.tiles[1].duration, 1.5f);
    EXPECT_EQ(BuildScoreTiles(f.track, f.dict, "Ode to Joy").tiles.size(), 5u);
}

TEST(SongsScoreTiles, SilentViewNotesMakeNoTile) {
    ScoreFixture f;
    f.View(0.0f, 0.5f, 0);
    f.View(0.5f, 0.5f);
    EXPECT_EQ(BuildScoreTiles(f.track, f.dict, "Any").tiles.size(), 1u);
}

TEST(SongsMidiTiles, SecondsPerTileFloorAndTypes) {
    NoteList track{MakeNote(0, 60, 0.15f, 0, 1), MakeNote(1, 62, 0.5f, 1, 1)};
    std::map<int, std::shared_ptr<TBDuetNote>> slots;
    eng::LogCapture log;
    auto built = BuildMidiTiles(track, {}, slots);
    // The shortest note, 0.15 s, is raised to a floor of 0.2 s and logged once.
    EXPECT_FLOAT_EQ(built.secondPerTile, 0.2f);
    EXPECT_EQ(log.Count("Note error: "), 1);
    EXPECT_TRUE(log.Contains("One note have duration to small. Please check again!!!!!!!!!!!"));
    EXPECT_EQ(built.tiles.size(), 2u);  // tiles without notes stay

    NoteList t2{MakeNote(0, 60, 0.5f, 0, 1), MakeNote(1, 60, 0.6f, 1, 1), MakeNote(2, 60, 0.7f, 2, 1)};
    auto b2 = BuildMidiTiles(t2, {}, slots);
    // With tiles of 0.5 s, a note of 0.6 s still counts as normal and one of 0.7 s as long.
    EXPECT_EQ(Types(b2.tiles), (std::vector<TileType>{TileType::Normal, TileType::Normal, TileType::LongNote}));
}

TEST(SongsMidiTiles, PairsAndPlaybackWindows) {
    NoteList view{MakeNote(0, 60, 0.5f, 0, 1), MakeNote(1.0f, 64, 0.5f, 1, 1), MakeNote(1.0f, 67, 0.5f, 2, 1)};
    NoteList play{MakeNote(0, 48, 0.5f, 0, 1), MakeNote(0.5f, 50, 0.5f, 1, 1), MakeNote(1.0f, 52, 0.5f, 2, 1),
                  MakeNote(1.25f, 53, 0.25f, 3, 1), MakeNote(1.4f, 55, 0.2f, 4, 1)};
    std::map<int, std::shared_ptr<TBDuetNote>> slots;
    auto built = BuildMidiTiles(view, play, slots);
    ASSERT_EQ(built.tiles.size(), 3u);
    auto ids = [](const TileData& t) {
        std::vector<int> v;
        for (auto& n : t.notes) v.push_back(n->nodeID);
        return v;
    };
    // The window runs to the next visible note at 1.0, not to the end of the 0.5 s note, and so
    // takes in the key at 0.5.
    EXPECT_EQ(ids(built.tiles[0]), (std::vector<int>{48, 50}));      // [0, 1.0)
    EXPECT_EQ(ids(built.tiles[1]), (std::vector<int>{67, 52}));      // the partner, then its window up to the next view note
    // The pair shares its half second: the key at 1.0 went to the first tile, those at 1.25 and
    // 1.4 come here, and the sound delay of 0.25 s matches that split.
    EXPECT_EQ(ids(built.tiles[2]), (std::vector<int>{64, 53, 55}));  // from 1.25 to the end of the note
    EXPECT_FLOAT_EQ(built.tiles[2].soundDelay, 0.25f);
    EXPECT_EQ(built.tiles[1].subType, TileType::Dual);
    // Must stop the test when the slot is missing, since operator[] on the next line would insert
    // a null pointer and then follow it.
    ASSERT_EQ(slots.count(2), 1u);
    EXPECT_EQ(slots[2]->note1->size(), 1u);
}

TEST(SongsMidiTiles, ACrowdedMomentGivesEachTileAtMostTheCap) {
    // 300 tile notes and 300 playback notes at one moment: without the cap every tile would hold
    // all 300 playback notes (90,000 references).
    NoteList view, play;
    for (int i = 0; i < 300; ++i) view.push_back(MakeNote(1.0f, 60, 0.5f, i, 1));
    for (int i = 0; i < 300; ++i) play.push_back(MakeNote(1.0f, 40 + i % 40, 0.5f, i, 1));
    play.push_back(MakeNote(1.25f, 90, 0.25f, 300, 1));
    std::map<int, std::shared_ptr<TBDuetNote>> slots;
    eng::LogCapture quiet;
    auto built = BuildMidiTiles(view, play, slots);
    ASSERT_EQ(built.tiles.size(), 300u);
    for (const auto& t : built.tiles) EXPECT_LE(t.notes.size(), kMaxNotesPerMidiTile);
    EXPECT_EQ(built.tiles.front().notes.size(), kMaxNotesPerMidiTile);

    TileData t;
    // The search began at index 0 and stopped at the cap, so the index it returns equals the
    // number of notes added.
    EXPECT_EQ(AddConcurrentMidiDataByTime(t, play, 1.0f, 2.0f, 0), static_cast<int>(kMaxNotesPerMidiTile));
    EXPECT_EQ(t.notes.size(), kMaxNotesPerMidiTile);
}

TEST(SongsMidiTiles, ConcurrentSearchResults) {
    NoteList play{MakeNote(0, 1, 1, 0, 1), MakeNote(1, 2, 1, 1, 1), MakeNote(2, 3, 1, 2, 1)};
    TileData t;
    EXPECT_EQ(AddConcurrentMidiDataByTime(t, {}, 0, 1, 0), 0);
    // Only the note at 1 lies in the window. The result 2 is the index of the note at 2.0, which
    // ends the search and is itself left out.
    EXPECT_EQ(AddConcurrentMidiDataByTime(t, play, 0.5f, 2.0f, 0), 2);
    EXPECT_EQ(t.notes.size(), 1u);
    // -1 says that the list ran out before a note at or past the window's end was found.
    EXPECT_EQ(AddConcurrentMidiDataByTime(t, play, 0.5f, 9.0f, 0), -1);
}

TEST(SongsChartTiles, EventsToTiles) {
    SongMusicDataModel chart;
    chart.DurationNote = 0.5f;
    chart.eventList = {{0, 0.6f, false, false, 0}, {1, 1.7f, false, false, 0}, {2, 2.5f, true, false, 0}, {3, 5, false, true, 4},
                       {6, 7, false, true, 0}};
    auto built = BuildChartTiles(chart);
    EXPECT_FLOAT_EQ(built.secondPerTile, 0.5f);
    // Five events give six tiles, because the dual event makes two.
    ASSERT_EQ(built.tiles.size(), 6u);
    EXPECT_EQ(built.tiles[0].type, TileType::Normal);
    // The event lasts 0.6 s, near enough to one tile to be set to 0.5 s; the next, from 1 to 1.7,
    // keeps its 0.7 s and becomes long.
    EXPECT_FLOAT_EQ(built.tiles[0].duration, 0.5f);
    EXPECT_EQ(built.tiles[1].type, TileType::LongNote);
    EXPECT_FLOAT_EQ(built.tiles[1].duration, 0.7f);
    EXPECT_EQ(built.tiles[2].subType, TileType::Dual);
    EXPECT_EQ(built.tiles[3].subType, TileType::Dual);
    EXPECT_EQ(built.tiles[4].type, TileType::Big);
    EXPECT_EQ(built.tiles[4].notes.size(), 4u);
    EXPECT_FLOAT_EQ(built.tiles[4].duration, 2.0f);
    EXPECT_TRUE(built.tiles[5].notes.empty());
}

TEST(SongsBeatTiles, QuietBeatsAndLongBeats) {
    const float f = 0.01f;
    // Keys are frame numbers and the first value is a beat's length in frames: at 0.01 s a frame,
    // the beat at 10 starts at 0.1 s and lasts 0.4 s.
    std::map<int, Beat> beats{{10, {40, 10}}, {50, {40, 50}}, {100, {50, 100}}, {200, {50, 200}}};
    std::vector<float> mags(300, 2.0f);
    mags[200] = 0.8f;  // the last beat is too quiet
    auto built = BuildBeatTiles(beats, {}, mags, f);
    // 0.4 s beat with a later beat and no onset: long, spanning both beats.
    ASSERT_EQ(built.tiles.size(), 2u);
    EXPECT_EQ(built.tiles[0].type, TileType::LongNote);
    EXPECT_FLOAT_EQ(built.tiles[0].duration, f * (40 + 40));
    EXPECT_FLOAT_EQ(built.tiles[0].startTime, 0.1f);
    EXPECT_EQ(built.tiles[1].type, TileType::Normal);
    EXPECT_FLOAT_EQ(built.tiles[1].startTime, 1.0f);
    EXPECT_FLOAT_EQ(built.secondPerTile, 0.4f);
    // An onset at frame 10, the first beat, makes that beat a dual tile of normal length instead
    // of a long one.
    auto dual = BuildBeatTiles(beats, {{10, 1.0f}}, mags, f);
    EXPECT_EQ(dual.tiles[0].subType, TileType::Dual);
    EXPECT_EQ(dual.tiles[0].type, TileType::Normal);
}
