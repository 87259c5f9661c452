/*
 * Keeps a value within its limits and shows it through the anchors of a fill and a handle. A
 * pointer position becomes a fraction in SetFromPointer(), a value in SetNormalizedValue(), and
 * reaches SetValue(), which clamps, redraws and then notifies. With wholeNumbers and limits 0 to
 * 10, a fraction of 0.37 becomes 3.7, then 4, and the handle is drawn at 0.4.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Slider::Clamp(float v) const {
    // Sorted because std::clamp is undefined when the low limit exceeds the high one, and minValue
    // may be the larger.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v, bool notify) {
    float c = Clamp(v);
    // Compared after clamping, so dragging on past an end does not notify again.
    bool changed = c != value_;
    value_ = c;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Works for a reversed range too: min 10, max 0, value 4 gives -6 / -10 = 0.6.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n, bool notify) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.f, 1.f), notify); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    auto setAxis = [axis](Vec2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
    if (RectTransform* f = fillRect.Get()) {
        if (auto* img = f->gameObject()->GetComponent<Image>(); img && img->type == Image::Type::Filled) {
            img->fillAmount = n;
        } else {
            Vec2 mn = f->anchorMin, mx = f->anchorMax;
            // At n 0.3 a reversed fill spans 0.7 to 1, with the handle at 0.7.
            if (reverse) setAxis(mn, 1 - n), setAxis(mx, 1);
            else setAxis(mn, 0), setAxis(mx, n);
            f->anchorMin = mn;
            f->anchorMax = mx;
        }
    }
    if (RectTransform* h = handleRect.Get()) {
        Vec2 mn = h->anchorMin, mx = h->anchorMax;
        float p = reverse ? 1 - n : n;
        setAxis(mn, p);
        setAxis(mx, p);
        h->anchorMin = mn;
        h->anchorMax = mx;
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    RectTransform* area = nullptr;
    // The fill's parent comes first because the fill's anchors are fractions of it, so pointer and
    // fill share one scale.
    if (RectTransform* f = fillRect.Get()) area = RectTransform::Of(f->gameObject()->parent());
    if (!area)
        if (RectTransform* h = handleRect.Get()) area = RectTransform::Of(h->gameObject()->parent());
    if (!area) area = RectTransform::Of(gameObject());
    if (!area) return;
    Vec2 local = area->ScreenToLocal(screen);
    Rect r = area->rect();
    bool horizontalAxis = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // Left edge -100, width 200, local.x 50: t is 0.75. Results outside 0 to 1 are clamped in
    // SetNormalizedValue().
    float t = horizontalAxis ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
    // There is no inside check, so a drag that leaves the slider keeps driving it.
    if (isActiveAndEnabled() && IsInteractable()) SetFromPointer(e.position);
}

}  // namespace eng
