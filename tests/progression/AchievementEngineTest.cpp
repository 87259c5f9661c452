/*
 * Feeds small hand-built counters and achievements to an AchievementManager and checks when they
 * unlock, what progress they report and what a reset undoes. Engine passes the models to
 * Initialize and then subscribes to the unlock event, so its list shows the order in which
 * achievements fired. Tests keep the shared pointers they passed in and read isUnlocked and
 * isClaimed straight from them, because the manager updates those same objects. Counters move
 * through SetPropertyValue or IncreaseAchievementProperty, and each change is followed at once by
 * its unlocks, with no update step in between.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "progression/Achievement/AchievementEngine.h"

using namespace Achievement;

namespace {

// No ID is supplied: during Initialize the manager writes one made of property, expression and
// target, so Cond("playSong", "=", 5) ends up with "playSong=5".
OperatorModel Cond(const std::string& property, const std::string& expression, int target) {
    return OperatorModel{"", property, expression, target, false};
}

std::shared_ptr<AchievementModel> Ach(const std::string& id, std::vector<OperatorModel> conditions,
                                      const std::string& tag = "") {
    auto a = std::make_shared<AchievementModel>();
    a->ID = id;
    a->title = id + "_TITLE";
    a->listConditions = std::move(conditions);
    a->tag = tag;
    return a;
}

// init fills two fields in a row, so a counter built here begins with both of them equal.
std::shared_ptr<PropertyModel> Prop(const std::string& id, int init = 0, const std::string& tag = "") {
    return std::make_shared<PropertyModel>(PropertyModel{id, init, init, tag});
}

struct Engine {
    AchievementManager manager;
    std::vector<std::string> unlocked;
    Engine(std::vector<std::shared_ptr<PropertyModel>> props, std::vector<std::shared_ptr<AchievementModel>> achs) {
        manager.Initialize(props, achs);
        // The listener captures this, so an Engine has to stay where it was built for as long as
        // its manager can raise events. The leading :: is needed because the using directive makes
        // plain Achievement mean both the namespace and the class inside it.
        manager.OnAchievementUnlocked.Add([this](::Achievement::Achievement& a) { unlocked.push_back(a.ID()); });
    }
};

struct OperatorCase {
    const char* name;
    const char* expression;
    int value;
    bool met;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name; without
// it a failing case would be shown as raw bytes.
void PrintTo(const OperatorCase& c, std::ostream* os) { *os << c.name; }

class OperatorTable : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(OperatorTable, ComparesAtTheBoundary) {
    const OperatorCase& c = GetParam();
    auto a = Ach("a", {Cond("p", c.expression, 10)});
    Engine e({Prop("p")}, {a});
    e.manager.SetPropertyValue("p", c.value);
    EXPECT_EQ(a->isUnlocked, c.met);
    // Only one condition was given, so the first operator in the map is the one under test.
    EXPECT_EQ(e.manager.Operators().begin()->second->IsCompleted(), c.met);
}

// "=" means at least, not equal: against the target of 10, 9 fails while 10 and 11 both pass, so a
// counter that jumps over its target in one step still counts. ">" and "<" are strict, and both
// reject 10 itself. The last argument turns each name into the test's suffix, so names must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Achievement, OperatorTable,
                         ::testing::Values(OperatorCase{"AtLeastBelow", "=", 9, false},
                                           OperatorCase{"AtLeastAt", "=", 10, true},
                                           OperatorCase{"AtLeastAbove", "=", 11, true},
                                           OperatorCase{"GreaterAt", ">", 10, false},
                                           OperatorCase{"GreaterAbove", ">", 11, true},
                                           OperatorCase{"LessAt", "<", 10, false},
                                           OperatorCase{"LessBelow", "<", 9, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AchievementEngine, EqualConditionsShareOneOperatorAndUnlockTogether) {
    auto a = Ach("a", {Cond("playSong", "=", 5)});
    auto b = Ach("b", {Cond("playSong", "=", 5)});
    Engine e({Prop("playSong")}, {a, b});
    // Operators are keyed by their derived ID. Both conditions give "playSong=5", so the second
    // achievement attaches to the operator made for the first.
    EXPECT_EQ(e.manager.Operators().size(), 1u);
    EXPECT_EQ(a->listConditions[0].ID, "playSong=5");
    e.manager.IncreaseAchievementProperty("playSong", 4);
    EXPECT_TRUE(e.unlocked.empty());
    e.manager.IncreaseAchievementProperty("playSong", 1);
    EXPECT_TRUE(a->isUnlocked);
    EXPECT_TRUE(b->isUnlocked);
    // One step from 4 to 5 completes the shared operator, which reports to its achievements in the
    // order they were passed to Initialize.
    EXPECT_EQ(e.unlocked, (std::vector<std::string>{"a", "b"}));
}

TEST(AchievementEngine, UnlocksOnlyWhenEveryConditionHoldsAndStaysUnlocked) {
    auto a = Ach("a", {Cond("x", "=", 2), Cond("y", ">", 0)});
    Engine e({Prop("x"), Prop("y")}, {a});
    e.manager.SetPropertyValue("x", 2);
    EXPECT_FALSE(a->isUnlocked);
    // One of two: x has reached 2, while y is still 0 and "> 0" does not hold yet.
    EXPECT_EQ(e.manager.GetAchievement("a")->NumOperatorCompleted(), 1);
    e.manager.SetPropertyValue("y", 1);
    EXPECT_TRUE(a->isUnlocked);
    // Lowering a counter again undoes its operator but never locks the achievement.
    e.manager.SetPropertyValue("x", 0);
    EXPECT_FALSE(e.manager.Operators().at("x=2")->IsCompleted());
    EXPECT_TRUE(a->isUnlocked);
}

TEST(AchievementEngine, ConditionOnAMissingPropertyStopsTheChainAndNeverUnlocks) {
    auto a = Ach("a", {Cond("x", "=", 1), Cond("ghost", "=", 1), Cond("y", "=", 1)});
    // The capture has to exist before Engine, whose constructor runs Initialize and so produces
    // both messages.
    eng::LogCapture log;
    Engine e({Prop("x"), Prop("y")}, {a});
    EXPECT_TRUE(log.Contains("Could not find property: ghost"));
    EXPECT_TRUE(log.Contains("Can NOT find suitable operator, creating Achievement failed for a"));
    // Operators are made in the order of the conditions: x's exists before ghost fails, and the
    // failure ends the loop. Meeting x and y afterwards therefore cannot unlock the achievement.
    EXPECT_EQ(e.manager.Operators().size(), 1u);  // y's operator was never made
    e.manager.SetPropertyValue("x", 1);
    e.manager.SetPropertyValue("y", 1);
    EXPECT_FALSE(a->isUnlocked);
}

TEST(AchievementEngine, ProgressAndItsText) {
    auto a = Ach("a", {Cond("x", "=", 5), Cond("y", "=", 10)});
    Engine e({Prop("x"), Prop("y")}, {a});
    e.manager.SetPropertyValue("x", 3);
    e.manager.SetPropertyValue("y", 10);
    // Progress is the average of the conditions' own ratios: 3/5 = 0.6 and 10/10 = 1 give 0.8. The
    // text adds up values and targets instead, 3 + 10 over 5 + 10, so the two do not express the
    // same fraction.
    EXPECT_FLOAT_EQ(e.manager.GetAchievementProgress("a"), 0.8f);
    EXPECT_EQ(e.manager.GetAchievementProgressString("a"), "13/15");
    // Past the target the text is capped.
    e.manager.SetPropertyValue("y", 40);
    // The cap works on the sum, not on each condition: 3 + 40 = 43 is cut to 15. Capping y alone
    // at 10 would leave the text at 13/15.
    EXPECT_EQ(e.manager.GetAchievementProgressString("a"), "15/15");
    EXPECT_FLOAT_EQ(e.manager.GetAchievementProgress("missing"), 0.f);
    EXPECT_EQ(e.manager.GetAchievementProgressString("missing"), "");
}

TEST(AchievementEngine, TagQueriesMatchSubstringsAndEmptyTagsOnly) {
    Engine e({Prop("x")}, {Ach("d1", {Cond("x", "=", 1)}, "daily"), Ach("d2", {Cond("x", "=", 2)}, "daily_extra"),
                           Ach("o", {Cond("x", "=", 3)}, "once"), Ach("n", {Cond("x", "=", 4)})});
    auto ids = [](const std::vector<std::shared_ptr<AchievementModel>>& list) {
        std::vector<std::string> out;
        for (auto& a : list) out.push_back(a->ID);
        return out;
    };
    EXPECT_EQ(ids(e.manager.GetAllAchievementsDataWithTag("daily")), (std::vector<std::string>{"d1", "d2"}));
    // An empty tag is a case of its own. Every string contains the empty string, so a plain
    // substring search would return all four achievements instead of the untagged one.
    EXPECT_EQ(ids(e.manager.GetAllAchievementsDataWithTag("")), (std::vector<std::string>{"n"}));
    EXPECT_EQ(ids(e.manager.GetAllAchievementsData()), (std::vector<std::string>{"d1", "d2", "o", "n"}));
}

TEST(AchievementEngine, ResetByTagClearsFlagsAndCountersOfThatTagOnly) {
    auto daily = Ach("daily", {Cond("d", "=", 1)}, "daily");
    auto life = Ach("life", {Cond("l", "=", 1)});
    // The counter carries the tag as well as the achievement, since a reset has to find both; l
    // has no tag and keeps its value of 3.
    Engine e({Prop("d", 0, "daily"), Prop("l")}, {daily, life});
    e.manager.SetPropertyValue("d", 3);
    e.manager.SetPropertyValue("l", 3);
    e.manager.MarkAchievementAsClaimed("daily");
    e.manager.ResetAchievementsByTag("daily");
    EXPECT_FALSE(daily->isUnlocked);
    EXPECT_FALSE(daily->isClaimed);
    EXPECT_EQ(e.manager.GetPropertyValue("d"), 0);
    EXPECT_TRUE(life->isUnlocked);
    EXPECT_EQ(e.manager.GetPropertyValue("l"), 3);
    // It unlocks again from the new day's progress.
    e.manager.IncreaseAchievementProperty("d", 1);
    // This also shows that the reset undid the operator: a single step from 0 to 1 has to complete
    // it anew.
    EXPECT_TRUE(daily->isUnlocked);
}

TEST(AchievementEngine, BadDataOnlyLogs) {
    eng::LogCapture log;
    AchievementManager m;
    auto bad = Ach("bad", {Cond("x", "~", 1)});
    auto dup = Ach("bad", {});
    // Null entries in either list are skipped. Of two entries with the same ID the later one is
    // refused, with the same wording for achievements as for counters, which is why "property:
    // bad" below refers to an achievement.
    m.Initialize({Prop("x"), Prop("x"), nullptr}, {bad, dup, nullptr});
    EXPECT_TRUE(log.Contains("invalid expression string of ~"));
    EXPECT_TRUE(log.Contains("already contains the same property: x"));
    EXPECT_TRUE(log.Contains("already contains the same property: bad"));
    m.IncreaseAchievementProperty("nope", 1);
    EXPECT_TRUE(log.Contains("Trying to increase value of not-existing property: nope"));
    // -1 marks an unknown counter, which keeps it apart from a known one at 0. It also shows that
    // the failed increase did not create the counter.
    EXPECT_EQ(m.GetPropertyValue("nope"), -1);
    m.SetPropertyValue("x", 5);
    EXPECT_FALSE(bad->isUnlocked);  // an operator without a valid expression never completes
    // x already holds 5, so a plain addition would overflow int; the sum stops at the largest int
    // instead.
    m.IncreaseAchievementProperty("x", std::numeric_limits<int>::max());
    EXPECT_EQ(m.GetPropertyValue("x"), std::numeric_limits<int>::max());
}

TEST(AchievementEngine, ListenerRemovingItselfDuringTheEventIsSafe) {
    auto a = Ach("a", {Cond("x", "=", 1)});
    auto b = Ach("b", {Cond("x", "=", 1)});
    AchievementManager m;
    m.Initialize({Prop("x")}, {a, b});
    int calls = 0;
    int id = 0;
    // id is captured by reference because Add returns it only after the lambda has been built.
    // Setting x to 1 unlocks both a and b, so the event is raised twice, and the count of 1 shows
    // that the removal during the first call already holds for the second.
    id = m.OnAchievementUnlocked.Add([&](::Achievement::Achievement&) {
        ++calls;
        m.OnAchievementUnlocked.Remove(id);
    });
    m.SetPropertyValue("x", 1);
    EXPECT_EQ(calls, 1);
    // Initialising again replaces everything; the old records' operators no longer react.
    m.Initialize({Prop("x")}, {Ach("c", {Cond("x", "=", 1)})});
    // Cleared by hand so that a leftover link would show: if the first setup's operator still
    // reacted to x, it would set the flag again.
    a->isUnlocked = false;
    m.SetPropertyValue("x", 2);
    EXPECT_FALSE(a->isUnlocked);
    EXPECT_TRUE(m.GetAchievement("c")->IsUnlocked());
}

}  // namespace
