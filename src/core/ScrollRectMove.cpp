/*
 * Tracks the pointer through a drag and, on release, turns the last movement into a target
 * position that LateUpdate eases the view toward. LerpV marks a glide in progress: OnEndDrag sets
 * it, and a new press or drag clears it.
 */
#include "core/ScrollRectMove.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/ui/ScrollRect.h"

namespace Velmoor::Tambrel {

float ScrollRectMove::FlickTarget(float currentV, eng::Vec2 distance, float contentHeight, float maxRange) {
    // Without content height there is nothing to divide by, so the view stays where it is.
    if (contentHeight <= 0) return currentV;
    float length = std::sqrt(distance.x * distance.x + distance.y * distance.y);
    // A 20-pixel upward step over content 3000 high gives 30 * 20 / 3000 = 0.2, so a view at 0.5
    // glides to 0.3.
    float m = std::min(30 * length, maxRange) / contentHeight;
    // A finger moving up carries the view toward the end of the content (position 0).
    return eng::Mathf::Clamp01(distance.y >= 0 ? currentV - m : currentV + m);
}

float ScrollRectMove::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    return eng::Mathf::SmoothDamp(current, target, velocity, smoothTime, dt);
}

eng::ScrollRect* ScrollRectMove::Scroll() { return GetComponent<eng::ScrollRect>(); }

void ScrollRectMove::Remember(eng::Vec2 pointer) {
    // Touching the view stops a running glide, so the finger and the easing don't both move it.
    LerpV = false;
    lastStep_ = pointer - lastPos;
    lastPos = pointer;
}

void ScrollRectMove::OnPointerDown(eng::PointerEventData& e) {
    Remember(e.position);
    // Remember has just measured the jump from the previous gesture's last position, which is not
    // a drag step and must not count as a flick.
    lastStep_ = {};
}

void ScrollRectMove::OnBeginDrag(eng::PointerEventData& e) {
    Remember(e.position);
    lastStep_ = {};
}

void ScrollRectMove::OnDrag(eng::PointerEventData& e) { Remember(e.position); }

void ScrollRectMove::OnEndDrag(eng::PointerEventData& e) {
    distance = e.position - lastPos;
    // The release usually comes where the last drag step ended: that step is the flick.
    if (distance.x == 0 && distance.y == 0) distance = lastStep_;
    eng::ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->content) return;
    targetV = FlickTarget(scroll->verticalNormalizedPosition(), distance, scroll->content->sizeDelta.y, maxRangeChange);
    // Each glide starts from rest; speed left from an earlier one would carry into SmoothDamp.
    velocity = 0;
    scroll->StopMovement();
    LerpV = true;
}

void ScrollRectMove::LateUpdate() {
    if (!LerpV) return;
    eng::ScrollRect* scroll = Scroll();
    if (!scroll) {
        LerpV = false;
        return;
    }
    float dt = eng::Time::deltaTime();
    // The smoothing time is speedMove frames long: at 60 frames a second, 5 gives about 0.083
    // seconds.
    float v = SmoothDamp(scroll->verticalNormalizedPosition(), targetV, velocity, speedMove * dt, dt);
    scroll->SetVerticalNormalizedPosition(v);
    if (std::fabs(v - targetV) < 1e-4f) LerpV = false;
}

}  // namespace Velmoor::Tambrel
