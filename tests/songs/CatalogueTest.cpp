/*
 * Exercises the lookups, list building and random draws of StoreDataModel on small hand-made
 * catalogues. Songs go straight into listAllSongs, and the resulting lists are compared by name,
 * order included. The store caches lists it has built, so the order of calls matters in several
 * tests. Player level, best scores and the last song played also steer the results; they come from
 * the global profile and the preferences, which the fixture resets for each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/GameConfig.h"
#include "core/ProfileManager.h"
#include "core/Shared.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "songs/SongData.h"
#include "songs/StoreDataModel.h"

using namespace Velmoor::Tambrel;

namespace {

// Only the first of the seven speeds is set and the others stay 0. That is enough because these
// songs never pass through the speed filter of ParseStoreDataModel.
SongPtr Song(int id, const std::string& name, int type, int level, int rate = 0, bool music = false, float speed = 1) {
    auto s = std::make_shared<SongDataModel>();
    s->ID = id;
    s->Name = name;
    s->Type = type;
    s->LvToUnlock = level;
    s->FavoriteRate = rate;
    s->IsMusic = music;
    s->TilePerSecond[0] = speed;
    return s;
}

std::vector<std::string> Names(const SongList& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s->Name);
    return out;
}

// The profile is static state shared by all tests in the process. It is saved, replaced by an
// empty one and put back afterwards, so that a level or score set by one test can't change the
// next.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedUser_ = ProfileManager::GetUserDataModel();
        ProfileManager::SetUserDataModel(UserDataModel{});
        // The data folder member already exists when SetUp runs, so this reload works against the
        // new folder.
        eng::Prefs::Reload();
    }
    void TearDown() override {
        ProfileManager::SetUserDataModel(savedUser_);
        eng::Prefs::Reload();
    }
    // Replaces all score rows of the live profile, so a song left out of the map counts as having
    // no score.
    static void SetBestScores(const std::map<std::string, int>& scores) {
        auto& rows = ProfileManager::GetUserDataModel().listHightScore;
        rows.clear();
        for (const auto& [name, score] : scores) {
            SongItemModel row;
            row.itemName = name;
            row.highestScore = score;
            rows.push_back(row);
        }
    }

    eng::ScopedDataFolder data;  // the preferences live here
    StoreDataModel store;
    UserDataModel savedUser_;
};

}  // namespace

TEST_F(CatalogueTest, NewRecordsHoldTheirDefaults) {
    SongDataModel song;
    EXPECT_EQ(song.TilePerSecond, std::vector<float>(7, 0.0f));
    SongMusicConfig row;
    EXPECT_EQ(row.Type, 2);
    EXPECT_EQ(row.TilePerSecond, std::vector<int>(3, 0));
    EXPECT_TRUE(row.IsEnableOnHomeScene);
    EXPECT_EQ(ListSongMusicConfig{}.Version, 1);
    LevelDataModel level;
    // Both pointers are set in a fresh record, so code can go through them without creating the
    // objects first.
    ASSERT_TRUE(level.songInfor);
    ASSERT_TRUE(level.SongData);
    EXPECT_TRUE(level.SongData->listView.empty());
}

TEST_F(CatalogueTest, LookupsByIdAndNameGiveNoneWhenUnknown) {
    store.listAllSongs = {Song(1, "A", 1, 1), Song(2, "B", 2, 0), Song(3, "B", 1, 2)};
    EXPECT_EQ(store.GetSongInformationByStoreID(2)->Name, "B");
    EXPECT_EQ(store.GetSongInformationByStoreID(99), nullptr);
    EXPECT_EQ(store.GetSongInformationByName("B")->ID, 2);  // the first of that name
    EXPECT_EQ(store.GetSongInformationByName("b"), nullptr);
    EXPECT_EQ(store.GetSongIDBySongName("A"), 1);
    // An id can't be null, so a miss is reported as None, the same constant the random draws use.
    EXPECT_EQ(store.GetSongIDBySongName("nope"), StoreDataModel::None);
}

TEST_F(CatalogueTest, FavouritesComeLastNameFirstAndSkipUnknownNames) {
    store.listAllSongs = {Song(1, "X", 1, 1), Song(2, "Y", 1, 1), Song(3, "Z", 1, 1)};
    EXPECT_EQ(Names(store.GetSongInformationByListName({"X", "gone", "Y", "Z"})),
              (std::vector<std::string>{"Z", "Y", "X"}));
    EXPECT_TRUE(store.GetSongInformationByListName({}).empty());
}

TEST_F(CatalogueTest, LevelListTakesTypesOneAndThreeOrderedByLevelThenRate) {
    store.listAllSongs = {Song(1, "L2", 1, 2, 5), Song(2, "P", 2, 1), Song(3, "T3", 3, 1, 9),
                          Song(4, "L1b", 1, 1, 1), Song(5, "L1a", 1, 1, 1), Song(6, "L0", 1, 0)};
    // In level 1 the lower rate comes first: L1b and L1a at 1, then T3 at 9. Equal rates keep
    // their catalogue order. P is type 2 and L0 has level 0, so neither is listed.
    EXPECT_EQ(Names(store.GetListSongNormal()), (std::vector<std::string>{"L1b", "L1a", "T3", "L2"}));
    EXPECT_EQ(Names(store.GetSongRewardByLevel(1)), (std::vector<std::string>{"L1b", "L1a"}));  // Type 1 only
}

TEST_F(CatalogueTest, PremiumMusicSongsStandFirstInMusicOrder) {
    // Premium [A, B, C] by rate; C and A are music songs, and the music list orders them [C, A].
    store.listAllSongs = {Song(1, "A", 2, 0, 30, true), Song(2, "B", 2, 0, 20), Song(3, "C", 2, 0, 10, true)};
    // The music list is set by hand before the first call, so its order differs from the order by
    // rate, which would be A before C.
    store.listSongMusic = {store.listAllSongs[2], store.listAllSongs[0]};
    EXPECT_EQ(Names(store.GetListSongPredium()), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(Names(store.GetListSongPredium()), (std::vector<std::string>{"C", "A", "B"}));  // stable on every call
}

TEST_F(CatalogueTest, MenuPutsPremiumSongsInThreesBeforeEachNewLevel) {
    struct Case {
        const char* name;
        std::vector<int> levels;
        std::vector<std::string> expected;
    };
    // With levels 1, 1, 2, 4, level 1 opens without premium songs, and the steps to 2 and to 4 put
    // in three each; the gap at 3 adds no block of its own. Leftover premium songs go to the end,
    // here P7. A catalogue that starts at level 3 gets three before its first song.
    const std::vector<Case> cases = {
        {"first level 1", {1, 1, 2, 4}, {"L0", "L1", "P1", "P2", "P3", "L2", "P4", "P5", "P6", "L3", "P7"}},
        {"first level 3", {3}, {"P1", "P2", "P3", "L0", "P4", "P5", "P6", "P7"}},
        {"no level songs", {}, {"P1", "P2", "P3", "P4", "P5", "P6", "P7"}},
    };
    for (const auto& c : cases) {
        // A new store for each case, since a built menu list is cached.
        StoreDataModel s;
        for (size_t i = 0; i < c.levels.size(); ++i)
            s.listAllSongs.push_back(Song(100 + int(i), "L" + std::to_string(i), 1, c.levels[i]));
        // Rates fall from 99 to 93, and premium songs stand highest rate first, so their order is
        // P1 to P7.
        for (int p = 1; p <= 7; ++p) s.listAllSongs.push_back(Song(200 + p, "P" + std::to_string(p), 2, 0, 100 - p));
        EXPECT_EQ(Names(s.GetListAllSongInMenu()), c.expected) << c.name;
    }
}

TEST_F(CatalogueTest, NextSongFollowsTheLastLevelSongPlayed) {
    store.listAllSongs = {Song(100001, "A", 1, 1), Song(100002, "B", 1, 2), Song(100003, "C", 1, 3)};
    EXPECT_EQ(store.GetSongNextSong()->Name, "B");  // nothing played yet: the default 100001
    // The last song has no successor and is given again, so 100003 yields C. An id that is not in
    // the list, such as 555, starts over at the first song.
    const std::vector<std::pair<int, std::string>> cases = {
        {100001, "B"}, {100002, "C"}, {100003, "C"}, {555, "A"}};
    for (const auto& [played, expected] : cases) {
        eng::Prefs::SetInt(PlayerPrefDefine::LAST_SONG_NORMAL_PLAYED, played);
        EXPECT_EQ(store.GetSongNextSong()->Name, expected) << played;
    }

    StoreDataModel empty;
    EXPECT_EQ(empty.GetSongNextSong(), nullptr);
}

TEST_F(CatalogueTest, RandomDrawsAreUniformAmongQualifyingSongs) {
    // A fixed seed makes the counts below the same on every run.
    RandomExtension::Seed(7);
    store.listAllSongs = {Song(1, "slow", 1, 1, 0, false, 5.9f), Song(2, "fast1", 1, 1, 0, false, 6),
                          Song(3, "music", 2, 0, 50, true, 9), Song(4, "fast2", 2, 0, 40, false, 7),
                          Song(5, "fast3", 1, 2, 0, false, 8)};
    std::map<int, int> positions, premium;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) {
        positions[store.GetSongRandom()]++;
        premium[store.GetSongRamdomPremium()]++;
    }
    std::set<int> drawn;
    for (const auto& entry : positions) drawn.insert(entry.first);
    // GetSongRandom answers with positions in listAllSongs: 1, 3 and 4 are fast1, fast2 and fast3.
    // The slow song at 5.9 and the music song are never drawn, while a speed of exactly 6
    // qualifies. Comparing the whole set first also catches a song that is never drawn, which the
    // loop over counts would miss.
    ASSERT_EQ(drawn, (std::set<int>{1, 3, 4}));
    // 6000 draws over three songs give 2000 each, with 200 allowed either way.
    for (const auto& [pos, n] : positions) EXPECT_NEAR(n, draws / 3, draws / 3 / 10) << pos;
    ASSERT_EQ(premium.size(), 1u);
    // This is the ID of fast2, not a position: fast2 stands at position 3, and position 4 holds
    // fast3, which is not premium. Callers must not treat the two draws alike.
    EXPECT_EQ(premium.begin()->first, 4);
}

TEST_F(CatalogueTest, RandomDrawsGiveNoneWhenNothingQualifies) {
    EXPECT_EQ(store.GetSongRandom(), StoreDataModel::None);
    EXPECT_EQ(store.GetSongRamdomPremium(), StoreDataModel::None);
    store.listAllSongs = {Song(1, "slow", 1, 1, 0, false, 5), Song(2, "music", 2, 0, 0, true, 9)};
    EXPECT_EQ(store.GetSongRandom(), StoreDataModel::None);
    EXPECT_EQ(store.GetSongRamdomPremium(), StoreDataModel::None);
}

TEST_F(CatalogueTest, LevelHeaderOnlyOpensConsecutiveLevels) {
    store.listAllSongs = {Song(1, "a", 1, 1), Song(2, "b", 1, 1), Song(3, "c", 1, 2), Song(4, "d", 1, 3),
                          Song(5, "e", 1, 5)};
    auto outside = Song(9, "x", 1, 1);
    EXPECT_FALSE(store.IsFirstSongInLevel(store.listAllSongs[0]));  // cache not built yet
    // Called for its side effect: it builds the cached level list that IsFirstSongInLevel
    // consults.
    store.GetListSongNormal();
    // Position 1 is the second song of level 1. Position 4 is the first of level 5, but level 4
    // has no songs, so it opens no header.
    const std::vector<std::pair<int, bool>> cases = {{0, true}, {1, false}, {2, true}, {3, true}, {4, false}};
    for (const auto& [i, expected] : cases) EXPECT_EQ(store.IsFirstSongInLevel(store.listAllSongs[i]), expected) << i;
    EXPECT_FALSE(store.IsFirstSongInLevel(outside));
}

TEST_F(CatalogueTest, HomeCardsFollowHomeIndexAndLeadWithTheLevelSongToPlay) {
    // Level-4 songs S1, S2, S3; S2 is also a card.
    store.listAllSongs = {Song(41, "S1", 1, 4), Song(42, "S2", 1, 4), Song(43, "S3", 1, 4),
                          Song(70, "M1", 2, 0, 10, true), Song(71, "M2", 2, 0, 20, true), Song(80, "N", 2, 0)};
    auto row = [](int id, int homeIndex, bool normal, bool onHome = true) {
        SongMusicConfig r;
        r.Id = id;
        r.HomeIndex = homeIndex;
        r.IsNormalSong = normal;
        r.IsEnableOnHomeScene = onHome;
        return r;
    };
    // HomeIndex decides the order, not the place of the row: 70 at 1, 42 at 2 and 71 at 3 give M1,
    // S2, M2. The row for 43 is switched off for the home scene and drops out.
    store.listSongMusicConfig = {row(71, 3, false), row(70, 1, false), row(42, 2, true), row(80, 0, false),
                                 row(999, 4, true), row(80, -1, true), row(43, 5, true, false)};
    // 80 is no music song, so its music row finds nothing; 999 is unknown.
    EXPECT_EQ(Names(store.GetListSongMusicHome()), (std::vector<std::string>{"M1", "S2", "M2"}));  // level 1

    ProfileManager::GetUserDataModel().level = 4;
    // S2 is the first level-4 song without a score, so it leads. It is already a card and moves to
    // the front, so it does not appear twice.
    SetBestScores({{"S1", 10}});
    EXPECT_EQ(Names(store.GetListSongMusicHome()), (std::vector<std::string>{"S2", "M1", "M2"}));
    // Now all three have scores, and S3 leads with the lowest. It was no card before, so the list
    // grows to four.
    SetBestScores({{"S1", 10}, {"S2", 5}, {"S3", 1}});
    EXPECT_EQ(Names(store.GetListSongMusicHome()), (std::vector<std::string>{"S3", "M1", "S2", "M2"}));
    EXPECT_EQ(Names(store.listSongMusicHome), (std::vector<std::string>{"M1", "S2", "M2"}));  // cache unchanged
}

TEST_F(CatalogueTest, ForcedRebuildReadsTheFreshMusicList) {
    store.listAllSongs = {Song(1, "P", 2, 0, 10), Song(2, "M", 2, 0, 5, true)};
    EXPECT_EQ(Names(store.GetListSongPredium()), (std::vector<std::string>{"M", "P"}));
    auto fresh = Song(3, "M2", 2, 0, 1, true);
    store.listAllSongs.push_back(fresh);
    // The music list has to be rebuilt before the premium list. M2 has rate 1 and P has 10, so
    // with the old music list M2 would not be moved ahead of P.
    store.ForceUpdateListSong();
    EXPECT_EQ(Names(store.listSongMusic), (std::vector<std::string>{"M", "M2"}));
    EXPECT_EQ(Names(store.listSongPredium), (std::vector<std::string>{"M", "M2", "P"}));
    EXPECT_EQ(Names(store.listAllSongsInMenu), (std::vector<std::string>{"M", "M2", "P"}));
}
