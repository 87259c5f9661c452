#pragma once
// Stretches its rectangle vertically between two marker objects, as the main camera sees them.
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace Velmoor::Tambrel {

class AutoResize : public eng::Component {
public:
    eng::Ref<eng::GameObject> top;
    eng::Ref<eng::GameObject> bottom;

    // New anchors from the markers' viewport heights (either may be missing).
    static void ApplyMarkers(eng::Vec2& anchorMin, eng::Vec2& anchorMax, std::optional<float> topY, std::optional<float> bottomY);

    void Start() override;
};

}  // namespace Velmoor::Tambrel
