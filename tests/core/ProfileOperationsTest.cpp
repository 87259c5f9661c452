// Changes of the user record: setters and their events, count-ups, experience, songs, best-result
// rows and the leaderboard row.
#include <gtest/gtest.h>

#include <climits>

#include "ProfileTestSupport.h"
#include "core/HighScoreManager.h"
#include "online/UserLeaderboardOnlineDataModel.h"
#include "progression/AchievementHelper.h"
#include "platform/storage/AtomicFile.h"

using namespace profile_test;

namespace {

// Counts the writes of files while it lives.
struct WriteCounter {
    int writes = 0;
    WriteCounter() {
        // The hook sees the steps of a file write, and counting only Open makes one write add one.
        // Returning true lets the step go on; false would make it fail.
        eng::AtomicFile::SetFaultHook([this](eng::AtomicFile::Step s) {
            writes += s == eng::AtomicFile::Step::Open;
            return true;
        });
    }
    // The hook holds a pointer to this counter, so it must be gone before the counter is. It is
    // cleared rather than put back, so two counters, or a counter and another hook, must not
    // overlap.
    ~WriteCounter() { eng::AtomicFile::SetFaultHook(nullptr); }
};

// Keeps the numbers handed to the display in the order they came, so a test can compare the whole
// run of steps and not just the last one.
class ShownValues : public CurrencyDisplay {
public:
    std::vector<int> diamonds, coins;
    void ShowDiamond(int v) override { diamonds.push_back(v); }
    void ShowCoin(int v) override { coins.push_back(v); }
};

SongDataModel Song(const std::string& name, int type, int lvToUnlock = 0, int diamonds = 0, int coins = 0) {
    SongDataModel s;
    s.Name = name;
    s.Type = type;
    s.LvToUnlock = lvToUnlock;
    s.DiamondToUnlock = diamonds;
    s.CoinToUnlock = coins;
    return s;
}

// Both ends are included, and the sign of the step picks the comparison: Range(99, 95, -1) gives
// 99, 98, 97, 96, 95. The step must not be 0, since v would then never reach the end.
std::vector<int> Range(int from, int to, int step) {
    std::vector<int> out;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) out.push_back(v);
    return out;
}

}  // namespace

class ProfileOps : public ProfileFixture {
protected:
    // With an empty data folder this load makes a fresh record and stores it at once, so Stored()
    // has a value before a test changes anything.
    void SetUp() override { profile()->LoadLocalUserData(); }
    ShownValues shown;
    // Watching is left to each test: without this call, `shown` stays empty whatever the balances
    // do.
    void WatchDisplay() {
        ProfileManager::SetCurrencyDisplay([this]() -> CurrencyDisplay* { return &shown; });
    }
};

