/*
 * Drives a scroll view with simulated fingers and direct jumps, and checks both the plain scroll
 * rect and the recycling list built on top of it. ScrollFixture makes the view, viewport and
 * content nodes; the plain tests then give the content a fixed height, while the list tests call
 * Make, which installs a row template and a factory. Scroll position is read as the content's
 * anchored y, which grows as the content moves up. List tests compare the rows shown with a list
 * computed independently from that position.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/RectMask2D.h"

using namespace eng;

namespace {

// A scroll view 1000 x 1200 at the screen centre with a viewport and a content node.
struct ScrollFixture : UiFixtureBase {
    // Members are initialised in the order they are declared, and each node is the parent of the
    // one below it, so this order has to stay.
    GameObject* canvas = ui::MakeCanvas("Canvas");
    GameObject* view = ui::Node(canvas, "List");
    GameObject* viewport = ui::Node(view, "Viewport");
    GameObject* content = ui::Node(viewport, "Content");
    ScrollRect* sr = nullptr;

    ScrollFixture() {
        RectTransform::Of(view)->sizeDelta = {1000, 1200};
        RectTransform::Of(viewport)->Stretch();
        viewport->AddComponent<RectMask2D>();
        viewport->AddComponent<Image>()->color = {1, 1, 1, 0};  // takes drags between rows
        sr = view->AddComponent<ScrollRect>();
        // The scroll rect is told which nodes to clip against and to move; both exist by now as
        // members of the fixture.
        sr->viewport = RectTransform::Of(viewport);
        sr->content = RectTransform::Of(content);
    }
};

struct UiScrollRectTest : ScrollFixture, ::testing::Test {
    // Pins the content to the top edge of the viewport and stretches it across the width. With
    // 4000 units of content in a 1200 high view, the scroll range is 2800.
    void SetUp() override {
        auto* c = RectTransform::Of(content);
        c->anchorMin = {0, 1};
        c->anchorMax = {1, 1};
        c->pivot = {0.5f, 1};
        c->sizeDelta = {0, 4000};
        c->SetAnchoredPosition({0, 0});
    }
};

TEST_F(UiScrollRectTest, NormalisedPositionRunsFromBottomToTop) {
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1, 1e-4f);
    sr->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(RectTransform::Of(content)->anchoredPosition().y, 2800, 1e-2f);
    // 0 is the bottom and 1 the top, so 0.25 means (1 - 0.25) * 2800 = 2100 units scrolled.
    sr->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(RectTransform::Of(content)->anchoredPosition().y, 2100, 1e-2f);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.25f, 1e-4f);
}

TEST_F(UiScrollRectTest, DragMovesTheContentAndTheEdgeSpringsBack) {
    std::vector<Vec2> heard;
    sr->onValueChanged.AddListener([&](Vec2 v) { heard.push_back(v); });
    Vec2 c = ui.ScreenCenter("Canvas/List");
    ui.Drag(c, c + Vec2{0, 300}, 6);
    // The finger travels 300, but the bound is lower so that the test doesn't demand the whole
    // travel reach the content.
    EXPECT_GT(RectTransform::Of(content)->anchoredPosition().y, 250);
    EXPECT_FALSE(heard.empty());
    // Dragged past the top, the content comes back to 0 when let go.
    RectTransform::Of(content)->SetAnchoredPosition({0, 0});
    // Putting the content back doesn't clear the speed left by the first drag, which could
    // otherwise carry into the second one.
    sr->StopMovement();
    ui.Drag(c, c - Vec2{0, 400}, 6);
    EXPECT_LT(RectTransform::Of(content)->anchoredPosition().y, 0);
    // The content may overshoot while the finger is down, so the spring gets two seconds to bring
    // it back, to within one unit.
    ui.StepSeconds(2);
    EXPECT_NEAR(RectTransform::Of(content)->anchoredPosition().y, 0, 1);
    // Clamped never goes past the edge.
    sr->movementType = ScrollRect::MovementType::Clamped;
    ui.Drag(c, c - Vec2{0, 400}, 6);
    EXPECT_NEAR(RectTransform::Of(content)->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(UiScrollRectTest, InertiaCarriesOnAfterAFlickAndDragCancelsClicks) {
    int clicks = 0;
    Button* b = ui::AddButton(content, "Row", "Row", {1000, 200});
    RectTransform::Of(b->gameObject())->Place({0.5f, 1}, {1000, 200}, {0, -100});
    b->onClick.AddListener([&] { ++clicks; });
    Vec2 c = ui.ScreenCenter("Canvas/List/Viewport/Content/Row");
    ui.Drag(c, c + Vec2{0, 400}, 4);
    // The press and the drag both begin on the button. Once the movement counts as a scroll the
    // release must not click it, or each flick through a list would open a row.
    EXPECT_EQ(clicks, 0);
    float after = RectTransform::Of(content)->anchoredPosition().y;
    EXPECT_GT(sr->velocity.y, 0);
    ui.StepFrames(10);
    EXPECT_GT(RectTransform::Of(content)->anchoredPosition().y, after);
    ui.StepSeconds(5);
    // An exact comparison: the speed has to end at zero and not just fade towards it.
    EXPECT_EQ(sr->velocity.y, 0);
}

struct UiLoopListTest : ScrollFixture, ::testing::Test {
    LoopListView* list = nullptr;
    // Counts rows set up for the first time, while factoryCalls counts each request for a row. The
    // gap between the two is the reuse.
    int inits = 0;
    int factoryCalls = 0;

    void Make(int count, LoopListView::Arrangement arrangement = LoopListView::Arrangement::TopToBottom) {
        list = view->AddComponent<LoopListView>();
        list->arrangement = arrangement;
        bool vertical = arrangement == LoopListView::Arrangement::TopToBottom;
        // Captures vertical by value because the list can ask for further rows after Make has
        // returned.
        list->AddTemplate("Row", [vertical](GameObject* parent) {
            Image* img = ui::AddImage(parent, "Row");
            // The sizes are chosen against the 1000 x 1200 view: six rows of 200 fill its height,
            // or four items of 250 its width.
            img->rectTransform()->sizeDelta = vertical ? Vec2{1000, 200} : Vec2{250, 1200};
            ui::AddText(img->gameObject(), "Label", "");
            return img->gameObject();
        });
        list->InitListView(count, [this](LoopListView& v, int index) -> LoopListItem* {
            ++factoryCalls;
            LoopListItem* item = v.NewListViewItem("Row");
            // A recycled row comes back with this flag still set, so one-time setup is skipped.
            // The label is written on each call, since a reused row still carries the text of its
            // former index.
            if (!item->IsInitHandlerCalled) {
                item->IsInitHandlerCalled = true;
                ++inits;
            }
            item->gameObject()->GetComponentInChildren<Text>()->text = "Row " + std::to_string(index);
            return item;
        });
    }

    std::vector<int> ShownIndices() const {
        std::vector<int> out;
        for (auto* item : list->ShownItems()) out.push_back(item->ItemIndex);
        return out;
    }
    float Scroll() const { return RectTransform::Of(content)->anchoredPosition().y; }
    // The rows a 1200 high view shows at this scroll position.
    static std::vector<int> Expected(float scroll, int count) {
        std::vector<int> out;
        // Starts at the row containing the top edge, held at 0 when the content is pulled past its
        // start, and stops at the first row that begins at or below the bottom edge. At scroll 333
        // that gives rows 1 to 7, seven rows, because the outer two are partly visible; at scroll
        // 0 it gives 0 to 5.
        for (int i = std::max(0, static_cast<int>(std::floor(scroll / 200))); i < count && i * 200.f < scroll + 1200; ++i)
            if (i * 200.f + 200 > scroll) out.push_back(i);
        return out;
    }
};

TEST_F(UiLoopListTest, ThousandRowsKeepOnlyTheVisibleOnes) {
    Make(1000);
    EXPECT_EQ(ShownIndices(), Expected(0, 1000));
    EXPECT_EQ(list->ShownItemCount(), 6);
    EXPECT_NEAR(RectTransform::Of(content)->sizeDelta.y, 200000, 1e-2f);
    for (float n : {0.5f, 0.1f, 0.0f, 0.77f, 1.0f}) {
        sr->SetVerticalNormalizedPosition(n);
        EXPECT_EQ(ShownIndices(), Expected(Scroll(), 1000)) << n;
    }
    // Scroll through the whole list in uneven steps: rows are reused, never more than in sight + 2.
    for (float s = 0; s < 199000; s += 333) {
        // The offset says where the item sits relative to the top of the view, so a negative one
        // for item 0 scrolls down by s. As 333 is no multiple of 200, the cuts fall at varying
        // places within a row.
        list->MovePanelToItemIndex(0, -s);
        ASSERT_EQ(ShownIndices(), Expected(Scroll(), 1000)) << s;
    }
    EXPECT_LE(list->CreatedItemCount(), 8);
    // Each created row is initialised exactly once, however many indices it has shown since.
    EXPECT_EQ(inits, list->CreatedItemCount());
    for (auto* item : list->ShownItems())
        EXPECT_EQ(item->gameObject()->GetComponentInChildren<Text>()->text, "Row " + std::to_string(item->ItemIndex));
    // Recycled rows are under the content, hidden.
    int hidden = 0;
    for (auto& ch : content->children()) hidden += !ch->activeSelf();
    // Shown and hidden rows must add up to the rows created, so none is lost or left visible after
    // recycling.
    EXPECT_EQ(hidden + list->ShownItemCount(), list->CreatedItemCount());
}

TEST_F(UiLoopListTest, RowsFollowADragAtOnce) {
    Make(1000);
    Vec2 c = ui.ScreenCenter("Canvas/List");
    // The finger is moved by hand because the driver's Drag would return only at the end, and the
    // rows have to be right after each single frame.
    Input::FingerDown(0, c);
    ui.StepFrames(1);
    for (int i = 1; i <= 5; ++i) {
        Input::FingerMove(0, c + Vec2{0, 130.f * i});
        ui.StepFrames(1);
        EXPECT_EQ(ShownIndices(), Expected(Scroll(), 1000)) << i;
    }
    EXPECT_GT(Scroll(), 500);
    Input::FingerUp(0, c + Vec2{0, 650});
    ui.StepFrames(1);
    // Keeps checking after the release, while the content may still move under its own speed.
    for (int i = 0; i < 30; ++i) {
        ui.StepFrames(1);
        EXPECT_EQ(ShownIndices(), Expected(Scroll(), 1000));
    }
    // The rows are drawn where their index says.
    LoopListItem* first = list->GetShownItemByIndex(0);
    EXPECT_NEAR(RectTransform::Of(first->gameObject())->anchoredPosition().y, -200.f * first->ItemIndex, 1e-3f);
}

TEST_F(UiLoopListTest, CountChangesAndRefresh) {
    Make(1000);
    // From row 500 the position lies far beyond the end of a list of three rows, so shrinking the
    // count has to pull the view back to the start.
    list->MovePanelToItemIndex(500);
    list->SetListItemCount(3, false);
    EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2}));
    int before = factoryCalls;
    list->RefreshAllShownItem();
    // A refresh asks the factory again for each of the three rows in sight, even though no index
    // changed.
    EXPECT_EQ(factoryCalls, before + 3);
    EXPECT_LE(list->CreatedItemCount(), 8);
    list->SetListItemCount(0);
    EXPECT_EQ(list->ShownItemCount(), 0);
    list->SetListItemCount(20);
    EXPECT_EQ(ShownIndices(), Expected(0, 20));
}

TEST_F(UiLoopListTest, SnapsToTheNearestItemAndReportsIt) {
    Make(50);
    list->itemSnapEnable = true;
    std::vector<int> nearest, finished;
    list->onSnapNearestChanged.AddListener([&](LoopListView&, LoopListItem* item) { nearest.push_back(item->ItemIndex); });
    list->onSnapItemFinished.AddListener([&](LoopListView&, LoopListItem* item) { finished.push_back(item->ItemIndex); });
    // Centre of the view at scroll s is s + 600; item i's centre is 200 i + 100. At s = 1130 the
    // centre (1730) is nearest item 8 (1700).
    list->MovePanelToItemIndex(0, -1130);
    ASSERT_TRUE(list->CurSnapNearestItemIndex());
    EXPECT_EQ(*list->CurSnapNearestItemIndex(), 8);
    ui.StepSeconds(1);
    // Item 8 is centred when the scroll is 1700 - 600 = 1100.
    EXPECT_NEAR(Scroll(), 1100, 0.5f);
    ASSERT_FALSE(finished.empty());
    EXPECT_EQ(finished.back(), 8);
    EXPECT_EQ(nearest.back(), 8);
    // Jumping elsewhere and finishing at once lands exactly on the nearest item.
    list->MovePanelToItemIndex(20, 350);
    // Item 20 starts 350 below the top, so the scroll is 4000 - 350 = 3650 and the view's centre
    // is at 4250. Item 21, centred at 4300, is 50 away and item 20, at 4100, is 150 away.
    list->FinishSnapImmediately();
    EXPECT_EQ(*list->CurSnapNearestItemIndex(), 21);
    EXPECT_NEAR(Scroll(), 21 * 200 + 100 - 600, 1e-3f);
    EXPECT_EQ(finished.back(), 21);
}

TEST_F(UiLoopListTest, EndlessCarouselRunsBothWays) {
    // A count of -1 makes the list endless, so negative indices are valid too.
    Make(-1, LoopListView::Arrangement::LeftToRight);
    list->itemSnapEnable = true;
    EXPECT_TRUE(list->endless());
    // The view is 1000 wide, items 250: four in sight.
    EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2, 3}));
    list->MovePanelToItemIndex(-5, 0);
    EXPECT_EQ(ShownIndices(), (std::vector<int>{-5, -4, -3, -2}));
    list->MovePanelToItemIndex(1000, 125);
    // Item 1000 starts 125 in from the left edge, which leaves the right half of item 999 in
    // sight.
    EXPECT_EQ(ShownIndices().front(), 999);
    list->FinishSnapImmediately();
    ASSERT_TRUE(list->CurSnapNearestItemIndex());
    // The centre of the view (500) takes the item whose centre lands there.
    int n = *list->CurSnapNearestItemIndex();
    LoopListItem* item = list->GetShownItemByItemIndex(n);
    ASSERT_NE(item, nullptr);
    Rect r = RectTransform::Of(item->gameObject())->screenRect();
    // The view is centred on a 1080 wide screen, so its own centre of 500 is 540 in screen pixels.
    EXPECT_NEAR(r.center().x, 540, 0.5f);
    // At most five items can be partly in sight at once; the bound allows one spare.
    EXPECT_LE(list->CreatedItemCount(), 6);
}

}  // namespace
