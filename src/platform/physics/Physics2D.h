#pragma once
// 2D box colliders and the line cast that finds them. A collider is an axis-aligned box in the
// world: its size and offset scaled by the object's world scale (rotation is not taken into
// account); it sees casts whose layer mask includes its object's layer.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Geometry.h"

namespace eng {

class BoxCollider2D : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset{0, 0};

    // The box in world space.
    Rect worldBounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static const std::vector<BoxCollider2D*>& all();
};

struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;
    Vec2 point;            // where the line enters the box (the start when it starts inside)
    float fraction = 0;    // along the line, 0 at the start, 1 at the end
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
};

class Physics2D {
public:
    static constexpr int kAllLayers = -1;
    // The first collider the segment from start to end meets, in order from start; a collider
    // the line starts in is met at fraction 0. Ties go to the collider enabled first.
    static RaycastHit2D Linecast(Vec2 start, Vec2 end, int layerMask = kAllLayers);
    // Every collider met, in order from start.
    static std::vector<RaycastHit2D> LinecastAll(Vec2 start, Vec2 end, int layerMask = kAllLayers);
    // Colliders whose box holds the point.
    static BoxCollider2D* OverlapPoint(Vec2 point, int layerMask = kAllLayers);
};

}  // namespace eng
