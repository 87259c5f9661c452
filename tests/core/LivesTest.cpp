// Life refill: the catch-up from the stamp, the live countdown, restarts and returns to the
// foreground on a manual clock, and the stamp text.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ProfileTestSupport.h"
#include "platform/engine/Log.h"

using namespace profile_test;

namespace {

constexpr long long kStart = 1767225600000LL;  // 2026-01-01T00:00:00Z

// A stamp holds whole seconds, so the division drops any milliseconds.
std::string StampAt(long long utcMillis) {
    return LifeManager::FormatStamp(eng::DateTime::FromUnixSeconds(utcMillis / 1000));
}

}  // namespace

// An app that can be quit and started again on the same data folder.
class LivesFixture : public ::testing::Test {
protected:
    // Declared before the engine and so destroyed after it, as members go in reverse order: the
    // folder is still there while the engine shuts down.
    eng::ScopedDataFolder folder;
    std::unique_ptr<eng::Engine> engine;

    KeepGameConfig keepConfig;

    LivesFixture() {
        ResetProcessState();
        // A cap of 15 lives and 600 seconds per life; the numbers in the tests rest on these two.
        UseConfig(Config(15, 600));
    }
    ~LivesFixture() override {
        engine.reset();
        ResetProcessState();
    }

    // Starts the app at the given time: the profile loads the saved record, the lives catch up.
    void Launch(long long utcMillis, std::function<void()> beforeLives = {}) {
        // The old engine goes and the process state is reset before the new engine exists, so
        // nothing in memory carries over and the lives can only come from the data folder.
        engine.reset();
        ResetProcessState();
        engine = std::make_unique<eng::Engine>(std::make_unique<eng::ManualClock>(utcMillis));
        ProfileManager::Instance()->LoadLocalUserData();
        // Runs between the load and the catch-up, the only point where a loaded record can be
        // changed before Initialize acts on it.
        if (beforeLives) beforeLives();
        LifeManager::Instance()->Initialize();
    }
    // Quits and starts again `seconds` later.
    void Restart(double seconds) { Launch(Now() + static_cast<long long>(seconds * 1000)); }
    // Needs a running engine. Restart passes this as an argument to Launch, so the old clock is
    // read before Launch destroys it.
    long long Now() const { return engine->clock().UtcMillis(); }
    // The clock jumps while the app is paused and no frames run, so the countdown gets no ticks.
    // After the return, only a catch-up from the stamp can account for the time away.
    void Background(double seconds) {
        engine->SetPaused(true);
        engine->manualClock()->Advance(seconds);
        engine->SetPaused(false);
    }
    // Frames of a quarter second, so that every fourth one ends a one-second tick.
    void Play(float seconds) { engine->StepSeconds(seconds, 0.25f); }

    ProfileManager* profile() { return ProfileManager::Instance(); }
    LifeManager* lives() { return LifeManager::Instance(); }
    std::string Stamp() { return profile()->LastLifeCountdownUnixTimeStamp(); }
    // Writes straight into the record instead of calling SetLife, so that the chosen stamp is kept
    // and no countdown is started by the change. It then saves, so that a later start finds the
    // same state.
    void SavedState(int life, const std::string& stamp) {
        auto& r = ProfileManager::GetUserDataModel();
        r.life = life;
        r.lastLifeCountdownUnixTimeStamp = stamp;
        ProfileManager::Instance()->SaveLocalUserData();
    }
};

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class LivesCatchUp : public LivesFixture {};

