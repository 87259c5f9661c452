/*
 * Turns a scroll position into the set of rows in view, takes those rows from the factory, and
 * places them on the content. Scrolling by hand, by call or by snapping ends in UpdateShown, which
 * recycles rows that left, asks for the missing ones, measures them and then updates the nearest
 * snap item. Positions run forward from the content's leading edge (top or left), whatever the
 * axis. A finite list keeps a size and a start per index; an endless one gives each index the same
 * stride. Awake must come before InitListView, and nothing is laid out until InitListView has
 * stored the factory.
 */
#include "platform/ui/LoopListView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace eng {

void LoopListView::Awake() {
    RectTransform::Ensure(gameObject());
    ScrollRect* sr = GetComponent<ScrollRect>();
    if (!sr) sr = gameObject()->AddComponent<ScrollRect>();
    sr->onValueChanged.AddListener(Callback<Vec2>::Of(this, &LoopListView::OnScrolled));
}

void LoopListView::OnDestroy() {
    if (ScrollRect* sr = GetComponent<ScrollRect>()) sr->onValueChanged.RemoveListener(Callback<Vec2>::Of(this, &LoopListView::OnScrolled));
}

ScrollRect* LoopListView::scrollRect() const { return GetComponent<ScrollRect>(); }

void LoopListView::OnScrolled(Vec2) { UpdateShown(); }

void LoopListView::AddTemplate(const std::string& name, TemplateBuilder builder) { templates_[name] = std::move(builder); }

// The viewport's extent along the scroll axis; the cross axis plays no part in the layout.
float LoopListView::ViewLength() const {
    ScrollRect* sr = scrollRect();
    Rect v = sr ? sr->viewBounds() : Rect{};
    return vertical() ? v.height : v.width;
}

// Content moves up (positive y) or left (negative x) as the list advances, so x is negated to make
// both arrangements count forward from 0.
float LoopListView::ScrollPos() const {
    ScrollRect* sr = scrollRect();
    RectTransform* c = sr ? sr->content.Get() : nullptr;
    if (!c) return 0;
    Vec2 ap = c->anchoredPosition();
    return vertical() ? ap.y : -ap.x;
}

// Does not clamp; callers that need a limit apply it first. The rows are laid out before this
// returns, which FinishSnapImmediately and LateUpdate rely on when they look up the settled row.
void LoopListView::SetScrollPos(float s) {
    ScrollRect* sr = scrollRect();
    RectTransform* c = sr ? sr->content.Get() : nullptr;
    if (!c) return;
    Vec2 ap = c->anchoredPosition();
    if (vertical()) ap.y = s;
    else ap.x = -s;
    sr->SetContentAnchoredPosition(ap);
    UpdateShown();
}

// Builds the running starts from the sizes. With paddingStart 10, itemSpacing 5 and sizes 100 and
// 50, the starts are 10 and 115. Whoever changes sizes_ must set positionsDirty_, or the old
// starts stay in use.
void LoopListView::RecomputePositions() {
    if (!positionsDirty_ || endless()) return;
    starts_.resize(sizes_.size());
    float p = paddingStart;
    for (size_t i = 0; i < sizes_.size(); ++i) {
        starts_[i] = p;
        p += sizes_[i] + itemSpacing;
    }
    positionsDirty_ = false;
}

// The uniform stride also works for negative indices: with no padding, size 100 and spacing 10,
// index -1 sits at -110.
float LoopListView::ItemPos(int index) const {
    if (endless() || index < 0 || index >= static_cast<int>(starts_.size()))
        return paddingStart + static_cast<float>(index) * (defaultSize_ + itemSpacing);
    return starts_[index];
}

float LoopListView::ItemSize(int index) const {
    if (endless() || index < 0 || index >= static_cast<int>(sizes_.size())) return defaultSize_;
    return sizes_[index];
}

