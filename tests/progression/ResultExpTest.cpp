/*
 * Checks the experience awarded after a game against a table of worked results, then its rounding
 * and level deduction separately. The cases show 150 for a new star and 30 for a repeated one, 100
 * and 20 for crowns, and an eighth of the score rounded up. The deduction is then applied to that
 * sum.
 */
#include <gtest/gtest.h>

#include <climits>

#include "progression/GameResultExp.h"

using Velmoor::Tambrel::GameResultExp;
using Velmoor::Tambrel::GameResultExpInput;

namespace {

struct ExpCase {
    // Streamed into the failure message, since all cases share one test.
    const char* what;
    // Order: level, unlock level, score, stars, crowns, best stars, best crowns. One level above
    // the unlock level, 463 * 0.95 = 439.85 gives 439.
    GameResultExpInput in;
    int expected;
};

// Expected values worked out in single precision, one rounding per step.
const ExpCase kCases[] = {
    {"first play, score 100, 3 stars", {1, 0, 100, 3, 0, 0, 0}, 463},
    {"the same result again", {1, 0, 100, 3, 0, 3, 0}, 103},
    {"first play with 2 stars", {1, 0, 0, 2, 0, 0, 0}, 300},
    {"again with 3 stars after 2", {1, 0, 0, 3, 0, 2, 0}, 150 + 2 * 30},
    {"3 crowns after a best of 1 crown", {1, 0, 0, 3, 3, 3, 1}, 3 * 30 + 2 * 100 + 20},
    {"fewer stars than the best", {1, 0, 0, 1, 0, 3, 0}, 30},
    {"stars and crowns clamped to 3", {1, 0, 0, 7, 9, 0, 0}, 450 + 300},
    {"score 0", {1, 0, 0, 0, 0, 0, 0}, 0},
    {"score 39 rounds 4.875 up", {1, 0, 39, 0, 0, 0, 0}, 5},
    {"score 8 has no fraction", {1, 0, 8, 0, 0, 0, 0}, 1},
    {"at exactly the unlock level: no deduction", {5, 5, 100, 3, 0, 0, 0}, 463},
    {"one level above: 0.05", {2, 1, 100, 3, 0, 0, 0}, 439},
    {"three levels above: 0.15", {4, 1, 100, 3, 0, 0, 0}, 393},
    {"ten levels above keeps half", {11, 1, 100, 3, 0, 0, 0}, 231},
    {"seventeen above: 0.85", {18, 1, 100, 3, 0, 0, 0}, 69},
    {"eighteen above: the 0.9 cap", {19, 1, 100, 3, 0, 0, 0}, 46},
    {"far above: still 0.9", {60, 1, 100, 3, 0, 0, 0}, 46},
    {"unlock level 0: no deduction at any level", {40, 0, 100, 3, 0, 0, 0}, 463},
    {"below the unlock level: no deduction", {2, 5, 100, 3, 0, 0, 0}, 463},
    {"crowns with a deduction", {7, 1, 1000, 3, 3, 3, 1}, 304},
};

}  // namespace

TEST(ResultExp, WorkedCases) {
    for (const auto& c : kCases) EXPECT_EQ(GameResultExp::Compute(c.in), c.expected) << c.what;
}

TEST(ResultExp, MathRoundUp) {
    EXPECT_EQ(GameResultExp::MathRoundUp(0.0f), 0);
    EXPECT_EQ(GameResultExp::MathRoundUp(12.5f), 13);
    EXPECT_EQ(GameResultExp::MathRoundUp(13.0f), 13);
    EXPECT_EQ(GameResultExp::MathRoundUp(0.001f), 1);
    // 3e9 exceeds the int range, so the result is held at INT_MAX.
    EXPECT_EQ(GameResultExp::MathRoundUp(3e9f), INT_MAX);
}

TEST(ResultExp, DeductionIsSinglePrecisionAndCapped) {
    EXPECT_FLOAT_EQ(GameResultExp::LevelDeduction(11, 1), 0.5f);
    // Compared exactly: 18 levels at 0.05 reach the cap, which must be 0.9f itself.
    EXPECT_EQ(GameResultExp::LevelDeduction(19, 1), 0.9f);
    EXPECT_EQ(GameResultExp::LevelDeduction(1, 1), 0.0f);
    EXPECT_EQ(GameResultExp::LevelDeduction(10, 0), 0.0f);
}
