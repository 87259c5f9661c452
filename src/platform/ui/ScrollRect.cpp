/*
 * Moves a content rectangle under a viewport and reports the movement. Drag, wheel and the
 * normalised setters each compute a new anchored position; CalculateOffset() measures the
 * correction that closes a gap at an edge, and the movement type decides whether a drag gets it
 * whole, softened or not at all. LateUpdate() carries on from velocity once the drag has ended,
 * springing back or gliding. These paths end in NotifyIfMoved(), which skips a position already
 * reported.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Time.h"

namespace eng {
namespace {

// Softens an overshoot so that it levels off towards viewSize, keeping its sign. Over 100 in a
// view of 200: 1 - 1 / 1.275 is about 0.216, giving about 43.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / ((std::fabs(over) * 0.55f / viewSize) + 1)) * viewSize * (over < 0 ? -1.f : 1.f);
}

float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Set(Vec2& v, int axis, float f) { (axis == 0 ? v.x : v.y) = f; }

}  // namespace

void ScrollRect::Awake() { RectTransform::Ensure(gameObject()); }

void ScrollRect::OnEnable() {
    // Drops the old position, so the first drag frame after enabling measures no false speed from
    // a stale one.
    hasPrev_ = false;
    dragging_ = false;
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return RectTransform::Of(gameObject());
}

Rect ScrollRect::viewBounds() const {
    RectTransform* v = viewRect();
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    Affine2 toView = v->screenMatrix().Inverse() * c->screenMatrix();
    Rect b = toView.MapRect(c->rect());
    // Content smaller than the view behaves as if it filled the view, held by its pivot.
    Rect view = v->rect();
    // View 300 high, content 100, pivot y 1: the spare 200 is added below, so the content rests
    // against the top.
    Vec2 excess{std::max(0.f, view.width - b.width), std::max(0.f, view.height - b.height)};
    if (excess.x > 0 || excess.y > 0) {
        Vec2 pivot = c->pivot;
        b.x -= excess.x * pivot.x;
        b.y -= excess.y * pivot.y;
        b.width += excess.x;
        b.height += excess.y;
    }
    return b;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view = viewBounds(), cb = contentBounds();
    Vec2 mn = cb.min() + delta, mx = cb.max() + delta;
    if (horizontal) {
        // The padded content is at least as large as the view, so at most one edge per axis can
        // show a gap.
        if (mn.x > view.x) offset.x = view.x - mn.x;
        else if (mx.x < view.xMax()) offset.x = view.xMax() - mx.x;
    }
    if (vertical) {
        if (mx.y < view.yMax()) offset.y = view.yMax() - mx.y;
        else if (mn.y > view.y) offset.y = view.y - mn.y;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vec2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) c->SetAnchoredPosition(p);
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    RectTransform* c = content.Get();
    if (!c) return;
    Vec2 now = c->anchoredPosition();
    if (now == lastNotified_) return;
    // Stored before the listeners run, so a listener that sets the same position again does not
    // recurse.
    lastNotified_ = now;
    onValueChanged.Invoke(normalizedPosition());
}

float ScrollRect::horizontalNormalizedPosition() {
    Rect view = viewBounds(), cb = contentBounds();
    if (cb.width <= view.width + 1e-4f) return view.x > cb.x ? 1.f : 0.f;
    // Not clamped: an elastic overshoot gives values below 0 or above 1. View from -200, 400 wide,
    // and content from -350, 1000 wide: 150 / 600 = 0.25.
    return (view.x - cb.x) / (cb.width - view.width);
}

float ScrollRect::verticalNormalizedPosition() {
    Rect view = viewBounds(), cb = contentBounds();
    if (cb.height <= view.height + 1e-4f) return view.y > cb.y ? 1.f : 0.f;
    return (view.y - cb.y) / (cb.height - view.height);
}

Vec2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::SetNormalized(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect view = viewBounds(), cb = contentBounds();
    float hidden = Get(cb.size(), axis) - Get(view.size(), axis);
    // Content 1000, view 400, value 0.25: 600 is hidden, so the content's low edge goes 150 below
    // the view's.
    float targetMin = Get(view.min(), axis) - value * hidden;
    float shift = targetMin - Get(cb.min(), axis);
    // Also leaves when there is no view rectangle: both bounds are then equal and empty, so v
    // below is not null.
    if (std::fabs(shift) < 1e-4f) return;
    // Shift is in view space; the content moves in its parent's space.
    RectTransform* v = viewRect();
    Affine2 viewToParent = UiScreenMatrix(c->gameObject()->parent()).Inverse() * v->screenMatrix();
    Vec2 d = viewToParent.ApplyVector(axis == 0 ? Vec2{shift, 0} : Vec2{0, shift});
    Vec2 ap = c->anchoredPosition();
    c->SetAnchoredPosition(ap + d);
    NotifyIfMoved();
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }
void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetNormalized(p.x, 0);
    SetNormalized(p.y, 1);
}

Vec2 ScrollRect::ScreenToView(Vec2 screen) const {
    RectTransform* v = viewRect();
    return v ? v->ScreenToLocal(screen) : screen;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    pointerStart_ = ScreenToView(e.position);
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content) return;
    // Measured from the drag's start, so the softening of earlier events does not accumulate.
    Vec2 delta = ScreenToView(e.position) - pointerStart_;
    Vec2 pos = contentStart_ + delta;
    Vec2 offset = CalculateOffset(pos - content->anchoredPosition());
    pos = pos + offset;
    if (movementType == MovementType::Elastic) {
        Rect view = viewBounds();
        // pos is now at the edge and offset points back inside, so subtracting lets part of the
        // overshoot through: offset -100 in a view of 200 leaves about 43.
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.height);
    }
    SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    Vec2 delta = e.scrollDelta;
    delta.y = -delta.y;
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = -delta.y;
        delta.y = 0;
    }
    Vec2 pos = content->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped) pos = pos + CalculateOffset(pos - content->anchoredPosition());
    velocity = {};
    SetContentAnchoredPosition(pos);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vec2 pos = c->anchoredPosition();
    Vec2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vec2{} || velocity != Vec2{}) && dt > 0) {
        for (int axis = 0; axis < 2; ++axis) {
            if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) {
                Set(velocity, axis, 0);
                continue;
            }
            float off = Get(offset, axis);
            // An edge gap takes precedence over gliding. The spring starts from the current
            // velocity and its result is stored back, so a fling past the edge slows and returns
            // smoothly.
            if (movementType == MovementType::Elastic && off != 0) {
                float speed = Get(velocity, axis);
                float p = Get(pos, axis);
                Set(pos, axis, Mathf::SmoothDamp(p, p + off, speed, elasticity, dt));
                if (std::fabs(speed) < 1) speed = 0;
                Set(velocity, axis, speed);
            } else if (inertia) {
                // The power makes the decay independent of frame rate: 1000 becomes 135 after one
                // second at the default rate. Below 1 it drops to 0, which lets this block go
                // idle.
                float v = Get(velocity, axis) * std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                Set(velocity, axis, v);
                Set(pos, axis, Get(pos, axis) + v * dt);
            } else {
                Set(velocity, axis, 0);
            }
        }
        if (movementType == MovementType::Clamped) pos = pos + CalculateOffset(pos - c->anchoredPosition());
        SetContentAnchoredPosition(pos);
    }
    if (dragging_ && inertia && hasPrev_ && dt > 0) {
        Vec2 now = c->anchoredPosition();
        Vec2 v = (now - prevPosition_) / dt;
        // Blends towards the measured speed, with weight 0.16 at 16 ms and 1 from 100 ms on, so
        // one uneven short frame does not set the release speed.
        velocity = Vec2{Mathf::LerpUnclamped(velocity.x, v.x, std::min(1.f, dt * 10)),
                        Mathf::LerpUnclamped(velocity.y, v.y, std::min(1.f, dt * 10))};
    }
    prevPosition_ = c->anchoredPosition();
    hasPrev_ = true;
    // Catches content that other code moved through its anchored position.
    NotifyIfMoved();
}

}  // namespace eng