// The last row's start plus its size, so no spacing trails it. Rows not measured yet count at the
// default size, so the length shifts as rows come into view.
float LoopListView::ContentLength() const {
    if (endless()) return ViewLength();
    if (sizes_.empty()) return paddingStart + paddingEnd;
    return ItemPos(static_cast<int>(sizes_.size()) - 1) + sizes_.back() + paddingEnd;
}

// Zero when the content is shorter than the view, which pins a short list to its start.
float LoopListView::MaxScroll() const { return std::max(0.f, ContentLength() - ViewLength()); }

float LoopListView::SizeOf(LoopListItem* item) const {
    auto* rt = RectTransform::Of(item->gameObject());
    if (!rt) return defaultSize_;
    Vec2 s = rt->rect().size();
    return vertical() ? s.y : s.x;
}

// Uses the ScrollRect that Awake guarantees. The factory has to be stored before SetListItemCount,
// because UpdateShown returns at once without one.
void LoopListView::InitListView(int itemCount, Factory factory, float initOffset) {
    factory_ = std::move(factory);
    ScrollRect* sr = scrollRect();
    sr->vertical = vertical();
    sr->horizontal = !vertical();
    if (itemCount < 0) sr->movementType = ScrollRect::MovementType::Unrestricted;
    if (RectTransform* c = sr->content.Get()) {
        // Stretches the content across the view and pins it to the leading edge, so that anchored
        // position 0 means scrolled to the start, as ScrollPos assumes.
        if (vertical()) {
            c->anchorMin = {0, 1};
            c->anchorMax = {1, 1};
            c->pivot = {0.5f, 1};
            c->sizeDelta.x = 0;
        } else {
            c->anchorMin = {0, 0};
            c->anchorMax = {0, 1};
            c->pivot = {0, 0.5f};
            c->sizeDelta.y = 0;
        }
        c->SetAnchoredPosition({});
    } else {
        Log::Error("[LoopListView] " + name() + " has no content");
    }
    SetListItemCount(itemCount, true);
    // The sign is flipped: an initOffset of -200 opens the list 200 units in.
    if (initOffset != 0) SetScrollPos(-initOffset);
}

// A reused row comes back as it was left, with IsInitHandlerCalled still set, so the factory must
// refill whatever depends on the index. Pool entries whose object has since been destroyed are
// dropped on the way.
LoopListItem* LoopListView::NewListViewItem(const std::string& templateName) {
    auto& pool = pool_[templateName];
    while (!pool.empty()) {
        LoopListItem* item = pool.back().Get();
        pool.pop_back();
        if (!item) continue;
        item->gameObject()->SetActive(true);
        return item;
    }
    ScrollRect* sr = scrollRect();
    GameObject* parent = sr && sr->content ? sr->content->gameObject() : gameObject();
    GameObject* go = nullptr;
    if (auto it = templates_.find(templateName); it != templates_.end()) go = it->second(parent);
    else go = Templates::Instantiate(templateName, parent);
    if (!go) {
        Log::Error("[LoopListView] no row template " + templateName);
        return nullptr;
    }
    if (go->parent() != parent) go->SetParent(parent);
    RectTransform::Ensure(go);
    auto* item = go->GetComponent<LoopListItem>();
    if (!item) item = go->AddComponent<LoopListItem>();
    item->template_ = templateName;
    item->list_ = this;
    ++created_;
    // The first row ever made supplies the size estimate for unmeasured rows. The floor of 1 keeps
    // a template without extent from giving zero-length rows, which would break the stride
    // division of endless lists.
    if (!haveDefaultSize_) {
        defaultSize_ = std::max(1.f, SizeOf(item));
        haveDefaultSize_ = true;
        for (float& s : sizes_) s = defaultSize_;
        positionsDirty_ = true;
    }
    return item;
}

// Also drops dead references from shown_. Because it edits shown_, callers that loop over the
// shown rows loop over a copy.
void LoopListView::Recycle(LoopListItem* item) {
    if (!item) return;
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [&](const Ref<LoopListItem>& r) { return r.Get() == item || !r; }),
                 shown_.end());
    item->gameObject()->SetActive(false);
    pool_[item->template_].push_back(item);
}

