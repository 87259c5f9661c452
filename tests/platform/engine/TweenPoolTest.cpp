/*
 * Checks tweens, path sampling, object pooling and the dispatcher queue. A tween takes a target
 * object and a setter closure; stepping the engine feeds eased values to the closure, and
 * destroying the target ends the tween. The pool builds objects through a factory and hands idle
 * ones out again within its limits. Closures queued from another thread wait until Drain runs
 * them.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Tween.h"

#include <thread>

using namespace eng;

class EngineTweens : public ::testing::Test, public EngineFixtureBase {
protected:
    GameObject* target = GameObject::Create("T");
};

TEST_F(EngineTweens, EasesAtSamplePoints) {
    struct Case { Ease e; float t, want; };
    // The inner samples can be worked out by hand: OutQuad at 0.5 is 1 - 0.5^2 = 0.75, InOutQuad
    // at 0.25 is 2 * 0.25^2 = 0.125, and OutQuart at 0.5 is 1 - 0.5^4 = 0.9375. The samples at 0
    // and 1 pin the ends of the curves.
    Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f}, {Ease::OutQuad, 0.5f, 0.75f}, {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::OutQuart, 0.5f, 0.9375f}, {Ease::OutExpo, 1.f, 1.f}, {Ease::OutBack, 0.f, 0.f},
        {Ease::OutBack, 1.f, 1.f}, {Ease::InOutBack, 0.5f, 0.5f}, {Ease::OutBounce, 1.f, 1.f},
    };
    for (auto& c : cases) EXPECT_NEAR(Evaluate(c.e, c.t), c.want, 1e-4) << static_cast<int>(c.e);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
}

TEST_F(EngineTweens, FloatTweenWithDelayAndCompletion) {
    float v = 0;
    int done = 0;
    // The delay comes before the 1 s duration, so the tween runs from 0.5 s to 1.5 s. At 1.0 s it
    // is half way, at 5, and the last steps go past the end, where the value must stop at exactly
    // 10.
    Tweens::Float(target, 0, 10, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++done; });
    engine.StepSeconds(0.5f, 0.1f);
    EXPECT_NEAR(v, 0, 1e-4);
    engine.StepSeconds(0.5f, 0.1f);
    EXPECT_NEAR(v, 5, 1e-3);
    engine.StepSeconds(0.6f, 0.1f);
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(EngineTweens, KilledWithTargetOrOnRequest) {
    float v = 0;
    int done = 0;
    Tweens::Float(target, 0, 1, 1, [&](float x) { v = x; }).OnComplete([&] { ++done; });
    // Kill returns the number of tweens it ended. With true the tween also jumps to its end, so
    // the setter gets 1 and the completion runs although no time has passed.
    EXPECT_EQ(Tweens::Kill(target, true), 1);
    EXPECT_FLOAT_EQ(v, 1);
    EXPECT_EQ(done, 1);
    Tweens::Float(target, 0, 1, 1, [&](float x) { v = x; }).OnComplete([&] { ++done; });
    // Losing the target is not a completion, so done keeps the 1 from the kill above.
    GameObject::Destroy(target);
    engine.StepFrames(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(EngineTweens, EachKindSetsItsValueOnTheWayAndAtTheEnd) {
    Vec3 v{}, p{}, c{};
    Color colour{};
    auto lin = [](TweenHandle h) { h.SetEase(Ease::Linear); };
    lin(Tweens::Vector(target, {0, 0, 0}, {2, 4, 0}, 1, [&](Vec3 x) { v = x; }));
    lin(Tweens::Colour(target, {0, 0, 0, 0}, {1, 1, 1, 1}, 1, [&](Color x) { colour = x; }));
    Tweens::Punch(target, {1, 1, 1}, {0.5f, 0.5f, 0}, 1, 2, 1, [&](Vec3 x) { p = x; });
    lin(Tweens::Run(target, 1, [&](float t) { c = {t, 0, 0}; }));
    engine.StepSeconds(0.25f, 0.25f);
    EXPECT_EQ(v, Vec3(0.5f, 1, 0));
    EXPECT_NEAR(colour.a, 0.25f, 1e-5);
    // A punch is no straight blend, so it is compared with its base plus PunchOffset at progress
    // 0.25, using the same strength and the same last two numbers as the call above.
    EXPECT_LT((p - (Vec3{1, 1, 1} + PunchOffset({0.5f, 0.5f, 0}, 0.25f, 2, 1))).Length(), 1e-5f);
    EXPECT_NEAR(c.x, 0.25f, 1e-5);
    engine.StepSeconds(1, 0.25f);
    EXPECT_EQ(v, Vec3(2, 4, 0));
    EXPECT_FLOAT_EQ(colour.r, 1);
    EXPECT_EQ(p, Vec3(1, 1, 1));  // a punch ends at its base
    EXPECT_FLOAT_EQ(c.x, 1);
    EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(EngineTweens, AKillToTheEndAfterTheTargetIsGoneSetsNothing) {
    // The closure may hold the target as a bare pointer: the tween dies with the target.
    Vec3* scale = &target->localScale;
    bool touched = false;
    TweenHandle h = Tweens::Vector(target, {0, 0, 0}, {1, 1, 1}, 1, [&, scale](Vec3 s) { touched = true; *scale = s; });
    GameObject::Destroy(target);
    engine.StepFrames(1);
    // On a live tween Kill(true) would run the setter with the end value. Here that would write
    // through scale into an object that is already destroyed, so the handle must find the tween
    // dead and do nothing.
    h.Kill(true);
    EXPECT_FALSE(touched);
}

TEST_F(EngineTweens, FinishedTweensHeldByAHandleStayReadable) {
    // Records are reused once let go; a handle kept past the end still reads its own.
    TweenHandle kept = Tweens::Float(target, 0, 1, 0.1f, [](float) {});
    engine.StepSeconds(0.3f, 0.1f);
    // These would take over the finished record if the handle did not keep hold of it. The count
    // of 8 below shows that the finished tween no longer counts as running.
    for (int i = 0; i < 8; ++i) Tweens::Float(target, 0, 1, 5, [](float) {});
    EXPECT_FALSE(kept.IsActive());
    // 0.3 s were stepped, but the elapsed time stops at the duration of 0.1 s.
    EXPECT_NEAR(kept.Elapsed(), 0.1f, 1e-4);  // where it ended
    EXPECT_EQ(Tweens::Count(), 8u);
}

TEST_F(EngineTweens, PathsPassThroughTheirPoints) {
    std::vector<Vec3> pts{{0, 0, 0}, {1, 2, 0}, {4, 0, 0}};
    for (auto type : {PathType::Linear, PathType::CatmullRom}) {
        EXPECT_LT((SamplePath(pts, type, 0) - pts[0]).Length(), 1e-5f);
        EXPECT_LT((SamplePath(pts, type, 1) - pts[2]).Length(), 1e-5f);
    }
    // Along a straight two-point path the middle is the midpoint.
    EXPECT_EQ(SamplePath({{0, 0, 0}, {2, 0, 0}}, PathType::CatmullRom, 0.5f), Vec3(1, 0, 0));
    // The curve reaches the middle point on the way.
    float best = 1e9f;
    // Where along the curve the point is met is not known here, so 101 samples are scanned for the
    // closest one; the tolerance allows for the gaps between them.
    for (int i = 0; i <= 100; ++i) best = std::min(best, (SamplePath(pts, PathType::CatmullRom, i / 100.f, 20) - pts[1]).Length());
    EXPECT_LT(best, 0.05f);
}

class EnginePool : public ::testing::Test, public EngineFixtureBase {
protected:
    ObjectPool* pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
    int built = 0;
    PoolItem Item(int preload, int limit, bool allowMore) {
        // The fields are filled by position, so their order has to match PoolItem. Counting in the
        // factory tells a newly built object from a reused one.
        return {"NoteNormal", [this](GameObject* p) { ++built; return GameObject::Create("NoteNormal", p); }, preload, limit, allowMore, "tiles"};
    }
};

TEST_F(EnginePool, ReusesDespawnedObjects) {
    pool->AddItem(Item(2, 0, true));
    EXPECT_EQ(built, 2);
    auto* a = pool->Spawn("NoteNormal");
    auto* b = pool->Spawn("NoteNormal");
    auto* c = pool->Spawn("NoteNormal");
    // Two objects came from the preload and the third spawn had to build one; a limit of 0 sets no
    // cap.
    EXPECT_EQ(built, 3);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(pool->Despawn(b));
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(pool->Despawn(b));  // a second despawn is ignored
    // Had the second despawn put b in the idle list again, two later spawns could share one
    // object.
    EXPECT_EQ(pool->CountIdle("NoteNormal"), 1);
    EXPECT_EQ(pool->Spawn("NoteNormal"), b);
    EXPECT_EQ(pool->CountActive("NoteNormal"), 3);
    (void)c;
}

TEST_F(EnginePool, LimitsAreKept) {
    pool->AddItem(Item(1, 2, true));
    EXPECT_NE(pool->Spawn("NoteNormal"), nullptr);
    EXPECT_NE(pool->Spawn("NoteNormal"), nullptr);
    // One preloaded object and one built on demand reach the limit of 2, which wins over the
    // permission to grow.
    EXPECT_EQ(pool->Spawn("NoteNormal"), nullptr);
}

TEST_F(EnginePool, NoGrowthWhenNotAllowed) {
    pool->AddItem(Item(1, 0, false));
    EXPECT_NE(pool->Spawn("NoteNormal"), nullptr);
    EXPECT_EQ(pool->Spawn("NoteNormal"), nullptr);
}

TEST(EngineDispatcher, OtherThreadsQueueForTheMainThread) {
    // The queue is static, so leftovers from elsewhere would spoil the count of 100.
    Dispatcher::Clear();
    int ran = 0;
    // The thread only queues the increments. They run in Drain on the main thread after the join,
    // so ran needs no lock.
    std::thread t([&] { for (int i = 0; i < 100; ++i) Dispatcher::Enqueue([&] { ++ran; }); });
    t.join();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(Dispatcher::Drain(), 100);
    EXPECT_EQ(ran, 100);
}
