/*
 * Covers the world side of drawing: camera conversions, sprites beneath the UI, touches given at
 * world points and particle bursts. MakeCamera sets up a view 19.2 units tall that the tests
 * share, and the expected numbers follow from it and the platform's size. The drawing test steps a
 * frame and reads pixels back; the touch and particle tests step frames and look at the engine's
 * state.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/Platform.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/UiBuild.h"
#include "RenderTestSupport.h"

using namespace eng;

namespace {

struct RenderWorldTest : ::testing::Test {
    Engine engine{std::make_unique<ManualClock>()};
    // Null until a test calls MakeCamera, which the tests do after the platform or driver has been
    // created.
    Camera* cam = nullptr;

    void MakeCamera() {
        GameObject* go = GameObject::Create("Main Camera");
        go->localPosition = {0, 0, -10};
        cam = go->AddComponent<Camera>();
        cam->orthographicSize = 9.6f;  // 19.2 units tall; 10.8 wide at 9:16
        cam->backgroundColor = Color::Rgba8(10, 10, 30);
    }
};

TEST_F(RenderWorldTest, CameraMapsWorldViewportAndScreen) {
    PlatformOptions o;
    o.width = 1080;
    o.height = 1920;
    Platform platform(engine, o);
    MakeCamera();
    cam->gameObject()->localPosition = {1, 2, -10};
    Vec3 v = cam->WorldToViewportPoint({1, 2, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    // The z of a viewport point is the distance in front of the camera: 0 - (-10) = 10. Passing
    // that 10 back in gives world z = 0 below.
    EXPECT_NEAR(v.z, 10, 1e-5f);
    Vec3 top = cam->ViewportToWorldPoint({1, 1, 10});
    // Half the width is half the height times the aspect: 9.6 * 1080 / 1920 = 5.4.
    EXPECT_NEAR(top.x, 1 + 5.4f, 1e-4f);
    EXPECT_NEAR(top.y, 2 + 9.6f, 1e-4f);
    EXPECT_NEAR(top.z, 0, 1e-5f);
    Vec3 s = cam->WorldToScreenPoint({1 - 5.4f, 2 - 9.6f, 0});
    // The lower left corner of the view is screen point (0, 0), so screen y grows upwards, unlike
    // the rows of a captured picture.
    EXPECT_NEAR(s.x, 0, 1e-2f);
    EXPECT_NEAR(s.y, 0, 1e-2f);
    Vec3 back = cam->ScreenToWorldPoint({540, 1920, 0});
    EXPECT_NEAR(back.x, 1, 1e-4f);
    EXPECT_NEAR(back.y, 11.6f, 1e-4f);
    EXPECT_EQ(Camera::main(), cam);
}

TEST_F(RenderWorldTest, SpritesDrawInSortingOrderUnderTheUi) {
    auto platform = SoftwarePlatform(engine, 108, 192);
    MakeCamera();
    auto tile = [](const std::string& name, Vec3 pos, Color c, int order) {
        GameObject* go = GameObject::Create(name);
        go->localPosition = pos;
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite("white");
        r->drawMode = SpriteRenderer::DrawMode::Sliced;
        r->size = {2.7f, 4.8f};
        r->color = c;
        r->sortingOrder = order;
        return r;
    };
    // Red is created before Green but has the higher sortingOrder, so drawing in creation order
    // would leave green on top and fail.
    tile("Red", {0, 0, 0}, {1, 0, 0, 1}, 2);
    tile("Green", {0, 0, 0}, {0, 1, 0, 1}, 1);
    tile("Blue", {-4.05f, 0, 0}, {0, 0, 1, 1}, 0);
    GameObject* canvas = ui::MakeCanvas("Canvas");
    ui::AddImage(canvas, "Badge", "", {1, 1, 1, 1})->rectTransform()->Place({1, 1}, {100, 100});
    engine.StepFrames(1);
    auto px = platform->Capture();
    ASSERT_TRUE(px);
    Color centre = px->GetPixel(54, 96);
    EXPECT_GT(centre.r, 0.9f);  // red is drawn over green
    EXPECT_LT(centre.g, 0.1f);
    // 108 pixels for 10.8 units make 10 pixels a unit. Blue's centre at -4.05 is thus about 40
    // pixels left of column 54.
    Color left = px->GetPixel(54 - 40, 96);
    EXPECT_GT(left.b, 0.9f);
    Color corner = px->GetPixel(105, 3);  // the UI badge at the top right, over the world
    EXPECT_GT(corner.r, 0.9f);
    EXPECT_GT(corner.g, 0.9f);
    // Red and Green cover rows 72 to 120 or so, which leaves row 5 showing the camera's
    // background, whose blue is 30 of 255.
    Color empty = px->GetPixel(54, 5);
    EXPECT_NEAR(empty.b, 30 / 255.f, 0.02f);
}

TEST_F(RenderWorldTest, DriverTouchesTheBoardAtWorldPoints) {
    TestDriver ui(engine, {1080, 1920});
    MakeCamera();
    std::vector<Touch> seen;
    // Gathers the touches present in the input phase of each frame. With one finger and three
    // frames that makes three entries, one for each phase. The hook refers to the local vector, so
    // it is removed before the test ends.
    int hook = engine.AddHook(FramePhase::Input, [&] {
        for (auto& t : Input::touches()) seen.push_back(t);
    });
    ui.TouchDownWorld(2, {1.35f, -4.8f, 0});
    ui.StepFrames(1);
    ui.TouchMoveWorld(2, {1.35f, -3.8f, 0});
    ui.StepFrames(1);
    ui.TouchUpWorld(2, {1.35f, -3.8f, 0});
    ui.StepFrames(1);
    engine.RemoveHook(hook);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].fingerId, 2);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
    EXPECT_EQ(seen[2].phase, TouchPhase::Ended);
    // Converts the recorded screen position back to the world, which shows that the driver and the
    // camera agree on the mapping.
    Vec3 w = cam->ScreenToWorldPoint({seen[0].position.x, seen[0].position.y, 0});
    EXPECT_NEAR(w.x, 1.35f, 1e-3f);
    EXPECT_NEAR(w.y, -4.8f, 1e-3f);
}

TEST_F(RenderWorldTest, ParticlesRunWhenFramesAreDrawn) {
    auto platform = SoftwarePlatform(engine, 108, 192);
    MakeCamera();
    GameObject* fx = GameObject::Create("Fx");
    auto* p = fx->AddComponent<ParticleEmitter>();
    p->bursts.push_back({0, 25});
    // With no steady emission the burst is the sole source, so the counts below can be exact.
    p->rate = 0;
    engine.StepFrames(2);
    EXPECT_EQ(p->particleCount(), 25);
    engine.StepSeconds(1.5f);
    EXPECT_EQ(p->particleCount(), 25);  // the next cycle's burst, the first ones gone
    // Passing true clears the living particles at once: the count is zero without another frame.
    p->Stop(true);
    EXPECT_EQ(p->particleCount(), 0);
}

}  // namespace
