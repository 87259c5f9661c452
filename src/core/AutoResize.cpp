/*
 * Start measures the viewport heights of up to two markers, ApplyMarkers turns them into vertical
 * anchors, and the vertical offsets are then zeroed so that the edges lie on those anchors.
 */
#include "core/AutoResize.h"

#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Velmoor::Tambrel {

void AutoResize::ApplyMarkers(eng::Vec2& anchorMin, eng::Vec2& anchorMax, std::optional<float> topY, std::optional<float> bottomY) {
    if (topY) anchorMax.y = *topY;
    if (bottomY) {
        // Keeps the anchors in order: with a top of 0.5 and a bottom of 0.8 both end at 0.8,
        // giving no height rather than a negative one.
        if (*bottomY > anchorMax.y) anchorMax.y = *bottomY;
        anchorMin.y = *bottomY;
    }
}

void AutoResize::Start() {
    auto* rect = eng::RectTransform::Of(gameObject());
    eng::Camera* camera = eng::Camera::main();
    if (!rect || !camera || (!top && !bottom)) return;
    auto viewportY = [camera](const eng::Ref<eng::GameObject>& marker) -> std::optional<float> {
        if (!marker) return std::nullopt;
        return camera->WorldToViewportPoint(marker->WorldPosition()).y;
    };
    ApplyMarkers(rect->anchorMin, rect->anchorMax, viewportY(top), viewportY(bottom));
    eng::Vec2 offMin = rect->offsetMin(), offMax = rect->offsetMax();
    // Only the vertical offsets change; the horizontal ones keep their values.
    rect->SetOffsetMin({offMin.x, 0});
    rect->SetOffsetMax({offMax.x, 0});
}

}  // namespace Velmoor::Tambrel