// Level, coin and diamond post before they save; lives save before they post.
TEST_F(ProfileOps, SettersPostAndSaveInTheirOrder) {
    // The value 4 differs from the fresh record's level 1, coin 0, diamond 0 and life 15, so the
    // first call of each setter is a real change.
    struct Case {
        const char* event;
        std::function<void(ProfileManager*)> set;
        std::function<int(const UserDataModel&)> field;
        bool savedBeforePost;
    };
    const Case cases[] = {
        {"LevelChanged", [](ProfileManager* p) { p->SetLevel(4); }, [](const UserDataModel& r) { return r.level; }, false},
        {"CoinChanged", [](ProfileManager* p) { p->SetCoin(4); }, [](const UserDataModel& r) { return r.coin; }, false},
        {"DiamondChanged", [](ProfileManager* p) { p->SetDiamond(4); }, [](const UserDataModel& r) { return r.diamond; },
         false},
        {"LifeChanged", [](ProfileManager* p) { p->SetLife(4); }, [](const UserDataModel& r) { return r.life; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        std::optional<int> storedAtPost;
        // The journal calls this inside the post, so reading the store here tells which came
        // first. For coins the entry still holds 0 at that moment; for lives it already holds 4.
        Journal()->onEvent = [&](EventID) { storedAtPost = c.field(*Stored()); };
        c.set(profile());
        // This has to be an ASSERT: with no event, storedAtPost would be empty and the next line
        // would read through it.
        ASSERT_EQ(Journal()->Count(c.event), 1);
        EXPECT_EQ(*storedAtPost == 4, c.savedBeforePost);
        EXPECT_EQ(c.field(*Stored()), 4);

        // The same value again: no event, no write.
        WriteCounter counter;
        c.set(profile());
        EXPECT_EQ(Journal()->Count(c.event), 1);
        EXPECT_EQ(counter.writes, 0);
    }
}

TEST_F(ProfileOps, PlainSettersSaveOnlyOnChange) {
    // Each setter is called twice with the same value, so six calls must give three writes.
    WriteCounter counter;
    profile()->SetName("Ann");
    profile()->SetName("Ann");
    profile()->SetWinCount(2);
    profile()->SetWinCount(2);
    profile()->SetLastLifeCountdownUnixTimeStamp("2026-01-01T00:00:00Z");
    profile()->SetLastLifeCountdownUnixTimeStamp("2026-01-01T00:00:00Z");
    EXPECT_EQ(counter.writes, 3);
    EXPECT_EQ(Stored()->name, "Ann");
    EXPECT_EQ(Stored()->countWin, 2);
    // A list given back after a change in place is still written.
    auto themes = profile()->ListThemesBought();
    // `auto` makes a copy, so the record's own list is still unchanged until the setter is called.
    themes.push_back(3);
    profile()->SetListThemesBought(themes);
    profile()->SetListThemesBought(themes);
    // Both list calls write, 3 + 2 = 5, although the second hands over an equal list. This setter
    // does not skip equal values as the plain ones do.
    EXPECT_EQ(counter.writes, 5);
    EXPECT_EQ(Stored()->listThemesBought, std::vector<int>{3});
}

TEST_F(ProfileOps, CountUpShowsStepsWhileTheAmountIsStoredAtOnce) {
    struct Case {
        const char* name;
        bool coins;
        int start, value;
        std::vector<int> shown;
    };
    // The step grows with the amount and is at least 1, and for 45 it is 2 for diamonds but 1 for
    // coins. A step that does not divide the amount carries the last shown value past the target:
    // 100 + 45 is 145, but steps of 2 from 102 end at 146, and going down to 55 they end at 54.
    const Case cases[] = {
        {"Diamond+45", false, 100, 45, Range(102, 146, 2)},
        {"Coin+45", true, 100, 45, Range(101, 145, 1)},
        {"Coin+90", true, 100, 90, Range(103, 190, 3)},
        {"Diamond-5", false, 100, -5, Range(99, 95, -1)},
        {"Diamond-45", false, 100, -45, Range(98, 54, -2)},
    };
    WatchDisplay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.coins) profile()->SetCoin(c.start);
        else profile()->SetDiamond(c.start);
        // Drops whatever setting the start balance showed or posted, so that only the count itself
        // is compared.
        shown = {};
        Journal()->events.clear();
        const char* event = c.coins ? "CoinChanged" : "DiamondChanged";

        const std::string& sound = c.coins ? SoundManager::COIN : SoundManager::DIAMOND;
        // The audio records pile up over the whole table, so only the difference around the call
        // belongs to this case.
        int playedBefore = Played(sound);
        if (c.coins) profile()->AddCoin(c.value);
        else profile()->AddDiamond(c.value);
        EXPECT_EQ(Played(sound) - playedBefore, c.value > 0 ? 1 : 0);  // rewards sound, prices do not
        // Committed and saved at the call, announced at the end.
        int target = c.start + c.value;
        EXPECT_EQ(c.coins ? profile()->Coin() : profile()->Diamond(), target);
        EXPECT_EQ(c.coins ? Stored()->coin : Stored()->diamond, target);
        // The balance and the store already hold the target here, while the event waits for the
        // last step. A listener that reacts to the event therefore hears of the change later than
        // a direct reader of the balance.
        EXPECT_EQ(Journal()->Count(event), 0);

        // The longest count in the table has 45 steps, so at about one step a frame 120 frames are
        // enough to finish it.
        engine.StepFrames(120);
        EXPECT_EQ(c.coins ? shown.coins : shown.diamonds, c.shown);
        EXPECT_EQ(Journal()->Count(event), 1);
        // The shown balance settles on the exact target even when the last step went past it, 145
        // after a displayed 146.
        EXPECT_EQ(c.coins ? profile()->ShownCoin() : profile()->ShownDiamond(), target);
    }
}

