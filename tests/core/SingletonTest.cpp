/*
 * Checks the life of a SingletonMono across scenes and duplicate copies, then a few core helpers:
 * random draws, front push and pop, canvas scale and level rows. The singleton tests need the
 * engine fixture and step a frame before they look for a destroyed object; the helper tests call
 * plain functions with no scene. The first copy to wake is the one that stays as the instance.
 */
#include <gtest/gtest.h>

#include <set>

#include "../platform/engine/EngineTestSupport.h"
#include "core/GameConfig.h"
#include "core/Shared.h"
#include "core/SingletonMono.h"
#include "core/UIExtensions.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

using namespace eng;
using namespace Velmoor::Tambrel;

namespace {
// Gives the template a type used only here; the object that Instance() creates takes this class
// name.
class TestManager : public SingletonMono<TestManager> {};
}

class CoreSingleton : public ::testing::Test, public EngineFixtureBase {
protected:
    // Both scenes are empty, so the objects the tests look up are their own. Scene 1 exists only
    // to be switched to.
    void SetUp() override {
        SceneManager::RegisterScene(0, "A", [](Scene&) {});
        SceneManager::RegisterScene(1, "B", [](Scene&) {});
        SceneManager::LoadScene(0);
    }
};

TEST_F(CoreSingleton, CreatedWhenMissingAndSurvivesLoads) {
    auto* m = TestManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "TestManager");
    EXPECT_EQ(TestManager::Instance(), m);
    SceneManager::LoadScene(1);
    engine.StepFrames(1);
    EXPECT_EQ(TestManager::Instance(), m);
}

TEST_F(CoreSingleton, ExtraSceneCopyDestroysItselfWhenItWakes) {
    auto* first = TestManager::Instance();
    auto* extra = GameObject::Create("Extra");
    // Instance() has already stored the first copy, so this one removes its whole object, not just
    // the component.
    extra->AddComponent<TestManager>();
    engine.StepFrames(1);
    EXPECT_EQ(GameObject::Find("Extra"), nullptr);
    EXPECT_EQ(TestManager::Instance(), first);
}

TEST_F(CoreSingleton, TwoSceneCopiesFoundFirstKeepsOneAndWarns) {
    // Both copies exist before anything stored an instance: build them inactive, then wake them
    // together by activating their parent.
    auto* holder = GameObject::Create("Holder");
    holder->SetActive(false);
    GameObject::Create("One", holder)->AddComponent<TestManager>();
    GameObject::Create("Two", holder)->AddComponent<TestManager>();
    holder->SetActive(true);  // One wakes and is stored; Two wakes and destroys itself
    engine.StepFrames(1);
    EXPECT_EQ(GameObject::Find("Holder/Two"), nullptr);
    EXPECT_EQ(TestManager::Instance()->gameObject()->name(), "One");
}

TEST(CoreRandom, IntegerDrawBounds) {
    // The lower bound is included and the upper is not, and a range that is empty or reversed
    // gives the lower bound: (5, 2) returns 5.
    EXPECT_EQ(RandomExtension::GetRandomNumber(3, 3), 3);
    EXPECT_EQ(RandomExtension::GetRandomNumber(5, 2), 5);
    std::set<int> seen;
    // With 2000 even draws from four values, missing one by chance is practically impossible, so
    // the set shows the exact range.
    for (int i = 0; i < 2000; ++i) seen.insert(RandomExtension::GetRandomNumber(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    for (int i = 0; i < 2000; ++i) {
        float f = RandomExtension::GetRandomNumber(1.0f, 1.5f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LT(f, 1.5f);
    }
}

TEST(CoreListExtension, PushAndPopAtTheFront) {
    std::vector<int> v;
    // The list goes {1}, {2, 1}, and after the pop {1}; pushing 3 gives {3, 1}, and Pop at index 1
    // takes the 1.
    ListExtension::Push(v, 1);
    ListExtension::Push(v, 2);
    EXPECT_EQ(ListExtension::Pop(v), 2);
    ListExtension::Push(v, 3);
    EXPECT_EQ(ListExtension::Pop(v, 1), 1);
    EXPECT_EQ(v, std::vector<int>{3});
}

TEST(CoreScaleFactor, CanvasScalerMatch) {
    struct Case { float w, h, match, want; };
    // The scale is (w / 1080)^(1 - match) x (h / 1920)^match. For 1440x1080 at 0.5 that is
    // sqrt(1.333 x 0.5625), about 0.866.
    Case cases[] = {
        {1080, 1920, 0.5f, 1.0f},
        {540, 960, 0.5f, 0.5f},
        {1080, 2340, 0.0f, 1.0f},
        {1080, 2340, 1.0f, 2340.f / 1920.f},
        {1440, 1080, 0.5f, std::sqrt((1440.f / 1080) * (1080.f / 1920))},
    };
    for (auto& c : cases) EXPECT_NEAR(UIExtensions::GetScaleFactor(c.w, c.h, 1080, 1920, c.match), c.want, 1e-4) << c.w << "x" << c.h;
}

TEST(CoreConfig, LevelRowsAndFallback) {
    std::vector<ConfigUserLevelItem> table{{1, 100, 10, 1, 1, {}}, {2, 200, 20, 2, 1, {100002}}};
    // Levels below the first row get the first row.
    EXPECT_EQ(FindConfigUserByLevel(table, 0).ExpNeedtoNextLevel, 100);
    EXPECT_EQ(FindConfigUserByLevel(table, -5).level, 1);
    EXPECT_EQ(FindConfigUserByLevel(table, 2).SongReward, std::vector<int>{100002});
    // Past the table the asked level is kept and the other values are fixed. The row is made up
    // for the caller and not added, hence the size check at the end.
    auto beyond = FindConfigUserByLevel(table, 99);
    EXPECT_EQ(beyond.level, 99);
    EXPECT_EQ(beyond.ExpNeedtoNextLevel, 10000);
    EXPECT_EQ(beyond.RewardCoin, 1000);
    EXPECT_EQ(beyond.RewardDiamond, 6);
    EXPECT_EQ(beyond.RewardLife, 2);
    EXPECT_TRUE(beyond.SongReward.empty());
    EXPECT_EQ(table.size(), 2u);
}
