/*
 * Checks how game objects and their components live within the engine's frames. The fixture
 * supplies an engine on a manual clock, and StepFrames runs the lifecycle calls, which Recorder
 * components write to the shared journal in the order they happen. Several tests look at the state
 * both before and after a step, because destruction shows in handles at once while the objects
 * themselves stay until the frame ends. The rest cover lookup by path and type, transforms,
 * sibling order, templates and exceptions thrown by handlers.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include <stdexcept>

using namespace eng;

class EngineObjects : public ::testing::Test, public EngineFixtureBase {};

TEST_F(EngineObjects, LifecycleRunsInOrder) {
    auto* go = GameObject::Create("A");
    go->AddComponent<Recorder>(&j, "a");
    engine.StepFrames(1);
    // Destroyed between frames, so the second step adds no Update and LateUpdate, only OnDisable
    // and OnDestroy.
    GameObject::Destroy(go);
    engine.StepFrames(1);
    EXPECT_EQ(j.Joined(), "a.Awake,a.OnEnable,a.Start,a.Update,a.LateUpdate,a.OnDisable,a.OnDestroy");
}

TEST_F(EngineObjects, InactiveObjectWakesWhenActivated) {
    auto* go = GameObject::Create("A");
    // Deactivated before the component is added, so that not even Awake runs yet.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>(&j, "a");
    r->logUpdates = false;
    engine.StepFrames(1);
    EXPECT_EQ(j.Joined(), "");
    go->SetActive(true);
    engine.StepFrames(1);
    // No step follows, so the OnDisable in the journal shows that SetActive calls it at once.
    go->SetActive(false);
    EXPECT_EQ(j.Joined(), "a.Awake,a.OnEnable,a.Start,a.OnDisable");
}

TEST_F(EngineObjects, HandleReadsNoneAfterDestroy) {
    auto* go = GameObject::Create("A");
    auto* child = GameObject::Create("B", go);
    auto* comp = child->AddComponent<Component>();
    Ref<GameObject> rg(go), rc(child);
    Ref<Component> rcomp(comp);
    EXPECT_TRUE(rg && rc && rcomp);
    engine.StepFrames(1);
    GameObject::Destroy(go);
    // The handles go empty right after Destroy, without waiting for the frame to end, and those to
    // the child and its component do so too.
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rc);
    EXPECT_TRUE(rcomp == nullptr);
    engine.StepFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->roots().size(), 0u);
}

TEST_F(EngineObjects, DestroyInsideUpdateIsDeferredToFrameEnd) {
    struct Killer : Component {
        GameObject* victim = nullptr;
        bool sawVictimComponent = false;
        void Update() override {
            GameObject::Destroy(victim);
            sawVictimComponent = victim->components().size() == 1;  // memory still there this frame
        }
    };
    auto* victim = GameObject::Create("V");
    victim->AddComponent<Component>();
    auto* k = GameObject::Create("K")->AddComponent<Killer>();
    k->victim = victim;
    engine.StepFrames(1);
    EXPECT_TRUE(k->sawVictimComponent);
    // By the end of the step the victim is really gone, while the killer itself lives on and can
    // still be read.
    EXPECT_EQ(GameObject::Find("V"), nullptr);
}

TEST_F(EngineObjects, FindByPathAndComponentType) {
    auto* canvas = GameObject::Create("Canvas");
    auto* bar = GameObject::Create("TopBar", canvas);
    auto* coin = GameObject::Create("ButtonCoin", bar);
    coin->AddComponent<Component>();
    EXPECT_EQ(GameObject::Find("Canvas/TopBar/ButtonCoin"), coin);
    EXPECT_EQ(GameObject::Find("Canvas/TopBar/Nope"), nullptr);
    EXPECT_EQ(canvas->FindChild("TopBar/ButtonCoin"), coin);
    EXPECT_EQ(coin->Path(), "Canvas/TopBar/ButtonCoin");
    // The coin is never switched off itself. An inactive parent is enough to hide it from Find and
    // from the plain type search; passing true includes inactive objects.
    bar->SetActive(false);
    EXPECT_EQ(GameObject::Find("Canvas/TopBar/ButtonCoin"), nullptr);
    EXPECT_EQ(FindObjectsOfType<Component>().size(), 0u);
    EXPECT_EQ(FindObjectsOfType<Component>(true).size(), 1u);
}

TEST_F(EngineObjects, WorldPositionComposesParents) {
    auto* a = GameObject::Create("A");
    a->localPosition = {1, 2, 0};
    a->localScale = {2, 2, 1};
    auto* b = GameObject::Create("B", a);
    b->localPosition = {1, 1, 0};
    // The parent's scale applies to the local position before its own position is added: 1 + 2 * 1
    // = 3 and 2 + 2 * 1 = 4.
    EXPECT_EQ(b->WorldPosition(), Vec3(3, 4, 0));
    // Setting a world position solves the same sum backwards: (5 - 1) / 2 = 2 and (2 - 2) / 2 = 0.
    b->SetWorldPosition({5, 2, 0});
    EXPECT_EQ(b->localPosition, Vec3(2, 0, 0));
}

TEST_F(EngineObjects, SiblingOrder) {
    auto* p = GameObject::Create("P");
    auto* a = GameObject::Create("a", p);
    auto* b = GameObject::Create("b", p);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
}

TEST_F(EngineObjects, TemplatesBuildNewCopies) {
    // The registered function builds the whole tree, and Instantiate runs it again for a new copy.
    // An unregistered name gives null.
    Templates::Register("Popups/Test", [](GameObject* parent) {
        auto* root = GameObject::Create("Test", parent);
        GameObject::Create("Close", root);
        return root;
    });
    auto* one = Templates::Instantiate("Popups/Test");
    auto* two = Templates::Instantiate("Popups/Test");
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_NE(one->FindChild("Close"), nullptr);
    EXPECT_EQ(Templates::Instantiate("Popups/Missing"), nullptr);
}

TEST_F(EngineObjects, ThrowingHandlerDoesNotStopTheFrame) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    struct Counter : Component {
        int n = 0;
        void Update() override { ++n; }
    };
    // The thrower is created before the counter, and the counter must still be updated in all
    // three frames. The exception ends up in the log.
    GameObject::Create("T")->AddComponent<Thrower>();
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    LogCapture log;
    engine.StepFrames(3);
    EXPECT_EQ(c->n, 3);
    EXPECT_TRUE(log.Contains("boom"));
}
