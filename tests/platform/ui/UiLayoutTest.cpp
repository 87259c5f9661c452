/*
 * Checks the arithmetic that takes UI nodes from anchors and offsets to screen pixels and world
 * units. The scaler cases need no engine; the others build a canvas on the fixture's 1080 x 1920
 * screen, where the scale is 1 and canvas units equal pixels. Y grows upwards throughout, and a
 * rect's x and y are its lower left corner. Tests that resize the screen or move a node then read
 * the layout back, in places after forcing a canvas update instead of running a frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../../support/CaseNames.h"
#include "UiTestSupport.h"
#include "platform/render/Screen.h"

using namespace eng;

namespace {

struct ScaleCase {
    int w, h;
    float match;
    float expected;
};
std::string Describe(const ScaleCase& c) {
    // The match is written as a whole percentage, so 0.5 becomes 50 and cases that share a screen
    // size still get different names.
    return std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(static_cast<int>(c.match * 100));
}
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << Describe(c); }

class UiCanvasScalerTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(UiCanvasScalerTest, ScaleFactorFollowsTheMatch) {
    const ScaleCase& c = GetParam();
    CanvasScaler scaler;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ComputeScale(static_cast<float>(c.w), static_cast<float>(c.h)), c.expected, 1e-4f);
}

// Match 0 gives width / 1080 and match 1 gives height / 1920. In between, the two ratios blend
// geometrically: for 1080 x 2340 at 0.5 the result is the square root of 1 * 1.21875, about 1.104,
// where a plain average would give 1.109.
INSTANTIATE_TEST_SUITE_P(UiScreens, UiCanvasScalerTest,
                         ::testing::Values(ScaleCase{1080, 1920, 0, 1}, ScaleCase{1080, 1920, 1, 1},
                                           // tall phone: the width matches, the height is 1.21875 of the reference
                                           ScaleCase{1080, 2340, 0, 1}, ScaleCase{1080, 2340, 1, 2340.f / 1920},
                                           ScaleCase{1080, 2340, 0.5f, std::sqrt(2340.f / 1920)},
                                           // 4:3 tablet
                                           ScaleCase{1536, 2048, 0, 1536.f / 1080}, ScaleCase{1536, 2048, 1, 2048.f / 1920},
                                           // the default window
                                           ScaleCase{540, 960, 0, 0.5f}, ScaleCase{1440, 3120, 0, 1440.f / 1080}),
                         [](const auto& info) { return testnames::CaseName(Describe(info.param)); });

struct UiLayoutTest : UiFixtureBase, ::testing::Test {};

TEST_F(UiLayoutTest, CanvasSizeIsTheScreenInCanvasUnits) {
    // Half the reference size gives a scale of 0.5, and 540 / 0.5 is 1080 units again. At 1080 x
    // 2340 the width still sets the scale at 1, so the extra height shows up as more canvas units.
    Screen::SetSize(540, 960);
    GameObject* canvas = ui::MakeCanvas("Canvas");
    Vec2 s = canvas->GetComponent<Canvas>()->size();
    EXPECT_FLOAT_EQ(s.x, 1080);
    EXPECT_FLOAT_EQ(s.y, 1920);
    Screen::SetSize(1080, 2340);
    s = canvas->GetComponent<Canvas>()->size();
    EXPECT_FLOAT_EQ(s.x, 1080);
    EXPECT_FLOAT_EQ(s.y, 2340);
}

struct AnchorCase {
    const char* name;
    // The size delta is added to the span between the anchors, so it is the plain size when both
    // anchors coincide and an inset or outset when they don't.
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect screen;  // expected on a 1080 x 1920 canvas at scale 1
};
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

class UiRectTransformTest : public UiFixtureBase, public ::testing::TestWithParam<AnchorCase> {};

TEST_P(UiRectTransformTest, RectOnScreen) {
    const AnchorCase& c = GetParam();
    GameObject* canvas = ui::MakeCanvas("Canvas");
    GameObject* node = ui::Node(canvas, "Node");
    auto* rt = RectTransform::Of(node);
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    // The anchored position runs from the anchor point to the pivot, so it has meaning only
    // together with the anchors and pivot set above.
    rt->SetAnchoredPosition(c.anchored);
    Rect r = rt->screenRect();
    EXPECT_NEAR(r.x, c.screen.x, 1e-3f) << c.name;
    EXPECT_NEAR(r.y, c.screen.y, 1e-3f) << c.name;
    EXPECT_NEAR(r.width, c.screen.width, 1e-3f) << c.name;
    EXPECT_NEAR(r.height, c.screen.height, 1e-3f) << c.name;
}

// In "top left corner" the anchor is at (0, 1920), the offset puts the pivot at (20, 1890), and a
// pivot on the top edge leaves the lower edge at 1890 - 150 = 1740. In "stretch all, inset" the
// width is 1080 - 40 = 1040, centred, so x is 20.
INSTANTIATE_TEST_SUITE_P(
    UiAnchors, UiRectTransformTest,
    ::testing::Values(
        AnchorCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {440, 910, 200, 100}},
        AnchorCase{"centred moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {10, -20}, {450, 890, 200, 100}},
        AnchorCase{"top left corner", {0, 1}, {0, 1}, {0, 1}, {300, 150}, {20, -30}, {20, 1740, 300, 150}},
        AnchorCase{"bottom right, centre pivot", {1, 0}, {1, 0}, {0.5f, 0.5f}, {100, 100}, {-60, 60}, {970, 10, 100, 100}},
        AnchorCase{"stretch all, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -100}, {0, 0}, {20, 50, 1040, 1820}},
        AnchorCase{"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0}, {0, 1720, 1080, 200}},
        AnchorCase{"lower half", {0, 0}, {1, 0.5f}, {0.5f, 0}, {0, 0}, {0, 0}, {0, 0, 1080, 960}}),
    testnames::ByName{});

TEST_F(UiLayoutTest, OffsetsAndStretchAgree) {
    GameObject* canvas = ui::MakeCanvas("Canvas");
    auto* rt = RectTransform::Of(ui::Node(canvas, "Panel"));
    // The arguments are insets for left, bottom, right and top. The max offsets come back negative
    // because they point inwards from the top right anchor, and the top edge lands at 1920 - 40 =
    // 1880.
    rt->Stretch(10, 20, 30, 40);
    EXPECT_NEAR(rt->offsetMin().x, 10, 1e-4f);
    EXPECT_NEAR(rt->offsetMin().y, 20, 1e-4f);
    EXPECT_NEAR(rt->offsetMax().x, -30, 1e-4f);
    EXPECT_NEAR(rt->offsetMax().y, -40, 1e-4f);
    Rect r = rt->screenRect();
    EXPECT_NEAR(r.x, 10, 1e-3f);
    EXPECT_NEAR(r.yMax(), 1880, 1e-3f);
    // Moving only the bottom edge keeps the top where it was.
    rt->SetOffsetMin({10, 100});
    // Only the lower edge may move, so the height has to drop from 1860 to 1780. Changing the size
    // without correcting the position would shift the top as well.
    r = rt->screenRect();
    EXPECT_NEAR(r.y, 100, 1e-3f);
    EXPECT_NEAR(r.yMax(), 1880, 1e-3f);
}

TEST_F(UiLayoutTest, AnchoredNodeFollowsItsParentWhenTheScreenChanges) {
    GameObject* canvas = ui::MakeCanvas("Canvas");
    auto* rt = RectTransform::Of(ui::Node(canvas, "Corner"));
    // The first argument sets both the anchor and the pivot, so the top right corner of the node
    // sits 10 units in from that of the canvas, at x 1070.
    rt->Place({1, 1}, {100, 100}, {-10, -10});
    EXPECT_NEAR(rt->screenRect().xMax(), 1070, 1e-3f);
    Screen::SetSize(1080, 2340);
    // Lays the canvas out at the new size without stepping a frame. The corner then follows to
    // 2340 - 10 = 2330 while the anchored position stays as it was.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(rt->screenRect().yMax(), 2330, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, -10, 1e-4f);
}

TEST_F(UiLayoutTest, MoveWrittenIntoLocalPositionIsKept) {
    GameObject* canvas = ui::MakeCanvas("Canvas");
    GameObject* node = ui::Node(canvas, "Popup");
    auto* rt = RectTransform::Of(node);
    // With anchor and pivot both at the centre, local and anchored position are the same number,
    // so the two can be compared directly below.
    rt->Place({0.5f, 0.5f}, {400, 400});
    Canvas::ForceUpdateCanvases();
    node->localPosition.y = -1000;  // as a popup's entrance animation does
    EXPECT_NEAR(rt->anchoredPosition().y, -1000, 1e-3f);
    // The second update must take the written value as the new position. A layout that restored
    // its own stored one would undo an animation each time it ran.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(node->localPosition.y, -1000, 1e-3f);
    EXPECT_NEAR(rt->screenCenter().y, 960 - 1000, 1e-3f);
}

TEST_F(UiLayoutTest, CameraCanvasPlacesNodesInWorldUnits) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->localPosition = {0, 0, -10};
    auto* cam = camGo->AddComponent<Camera>();
    // The orthographic size is half the view height, so 19.2 world units cover the 1920 pixels of
    // the screen.
    cam->orthographicSize = 9.6f;
    GameObject* canvas = ui::MakeCanvas("Canvas", 0, 0, Canvas::RenderMode::ScreenSpaceCamera);
    GameObject* node = ui::Node(canvas, "Node");
    RectTransform::Of(node)->Place({1, 1}, {100, 100}, {-540, -960});  // the screen centre
    Canvas::ForceUpdateCanvases();
    Vec3 w = node->WorldPosition();
    EXPECT_NEAR(w.x, 0, 1e-3f);
    EXPECT_NEAR(w.y, 0, 1e-3f);
    // One canvas unit is 2 * 9.6 / 1920 world units at scale 1.
    RectTransform::Of(node)->SetAnchoredPosition({-440, -960});
    Canvas::ForceUpdateCanvases();
    // Moving right by 100 canvas units at 0.01 world units each gives 1.0.
    EXPECT_NEAR(node->WorldPosition().x, 1.0f, 1e-3f);
    // World (0, 0) set on the node puts its pivot at the screen centre.
    node->SetWorldPosition({0, 0, 0});
    // The local origin of a node is its pivot, here the top right corner. The centre of the 100 x
    // 100 box lies 50 units further left and down, so testing that instead would miss by 50.
    Vec2 pivotOnScreen = RectTransform::Of(node)->screenMatrix().Apply({0, 0});
    EXPECT_NEAR(pivotOnScreen.x, 540, 1e-2f);
    EXPECT_NEAR(pivotOnScreen.y, 960, 1e-2f);
}

}  // namespace
