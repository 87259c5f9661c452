/*
 * Exercises AchievementHelper on top of a real profile record, with a clock the tests set and
 * saved data they can damage. LogAchievement moves counters, ClaimAchievement pays into the
 * profile, and both end up in two text fields of the record, which Initialize reads back. A
 * separate stored date decides whether Initialize also resets the daily quests. The last test
 * looks only at the shipped achievement table and checks the rule that makes such a reset harmless
 * to lifetime progress.
 */
#include <gtest/gtest.h>

#include "../core/ProfileTestSupport.h"
#include "core/DateText.h"
#include "core/GameConfig.h"
#include "platform/engine/Log.h"
#include "platform/storage/Prefs.h"
#include "progression/AchievementHelper.h"
#include "platform/storage/Resources.h"

#include <set>

using namespace profile_test;

namespace {

class AchievementFront : public ProfileFixture {
protected:
    AchievementHelper* helper() { return AchievementHelper::Instance(); }
    // Returns null for an unknown ID. The models are built anew on Restart, so a pointer fetched
    // earlier no longer shows the current state and has to be looked up again.
    AchievementHelper::Model Find(const std::string& id) {
        for (auto& a : helper()->GetListAchievements())
            if (a->ID == id) return a;
        return nullptr;
    }
    void SetToday(int year, int month, int day, int hour = 12) {
        clock().SetLocal(eng::DateTime{year, month, day, hour, 0, 0, 0});
    }
    // A restart: the record is read back from the disk and everything is built again.
    void Restart() {
        ProfileManager::ResetStaticState();
        // The profile goes first, because the helper rebuilds its counters and flags from the
        // texts in the profile's record.
        profile()->Initialize();
        helper()->Initialize();
    }
    void PlayDailyQuestsToTheEnd() {
        helper()->LogAchievement(AchievementHelper::SONG_3_STAR_DAILY, 2, false);
        helper()->LogAchievement(AchievementHelper::SONG_3_CROWN_DAILY, 1, false);
        helper()->LogAchievement(AchievementHelper::PICK_BONUS, 3, false);
        helper()->LogAchievement(AchievementHelper::VIEW_ADS, 3, true);
    }
};

TEST_F(AchievementFront, NewProfileStartsEmptyAndResetsTheDailyQuestsAtOnce) {
    SetToday(2026, 5, 4);
    profile()->Initialize();
    helper()->Initialize();
    EXPECT_EQ(record().achievementUserValue, R"({"listAchievements":[]})");
    // A new profile has no reset date, which counts as a new day: the reset runs during Initialize
    // and stores the current time, here the default hour of noon.
    EXPECT_EQ(eng::Prefs::GetString(PlayerPrefDefine::DAILY_ACHIEVEMENTS), "2026-05-04 12:00:00");
    EXPECT_EQ(helper()->GetPropertyValue(AchievementHelper::PLAY_SONG), 0);
    // True although nothing was ever claimed: it asks whether any unlocked achievement still waits
    // for its claim, and none is unlocked yet.
    EXPECT_TRUE(helper()->IsAchievementCompletedHasClaimed());
    EXPECT_GE(helper()->GetListAchievements(Achievement::AchievementType::RepeatDaily).size(), 4u);
    EXPECT_FALSE(helper()->GetListAchievements(Achievement::AchievementType::Once).empty());
}

TEST_F(AchievementFront, SavedCountersComeBackAfterARestart) {
    profile()->Initialize();
    helper()->LogAchievement(AchievementHelper::PLAY_SONG, 12, false);
    // Only this last call passes true, yet both counters come back, so it stores the earlier
    // change too.
    helper()->LogAchievement(AchievementHelper::HIT_TILE, 480, true);
    Restart();
    EXPECT_EQ(helper()->GetPropertyValue(AchievementHelper::PLAY_SONG), 12);
    EXPECT_EQ(helper()->GetPropertyValue(AchievementHelper::HIT_TILE), 480);
    EXPECT_TRUE(Find("play10")->isUnlocked);
    EXPECT_FALSE(Find("play50")->isUnlocked);
    // 12 plays pass the target of play10 and leave play50 at 12 of 50, both worked out again from
    // the one restored counter.
    EXPECT_EQ(helper()->GetAchievementProgressString("play50"), "12/50");
}

TEST_F(AchievementFront, DailyResetOnANewDayOnlyTouchesDailyQuests) {
    struct Case {
        const char* name;
        eng::DateTime later;
        bool reset;
    };
    // Every case starts on 31 December at 08:00. The new year comes only 16 hours later, so the
    // calendar date decides and not a full 24 hours, and it must count as later although month and
    // day both drop to 1. A clock moved back to the 30th is no new day, so it resets nothing.
    const Case cases[] = {
        {"same day, later hour", {2026, 12, 31, 23, 59, 0, 0}, false},
        {"new year", {2027, 1, 1, 0, 1, 0, 0}, true},
        {"clock set back", {2026, 12, 30, 9, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture and one disk, so the reset date left by the case before has
        // to go first.
        eng::Prefs::SetString(PlayerPrefDefine::DAILY_ACHIEVEMENTS, "");
        ProfileManager::ResetStaticState();
        SetToday(2026, 12, 31, 8);
        profile()->Initialize();
        // Cleared after the profile is loaded, since loading brings back what the previous case
        // saved, and before the helper reads these fields.
        record().achievementUserValue.clear();
        record().achievementPropertiesValue.clear();
        helper()->Initialize();
        helper()->LogAchievement(AchievementHelper::SONG_3_STAR_DAILY, 2, false);
        // The lifetime counter gets the same 2 stars as the daily one, so the checks below can
        // tell a reset of daily counters from a reset of everything.
        helper()->LogAchievement(AchievementHelper::SONG_3_STAR, 2, true);
        ASSERT_TRUE(Find("dailyStars")->isUnlocked);
        clock().SetLocal(c.later);
        Restart();
        EXPECT_EQ(Find("dailyStars")->isUnlocked, !c.reset);
        EXPECT_EQ(helper()->GetPropertyValue(AchievementHelper::SONG_3_STAR_DAILY), c.reset ? 0 : 2);
        EXPECT_EQ(helper()->GetPropertyValue(AchievementHelper::SONG_3_STAR), 2);
        EXPECT_TRUE(Find("firstStars")->isUnlocked);
    }
}

TEST_F(AchievementFront, AnUnreadableResetDateCountsAsANewDay) {
    profile()->Initialize();
    helper()->LogAchievement(AchievementHelper::SONG_3_CROWN_DAILY, 1, true);
    ASSERT_TRUE(Find("dailyCrown")->isUnlocked);
    // This text is not in the year-first form the reset writes, so it cannot be compared with
    // today.
    eng::Prefs::SetString(PlayerPrefDefine::DAILY_ACHIEVEMENTS, "31/12/2026 8:00:00 PM");
    Restart();
    EXPECT_FALSE(Find("dailyCrown")->isUnlocked);
    // The reset replaces the unreadable text with one that can be read, so the next start compares
    // dates normally again.
    EXPECT_TRUE(DateText::Read(eng::Prefs::GetString(PlayerPrefDefine::DAILY_ACHIEVEMENTS)));
}

TEST_F(AchievementFront, ClaimPaysOnceAndSurvivesAKillRightAfterIt) {
    profile()->Initialize();
    profile()->SetDiamond(10);
    helper()->LogAchievement(AchievementHelper::PLAY_SONG, 1, false);
    auto first = Find("firstSong");
    ASSERT_TRUE(first->isUnlocked);
    // firstSong is unlocked and unclaimed, which is enough to turn this false.
    EXPECT_FALSE(helper()->IsAchievementCompletedHasClaimed());
    helper()->ClaimAchievement(first, {});
    EXPECT_EQ(profile()->Diamond(), 11);
    EXPECT_TRUE(helper()->IsAchievementCompletedHasClaimed());
    // What is on the disk right after the claim: the reward and the claim together.
    auto stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->diamond, 11);
    // The saved list of a new profile is empty, so finding the ID shows that the achievement
    // itself was written, next to the 11 diamonds.
    EXPECT_NE(stored->achievementUserValue.find(R"("ID":"firstSong")"), std::string::npos);
    Restart();
    auto again = Find("firstSong");
    EXPECT_TRUE(again->isClaimed);
    // This model was rebuilt from the disk, so it is the stored claim that blocks a second
    // payment, not a flag left in memory.
    helper()->ClaimAchievement(again, {});
    EXPECT_EQ(profile()->Diamond(), 11);
}

TEST_F(AchievementFront, RewardsPayByTypeAndALockedAchievementPaysNothing) {
    profile()->Initialize();
    profile()->SetLife(3);
    profile()->SetDiamond(0);
    helper()->ClaimAchievement(Find("unlock1"), {});  // not unlocked yet
    EXPECT_EQ(profile()->Life(), 3);
    helper()->LogAchievement(AchievementHelper::UNLOCK_SONG, 1, false);
    helper()->ClaimAchievement(Find("unlock1"), {});
    // The reward is 2 lives, 3 + 2 = 5, and the diamonds stay at 0 because the payment goes only
    // to the balance of the reward's type.
    EXPECT_EQ(profile()->Life(), 5);
    EXPECT_EQ(profile()->Diamond(), 0);
}

TEST_F(AchievementFront, InvalidSavedStateReadsAsEmptyWithALogLine) {
    record().achievementUserValue = "{not json";
    // The two texts fail in different ways: the first is not JSON at all, the second is valid JSON
    // with a string where a list belongs. Each has its own log line, and neither keeps the helper
    // from starting.
    record().achievementPropertiesValue = R"({"listProperties":"oops"})";
    eng::LogCapture log;
    helper()->Initialize();
    EXPECT_TRUE(log.Contains("saved achievements cannot be read"));
    EXPECT_TRUE(log.Contains("saved achievement counters cannot be read"));
    EXPECT_EQ(helper()->GetPropertyValue(AchievementHelper::PLAY_SONG), 0);
    helper()->LogAchievement(AchievementHelper::PLAY_SONG, 1, true);
    // Counting goes on from 0, so the counters themselves were built even though no saved values
    // could be used.
    EXPECT_EQ(helper()->GetPropertyValue(AchievementHelper::PLAY_SONG), 1);
}

TEST_F(AchievementFront, FinishingEveryDailyQuestMakesTheQuestChampion) {
    profile()->Initialize();
    helper()->Initialize();
    helper()->LogAchievement(AchievementHelper::SONG_3_STAR_DAILY, 2, false);
    // One finished daily quest is not enough; questChampion hangs on the DAILY_QUEST counter,
    // which the helper raises by itself once the others are done.
    EXPECT_FALSE(Find("questChampion")->isUnlocked);
    PlayDailyQuestsToTheEnd();
    EXPECT_TRUE(Find("questChampion")->isUnlocked);
    EXPECT_GE(helper()->GetPropertyValue(AchievementHelper::DAILY_QUEST), 1);
}

TEST(AchievementContent, DailyQuestsUseNoCounterOfALifetimeAchievement) {
    // A daily reset puts the counters of the daily quests back to zero; a lifetime achievement on
    // one of them would lose its progress every day.
    auto defs = eng::Json::FromText<Achievement::AchievementModelList>(*eng::Resources::LoadText("Database/achievement"));
    ASSERT_TRUE(defs.ok());
    std::set<std::string> daily, lifetime;
    // Whatever is not tagged exactly "daily" counts as lifetime here, achievements without a tag
    // included. The two sets of counters must not share a member.
    for (auto& a : defs.value.listAchievements)
        for (auto& c : a.listConditions) (a.tag == "daily" ? daily : lifetime).insert(c.propertyID);
    for (auto& p : daily) EXPECT_EQ(lifetime.count(p), 0u) << p;
    std::set<std::string> ids;
    for (auto& a : defs.value.listAchievements) ids.insert(a.ID);
    for (const char* needed : {"watchAds", "facebook", "fanpage", "questChampion"}) EXPECT_EQ(ids.count(needed), 1u) << needed;
}

}  // namespace
