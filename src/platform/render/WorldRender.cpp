#include "platform/render/WorldRender.h"

#include <algorithm>

namespace eng {
namespace {
std::vector<WorldDrawable*>& Registry() {
    static std::vector<WorldDrawable*> r;
    return r;
}
uint64_t g_seq = 0;
}  // namespace

struct WorldRenderAccess {
    static uint64_t Seq(const WorldDrawable* d) { return d->seq_; }
};

const std::vector<WorldDrawable*>& WorldDrawable::all() { return Registry(); }

void WorldDrawable::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) {
        seq_ = ++g_seq;
        r.push_back(this);
    }
}

void WorldDrawable::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void WorldDrawable::OnDestroy() { OnDisable(); }

Affine2 WorldMatrix(const GameObject* go) {
    if (!go) return {};
    Affine2 local = Affine2::TRS(go->localPosition.xy(), go->localEulerAngles.z, go->localScale.xy());
    return go->parent() ? WorldMatrix(go->parent()) * local : local;
}

namespace WorldRender {

Affine2 CameraMatrix(const Camera& camera) {
    OrthoView v = camera.view();
    float k = v.pixelsPerUnit();
    return {k, 0, 0, k, v.screenWidth * 0.5f - v.center.x * k, v.screenHeight * 0.5f - v.center.y * k};
}

void Draw(Renderer& renderer, const Camera& camera) {
    if (!renderer.drawing()) return;
    std::vector<std::pair<WorldDrawable*, float>> list;
    for (WorldDrawable* d : Registry())
        if (d->isActiveAndEnabled()) list.push_back({d, d->gameObject()->WorldPosition().z});
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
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