// Sets anchors and pivot on the scroll axis alone, so the position is measured from the content's
// leading edge and the row keeps its own cross-axis layout. UI y points up, hence the minus for
// vertical lists.
void LoopListView::Place(LoopListItem* item) {
    auto* rt = RectTransform::Of(item->gameObject());
    if (!rt) return;
    Vec2 ap = rt->anchoredPosition();
    if (vertical()) {
        rt->anchorMin.y = rt->anchorMax.y = 1;
        rt->pivot.y = 1;
        ap.y = -ItemPos(item->ItemIndex);
    } else {
        rt->anchorMin.x = rt->anchorMax.x = 0;
        rt->pivot.x = 0;
        ap.x = ItemPos(item->ItemIndex);
    }
    rt->SetAnchoredPosition(ap);
}

// Forgets the measured sizes, as an index may now stand for other data. A kept position is
// therefore clamped against estimated lengths.
void LoopListView::SetListItemCount(int itemCount, bool resetPos) {
    count_ = itemCount;
    if (!endless()) {
        sizes_.assign(static_cast<size_t>(itemCount), defaultSize_);
        positionsDirty_ = true;
    }
    ScrollRect* sr = scrollRect();
    if (sr) sr->StopMovement();
    float s = resetPos ? 0 : ScrollPos();
    if (!endless()) {
        RecomputePositions();
        s = std::clamp(s, 0.f, MaxScroll());
    }
    // Every row goes back to the pool; the factory draws them again.
    auto shown = shown_;
    for (auto& r : shown) Recycle(r.Get());
    shown_.clear();
    // Forgetting the nearest item makes the next layout report it again, even when the index is
    // the same.
    nearest_.reset();
    snapTarget_.reset();
    SetScrollPos(s);
    UpdateShown();
}

// Unlike SetListItemCount, this keeps the scroll position, the measured sizes and the nearest
// item.
void LoopListView::RefreshAllShownItem() {
    auto shown = shown_;
    for (auto& r : shown) Recycle(r.Get());
    UpdateShown();
}

// Does nothing for a row out of sight; the factory fills that one when it scrolls in.
void LoopListView::RefreshItemByItemIndex(int index) {
    if (LoopListItem* item = GetShownItemByItemIndex(index)) {
        Recycle(item);
        UpdateShown();
    }
}

LoopListItem* LoopListView::GetShownItemByIndex(int i) const {
    return i >= 0 && i < static_cast<int>(shown_.size()) ? shown_[i].Get() : nullptr;
}

LoopListItem* LoopListView::GetShownItemByItemIndex(int itemIndex) const {
    for (auto& r : shown_)
        if (r && r->ItemIndex == itemIndex) return r.Get();
    return nullptr;
}

std::vector<LoopListItem*> LoopListView::ShownItems() const {
    std::vector<LoopListItem*> out;
    for (auto& r : shown_)
        if (r) out.push_back(r.Get());
    return out;
}

