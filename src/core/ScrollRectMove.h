#pragma once
// Flick inertia for a vertical scroll view: at the end of a drag the view keeps gliding in the
// direction of the last drag step, eased to a stop.
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Events.h"

namespace eng {
class ScrollRect;
}

namespace Velmoor::Tambrel {

class ScrollRectMove : public eng::Component,
                       public eng::IPointerDownHandler,
                       public eng::IBeginDragHandler,
                       public eng::IDragHandler,
                       public eng::IEndDragHandler {
public:
    float speedMove = 5;
    float maxRangeChange = 5000;

    // The vertical normalised position the glide ends at: the last drag step `distance` (pixels,
    // y up) carries the view 30 times its length (at most maxRange) over content contentHeight high.
    static float FlickTarget(float currentV, eng::Vec2 distance, float contentHeight, float maxRange);
    // Critically damped step of `current` toward `target` (velocity kept between calls).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

    // Pointer events of the scroll view on the same object.
    void OnPointerDown(eng::PointerEventData& e) override;
    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;

    // Runs after the frame's updates while easing: moves the view toward targetV.
    void LateUpdate() override;

    bool IsEasing() const { return LerpV; }
    float TargetV() const { return targetV; }

private:
    void Remember(eng::Vec2 pointer);
    eng::ScrollRect* Scroll();

    float targetV = 0;
    bool LerpV = false;
    eng::Vec2 lastPos{}, distance{};
    eng::Vec2 lastStep_{};  // the movement of the latest drag step
    float velocity = 0;
};

}  // namespace Velmoor::Tambrel
