/*
 * Checks when scene loads take effect and what survives them. The fixture registers three scenes,
 * whose builders create a root with a Recorder, and starts in scene 0. A load requested inside a
 * frame waits for its end, and an asynchronous one also waits for permission to activate.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

using namespace eng;

class EngineScenes : public ::testing::Test, public EngineFixtureBase {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i)
            SceneManager::RegisterScene(i, "S" + std::to_string(i), [this, i](Scene&) {
                built.push_back(i);
                GameObject::Create("Root" + std::to_string(i))->AddComponent<Recorder>(&j, "s" + std::to_string(i))->logUpdates = false;
            });
        // Outside a frame the load happens at once, so the tests find Root0 without stepping
        // first.
        SceneManager::LoadScene(0);
    }
    std::vector<int> built;
};

TEST_F(EngineScenes, LoadInsideFrameHappensAtFrameEnd) {
    struct Loader : Component {
        bool* sawOldSceneAfterRequest = nullptr;
        void Update() override {
            SceneManager::LoadScene(1);
            *sawOldSceneAfterRequest = GameObject::Find("Root0") != nullptr;
        }
    };
    // Lives in the test because the Loader component is destroyed together with the old scene.
    bool saw = false;
    GameObject::Create("Loader")->AddComponent<Loader>()->sawOldSceneAfterRequest = &saw;
    engine.StepFrames(1);
    EXPECT_TRUE(saw);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
    EXPECT_NE(GameObject::Find("Root1"), nullptr);
    EXPECT_EQ(GameObject::Find("Root0"), nullptr);
}

TEST_F(EngineScenes, PersistentObjectsSurviveLoads) {
    auto* keep = GameObject::Create("Keep");
    // Only the mark made here keeps the object alive: the load of scene 2 tears down the other
    // objects of scene 0.
    GameObject::DontDestroyOnLoad(keep);
    Ref<GameObject> r(keep);
    SceneManager::LoadScene(2);
    engine.StepFrames(1);
    EXPECT_TRUE(r);
    EXPECT_EQ(GameObject::Find("Keep"), keep);
}

TEST_F(EngineScenes, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    int loadedEvents = 0;
    SceneManager::AddSceneLoaded([&](Scene& s) { if (s.buildIndex() == 2) ++loadedEvents; });
    auto op = SceneManager::LoadSceneAsync(2);
    op->allowSceneActivation = false;
    // However many frames pass, progress stays at 0.9 and scene 0 remains active until activation
    // is allowed. One more frame then finishes the load.
    engine.StepFrames(20);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 0);
    op->allowSceneActivation = true;
    engine.StepFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 2);
    EXPECT_EQ(loadedEvents, 1);
    // The old scene's objects were torn down before the new one woke.
    auto joined = j.Joined();
    // Compares positions in the journal text. A missing s0.OnDestroy gives npos, the largest
    // value, and fails too.
    EXPECT_LT(joined.find("s0.OnDestroy"), joined.find("s2.Awake"));
}

TEST_F(EngineScenes, UnknownSceneIsAnErrorNotACrash) {
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync(9);
    // An unknown index still returns an operation, already done, so a caller waiting on it is not
    // stuck.
    EXPECT_TRUE(op->isDone);
    SceneManager::LoadScene(9);
    EXPECT_TRUE(log.Contains("no scene with build index 9"));
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 0);
}