// Each pass may measure rows that differ from their estimate, which moves later rows and changes
// who is in view. With view 250, estimate 100 and real size 40, the passes make rows 0-2, then
// 3-4, then 5, then 6, and the fifth finds nothing new. Six passes bound the work.
void LoopListView::UpdateShown() {
    if (!factory_ || updating_) return;
    ScrollRect* sr = scrollRect();
    if (!sr || !sr->content) return;
    updating_ = true;
    for (int pass = 0; pass < 6; ++pass) {
        RecomputePositions();
        float s = ScrollPos(), v = ViewLength();
        // Scratch kept between calls (a warm list allocates nothing while it scrolls); no call
        // nests, updating_ guards that.
        std::vector<int>& want = wantScratch_;
        want.clear();
        if (endless()) {
            float stride = defaultSize_ + itemSpacing;
            int a = static_cast<int>(std::floor((s - paddingStart) / stride));
            int b = static_cast<int>(std::floor((s + v - paddingStart) / stride));
            for (int i = a; i <= b; ++i)
                if (ItemPos(i) + ItemSize(i) > s && ItemPos(i) < s + v) want.push_back(i);
        } else if (count_ > 0) {
            // Finds the last row starting at or before the scroll position: starts 0, 100, 200 and
            // position 150 give row 1. Before the first start this is -1, which the loop raises to
            // 0.
            auto first = std::upper_bound(starts_.begin(), starts_.end(), s) - starts_.begin() - 1;
            for (int i = std::max(0, static_cast<int>(first)); i < count_ && ItemPos(i) < s + v; ++i)
                if (ItemPos(i) + ItemSize(i) > s) want.push_back(i);
        }
        // Rows out of range are recycled before new ones are requested, so the factory can get
        // them back from the pool in the same pass. The binary search relies on want being filled
        // in ascending order.
        shownScratch_.assign(shown_.begin(), shown_.end());
        for (auto& r : shownScratch_) {
            LoopListItem* item = r.Get();
            if (!item) continue;
            if (!std::binary_search(want.begin(), want.end(), item->ItemIndex)) Recycle(item);
        }
        shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [](const Ref<LoopListItem>& r) { return !r; }), shown_.end());
        bool resized = false;
        for (int index : want) {
            if (GetShownItemByItemIndex(index)) continue;
            // Until a row has been measured the range is a guess: make one row, then look again.
            bool guessing = !haveDefaultSize_;
            LoopListItem* item = nullptr;
            Engine::Guard([&] { item = factory_(*this, index); }, "list row factory");
            // A null row leaves a gap at its index, and the factory is asked again on the next
            // UpdateShown.
            if (!item) continue;
            item->ItemIndex = index;
            item->list_ = this;
            auto at = std::lower_bound(shown_.begin(), shown_.end(), index,
                                       [](const Ref<LoopListItem>& r, int i) { return r && r->ItemIndex < i; });
            shown_.insert(at, item);
            if (!endless()) {
                float sz = SizeOf(item);
                // The tolerance keeps float noise from forcing another pass.
                if (std::fabs(sizes_[index] - sz) > 1e-3f) {
                    sizes_[index] = sz;
                    positionsDirty_ = true;
                    resized = true;
                }
            }
            if (guessing) {
                resized = true;
                break;
            }
        }
        if (!resized) break;
    }
    // The last permitted pass may still have changed a size, so the starts are brought up to date
    // before placing.
    RecomputePositions();
    for (auto& r : shown_)
        if (r) Place(r.Get());
    if (RectTransform* c = sr->content.Get()) {
        float len = ContentLength();
        if (vertical()) c->sizeDelta.y = len;
        else c->sizeDelta.x = len;
    }
    // Cleared before UpdateNearest, so that a listener which scrolls or refreshes the list gets a
    // real layout instead of the early return.
    updating_ = false;
    UpdateNearest();
}

// The scroll position that brings the item's snap point onto the viewport's. Pivot y counts from
// the bottom, so it is flipped for vertical lists. With view 400, both pivots 0.5 and a 100-unit
// item at 600, the result is 600 + 50 - 200 = 450. Rows near either end of a finite list clamp, as
// they cannot reach the middle.
float LoopListView::SnapPosFor(int index) const {
    float v = ViewLength();
    float viewPoint = vertical() ? (1 - viewportSnapPivot.y) * v : viewportSnapPivot.x * v;
    float itemPoint = vertical() ? (1 - itemSnapPivot.y) * ItemSize(index) : itemSnapPivot.x * ItemSize(index);
    float p = ItemPos(index) + itemPoint - viewPoint;
    if (!endless()) p = std::clamp(p, 0.f, MaxScroll());
    return p;
}

