/*
 * Tests how rows of the song list become songs and how these are merged into a store, on plain
 * objects without engine, files or network. A row's three speeds are first expanded into seven,
 * the row is then turned into a song, and the merge replaces songs with the same Id and appends
 * the new ones. Rows that are disabled or have unusable speeds change no song.
 */
#include <gtest/gtest.h>

#include "core/ConfigMerge.h"

using namespace Velmoor::Tambrel;

namespace {

// The defaults make a row that the merge accepts, enabled and with three playable speeds, so a
// test changes only the field it is about.
SongMusicConfig Row(int id, const std::string& name, std::vector<int> speeds = {60, 60, 60}) {
    SongMusicConfig r;
    r.Id = id;
    r.SongName = name;
    r.Enable = true;
    r.TilePerSecond = std::move(speeds);
    r.PriceType = "Diamond";
    return r;
}

SongPtr Built(int id, const std::string& name, int background = 0) {
    auto s = std::make_shared<SongDataModel>();
    s->ID = id;
    s->Name = name;
    s->BackgroundID = background;
    return s;
}

std::vector<std::string> Names(const SongList& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s->Name);
    return out;
}

}  // namespace

TEST(ConfigMerge, SpeedsAreThirtyTwoBitFloatSteps) {
    struct Case {
        std::vector<int> perMinute;
        std::vector<float> expected;
    };
    // The first three results are the inputs divided by 60, and the other four add 1/3, 2/3, 4/3
    // and 7/3 to the third. So 240 per minute gives 4, then about 4.33, 4.67, 5.33 and 6.33.
    const std::vector<Case> cases = {
        {{120, 180, 240}, {2.0f, 3.0f, 4.0f, 4.3333335f, 4.666667f, 5.3333335f, 6.3333335f}},
        {{0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.33333334f, 0.6666667f, 1.3333334f, 2.3333335f}},
        // Tiles per minute that are no multiple of 60 keep their fraction.
        {{90, 100, 130}, {1.5f, 1.6666666f, 2.1666667f, 2.5f, 2.8333333f, 3.5f, 4.5f}},
    };
    for (const auto& c : cases) {
        std::vector<float> got = TilePerSecondFromPerMinute(c.perMinute);
        ASSERT_EQ(got.size(), 7u);
        // The floats are compared exactly, so even a change in the last digit, such as from
        // computing in another precision, fails.
        for (size_t i = 0; i < 7; ++i) EXPECT_EQ(got[i], c.expected[i]) << c.perMinute[0] << " [" << i << "]";
    }
    // Any count other than three gives an empty table, not a shortened one.
    EXPECT_TRUE(TilePerSecondFromPerMinute({120, 180}).empty());
    EXPECT_TRUE(TilePerSecondFromPerMinute({1, 2, 3, 4}).empty());
}

TEST(ConfigMerge, RowFieldsBecomeSongFields) {
    SongMusicConfig r = Row(7, "Seven", {120, 180, 240});
    r.Author = "Anon";
    r.TextColor = 3;
    r.FavoriteRate = 44;
    r.Type = 1;
    r.LevelRequired = 9;
    r.HasBackground = true;
    r.BackgroundID = 5;
    r.IsDownloadedSong = true;
    r.UnlockByAds = true;
    r.IsNormalSong = true;
    r.IsMidiSong = true;
    r.Price = 30;
    SongPtr s = SongFromMusicConfig(r);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ID, 7);
    EXPECT_EQ(s->Name, "Seven");
    EXPECT_EQ(s->Author, "Anon");
    EXPECT_EQ(s->TextColor, 3);
    EXPECT_EQ(s->FavoriteRate, 44);
    EXPECT_EQ(s->Type, 1);
    EXPECT_EQ(s->LvToUnlock, 9);
    EXPECT_TRUE(s->HasBackground);
    EXPECT_EQ(s->BackgroundID, 5);
    EXPECT_TRUE(s->IsDownloadedSong);
    EXPECT_TRUE(s->UnlockByAds);
    EXPECT_FALSE(s->IsMusic);
    EXPECT_TRUE(s->IsMidi);
    EXPECT_EQ(s->TilePerSecond[6], 6.3333335f);

    struct Kind {
        bool normal, midi, isMusic, isMidi;
    };
    // IsMusic is the opposite of IsNormalSong, and IsMidiSong counts only for normal songs: with
    // normal false and midi true the song is music and not MIDI.
    for (const Kind k : {Kind{false, false, true, false}, Kind{false, true, true, false}, Kind{true, false, false, false},
                         Kind{true, true, false, true}}) {
        r.IsNormalSong = k.normal;
        r.IsMidiSong = k.midi;
        SongPtr song = SongFromMusicConfig(r);
        EXPECT_EQ(song->IsMusic, k.isMusic);
        EXPECT_EQ(song->IsMidi, k.isMidi);
    }
}

