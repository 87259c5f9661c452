/*
 * Checks the layout helpers on chosen screen sizes: object scaling, canvas matching, camera size,
 * anchors taken from markers, star symbols, flick scrolling, picture loading and the back key.
 * Pure calculations are called directly on tables of inputs, while the component tests build
 * objects in a loaded scene and step the engine or a touch driver. Screen size is shared by
 * everything in the process, so a test sets it before it creates the objects that read it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "../platform/engine/EngineTestSupport.h"
#include "core/AutoResize.h"
#include "core/CameraController.h"
#include "core/CameraResize.h"
#include "core/CanvasScalers.h"
#include "core/IMG2Sprite.h"
#include "core/QuitOnEscapeOrBack.h"
#include "core/ScrollRectMove.h"
#include "core/ScaleWithScreen.h"
#include "core/UIExtensions.h"
#include "core/UIStarDisplay.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/UiBuild.h"

using namespace eng;
using namespace Velmoor::Tambrel;

namespace {
struct ScreenSize {
    float w, h;
};
constexpr ScreenSize kTall{1080, 2340};  // 19.5:9 phone
constexpr ScreenSize kTablet{1536, 2048};  // 4:3
}  // namespace

class LayoutScreen : public ::testing::Test, public EngineFixtureBase {
protected:
    void SetUp() override {
        SceneManager::RegisterScene(0, "S", [](Scene&) {});
        SceneManager::LoadScene(0);
    }
    // The screen size outlives a test, so the default is put back here; otherwise the next test
    // would start on a tall phone or a tablet.
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
    void SetScreen(ScreenSize s) { Screen::SetSize(static_cast<int>(s.w), static_cast<int>(s.h)); }
};

TEST(LayoutScale, EveryModeIsOneOnTheDesignScreen) {
    // The modes are walked by number, so one added beyond 8 needs a higher bound to be covered.
    for (int m = 0; m <= 8; ++m) {
        auto r = ScaleWithScreen::Compute(static_cast<ScaleMode>(m), 1080, 1920);
        EXPECT_FLOAT_EQ(r.x, 1) << m;
        EXPECT_FLOAT_EQ(r.y, 1) << m;
        // The factor is compared only for modes that report one, as None does not.
        if (r.hasFactor) {
            EXPECT_FLOAT_EQ(r.factor, 1) << m;
        }
    }
}

TEST(LayoutScale, ModesOnATallScreen) {
    // fw compares the screen's width over height with the design's, and fh does the same for
    // height over width. On 1080 by 2340 that is 0.4615 / 0.5625 = 0.8205 and 2.1667 / 1.7778 =
    // 1.21875. They are reciprocals, so a screen that shrinks one raises the other.
    const float fw = (1080.0f / 2340) / (1080.0f / 1920), fh = (2340.0f / 1080) / (1920.0f / 1080);
    EXPECT_NEAR(fw, 0.82f, 0.01f);
    EXPECT_NEAR(fh, 1.22f, 0.01f);
    struct Case {
        ScaleMode mode;
        float x, y;
        bool hasFactor;
        float factor;
    } cases[] = {
        {ScaleMode::None, 1, 1, false, 0},
        {ScaleMode::MatchWidth, fw, fw, true, fw},
        {ScaleMode::MatchHeight, fh, fh, true, fh},
        {ScaleMode::KeepWidth, 1, fh, true, fh},
        {ScaleMode::KeepHeight, fw, 1, true, fw},
        {ScaleMode::MatchWidthAndPortrait, fw, fw, true, fw},
        {ScaleMode::MatchWidthAndKeepHeight, fw, fw, true, fw},
        {ScaleMode::MatchHeightMax1, 1, 1, true, fh},
    };
    // The MatchHeightMax1 row shows that the cap holds back the scale only: x and y stay at 1
    // while the factor still reports 1.22.
    for (auto& c : cases) {
        auto r = ScaleWithScreen::Compute(c.mode, kTall.w, kTall.h);
        EXPECT_FLOAT_EQ(r.x, c.x) << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(r.y, c.y) << static_cast<int>(c.mode);
        EXPECT_EQ(r.hasFactor, c.hasFactor) << static_cast<int>(c.mode);
        if (c.hasFactor) {
            EXPECT_FLOAT_EQ(r.factor, c.factor) << static_cast<int>(c.mode);
        }
    }
    // On a squat screen fw > 1: the capped modes stop at 1.
    auto wide = ScaleWithScreen::Compute(ScaleMode::MatchWidthAndPortrait, kTablet.w, kTablet.h);
    EXPECT_FLOAT_EQ(wide.x, 1);
    // The tablet gives 0.75 / 0.5625 = 1.33, and the factor keeps that uncapped value although the
    // scale stopped at 1.
    EXPECT_GT(wide.factor, 1);
    EXPECT_FLOAT_EQ(ScaleWithScreen::Compute(ScaleMode::MatchWidthAndKeepHeight, kTablet.w, kTablet.h).y, 1);
}

TEST_F(LayoutScreen, ScalerScalesItsObjectWhenCreatedAndOnEnableWhenAsked) {
    SetScreen(kTall);
    auto* go = GameObject::Create("Board");
    auto* scaler = go->AddComponent<ScaleWithScreen>(ScaleMode::MatchWidthAndPortrait, true);
    // No frame has been stepped yet, so adding the component is enough to scale the object. 0.8205
    // is the width ratio of the tall screen, below the cap of 1.
    EXPECT_NEAR(go->localScale.x, 0.8205f, 1e-3f);
    EXPECT_NEAR(scaler->scaleFactor, 0.8205f, 1e-3f);
    go->localScale = {1, 1, 1};
    SetScreen({1080, 1920});
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(go->localScale.x, 1);

    auto* once = GameObject::Create("Once");
    auto* plain = once->AddComponent<ScaleWithScreen>(ScaleMode::None, false);
    EXPECT_FLOAT_EQ(plain->scaleFactor, 1);
}

TEST_F(LayoutScreen, CanvasScalersAndScaleFactors) {
    // The match value chooses which side of the 1080 by 1920 reference sets the factor: 0 takes
    // width / 1080 and 1 takes height / 1920. On the tablet the height gives 2048 / 1920 = 1.067,
    // where the width would have given 1.42.
    struct Case {
        ScreenSize screen;
        float autoScalerMatch, autoCanvasMatch, scaleFactor;  // the factor with CanvasAutoScaler's match
    } cases[] = {
        {{1080, 1920}, 0, 0, 1.0f},
        {kTall, 0, 0, 1.0f},                       // matched by width: the UI keeps its width
        {kTablet, 1, 1, 2048.0f / 1920.0f},        // matched by height
        {{1200, 1920}, 0, 0, 1200.0f / 1080.0f},   // 16:10: 1.6 is not below 1.6
        {{1440, 2000}, 1, 0, 2000.0f / 1920.0f},   // 1.39: only CanvasAutoScaler matches the height
    };
    for (auto& c : cases) {
        SetScreen(c.screen);
        EXPECT_FLOAT_EQ(CanvasAutoScaler::MatchFor(c.screen.w, c.screen.h), c.autoScalerMatch) << c.screen.w;
        EXPECT_FLOAT_EQ(AutoCanvas::MatchFor(c.screen.w, c.screen.h), c.autoCanvasMatch) << c.screen.w;
        GameObject* canvas = ui::MakeCanvas("Canvas");
        canvas->AddComponent<CanvasAutoScaler>();
        auto* scaler = canvas->GetComponent<CanvasScaler>();
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.autoScalerMatch) << c.screen.w;
        EXPECT_NEAR(UIExtensions::GetScaleFactor(*scaler), c.scaleFactor, 1e-5f) << c.screen.w;
        // AutoCanvas goes onto the same canvas and overwrites the match that CanvasAutoScaler has
        // just set. At 1440 by 2000 the value must drop from 1 to 0, which shows that the last one
        // added wins.
        canvas->AddComponent<AutoCanvas>();
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.autoCanvasMatch) << c.screen.w;
        // Destroyed at once, because no frame runs between the cases and the next one makes
        // another object named Canvas.
        GameObject::DestroyImmediate(canvas);
    }
}

TEST_F(LayoutScreen, RatiosAreNeverZeroAndFollowTheRealScreenOnceAControllerRan) {
    // Read before this test creates a controller: the static has to hold a usable ratio from the
    // start, since code that divides by a zero ratio would break.
    EXPECT_GT(CameraController::CURRENT_RATIO, 1.0f);
    EXPECT_FLOAT_EQ(CameraController::TARGET_RATIO, 1334.0f / 750.0f);
    SetScreen(kTall);
    GameObject::Create("Camera")->AddComponent<CameraController>();
    EXPECT_FLOAT_EQ(CameraController::CURRENT_RATIO, 2340.0f / 1080.0f);
    SetScreen({1080, 1920});
    // The ratio is a static value, height over width, and this call refreshes it for the new
    // screen without a second controller.
    CameraController::UpdateRatios();
    EXPECT_FLOAT_EQ(CameraController::CURRENT_RATIO, 1920.0f / 1080.0f);
}

TEST_F(LayoutScreen, CameraFitsTheTargetWidthAtOnceOrOverASecond) {
    SetScreen({1080, 1920});
    // The orthographic size is half the visible height. A width of 10.8 on a 1080 by 1920 screen
    // needs a height of 10.8 x 1920 / 1080 = 19.2, so the size is 9.6.
    EXPECT_FLOAT_EQ(CameraResize::SizeFor(10.8f, 1080, 1920), 9.6f);
    auto* go = GameObject::Create("Camera");
    auto* camera = go->AddComponent<Camera>();
    go->AddComponent<CameraResize>(10.8f, true);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9.6f);
    EXPECT_NEAR(camera->worldRect().width, 10.8f, 1e-4f);

    SetScreen(kTall);
    // Here the change is eased rather than set at once. The target is 2340 / 1080 x 10.8 / 2 =
    // 11.7, so half a second in the size must lie strictly between 9.6 and 11.7, and after 1.1
    // seconds it must have arrived.
    go->GetComponent<CameraResize>()->ResizeCameraX(10.8f, true);
    engine.StepSeconds(0.5f);
    float halfway = camera->orthographicSize;
    EXPECT_GT(halfway, 9.6f);
    EXPECT_LT(halfway, 11.7f);
    engine.StepSeconds(0.6f);
    EXPECT_NEAR(camera->orthographicSize, 2340.0f / 1080.0f * 10.8f * 0.5f, 1e-4f);
}

TEST(LayoutStretch, MarkersSetTheVerticalAnchors) {
    struct Case {
        // An empty optional stands for a missing marker, and that side then keeps the panel's own
        // anchor, 0.1 below or 0.9 above. The rule that the top never ends up under the bottom
        // covers this as well: with no top and a bottom of 0.95, the kept 0.9 is raised to 0.95.
        std::optional<float> top, bottom;
        float min, max;
    } cases[] = {
        {0.8f, 0.2f, 0.2f, 0.8f},
        {0.8f, std::nullopt, 0.1f, 0.8f},
        {std::nullopt, 0.3f, 0.3f, 0.9f},
        {0.4f, 0.6f, 0.6f, 0.6f},  // bottom above top: the top is raised to it
        {std::nullopt, 0.95f, 0.95f, 0.95f},
    };
    for (auto& c : cases) {
        Vec2 min{0.25f, 0.1f}, max{0.75f, 0.9f};
        AutoResize::ApplyMarkers(min, max, c.top, c.bottom);
        EXPECT_FLOAT_EQ(min.y, c.min);
        EXPECT_FLOAT_EQ(max.y, c.max);
        // The markers are about height only, so the horizontal anchors must come through
        // unchanged.
        EXPECT_FLOAT_EQ(min.x, 0.25f);
        EXPECT_FLOAT_EQ(max.x, 0.75f);
    }
}

TEST_F(LayoutScreen, PanelStretchesBetweenMarkersSeenByTheCamera) {
    SetScreen({1080, 1920});
    GameObject::Create("Camera")->AddComponent<Camera>()->orthographicSize = 5;  // world y -5..5
    auto* top = GameObject::Create("Top");
    top->localPosition = {0, 2.5f, 0};
    auto* bottom = GameObject::Create("Bottom");
    bottom->localPosition = {0, -3, 0};
    GameObject* canvas = ui::MakeCanvas("Canvas");
    GameObject* panel = ui::Node(canvas, "Panel");
    auto* rect = RectTransform::Of(panel);
    rect->SetAnchors({0, 0.4f}, {1, 0.6f});
    // The offsets start uneven to show which ones are cleared. The horizontal 10 and -10 must
    // survive, while the vertical 20 and -30 must become 0, or the panel's edges would sit beside
    // the markers instead of on them.
    rect->SetOffsetMin({10, 20});
    rect->SetOffsetMax({-10, -30});
    auto* resize = panel->AddComponent<AutoResize>();
    resize->top = top;
    resize->bottom = bottom;
    // The markers are assigned after the component was added, so a frame has to run before the
    // anchors can reflect them.
    engine.StepFrames(1);
    // A world height becomes a fraction of the camera's ten visible units: (2.5 + 5) / 10 = 0.75
    // for the top and (-3 + 5) / 10 = 0.2 for the bottom.
    EXPECT_NEAR(rect->anchorMax.y, 0.75f, 1e-5f);
    EXPECT_NEAR(rect->anchorMin.y, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(rect->offsetMin().x, 10);
    EXPECT_FLOAT_EQ(rect->offsetMin().y, 0);
    EXPECT_FLOAT_EQ(rect->offsetMax().x, -10);
    EXPECT_FLOAT_EQ(rect->offsetMax().y, 0);
}

TEST_F(LayoutScreen, CanvasPointOverAWorldPointIsHeldAtTheScreenEdge) {
    SetScreen({1080, 1920});
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->orthographicSize = 5;
    GameObject* canvas = ui::MakeCanvas("Canvas");
    auto& c = *canvas->GetComponent<Canvas>();
    Vec2 size = c.size();
    EXPECT_NEAR(size.y, 1920, 1e-3f);
    // The call takes a world point and returns a point on the canvas measured from its centre, so
    // the middle of the camera's view maps to zero.
    Vec2 centre = UIExtensions::UIToWorldPosition(c, *camera, {0, 0, 0});
    EXPECT_NEAR(centre.x, 0, 1e-3f);
    EXPECT_NEAR(centre.y, 0, 1e-3f);
    // 2.5 is a quarter of the ten world units in view, so the result lies a quarter of the canvas
    // height, 480, above the centre.
    Vec2 upper = UIExtensions::UIToWorldPosition(c, *camera, {0, 2.5f, 0});
    EXPECT_NEAR(upper.y, 1920 * 0.25f, 1e-2f);
    // Both axes are far outside the view and each is held at half the canvas size, which puts the
    // point in the lower right corner.
    Vec2 off = UIExtensions::UIToWorldPosition(c, *camera, {100, -100, 0});
    EXPECT_NEAR(off.x, size.x * 0.5f, 1e-3f);
    EXPECT_NEAR(off.y, -size.y * 0.5f, 1e-3f);
}

TEST(LayoutStars, StarsThenCrowns) {
    using S = UIStarDisplay::Symbol;
    struct Case {
        int num;
        std::array<S, 3> shown;
    } cases[] = {
        {0, {S::StarGray, S::StarGray, S::StarGray}}, {1, {S::Star, S::StarGray, S::StarGray}},
        {2, {S::Star, S::Star, S::StarGray}},         {3, {S::Star, S::Star, S::Star}},
        {4, {S::Crown, S::CrownGray, S::CrownGray}},  {5, {S::Crown, S::Crown, S::CrownGray}},
        {6, {S::Crown, S::Crown, S::Crown}},
    };
    // Up to 3 the number counts stars. From 4 on the row changes to crowns, num - 3 of them filled
    // and the rest gray, so 5 gives two crowns and one gray crown and never a mix with stars.
    for (auto& c : cases) EXPECT_EQ(UIStarDisplay::SymbolsFor(c.num), c.shown) << c.num;
}

TEST_F(LayoutScreen, StarDisplayShowsTheSpritesAtTheirOwnSize) {
    GameObject* canvas = ui::MakeCanvas("Canvas");
    auto* display = ui::Node(canvas, "Stars")->AddComponent<UIStarDisplay>();
    display->spriteStar = SpriteLibrary::Get("icon_star");
    display->spriteStarGray = SpriteLibrary::Get("icon_star_outline");
    display->spriteCrown = SpriteLibrary::Get("icon_crown");
    // Any sprite that differs from the other three will do, because the checks below only ask
    // which of the four was assigned.
    display->spriteCrownGray = SpriteLibrary::Get("icon_heart_outline");
    for (int i = 0; i < 3; ++i) display->imgStar[i] = ui::AddImage(display->gameObject(), "Star" + std::to_string(i));
    display->DisplayStar(3 + 1);  // three stars and one crown
    EXPECT_EQ(display->imgStar[0]->sprite, display->spriteCrown);
    EXPECT_EQ(display->imgStar[1]->sprite, display->spriteCrownGray);
    EXPECT_EQ(display->imgStar[2]->sprite, display->spriteCrownGray);
    EXPECT_FLOAT_EQ(display->imgStar[0]->rectTransform()->sizeDelta.x, display->spriteCrown->size().x);
    // The same display is used again so that a lower number has to replace the crowns left by the
    // first call.
    display->DisplayStar(2);
    EXPECT_EQ(display->imgStar[1]->sprite, display->spriteStar);
    EXPECT_EQ(display->imgStar[2]->sprite, display->spriteStarGray);
}

TEST(LayoutFlick, TargetFollowsTheLastDragStep) {
    // The target is the current position minus 30 times the step length over the content height,
    // with the product capped at 5000, the sign taken from y and the result clamped to 0..1. For
    // {30, 40} the length is 50, so 1500 / 6000 = 0.25 comes off 0.5.
    struct Case {
        float current;
        Vec2 distance;
        float content, expected;
    } cases[] = {
        {0.5f, {0, 200}, 4000, 0.0f},     // 30 x 200 capped at 5000: 1.25 of the range, clamped
        {0.5f, {0, 10}, 4000, 0.425f},    // finger up: the view moves toward the end
        {0.5f, {0, -10}, 4000, 0.575f},   // finger down: back toward the start
        {0.9f, {0, -100}, 4000, 1.0f},
        {0.5f, {30, 40}, 6000, 0.25f},    // the length of the step counts, the sign from y
    };
    for (auto& c : cases)
        EXPECT_NEAR(ScrollRectMove::FlickTarget(c.current, c.distance, c.content, 5000), c.expected, 1e-5f)
            << c.distance.x << "," << c.distance.y;
    // With a height of zero there is nothing to divide by, so the position is returned as it was.
    EXPECT_FLOAT_EQ(ScrollRectMove::FlickTarget(0.3f, {0, 50}, 0, 5000), 0.3f);  // no content height
}

TEST(LayoutFlick, SmoothDampSettlesOnTheTargetWithoutOvershoot) {
    // v lives outside the loop because it carries the speed from one step into the next; starting
    // each step from zero would change the motion.
    float v = 0, pos = 0.5f;
    // The limit of 600 steps, ten seconds of frames, makes a motion that stalls fail the last
    // check instead of looping for ever.
    for (int i = 0; i < 600 && std::fabs(pos - 0.1f) > 1e-4f; ++i) {
        float next = ScrollRectMove::SmoothDamp(pos, 0.1f, v, 5 * (1 / 60.f), 1 / 60.f);
        // Each step may only move down toward 0.1 and never past it, which rules out both swinging
        // back and overshooting.
        EXPECT_LE(next, pos);
        EXPECT_GE(next, 0.1f);
        pos = next;
    }
    EXPECT_NEAR(pos, 0.1f, 1e-4f);
}

TEST_F(LayoutScreen, FlickCarriesAScrollViewOnAndAnotherPressStopsIt) {
    TestDriver driver(engine);
    GameObject* canvas = ui::MakeCanvas("Canvas");
    GameObject* view = ui::Node(canvas, "List");
    RectTransform::Of(view)->sizeDelta = {1000, 1200};
    view->AddComponent<Image>()->color = {1, 1, 1, 0};
    GameObject* content = ui::Node(view, "Content");
    auto* c = RectTransform::Of(content);
    // The content spans the width of the view and hangs from its top edge, so it is 1000 wide and
    // 4000 high, with 2800 left to scroll in a view of 1200.
    c->anchorMin = {0, 1};
    c->anchorMax = {1, 1};
    c->pivot = {0.5f, 1};
    c->sizeDelta = {0, 4000};
    c->SetAnchoredPosition({0, 0});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = c;
    // With the scroll view's own inertia off, only ScrollRectMove can move the content after the
    // release.
    scroll->inertia = false;
    auto* flick = view->AddComponent<ScrollRectMove>();
    scroll->SetVerticalNormalizedPosition(1);

    // An upward drag ending in steps of 20 pixels: the view glides 600 pixels of range further.
    Vec2 from = driver.ScreenCenter("Canvas/List");
    driver.Drag(from, from + Vec2{0, 200}, 10);
    float released = scroll->verticalNormalizedPosition();
    ASSERT_TRUE(flick->IsEasing());
    // The last step of 20 pixels times 30 is 600, and it is divided by the content height of 4000,
    // not by the 2800 that can be scrolled. The target is therefore 0.15 below the position at
    // release.
    EXPECT_NEAR(flick->TargetV(), released - 30 * 20 / 4000.0f, 0.02f);
    driver.StepSeconds(1.5f);
    EXPECT_FALSE(flick->IsEasing());
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), flick->TargetV(), 1e-3f);

    driver.Drag(from, from - Vec2{0, 200}, 10);
    ASSERT_TRUE(flick->IsEasing());
    // The finger goes down without moving, so it is the press alone that has to end the glide.
    driver.TouchDown(0, from);
    driver.StepFrames(1);
    EXPECT_FALSE(flick->IsEasing());
    driver.TouchUp(0, from);
    driver.StepFrames(1);
}

TEST(LayoutPicture, LoadsAPictureFileAsASpriteAndNothingForAMissingOne) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "tambrel-img2sprite";
    // This also succeeds when the folder is already there.
    std::filesystem::create_directories(dir);
    auto texture = Texture::Create(8, 4);
    texture->SetPixel(1, 1, Color{1, 0, 0, 1});
    ASSERT_TRUE(texture->SavePng((dir / "avatar.png").string()));
    {
        // The name ends in png but the content is text, so the loader has to judge the data and
        // not the extension. The temporary stream closes at the end of the statement, which puts
        // the text on disk before it is read.
        std::ofstream((dir / "not_a_picture.png").string()) << "hello";
    }
    auto sprite = IMG2Sprite::LoadNewSprite((dir / "avatar.png").string(), 50, SpriteMeshType::FullRect);
    ASSERT_NE(sprite, nullptr);
    // The sprite covers the whole picture, with its pivot at the zero corner and the 50 pixels per
    // unit passed in.
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 8, 4));
    EXPECT_EQ(sprite->pivot().x, 0);
    EXPECT_EQ(sprite->pivot().y, 0);
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 50);
    EXPECT_EQ(IMG2Sprite::LoadTexture((dir / "missing.png").string()), nullptr);
    EXPECT_EQ(IMG2Sprite::LoadNewSprite((dir / "missing.png").string()), nullptr);
    EXPECT_EQ(IMG2Sprite::LoadTexture((dir / "not_a_picture.png").string()), nullptr);
    EXPECT_EQ(IMG2Sprite::LoadTexture(dir.string()), nullptr);  // a folder
    std::filesystem::remove_all(dir);
}

TEST_F(LayoutScreen, BackKeyQuitsTheApp) {
    TestDriver driver(engine);
    GameObject::Create("Quit")->AddComponent<QuitOnEscapeOrBack>();
    // Frames run without a key first, so that the quit can only come from the press.
    driver.StepFrames(2);
    EXPECT_FALSE(engine.quitRequested());
    driver.PressBack();
    EXPECT_TRUE(engine.quitRequested());
}
