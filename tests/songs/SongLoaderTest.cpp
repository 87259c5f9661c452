/*
 * Feeds small JSON scores to SongLoader::ConvertScore and checks the song that comes back: which
 * notes can be seen, when they appear, and which keys sound with each. PlayIds turns the playback
 * list of one visible note into plain key numbers, so a test compares it in one step. Scores are
 * turned down with an error text when their container has the wrong shape.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../platform/engine/EngineTestSupport.h"
#include "platform/engine/Log.h"
#include "songs/SongLoader.h"

using namespace Velmoor::Tambrel;

namespace {
// A view index past the end throws, which fails the test; a view note without a playback list
// gives an empty result.
std::vector<int> PlayIds(const SongData& s, size_t view) {
    std::vector<int> ids;
    if (auto p = s.PlaybackOf(s.listView.at(view).get()))
        for (auto& n : *p) ids.push_back(n->nodeID);
    return ids;
}
}  // namespace

TEST(SongsLoader, InstrumentsPerScore) {
    auto none = SongLoader::ConvertScore(R"({"musics":[{"baseBeats":1,"scores":["c1[L]","c1[L]"]}]})");
    ASSERT_TRUE(none);
    EXPECT_EQ(PlayIds(*none, 0), (std::vector<int>{60, 60}));
    auto mixed = SongLoader::ConvertScore(
        R"({"musics":[{"baseBeats":1,"scores":["c1[L]","c1[L]","c1[L]"],"instruments":["bass","Piano"]}]})");
    ASSERT_TRUE(mixed);
    // The third score lies past the two instruments and gets bass again. Bass raises the key by
    // 1000, from 60 to 1060, while Piano leaves it alone.
    EXPECT_EQ(PlayIds(*mixed, 0), (std::vector<int>{1060, 60, 1060}));
    auto empty = SongLoader::ConvertScore(R"({"musics":[{"baseBeats":1,"scores":["c1[L]","e1[L]"],"instruments":[]}]})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(PlayIds(*empty, 0), (std::vector<int>{60, 64}));
}

TEST(SongsLoader, BaseBeatsBelowHalfDoubleLengths) {
    struct Case { float baseBeats; float duration; };
    // 0.5 itself is not below the limit, so its length stays 0.5 s; 0.25 gives 1 s.
    for (auto c : {Case{0.25f, 1.0f}, Case{0.5f, 0.5f}, Case{1.0f, 0.5f}}) {
        auto s = SongLoader::ConvertScore(R"({"musics":[{"baseBeats":)" + std::to_string(c.baseBeats) + R"(,"scores":["c1[L],d1[L]"]}]})");
        ASSERT_TRUE(s);
        EXPECT_FLOAT_EQ(s->listView[0]->duration, c.duration) << c.baseBeats;
    }
}

TEST(SongsLoader, ChaptersFollowEachOtherAndSilentNotesGo) {
    auto s = SongLoader::ConvertScore(R"({"musics":[
        {"baseBeats":1,"scores":["c1[L],U,U,d1[M]"]},
        {"baseBeats":1,"scores":["e1[L],U,f1[L]"]}]})");
    ASSERT_TRUE(s);
    // The rests inside the first section go; the first chapter ends at 3.5 so the next starts at 4.
    std::vector<float> times;
    for (auto& v : s->listView) times.push_back(v->timeAppear);
    // With beats of 0.5 s, d1 comes after one note and two rests at 3 * 0.5 = 1.5 s. The second
    // chapter starts at beat 4, so 2.0 s, and f1 two beats later at 3.0 s.
    EXPECT_EQ(times, (std::vector<float>{0.0f, 1.5f, 2.0f, 3.0f}));
}

TEST(SongsLoader, DuetSlotsAndChordGroupsSurviveThePrepass) {
    auto s = SongLoader::ConvertScore(R"({"musics":[{"baseBeats":1,"scores":["5<c1[L],e1[L]>,6<g1[K],b[L]>"]}]})");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->listView.size(), 3u);
    EXPECT_EQ(s->listView[0]->nodeID, 202);
    EXPECT_EQ(s->dictDuetNote.count(0), 1u);
    EXPECT_EQ(PlayIds(*s, 2), (std::vector<int>{67, 59}));
}

TEST(SongsLoader, BrokenContainersFailCleanly) {
    for (const char* text : {"", "{", "null", "[]", R"({"baseBpm":1})", R"({"musics":"x"})", R"({"musics":[{"scores":5}]})"}) {
        // Declared inside the loop, so a message left by an earlier text cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(SongLoader::ConvertScore(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    auto noScores = SongLoader::ConvertScore(R"({"musics":[{"baseBeats":1}]})");
    ASSERT_TRUE(noScores);
    EXPECT_TRUE(noScores->listView.empty());
}