TEST_F(LivesCatchUp, CreditsWholeLivesAndCountsTheRunningOne) {
    struct Case {
        const char* name;
        int life;
        std::optional<long long> stampSecondsAgo;  // none: an unreadable stamp
        int lifeAfter;
        bool counting;
        int remaining;
        long long stampSecondsAgoAfter;
    };
    // 1500 seconds are two whole lives of 600 and 300 over: 12 becomes 14, 300 remain, and the
    // stamp moves up to 300 seconds ago. Three hours would be 18 lives, but the cap leaves three.
    // A stamp in the future counts as now, an unreadable one fills the lives, and a full or
    // overfull record keeps both its lives and its stamp.
    const Case cases[] = {
        {"25 minutes", 12, 1500, 14, true, 300, 300},
        {"3 hours", 12, 3 * 3600, 15, false, 0, 0},
        {"100 seconds", 12, 100, 12, true, 500, 100},
        {"just now", 12, 0, 12, true, 600, 0},
        {"clock went back", 12, -3600, 12, true, 600, 0},
        {"unreadable stamp", 12, std::nullopt, 15, false, 0, 0},
        {"full", 15, 1500, 15, false, 0, 1500},
        {"above full", 17, 1500, 17, false, 0, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch(kStart);
        SavedState(c.life, c.stampSecondsAgo ? StampAt(kStart - *c.stampSecondsAgo * 1000) : "not a date");
        // Launch has already caught up once on whatever the folder held, so the catch-up is run
        // again by hand on the state just saved.
        lives()->SetUpCountDown();
        EXPECT_EQ(profile()->Life(), c.lifeAfter);
        EXPECT_EQ(lives()->IsCountingDown(), c.counting);
        if (c.counting) {
            EXPECT_EQ(lives()->secondRemaining, c.remaining);
        }
        if (c.stampSecondsAgo || c.lifeAfter == 15) {
            EXPECT_EQ(Stamp(), StampAt(kStart - c.stampSecondsAgoAfter * 1000));
        }
        EXPECT_EQ(Stored()->life, c.lifeAfter);
    }
}

TEST_F(LivesCatchUp, ReturnsToTheForegroundNeverCreditTheSameTimeTwice) {
    Launch(kStart);
    SavedState(12, StampAt(kStart - 1500 * 1000));
    lives()->SetUpCountDown();
    ASSERT_EQ(profile()->Life(), 14);

    // Coming back at the same instant must credit nothing. This works because the first catch-up
    // moved the stamp to the start of the running life, so the two lives already given are no
    // longer counted.
    Background(0);
    EXPECT_EQ(profile()->Life(), 14);
    EXPECT_EQ(lives()->secondRemaining, 300);
    Background(100);
    EXPECT_EQ(profile()->Life(), 14);
    EXPECT_EQ(lives()->secondRemaining, 200);
    Background(250);  // 350 s since the running life began: one more
    EXPECT_EQ(profile()->Life(), 15);
    EXPECT_FALSE(lives()->IsCountingDown());
}

TEST_F(LivesCatchUp, RestartsCountFromTheStartOfTheRunningLife) {
    Launch(kStart);
    profile()->SetLife(12);  // three lives spent from full: the first one starts the countdown now
    EXPECT_EQ(lives()->secondRemaining, 600);
    EXPECT_EQ(Stamp(), StampAt(kStart));
    Play(250);
    EXPECT_EQ(lives()->secondRemaining, 350);

    Restart(1000);  // 1250 s since the stamp: two lives, 50 s into the third
    EXPECT_EQ(profile()->Life(), 14);
    EXPECT_EQ(lives()->secondRemaining, 550);
    // The previous start left the stamp 50 seconds back, so another start at the same moment finds
    // no whole life and the same 550 seconds.
    Restart(0);
    EXPECT_EQ(profile()->Life(), 14);
    EXPECT_EQ(lives()->secondRemaining, 550);
    Play(550);
    EXPECT_EQ(profile()->Life(), 15);
    Restart(5000);
    EXPECT_EQ(profile()->Life(), 15);
    EXPECT_FALSE(lives()->IsCountingDown());
}

TEST_F(LivesCatchUp, LivesSpentAfterLongBeingFullAreNotRefilledByTheOldStamp) {
    Launch(kStart);
    SavedState(15, StampAt(kStart));
    Restart(24 * 3600);
    // Spending from full has to write a new stamp. With the day-old one still in place, the start
    // a minute later would refill the life at once; with a new one, 600 - 60 = 540 seconds remain.
    profile()->SetLife(14);
    Restart(60);
    EXPECT_EQ(profile()->Life(), 14);
    EXPECT_EQ(lives()->secondRemaining, 540);
}

class LivesCountdown : public LivesFixture {};

TEST_F(LivesCountdown, SpendingFromFullStartsOneCountdownThatCreditsALife) {
    Launch(kStart);
    profile()->SetLife(14);
    EXPECT_TRUE(lives()->IsCountingDown());
    EXPECT_EQ(lives()->secondRemaining, 600);
    Play(100);
    profile()->SetLife(13);  // a running countdown goes on
    EXPECT_EQ(lives()->secondRemaining, 500);
    // This ends the first 600 seconds. One life is credited, and since 14 is still below the cap
    // the next countdown begins at once with the full 600.
    Play(500);
    EXPECT_EQ(profile()->Life(), 14);
    EXPECT_EQ(lives()->secondRemaining, 600);
    Play(600);
    EXPECT_EQ(profile()->Life(), 15);
    EXPECT_FALSE(lives()->IsCountingDown());
    EXPECT_EQ(lives()->secondRemaining, 0);
    // The credit that fills the lives leaves the stamp at that moment, 100 + 500 + 600 = 1200
    // seconds after the start. Two further lives' worth of time must then add nothing.
    EXPECT_EQ(Stamp(), StampAt(Now()));
    Play(1200);
    EXPECT_EQ(profile()->Life(), 15);
}

TEST_F(LivesCountdown, NeverRaisesLivesPastTheCap) {
    Launch(kStart);
    profile()->SetLife(14);
    // Stops one second short of the credit. The record is then filled directly, without SetLife,
    // so the countdown still runs and has to look at the cap itself when it ends.
    Play(599);
    ProfileManager::GetUserDataModel().life = 15;  // a reward whose event has not come yet
    Play(2);
    EXPECT_EQ(profile()->Life(), 15);
    EXPECT_FALSE(lives()->IsCountingDown());
}

TEST_F(LivesCountdown, RewardThatFillsTheLivesStopsTheCountdown) {
    Launch(kStart);
    profile()->SetLife(13);
    profile()->AddLife(2);
    // A second of frames gives the countdown a tick in which it could wrongly go on after the
    // lives were filled.
    Play(1);
    EXPECT_EQ(profile()->Life(), 15);
    EXPECT_FALSE(lives()->IsCountingDown());
}

TEST_F(LivesCountdown, CanPlaySongNeedsALife) {
    Launch(kStart);
    profile()->SetLife(0);
    EXPECT_FALSE(lives()->CanPlaySong());
    profile()->SetLife(1);
    EXPECT_TRUE(lives()->CanPlaySong());
}

TEST_F(LivesCountdown, NoRefillWithoutAPositiveSecondsPerLife) {
    for (int seconds : {0, -5}) {
        UseConfig(Config(15, seconds));
        // Opened before Launch, so that a message logged during the start counts too.
        eng::LogCapture log;
        Launch(kStart);
        // At 600 seconds per life this hour would be worth six lives, so a refill that ran anyway
        // would show up clearly.
        SavedState(10, StampAt(kStart - 3600 * 1000));
        lives()->SetUpCountDown();
        profile()->SetLife(9);
        Play(5);
        EXPECT_EQ(profile()->Life(), 9);
        EXPECT_FALSE(lives()->IsCountingDown());
        EXPECT_TRUE(log.Contains("SecondsPerLife"));
    }
}

TEST(LivesStamp, WrittenAsIsoUtcAndReadTolerantly) {
    // The 890 milliseconds are cut off, not rounded up to the next second.
    EXPECT_EQ(LifeManager::FormatStamp({2026, 3, 4, 5, 6, 7, 890}), "2026-03-04T05:06:07Z");
    struct Case {
        const char* text;
        std::optional<eng::DateTime> expect;
    };
    // An offset is taken off to reach UTC: 07:06:07+02:00 and 00:06:07-0500 are both 05:06:07.
    // Fractions are cut to milliseconds, so .5 is 500 and .123456 is 123. Slashed dates have the
    // month first, which is why 12/31 is read and 13/31 refused, and bare digits are Unix seconds.
    // Impossible dates, a 13 before PM and trailing text give no value.
    const Case cases[] = {
        {"2026-03-04T05:06:07Z", eng::DateTime{2026, 3, 4, 5, 6, 7, 0}},
        {"  2026-03-04T05:06:07Z\n", eng::DateTime{2026, 3, 4, 5, 6, 7, 0}},
        {"2026-03-04 05:06:07", eng::DateTime{2026, 3, 4, 5, 6, 7, 0}},
        {"2026-03-04T05:06:07.5Z", eng::DateTime{2026, 3, 4, 5, 6, 7, 500}},
        {"2026-03-04T05:06:07.123456Z", eng::DateTime{2026, 3, 4, 5, 6, 7, 123}},
        {"2026-03-04T07:06:07+02:00", eng::DateTime{2026, 3, 4, 5, 6, 7, 0}},
        {"2026-03-04T00:06:07-0500", eng::DateTime{2026, 3, 4, 5, 6, 7, 0}},
        {"2026-03-04T05:06", eng::DateTime{2026, 3, 4, 5, 6, 0, 0}},
        {"2026-03-04", eng::DateTime{2026, 3, 4, 0, 0, 0, 0}},
        {"3/4/2026 5:06:07 PM", eng::DateTime{2026, 3, 4, 17, 6, 7, 0}},
        {"3/4/2026 12:06:07 AM", eng::DateTime{2026, 3, 4, 0, 6, 7, 0}},
        {"12/31/2025 23:59:59", eng::DateTime{2025, 12, 31, 23, 59, 59, 0}},
        {"1767225600", eng::DateTime{2026, 1, 1, 0, 0, 0, 0}},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"2026-02-30T00:00:00Z", std::nullopt},
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-03-04T25:00:00Z", std::nullopt},
        {"2026-03-04T05:06:07Zjunk", std::nullopt},
        {"13/31/2025 1:00:00", std::nullopt},
        {"3/4/2026 13:06:07 PM", std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = LifeManager::ParseStamp(c.text);
        // An ASSERT, because the comparison below dereferences both optionals: once this holds, a
        // value in one means a value in the other.
        ASSERT_EQ(got.has_value(), c.expect.has_value()) << '"' << c.text << '"';
        if (got) {
            EXPECT_EQ(*got, *c.expect) << '"' << c.text << '"';
        }
    }
    // What is written reads back.
    eng::DateTime t{2031, 7, 9, 23, 1, 2, 0};
    EXPECT_EQ(LifeManager::ParseStamp(LifeManager::FormatStamp(t)), t);
}