TEST_F(ProfileOps, CountUpStepsAreATenthOfASecondApartAtMost) {
    WatchDisplay();
    profile()->SetDiamond(100);
    profile()->AddDiamond(45);
    EXPECT_EQ(shown.diamonds.size(), 1u);  // the first step shows at once
    engine.StepFrames(1);
    EXPECT_EQ(shown.diamonds.size(), 2u);  // 0.01 s waits: one step a frame at 60 frames a second
    // Two steps of 2 from 100. Diamond() would give 145 by now, so the two getters must not be
    // mixed up while a count runs.
    EXPECT_EQ(profile()->ShownDiamond(), 104);
}

TEST_F(ProfileOps, LivesCountSilentlyAndPostAtTheEnd) {
    WatchDisplay();
    profile()->SetLife(3);
    Journal()->events.clear();
    profile()->AddLife(2);
    EXPECT_EQ(Played(SoundManager::LIFE), 1);
    EXPECT_EQ(profile()->Life(), 5);
    EXPECT_EQ(Stored()->life, 5);
    // The life count moves by 1, so after the step made at the call 3 has become 4, while Life()
    // is already 5.
    EXPECT_EQ(profile()->ShownLife(), 4);
    engine.StepFrames(5);
    EXPECT_EQ(Journal()->Count("LifeChanged"), 1);
    // Lives are not sent to the currency display; the event at the end is the only sign of the
    // count seen here.
    EXPECT_TRUE(shown.diamonds.empty() && shown.coins.empty());
}

TEST_F(ProfileOps, OverlappingCountsLoseNothingAndEndOnce) {
    WatchDisplay();
    profile()->SetDiamond(100);
    Journal()->events.clear();
    profile()->AddDiamond(45);
    // Three frames leave the first count unfinished, so the next two amounts arrive while it runs.
    engine.StepFrames(3);
    profile()->AddDiamond(10);
    profile()->AddDiamond(-20);
    // 100 + 45 + 10 - 20 = 135. The amounts add to the committed balance and not to the number
    // shown so far, which would lose the rest of the first 45.
    EXPECT_EQ(profile()->Diamond(), 135);
    EXPECT_EQ(Stored()->diamond, 135);
    engine.StepFrames(200);
    // Three calls, one event: later amounts join the running count instead of each ending with a
    // post of its own.
    EXPECT_EQ(Journal()->Count("DiamondChanged"), 1);
    EXPECT_EQ(profile()->ShownDiamond(), 135);
    ASSERT_FALSE(shown.diamonds.empty());
    // The last displayed step may miss the target by a little, so only ShownDiamond() above is
    // compared exactly.
    EXPECT_NEAR(shown.diamonds.back(), 135, 2);
}

TEST_F(ProfileOps, PurchaseDuringACountCannotSpendTheSameBalanceTwice) {
    // The coin price is 0, so neither song can be paid for in coins when the diamonds run out.
    auto premium = Song("Rondo", SongDataModel::TypePremium, 0, 40);
    auto other = Song("Waltz", SongDataModel::TypePremium, 0, 40);
    profile()->AddDiamond(45);
    // The count has only begun to show the 45, but the price is checked against the committed
    // balance: 45 - 40 leaves 5, which is too little for the second song at 40.
    EXPECT_TRUE(profile()->BoughtSong(premium));
    EXPECT_FALSE(profile()->BoughtSong(other));
    // Lets the count run out, to show that its end does not put back a total from before the
    // purchase.
    engine.StepFrames(200);
    EXPECT_EQ(profile()->Diamond(), 5);
    EXPECT_EQ(Stored()->diamond, 5);
    EXPECT_EQ(Stored()->listSongBought, std::vector<std::string>{"Rondo"});
}

