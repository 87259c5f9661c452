/*
 * Finds the box colliders that a line segment or a point meets. Enabling a collider puts it in a
 * shared list, and each query walks that list in enable order, skips colliders that are inactive
 * or outside the layer mask, and tests the box computed afresh from the object's current position
 * and scale. Results therefore follow moving objects with no update step, at the cost of visiting
 * the whole list per query.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "platform/render/EnabledList.h"

namespace eng {
namespace {
std::vector<BoxCollider2D*>& Registry() { return EnabledList<BoxCollider2D>::items(); }

bool InMask(const GameObject* go, int mask) {
    int layer = go->layer;
    // Shifting a 32-bit value by a negative count or by more than 31 is undefined, so such layers
    // match no mask, not even the all-layers one.
    if (layer < 0 || layer > 31) return false;
    return (static_cast<unsigned>(mask) >> layer) & 1u;
}

// Slab test: the fraction where the segment enters the box, or a negative value for a miss.
float Enter(const Rect& b, Vec2 a, Vec2 d) {
    float t0 = 0, t1 = 1;
    const float lo[2] = {b.x, b.y}, hi[2] = {b.xMax(), b.yMax()};
    const float p[2] = {a.x, a.y}, v[2] = {d.x, d.y};
    for (int i = 0; i < 2; ++i) {
        // The segment does not move along this axis, so dividing would blow up; it misses unless
        // it already lies between the two sides, edges included.
        if (std::fabs(v[i]) < 1e-12f) {
            if (p[i] < lo[i] || p[i] > hi[i]) return -1;
            continue;
        }
        float ta = (lo[i] - p[i]) / v[i], tb = (hi[i] - p[i]) / v[i];
        if (ta > tb) std::swap(ta, tb);
        // t0 starts at 0, so a start inside the box gives 0. With sides at 2 and 4, a start at 0
        // and a step of 8, the axis is entered at 0.25 and left at 0.5.
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return -1;
    }
    return t0;
}
}  // namespace

const std::vector<BoxCollider2D*>& BoxCollider2D::all() { return Registry(); }

void BoxCollider2D::OnEnable() { EnabledList<BoxCollider2D>::Add(this); }
void BoxCollider2D::OnDisable() { EnabledList<BoxCollider2D>::Remove(this); }
void BoxCollider2D::OnDestroy() { OnDisable(); }

Rect BoxCollider2D::worldBounds() const {
    const GameObject* go = gameObject();
    Vec3 p = go ? go->WorldPosition() : Vec3{};
    Vec3 s = go ? go->LossyScale() : Vec3::One();
    // A negative scale mirrors the object: the extents stay positive, while the offset below keeps
    // its sign and moves to the other side.
    float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

std::vector<RaycastHit2D> Physics2D::LinecastAll(Vec2 start, Vec2 end, int mask) {
    std::vector<RaycastHit2D> hits;
    Vec2 d = end - start;
    float len = d.Length();
    for (BoxCollider2D* c : Registry()) {
        if (!c->isActiveAndEnabled() || !InMask(c->gameObject(), mask)) continue;
        float t = Enter(c->worldBounds(), start, d);
        if (t < 0) continue;
        RaycastHit2D h;
        h.collider = c;
        h.fraction = t;
        h.point = start + d * t;
        h.distance = len * t;
        hits.push_back(h);
    }
    // Stable, so that equal fractions keep the enable order.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
    return hits;
}

RaycastHit2D Physics2D::Linecast(Vec2 start, Vec2 end, int mask) {
    RaycastHit2D best;
    Vec2 d = end - start;
    float len = d.Length();
    for (BoxCollider2D* c : Registry()) {
        if (!c->isActiveAndEnabled() || !InMask(c->gameObject(), mask)) continue;
        float t = Enter(c->worldBounds(), start, d);
        // A tie keeps the earlier collider, which matches the first entry of LinecastAll without
        // building a list.
        if (t < 0 || (best.collider && t >= best.fraction)) continue;
        best.collider = c;
        best.fraction = t;
        best.point = start + d * t;
        best.distance = len * t;
    }
    return best;
}

BoxCollider2D* Physics2D::OverlapPoint(Vec2 point, int mask) {
    for (BoxCollider2D* c : Registry())
        if (c->isActiveAndEnabled() && InMask(c->gameObject(), mask) && c->worldBounds().Contains(point)) return c;
    return nullptr;
}

}  // namespace eng
