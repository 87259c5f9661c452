#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging, the mouse wheel or
// code, with an elastic or clamped edge and optional inertia. Normalised positions run from 0 to
// 1: 0 shows the bottom (left) end of the content, 1 its top (right) end.
//
// Other components on the same object (a flick inertia, a list) also receive its pointer
// events, and onValueChanged runs whenever the content moves, at once.
#include "platform/ui/Events.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Signal.h"

namespace eng {

class ScrollRect : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 60;
    Vec2 velocity;
    Signal<Vec2> onValueChanged;

    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition();
    float verticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);

    bool dragging() const { return dragging_; }
    void StopMovement() { velocity = {}; }
    // Moves the content (its anchored position) and tells the listeners.
    void SetContentAnchoredPosition(Vec2 p);

    // The viewport's rectangle and the content's bounds, both in viewport space.
    Rect viewBounds() const;
    Rect contentBounds() const;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    RectTransform* viewRect() const;
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetNormalized(float value, int axis);
    void NotifyIfMoved();
    Vec2 ScreenToView(Vec2 screen) const;

    bool dragging_ = false;
    Vec2 pointerStart_, contentStart_;
    Vec2 prevPosition_;
    bool hasPrev_ = false;
    Vec2 lastNotified_{1e30f, 1e30f};
};

}  // namespace eng