TEST(ConfigMerge, PriceTypeChoosesTheCurrency) {
    struct Case {
        std::string type;
        int diamonds, coins;
    };
    // The currency name must match exactly, including case. For any other name the row's Price of
    // 50 is ignored and the song costs 20 diamonds.
    for (const auto& c : std::vector<Case>{{"Diamond", 50, 0}, {"Coin", 0, 50}, {"Gem", 20, 0}, {"", 20, 0},
                                           {"diamond", 20, 0}}) {
        SongMusicConfig r = Row(1, "x");
        r.PriceType = c.type;
        r.Price = 50;
        SongPtr s = SongFromMusicConfig(r);
        EXPECT_EQ(s->DiamondToUnlock, c.diamonds) << c.type;
        EXPECT_EQ(s->CoinToUnlock, c.coins) << c.type;
    }
}

TEST(ConfigMerge, ReplacesByIdAppendsNewSongsAndSkipsDisabledRows) {
    StoreDataModel store;
    store.listAllSongs = {Built(1, "one"), Built(2, "two", 8), Built(3, "three", 4)};
    ListSongMusicConfig list;
    SongMusicConfig disabled = Row(1, "one-off");
    disabled.Enable = false;
    SongMusicConfig keepsPicture = Row(2, "two-new");  // BackgroundID 0
    SongMusicConfig ownPicture = Row(3, "three-new");
    ownPicture.BackgroundID = 9;
    SongMusicConfig typeThree = Row(10, "ten");
    typeThree.Type = 3;
    list.ListSongMusic = {disabled, keepsPicture, Row(11, "eleven"), ownPicture, typeThree, Row(12, "twelve")};
    // A replaced song loses its place and goes to the end: the store holds one, two, three-new and
    // then one, three-new, two-new. Pending songs are added after the walk, in the order they were
    // met.
    MergeSongMusicConfig(store, list);

    // Walked last to first: twelve, ten (pending), three-new (replaces), eleven (pending), two-new (replaces).
    EXPECT_EQ(Names(store.listAllSongs),
              (std::vector<std::string>{"one", "three-new", "two-new", "twelve", "ten", "eleven"}));
    // A BackgroundID of 0 in the row means that it brings no picture, so song 2 keeps its 8, while
    // song 3 changes from 4 to 9.
    EXPECT_EQ(store.GetSongInformationByStoreID(2)->BackgroundID, 8);
    EXPECT_EQ(store.GetSongInformationByStoreID(3)->BackgroundID, 9);
    std::vector<int> rows;
    for (const auto& r : store.listSongMusicConfig) rows.push_back(r.Id);
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 11, 3, 12}));  // in list order, disabled kept, Type 3 left out
}

TEST(ConfigMerge, RowWithoutThreePlayableSpeedsIsSkippedAndReplacesNothing) {
    StoreDataModel store;
    store.listAllSongs = {Built(1, "one"), Built(4, "four"), Built(5, "five")};
    ListSongMusicConfig list;
    // Rows 4 and 5 do have three numbers, but zero and 1000000 per minute are not playable, so the
    // old songs four and five stay as they were.
    list.ListSongMusic = {Row(1, "short", {120, 180}), Row(2, "long", {1, 2, 3, 4}), Row(3, "fine"),
                          Row(4, "zero", {0, 0, 0}), Row(5, "huge", {120, 180, 1000000})};
    MergeSongMusicConfig(store, list);
    EXPECT_EQ(Names(store.listAllSongs), (std::vector<std::string>{"one", "four", "five", "fine"}));
}