void LoopListView::UpdateNearest() {
    if (!itemSnapEnable) return;
    float s = ScrollPos();
    LoopListItem* best = nullptr;
    float bestDist = 0;
    for (auto& r : shown_) {
        LoopListItem* item = r.Get();
        if (!item) continue;
        float d = std::fabs(SnapPosFor(item->ItemIndex) - s);
        // On a tie the lower index wins, as happens when several rows at the start clamp to
        // position 0.
        if (!best || d < bestDist) best = item, bestDist = d;
    }
    if (!best) return;
    if (nearest_ && *nearest_ == best->ItemIndex) return;
    // Stored before the signal, so a listener that scrolls does not set off the same report again.
    nearest_ = best->ItemIndex;
    onSnapNearestChanged.Invoke(*this, best);
}

// Just records the target; LateUpdate moves the view there, provided itemSnapEnable is on.
void LoopListView::SetSnapTargetItemIndex(int index) {
    if (!endless() && count_ > 0) index = std::clamp(index, 0, count_ - 1);
    snapTarget_ = index;
}

void LoopListView::ClearSnapData() { snapTarget_.reset(); }

void LoopListView::MovePanelToItemIndex(int index, float offset) {
    if (!factory_) return;
    if (!endless()) {
        if (count_ <= 0) return;
        index = std::clamp(index, 0, count_ - 1);
    }
    RecomputePositions();
    // An item at 300 with offset 50 gives position 250. Near the end of a finite list the clamp
    // wins and the item lands further in.
    float s = ItemPos(index) - offset;
    if (!endless()) s = std::clamp(s, 0.f, MaxScroll());
    if (ScrollRect* sr = scrollRect()) sr->StopMovement();
    snapTarget_.reset();
    SetScrollPos(s);
}

void LoopListView::FinishSnapImmediately() {
    // Brings nearest_ up to date before it is read.
    UpdateShown();
    std::optional<int> target = snapTarget_ ? snapTarget_ : nearest_;
    snapTarget_.reset();
    if (!target) return;
    if (ScrollRect* sr = scrollRect()) sr->StopMovement();
    SetScrollPos(SnapPosFor(*target));
    if (LoopListItem* item = GetShownItemByItemIndex(*target)) onSnapItemFinished.Invoke(*this, item);
}

void LoopListView::LateUpdate() {
    if (!itemSnapEnable || !factory_) return;
    ScrollRect* sr = scrollRect();
    if (!sr) return;
    // A finger on the list takes over, and a target set earlier is given up.
    if (sr->dragging()) {
        snapTarget_.reset();
        return;
    }
    float speed = std::fabs(vertical() ? sr->velocity.y : sr->velocity.x);
    if (!snapTarget_) {
        if (!nearest_ || speed >= snapStartSpeed) return;
        if (std::fabs(SnapPosFor(*nearest_) - ScrollPos()) <= 0.5f) return;
        // The target is fixed here, so the view keeps heading for one item even if another becomes
        // nearest on the way.
        snapTarget_ = nearest_;
    }
    // Inertia would otherwise add its own movement to the easing.
    sr->StopMovement();
    float target = SnapPosFor(*snapTarget_);
    float cur = ScrollPos();
    float dt = Time::unscaledDeltaTime();
    // The remaining distance shrinks by a factor that depends on elapsed time, not frame count: at
    // snapSpeed 12 and 1/60 s it is exp(-0.2), about 0.82, so 100 units become 82. Within half a
    // unit the view lands exactly.
    float next = target + (cur - target) * std::exp(-snapSpeed * dt);
    bool done = std::fabs(next - target) <= 0.5f;
    if (done) next = target;
    // Copied first, because SetScrollPos can run onSnapNearestChanged listeners, and one may clear
    // the target.
    int index = *snapTarget_;
    SetScrollPos(next);
    if (done) {
        snapTarget_.reset();
        if (LoopListItem* item = GetShownItemByItemIndex(index)) onSnapItemFinished.Invoke(*this, item);
    }
}

}  // namespace eng
