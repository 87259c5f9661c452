#pragma once
// A recycling list on a scroll view: only the rows in sight exist; a row that scrolls out is
// hidden and kept in a pool by its template name, and the next row that needs that template
// takes it again. Rows are drawn by a factory (view, index) that asks NewListViewItem for a row
// of a named template and fills it. A list has a count, or no end (count -1: indices run on in
// both directions, a carousel). With snapping on, the item nearest the snap point is reported as
// it changes, and the view settles on it when it stops.
//
// Set-up: a ScrollRect on the same object with its viewport (clipped by a RectMask2D) and content;
// the list lays out the content (rows from the top, or from the left).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollRect.h"

namespace eng {

class LoopListView;

class LoopListItem : public Component {
public:
    int ItemIndex = -1;
    // False on a row's first use: the factory sets it after its one-time set-up.
    bool IsInitHandlerCalled = false;
    const std::string& templateName() const { return template_; }
    LoopListView* ParentListView() const { return list_; }

private:
    friend class LoopListView;
    std::string template_;
    LoopListView* list_ = nullptr;
};

class LoopListView : public Component {
public:
    enum class Arrangement { TopToBottom, LeftToRight };
    using Factory = std::function<LoopListItem*(LoopListView& view, int index)>;

    Arrangement arrangement = Arrangement::TopToBottom;
    float itemSpacing = 0;   // between rows
    float paddingStart = 0;  // before the first row
    float paddingEnd = 0;    // after the last row

    // Snapping: the point of the viewport (0..1 of it) that items settle on, the point of an item
    // that lands there, and how fast it settles.
    bool itemSnapEnable = false;
    Vec2 viewportSnapPivot{0.5f, 0.5f};
    Vec2 itemSnapPivot{0.5f, 0.5f};
    float snapSpeed = 12;          // per second, exponential
    float snapStartSpeed = 60;     // the view settles once it moves slower than this (units/s)
    Signal<LoopListView&, LoopListItem*> onSnapNearestChanged;
    Signal<LoopListView&, LoopListItem*> onSnapItemFinished;

    // A row template by name; without one, eng::Templates by the same name is used.
    void AddTemplate(const std::string& name, TemplateBuilder builder);

    void InitListView(int itemCount, Factory factory, float initOffset = 0);
    bool isInitialised() const { return static_cast<bool>(factory_); }
    // Called by the factory: a row of the template (reused from the pool, or new).
    LoopListItem* NewListViewItem(const std::string& templateName);

    // A new count; resetPos scrolls back to the first row, otherwise the position is kept (within
    // the new end). The shown rows are drawn again.
    void SetListItemCount(int itemCount, bool resetPos = true);
    int ItemTotalCount() const { return count_; }
    bool endless() const { return count_ < 0; }
    // Asks the factory again for every shown row.
    void RefreshAllShownItem();
    void RefreshItemByItemIndex(int index);

    int ShownItemCount() const { return static_cast<int>(shown_.size()); }
    // Shown rows in index order.
    LoopListItem* GetShownItemByIndex(int i) const;
    LoopListItem* GetShownItemByItemIndex(int itemIndex) const;
    std::vector<LoopListItem*> ShownItems() const;
    // Rows made so far (shown and pooled): what recycling keeps small.
    int CreatedItemCount() const { return created_; }

    // Scrolls so that the item's leading edge is `offset` from the viewport's leading edge.
    void MovePanelToItemIndex(int index, float offset = 0);

    // The item nearest the snap point (none before the first layout).
    std::optional<int> CurSnapNearestItemIndex() const { return nearest_; }
    void SetSnapTargetItemIndex(int index);
    void ClearSnapData();
    // Jumps to the item nearest the snap point (or the snap target) and reports it settled.
    void FinishSnapImmediately();
    bool isSnapping() const { return snapTarget_.has_value(); }

    ScrollRect* scrollRect() const;
    // Lays the rows out for the current scroll position (runs by itself whenever the view moves).
    void UpdateShown();

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    bool vertical() const { return arrangement == Arrangement::TopToBottom; }
    float ViewLength() const;
    float ScrollPos() const;
    void SetScrollPos(float s);
    float ItemPos(int index) const;
    float ItemSize(int index) const;
    void RecomputePositions();
    float ContentLength() const;
    float MaxScroll() const;
    void Recycle(LoopListItem* item);
    void Place(LoopListItem* item);
    float SizeOf(LoopListItem* item) const;
    float SnapPosFor(int index) const;
    void UpdateNearest();
    void OnScrolled(Vec2);

    Factory factory_;
    int count_ = 0;
    std::map<std::string, TemplateBuilder> templates_;
    std::map<std::string, std::vector<Ref<LoopListItem>>> pool_;
    std::vector<Ref<LoopListItem>> shown_;  // in index order
    std::vector<int> wantScratch_;
    std::vector<Ref<LoopListItem>> shownScratch_;
    std::vector<float> sizes_;              // finite lists
    std::vector<float> starts_;             // prefix positions of finite lists
    bool positionsDirty_ = true;
    float defaultSize_ = 100;
    bool haveDefaultSize_ = false;
    int created_ = 0;
    bool updating_ = false;
    std::optional<int> nearest_;
    std::optional<int> snapTarget_;
};

}  // namespace eng
