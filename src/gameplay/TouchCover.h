#pragma once
// One finger as the board tracks it.
#include "platform/engine/Math.h"
#include "platform/input/Input.h"

namespace Velmoor::Tambrel {

using TouchPhase = eng::TouchPhase;

class TouchCover {
public:
    TouchCover() = default;
    explicit TouchCover(int fingerId_) : fingerId(fingerId_) {}

    void Reset() {}

    TouchPhase phase = TouchPhase::Canceled;
    eng::Vec3 position{};  // screen position, z 0
    int fingerId = 0;
};

}  // namespace Velmoor::Tambrel
