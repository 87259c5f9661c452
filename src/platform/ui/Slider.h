#pragma once
// A slider: a value between a minimum and a maximum shown by a fill rectangle and a handle;
// pressing or dragging on it sets the value from the pointer.
#include "platform/ui/Selectable.h"

namespace eng {

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Signal<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v, bool notify = true);
    float normalizedValue() const;
    void SetNormalizedValue(float n, bool notify = true);

    void OnEnable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void UpdateVisuals();
    void SetFromPointer(Vec2 screen);
    float Clamp(float v) const;
    float value_ = 0;
};

}  // namespace eng