TEST_F(ProfileOps, SetterDuringACountEndsIt) {
    WatchDisplay();
    profile()->SetDiamond(100);
    profile()->AddDiamond(45);
    engine.StepFrames(2);
    Journal()->events.clear();
    profile()->SetDiamond(7);
    // Taken after the setter, so a value shown by the setter itself is allowed and only further
    // steps of the old count would fail the test.
    size_t shownSoFar = shown.diamonds.size();
    engine.StepFrames(60);
    EXPECT_EQ(shown.diamonds.size(), shownSoFar);
    EXPECT_EQ(profile()->ShownDiamond(), 7);
    // This one event is the setter's; the count it ended posts none.
    EXPECT_EQ(Journal()->Count("DiamondChanged"), 1);
}

TEST_F(ProfileOps, BalancesSaturate) {
    // Only 5 short of the limit, so adding 100 would overflow an int. The balance stops at
    // INT_MAX, and below at INT_MIN in the same way.
    profile()->SetCoin(INT_MAX - 5);
    profile()->AddCoin(100);
    EXPECT_EQ(profile()->Coin(), INT_MAX);
    profile()->SetDiamond(INT_MIN + 1);
    profile()->AddDiamond(-10);
    EXPECT_EQ(profile()->Diamond(), INT_MIN);
    engine.StepFrames(200);
    // The shown number has to stop at the limit too, since it climbs by steps of its own.
    EXPECT_EQ(profile()->ShownCoin(), INT_MAX);
}

TEST_F(ProfileOps, ExperienceClimbsSeveralLevels) {
    // The journal is created on first use and hears only later events, so it must exist before the
    // experience is added.
    Journal();
    auto levels = profile()->AddExpForUser(350);  // 100 to level 2, 200 to level 3, 50 left of 300
    EXPECT_EQ(levels, (std::vector<int>{2, 3}));
    EXPECT_EQ(profile()->Level(), 3);
    EXPECT_EQ(profile()->Exp(), 50);
    // One LevelChanged for each level climbed, then a single ExpChanged after the last.
    EXPECT_EQ(Journal()->events, (std::vector<std::string>{"LevelChanged", "LevelChanged", "ExpChanged"}));
    EXPECT_EQ(Stored()->level, 3);
    EXPECT_EQ(Stored()->currentEXP, 50);

    // Beyond the table each level takes the fallback row's 10000.
    levels = profile()->AddExpForUser(250 + 20000);
    // 50 left + 250 completes the 300 of level 3, and 20000 pays for two more levels. Landing
    // exactly on the need counts as reaching the level, which leaves 0.
    EXPECT_EQ(levels, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(profile()->Exp(), 0);
}

TEST_F(ProfileOps, NoExperienceChangesNothingButStillPosts) {
    Journal();
    // A negative amount is treated like 0 and takes nothing away.
    for (int amount : {0, -30}) {
        WriteCounter counter;
        EXPECT_TRUE(profile()->AddExpForUser(amount).empty());
        EXPECT_EQ(counter.writes, 0);
    }
    EXPECT_EQ(Journal()->events, (std::vector<std::string>{"ExpChanged", "ExpChanged"}));
    EXPECT_EQ(profile()->Exp(), 0);
}

TEST_F(ProfileOps, RowNeedingNoExperienceEndsTheClimb) {
    // The second number is the experience the level needs. With a need of 0 a level could be
    // passed without spending anything, so such a row stops the climb and the 500 stay in the
    // record.
    UseLevels({{1, 0, 0, 0, 0, {}}});
    EXPECT_TRUE(profile()->AddExpForUser(500).empty());
    EXPECT_EQ(profile()->Level(), 1);
    EXPECT_EQ(profile()->Exp(), 500);
}

TEST_F(ProfileOps, OwnershipFollowsTheSongType) {
    // Written straight into the live record: IsOwnSong reads it there, so no setter or save is
    // needed.
    record().listSongBought = {"Bought"};
    struct Case {
        int type, lv, level;
        const char* name;
        bool owned;
    };
    // Type 1 goes by the player's level alone, type 2 by the bought list alone, and for type 3
    // either is enough. A level equal to the song's already unlocks it, as 5 for 5 shows.
    const Case cases[] = {
        {1, 5, 3, "Bought", false},  // a level song below its level, whatever the list holds
        {1, 5, 5, "Other", true},
        {3, 5, 3, "Bought", true},
        {3, 5, 5, "Other", true},
        {3, 5, 3, "Other", false},
        {2, 0, 50, "Other", false},
        {2, 0, 1, "Bought", true},
    };
    for (const Case& c : cases) {
        record().level = c.level;
        EXPECT_EQ(profile()->IsOwnSong(Song(c.name, c.type, c.lv)), c.owned)
            << "type " << c.type << " lv " << c.lv << " level " << c.level << " " << c.name;
    }
}

TEST_F(ProfileOps, PurchasePaysInDiamondsBeforeCoins) {
    struct Case {
        int type, diamondPrice, coinPrice, diamonds, coins;
        bool bought;
        int diamondsAfter, coinsAfter;
    };
    const Case cases[] = {
        {2, 10, 100, 50, 500, true, 40, 500},  // both suffice: diamonds
        {2, 10, 100, 5, 500, true, 5, 400},    // too few diamonds, enough coins
        {2, 10, 0, 5, 500, false, 5, 500},     // no coin price
        {2, 0, 0, 50, 500, false, 50, 500},    // no price at all
        {2, 10, 100, 5, 50, false, 5, 50},     // neither suffices
        {1, 10, 100, 50, 500, false, 50, 500}, // not a premium song
        {3, 10, 100, 50, 500, false, 50, 500},
    };
    int bought = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " prices " << c.diamondPrice << "/" << c.coinPrice);
        // Clearing the list in place saves nothing by itself; the setters below store it along
        // with the balance. In the third case the diamonds stay at 5, but the coins go from 400 to
        // 500, and that save removes the song bought in the case before.
        record().listSongBought.clear();
        profile()->SetDiamond(c.diamonds);
        profile()->SetCoin(c.coins);
        EXPECT_EQ(profile()->BoughtSong(Song("Nocturne", c.type, 0, c.diamondPrice, c.coinPrice)), c.bought);
        EXPECT_EQ(profile()->Diamond(), c.diamondsAfter);
        EXPECT_EQ(profile()->Coin(), c.coinsAfter);
        EXPECT_EQ(Stored()->listSongBought.size(), c.bought ? 1u : 0u);
        // The achievement value is not reset between cases, so it is compared with a running total
        // that ends at 2.
        bought += c.bought;
        EXPECT_EQ(AchievementHelper::Instance()->GetPropertyValue(AchievementHelper::UNLOCK_SONG), bought);
        // Lets the count of the payment finish before the next case sets new balances.
        engine.StepFrames(200);
    }
}

