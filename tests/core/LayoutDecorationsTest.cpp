/*
 * Steps the engine by hand and checks two components that move on their own: a swan that swims
 * back and forth between two edges, and a spinner that turns until its loop is stopped. Each test
 * builds its objects in the empty scene the fixture has loaded, and time passes only through the
 * engine's step calls.
 */
#include <gtest/gtest.h>

#include "../platform/engine/EngineTestSupport.h"
#include "core/SwanController.h"
#include "core/UITweenRotation.h"
#include "platform/engine/Scene.h"

using namespace eng;
using namespace Velmoor::Tambrel;

class LayoutDecorations : public ::testing::Test, public EngineFixtureBase {
protected:
    void SetUp() override {
        SceneManager::RegisterScene(0, "S", [](Scene&) {});
        SceneManager::LoadScene(0);
    }
};

TEST_F(LayoutDecorations, SwanStartedAtTheCentreSwimsLeftFirstAndTurnsAtTheEdges) {
    auto* go = GameObject::Create("Swan");
    // The z of 5 is there to be overwritten: after one frame the swan has kept its y and moved
    // itself to z 0.
    go->localPosition = {0, 2, 5};
    auto* swan = go->AddComponent<SwanController>();
    engine.StepFrames(1);
    EXPECT_LT(go->localPosition.x, 0);
    EXPECT_FLOAT_EQ(go->localPosition.y, 2);
    EXPECT_FLOAT_EQ(go->localPosition.z, 0);
    // 4.8 units at 5 per second: just under a second to the left edge.
    engine.StepSeconds(0.95f);
    EXPECT_TRUE(swan->isMoveRight);
    EXPECT_LE(go->localPosition.x, -4.8f);
    EXPECT_EQ(go->localEulerAngles, (Vec3{0, 180, 0}));
    engine.StepFrames(1);
    EXPECT_GT(go->localPosition.x, -4.8f - 1e-3f);
    // Two seconds at 5 per second cover 10 units, which leaves time to cross and turn.
    engine.StepSeconds(2.0f);  // across to the right edge
    EXPECT_FALSE(swan->isMoveRight);
    EXPECT_EQ(go->localEulerAngles, (Vec3{0, 0, 0}));
}

TEST_F(LayoutDecorations, SpinnerTurnsOnlyWhileLoopingAndStopsByName) {
    auto* parent = GameObject::Create("Parent");
    parent->localEulerAngles = {0, 0, 30};
    auto* go = GameObject::Create("Spinner", parent);
    auto* spin = go->AddComponent<UITweenRotation>(90.0f, true, true);
    engine.StepSeconds(1.0f);
    // World angle about 90 degrees after a second: the parent's 30 taken off the local angle.
    EXPECT_NEAR(go->localEulerAngles.z + 30, 90, 2);
    // ResetTween must end the loop, so the angle read right after it still has to stand half a
    // second later.
    spin->ResetTween();
    float stopped = go->localEulerAngles.z;
    engine.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(go->localEulerAngles.z, stopped);

    auto* still = GameObject::Create("Still")->AddComponent<UITweenRotation>(90.0f, false, true);
    engine.StepSeconds(0.5f);
    EXPECT_EQ(still->gameObject()->localEulerAngles, (Vec3{0, 0, 0}));
}
