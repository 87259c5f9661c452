/*
 * Drives the UI by touches and node paths, and checks which object a pointer hits and whether a
 * button's listeners run. Every test starts from one canvas with a Play button whose listener
 * counts clicks. Most tests then add something above, below or around the button and click it
 * again. A click returns whether the pointer reached the named node, which is a separate matter
 * from the listener having run.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/EventSystem.h"

using namespace eng;

namespace {

struct UiHitTest : UiFixtureBase, ::testing::Test {
    // UiFixtureBase is built before this member, so its setup is done when the canvas is created.
    // In the tests, ui:: names the helper namespace and ui. the driver object.
    GameObject* canvas = ui::MakeCanvas("Canvas");
    int clicks = 0;
    Button* button = nullptr;

    void SetUp() override {
        button = ui::AddButton(canvas, "Play", "Play");
        button->onClick.AddListener([this] { ++clicks; });
    }
};

TEST_F(UiHitTest, ClickThroughTheDriverRunsTheHandler) {
    EXPECT_TRUE(ui.Click("Canvas/Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui.GetText("Canvas/Play"), "Play");
}

TEST_F(UiHitTest, DimBackgroundBlocksWhatIsUnderIt) {
    GameObject* popupLayer = ui::Node(canvas, "Popups");
    // The layer has to fill the canvas so that the dim background inside it covers the Play
    // button.
    RectTransform::Of(popupLayer)->Stretch();
    ui::AddDimBackground(popupLayer);
    EXPECT_FALSE(ui.Click("Canvas/Play"));
    EXPECT_EQ(clicks, 0);
    // The hit goes to the topmost object at that point, here the background and not the button
    // below it.
    EXPECT_EQ(ui.PathAt(ui.ScreenCenter("Canvas/Play")), "Canvas/Popups/DimBackground");
    // A button on the popup, drawn after the dim background, still takes clicks.
    int ok = 0;
    ui::AddButton(popupLayer, "Ok", "OK")->onClick.AddListener([&] { ++ok; });
    EXPECT_TRUE(ui.Click("Canvas/Popups/Ok"));
    EXPECT_EQ(ok, 1);
    // Hidden, the dim background no longer blocks.
    popupLayer->SetActive(false);
    EXPECT_TRUE(ui.Click("Canvas/Play"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiHitTest, LaterSiblingIsOnTop) {
    Image* cover = ui::AddImage(canvas, "Cover");
    cover->rectTransform()->sizeDelta = {2000, 2000};
    EXPECT_FALSE(ui.Click("Canvas/Play"));
    // First among its siblings, the cover is drawn before the button and so lies under it.
    cover->gameObject()->SetAsFirstSibling();
    EXPECT_TRUE(ui.Click("Canvas/Play"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiHitTest, HigherCanvasSortOrderIsOnTop) {
    GameObject* overlay = ui::MakeCanvas("Overlay", 5);
    ui::AddDimBackground(overlay, "Dim");
    EXPECT_FALSE(ui.Click("Canvas/Play"));
    // The overlay drops from 5 to -1, below the first canvas, and its background no longer catches
    // the click.
    overlay->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_TRUE(ui.Click("Canvas/Play"));
}

TEST_F(UiHitTest, CanvasGroupLetsThroughOrDisables) {
    GameObject* layer = ui::Node(canvas, "Layer");
    RectTransform::Of(layer)->Stretch();
    auto* group = layer->AddComponent<CanvasGroup>();
    ui::AddDimBackground(layer);
    // The background is still visible and still on top, but its group takes it out of hit testing.
    group->blocksRaycasts = false;
    EXPECT_TRUE(ui.Click("Canvas/Play"));
    EXPECT_EQ(clicks, 1);

    // A group that is not interactable keeps its buttons from clicking, but they still block.
    group->blocksRaycasts = true;
    // Hides the background, which blocks again, so that the next click can reach the button.
    layer->SetActive(false);
    auto* buttonGroup = button->gameObject()->AddComponent<CanvasGroup>();
    buttonGroup->interactable = false;
    // True because the button was hit, although the count stays at 1.
    EXPECT_TRUE(ui.Click("Canvas/Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui.IsInteractable("Canvas/Play"));
}

TEST_F(UiHitTest, NonRaycastGraphicDoesNotBlock) {
    Image* deco = ui::AddImage(canvas, "Decoration");
    deco->rectTransform()->sizeDelta = {2000, 2000};
    deco->raycastTarget = false;
    EXPECT_TRUE(ui.Click("Canvas/Play"));
}

TEST_F(UiHitTest, HandlersCanBeReplacedAndCleared) {
    int other = 0;
    // Set drops the listener added in SetUp, which is why clicks stays 0.
    button->onClick.Set([&] { ++other; });
    ui.Click("Canvas/Play");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(other, 1);
    button->onClick.RemoveAllListeners();
    ui.Click("Canvas/Play");
    EXPECT_EQ(other, 1);
}

TEST_F(UiHitTest, ClickHookRunsBeforeListenersAndOnlyForInteractableButtons) {
    std::vector<std::string> order;
    Button::SetClickHook([&](Button& b) { order.push_back("sound:" + b.name()); });
    button->onClick.AddListener([&] { order.push_back("click"); });
    ui.Click("Canvas/Play");
    button->interactable = false;
    ui.Click("Canvas/Play");
    // The hook is static and refers to the local order, so it must be cleared before this test
    // ends.
    Button::SetClickHook({});
    // Only the first click leaves entries; the second, on the disabled button, triggers neither
    // the hook nor the listener.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "sound:Play");
    EXPECT_EQ(order[1], "click");
}

TEST_F(UiHitTest, ReleaseOutsideTheButtonDoesNotClick) {
    Vec2 c = ui.ScreenCenter("Canvas/Play");
    ui.TouchDown(0, c);
    ui.StepFrames(1);
    EXPECT_TRUE(button->isPressed());
    // Moving 600 away takes the finger off the button, which ends the pressed state before the
    // release.
    ui.TouchMove(0, {c.x, c.y + 600});
    ui.StepFrames(1);
    EXPECT_FALSE(button->isPressed());
    ui.TouchUp(0, {c.x, c.y + 600});
    ui.StepFrames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiHitTest, PointerOverUiIsReportedPerFinger) {
    Vec2 c = ui.ScreenCenter("Canvas/Play");
    ui.TouchDown(0, c);
    ui.TouchDown(1, {10, 10});
    ui.StepFrames(1);
    EXPECT_TRUE(EventSystem::Get().IsPointerOverGameObject(0));
    EXPECT_FALSE(EventSystem::Get().IsPointerOverGameObject(1));
    // Without a finger number the answer is true here, with finger 0 on the button and finger 1 on
    // empty space.
    EXPECT_TRUE(EventSystem::Get().IsPointerOverGameObject());
}

TEST_F(UiHitTest, RotatedAndScaledNodesHitWhereTheyAreDrawn) {
    GameObject* holder = ui::Node(canvas, "Holder");
    RectTransform::Of(holder)->Place({0, 0}, {10, 10}, {200, 200});
    holder->localScale = {2, 2, 1};
    Image* img = ui::AddImage(holder, "Bar");
    img->rectTransform()->sizeDelta = {100, 20};
    img->gameObject()->localEulerAngles.z = 90;  // now 40 wide, 200 tall on screen
    // Around the centre (200, 200) the bar spans x 180 to 220 and y 100 to 300. Without the scale
    // it would end at y 250 and this point would miss.
    EXPECT_EQ(ui.PathAt({200, 290}), "Canvas/Holder/Bar");
    // Without the rotation the bar would span x 100 to 300 and be hit here. An empty path means
    // that nothing was hit.
    EXPECT_EQ(ui.PathAt({260, 200}), "");
}

}  // namespace