TEST_F(ProfileOps, UnlockSongSavesOnce) {
    auto song = Song("Minuet", SongDataModel::TypePremium);
    profile()->UnlockSong(song);
    // Unlocking a song that is already in the list must not add a second row.
    profile()->UnlockSong(song);
    EXPECT_EQ(Stored()->listSongBought, std::vector<std::string>{"Minuet"});
    EXPECT_TRUE(profile()->IsOwnSong(song));
}

TEST_F(ProfileOps, FavouriteToggles) {
    auto song = Song("Canon", SongDataModel::TypeLevel);
    // The result is the new state: true when the song was added, false when the same call took it
    // out again.
    EXPECT_TRUE(profile()->AddSongFavorite(song));
    EXPECT_TRUE(profile()->IsFavoriteSong(song));
    EXPECT_EQ(Stored()->listSongFavorite, std::vector<std::string>{"Canon"});
    EXPECT_FALSE(profile()->AddSongFavorite(song));
    EXPECT_FALSE(profile()->IsFavoriteSong(song));
    EXPECT_TRUE(Stored()->listSongFavorite.empty());
}

TEST_F(ProfileOps, SongScoreRowsAreKeyedByTheirOwnSong) {
    profile()->UpdateSongScore({"Ode", 10, 1, 0});
    profile()->UpdateSongScore({"Elise", 20, 2, 0});
    // Replaces the row of the same name where it stands, so Ode stays first and no third row
    // appears.
    profile()->UpdateSongScore({"Ode", 30, 3, 1});
    // `rows` below refers into this object, so the loaded record needs a name; a reference into
    // the temporary result of Stored() would outlive it.
    auto stored = Stored();
    ASSERT_TRUE(stored);
    const auto& rows = stored->listHightScore;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].itemName, "Ode");
    EXPECT_EQ(rows[0].highestScore, 30);
    EXPECT_EQ(rows[1].itemName, "Elise");
    EXPECT_EQ(rows[1].highestScore, 20);
}

