#pragma once
// Clips everything below its object to its rectangle, for drawing and for the pointer.
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace eng {

class RectMask2D : public Component {
public:
    void Awake() override { RectTransform::Ensure(gameObject()); }
};

}  // namespace eng
