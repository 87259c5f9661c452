/*
 * Runs coroutines on an engine stepped by hand and checks when they resume, when they stop and how
 * many are left. A lambda returning Task goes to a component's StartCoroutine, frames are then
 * stepped, and a log or counter shows how far the body got. The component acts as owner, so
 * stopping, destroying or deactivating it ends its coroutines. The lambdas stay in local variables
 * because a coroutine reaches its captures through the closure object, which has to outlive the
 * stepping.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/engine/Log.h"
#include "platform/engine/Task.h"
#include <stdexcept>
#include "platform/engine/Time.h"

using namespace eng;

class EngineTasks : public ::testing::Test, public EngineFixtureBase {
protected:
    Component* owner = GameObject::Create("Owner")->AddComponent<Component>();
    std::vector<std::string> log;
};

TEST_F(EngineTasks, BodyRunsAtOnceUpToFirstWait) {
    auto task = [this]() -> Task {
        log.push_back("a");
        co_await WaitFrame();
        log.push_back("b");
    };
    owner->StartCoroutine(task());
    // No frame has been stepped yet, so "a" can only come from StartCoroutine running the body
    // itself.
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    engine.StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Tasks::Count(), 0u);
}

TEST_F(EngineTasks, WaitSecondsUsesScaledTimeAndRealSecondsDoNot) {
    float doneScaled = -1, doneReal = -1;
    auto scaled = [&]() -> Task { co_await WaitSeconds(0.5f); doneScaled = static_cast<float>(clock().Seconds()); };
    auto real = [&]() -> Task { co_await WaitRealSeconds(0.5f); doneReal = static_cast<float>(clock().Seconds()); };
    // At scale 0.5 the scaled wait needs 0.5 / 0.5 = 1.0 s on the clock, while the real one still
    // ends at 0.5 s.
    Time::SetTimeScale(0.5f);
    owner->StartCoroutine(scaled());
    owner->StartCoroutine(real());
    engine.StepSeconds(2.0f, 0.1f);
    EXPECT_NEAR(doneReal, 0.5f, 1e-4);
    EXPECT_NEAR(doneScaled, 1.0f, 1e-4);
}

TEST_F(EngineTasks, WaitUntilAndNestedTasks) {
    bool flag = false;
    auto inner = [&]() -> Task {
        log.push_back("inner-start");
        co_await WaitUntil([&] { return flag; });
        log.push_back("inner-end");
    };
    auto outer = [&]() -> Task {
        co_await inner();
        log.push_back("outer-end");
    };
    owner->StartCoroutine(outer());
    engine.StepFrames(5);
    EXPECT_EQ(log, std::vector<std::string>{"inner-start"});
    // The inner end and the outer continuation both fall into the next single frame, so returning
    // from a nested task costs no extra frame.
    flag = true;
    engine.StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"inner-start", "inner-end", "outer-end"}));
}

TEST_F(EngineTasks, StopRules) {
    int ticks = 0;
    auto loop = [&]() -> Task {
        for (;;) {
            ++ticks;
            co_await WaitFrame();
        }
    };
    struct Case {
        const char* what;
        std::function<void(Component*, int)> stop;
    };
    Case cases[] = {
        {"by name", [](Component* c, int) { c->StopCoroutine("loop"); }},
        {"by id", [](Component* c, int id) { c->StopCoroutine(id); }},
        {"all", [](Component* c, int) { c->StopAllCoroutines(); }},
        {"owner destroyed", [](Component* c, int) { GameObject::Destroy(c->gameObject()); }},
        {"object deactivated", [](Component* c, int) { c->gameObject()->SetActive(false); }},
    };
    for (auto& c : cases) {
        // Each case needs a new owner, since some of them destroy or deactivate theirs.
        auto* o = GameObject::Create("O")->AddComponent<Component>();
        ticks = 0;
        int id = o->StartCoroutine(loop(), "loop");
        engine.StepFrames(2);
        c.stop(o, id);
        engine.StepFrames(3);
        // The start gives one tick and two frames give two more; the three frames after the stop
        // must add none.
        EXPECT_EQ(ticks, 3) << c.what;
        EXPECT_EQ(Tasks::Count(), 0u) << c.what;
    }
}

TEST_F(EngineTasks, ThrowingTaskIsLoggedAndEnds) {
    auto bad = []() -> Task {
        co_await WaitFrame();
        throw std::runtime_error("task broke");
    };
    LogCapture capture;
    owner->StartCoroutine(bad(), "bad");
    engine.StepFrames(2);
    EXPECT_TRUE(capture.Contains("task broke"));
    EXPECT_EQ(Tasks::Count(), 0u);
}

TEST_F(EngineTasks, InactiveOwnerCannotStart) {
    owner->gameObject()->SetActive(false);
    auto t = [&]() -> Task { log.push_back("ran"); co_return; };
    // An id of 0 means not started, and not even the part before a first wait may run.
    EXPECT_EQ(owner->StartCoroutine(t()), 0);
    EXPECT_TRUE(log.empty());
}