TEST_F(ProfileOps, LeaderboardRowsCarryTheCloudNameOrMe) {
    profile()->UpdateSongScore({"Ode", 10, 3, 1});
    profile()->UpdateSongScore({"Elise", 20, 2, 2});
    profile()->SetLevel(6);
    profile()->SetWinCount(4);
    UserScore& row = profile()->GetUserScore();
    EXPECT_EQ(row.Name, "Me");
    EXPECT_EQ(row.Id, "");
    // Stars and crowns are summed over the songs: 3 + 2 = 5 and 1 + 2 = 3.
    EXPECT_EQ(row.Star, 5);
    EXPECT_EQ(row.Crown, 3);
    EXPECT_EQ(row.Level, 6);

    FirebaseController::SetCurrentUser(CloudUser{"c1", "Ann"});
    // The id of the row comes from here and not from the cloud user, whose "c1" appears in neither
    // row.
    FacebookController::SetUserID("fb-9");
    // The call fills one shared row again, so a reference kept from an earlier call changes with
    // it. Copy the row to keep old values.
    EXPECT_EQ(&profile()->GetUserScore(), &row);  // the same row, refilled
    EXPECT_EQ(row.Name, "Ann");
    EXPECT_EQ(row.Id, "fb-9");
    auto online = profile()->GetUserOnlineScore();
    EXPECT_EQ(online.Name, "Ann");
    EXPECT_EQ(online.UserID, "fb-9");
    EXPECT_EQ(online.Win, 4);
    EXPECT_EQ(online.Level, 6);
}

class HighScoreBest : public ProfileFixture {};

TEST_F(HighScoreBest, QueriesReadTheFirstRowOfASong) {
    EXPECT_EQ(HighScoreManager::GetTotalStar(), 0);
    EXPECT_EQ(HighScoreManager::GetTotalCrown(), 0);
    EXPECT_EQ(HighScoreManager::GetHighScore("Ode", ScoreType::Score), 0);
    // Ode is there twice on purpose. A query for one song stops at its first row and gives 10, not
    // 99, while the totals add every row: 3 + 2 + 1 = 6 stars and 1 + 2 + 0 = 3 crowns.
    record().listHightScore = {{"Ode", 10, 3, 1}, {"Elise", 20, 2, 2}, {"Ode", 99, 1, 0}};
    EXPECT_EQ(HighScoreManager::GetHighScore("Ode", ScoreType::Score), 10);
    EXPECT_EQ(HighScoreManager::GetHighScore("Ode", ScoreType::Star), 3);
    EXPECT_EQ(HighScoreManager::GetHighScore("Ode", ScoreType::Crown), 1);
    // A score type outside the enum gives 0, as does a song without a row or a null song pointer.
    EXPECT_EQ(HighScoreManager::GetHighScore("Ode", static_cast<ScoreType>(7)), 0);
    EXPECT_EQ(HighScoreManager::GetTotalStar(), 6);
    EXPECT_EQ(HighScoreManager::GetTotalCrown(), 3);
    auto elise = std::make_shared<SongDataModel>();
    elise->Name = "Elise";
    EXPECT_EQ(HighScoreManager::GetStarOfSong(elise), 2);
    EXPECT_EQ(HighScoreManager::GetStarOfSong(SongPtr{}), 0);
}

TEST_F(HighScoreBest, MiniGameScoreOnlyBeatenByAHigherOne) {
    EXPECT_EQ(HighScoreManager::GetHighScoreMiniGame("g"), 0);
    EXPECT_TRUE(HighScoreManager::SaveNewHighScore("g", 30));
    // An equal score is not a new best; the comparison is strict.
    EXPECT_FALSE(HighScoreManager::SaveNewHighScore("g", 30));
    EXPECT_FALSE(HighScoreManager::SaveNewHighScore("g", 10));
    EXPECT_EQ(HighScoreManager::GetHighScoreMiniGame("g"), 30);
}
