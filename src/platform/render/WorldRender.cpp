/*
 * Keeps the enabled world drawables in a registry and paints them back to front for a camera.
 * Enabling a drawable registers it and stamps a sequence number; Draw sorts the active ones, joins
 * each object's WorldMatrix with the CameraMatrix, skips what lies off screen and calls DrawWorld
 * with the result.
 */
#include "platform/render/WorldRender.h"

#include <algorithm>

#include "platform/render/EnabledList.h"

namespace eng {
namespace {
using Registry = EnabledList<WorldDrawable>;
uint64_t g_seq = 0;
}  // namespace

struct WorldRenderAccess {
    static uint64_t Seq(const WorldDrawable* d) { return d->seq_; }
};

const std::vector<WorldDrawable*>& WorldDrawable::all() { return Registry::items(); }

void WorldDrawable::OnEnable() {
    // The number is renewed whenever Add reports true, so a drawable that leaves the registry and
    // returns draws after its equals.
    if (Registry::Add(this)) seq_ = ++g_seq;
}

void WorldDrawable::OnDisable() { Registry::Remove(this); }

void WorldDrawable::OnDestroy() { OnDisable(); }

// Walks up to the root, applying the local transform first and the parents' after it. A child at x
// 3 under a parent at x 10 with scale 2 lands at 10 + 2 * 3 = 16.
Affine2 WorldMatrix(const GameObject* go) {
    if (!go) return {};
    Affine2 local = Affine2::TRS(go->localPosition.xy(), go->localEulerAngles.z, go->localScale.xy());
    return go->parent() ? WorldMatrix(go->parent()) * local : local;
}

namespace WorldRender {

Affine2 CameraMatrix(const Camera& camera) {
    OrthoView v = camera.view();
    float k = v.pixelsPerUnit();
    // Puts the view's centre in the middle of the screen. With k = 100, a width of 1000 and
    // center.x = 2, world x 2 gives 200 + 500 - 200 = 500.
    return {k, 0, 0, k, v.screenWidth * 0.5f - v.center.x * k, v.screenHeight * 0.5f - v.center.y * k};
}

void Draw(Renderer& renderer, const Camera& camera) {
    if (!renderer.drawing()) return;
    // Kept from frame to frame: a warm frame draws without allocating.
    static thread_local std::vector<std::pair<WorldDrawable*, float>> list;
    list.clear();
    for (WorldDrawable* d : Registry::items())
        if (d->isActiveAndEnabled()) list.push_back({d, d->gameObject()->WorldPosition().z});
    // The sequence number makes the order total, so a plain sort gives the stable order.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        // Layer outranks order: layer 0 with order 5 draws before, and so beneath, layer 1 with
        // order -3.
        if (a.first->sortingLayer != b.first->sortingLayer) return a.first->sortingLayer < b.first->sortingLayer;
        if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
        if (a.second != b.second) return a.second > b.second;
        return WorldRenderAccess::Seq(a.first) < WorldRenderAccess::Seq(b.first);
    });
    Affine2 cam = CameraMatrix(camera);
    Vec2i out = renderer.outputSize();
    Rect screen(0, 0, static_cast<float>(out.x), static_cast<float>(out.y));
    for (auto& [d, z] : list) {
        Affine2 m = cam * WorldMatrix(d->gameObject());
        Rect b = d->LocalBounds();
        if (!b.Empty() && m.MapRect(b).Intersect(screen).Empty()) continue;
        d->DrawWorld(renderer, m);
    }
}

}  // namespace WorldRender
}  // namespace eng
