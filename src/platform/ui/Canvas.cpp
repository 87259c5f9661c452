#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/EnabledList.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

namespace eng {
namespace {
std::vector<Canvas*>& Registry() { return EnabledList<Canvas>::items(); }
uint64_t g_order = 0;

void SyncTree(GameObject* go) {
    if (!go->activeSelf()) return;
    if (auto* rt = RectTransform::Of(go)) rt->Sync();
    for (auto& ch : go->children()) SyncTree(ch.get());
}
}  // namespace

float CanvasScaler::ScaleFor(float w, float h, float rw, float rh, float match) {
    if (w <= 0 || h <= 0 || rw <= 0 || rh <= 0) return 1;
    float lw = std::log2(w / rw), lh = std::log2(h / rh);
    return std::pow(2.0f, lw + (lh - lw) * std::clamp(match, 0.f, 1.f));
}

float CanvasScaler::ComputeScale(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    float rw = referenceResolution.x, rh = referenceResolution.y;
    if (w <= 0 || h <= 0 || rw <= 0 || rh <= 0) return 1;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(w / rw, h / rh);
    case ScreenMatchMode::Shrink: return std::max(w / rw, h / rh);
    default: return ScaleFor(w, h, rw, rh, matchWidthOrHeight);
    }
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        Canvas* root = RootOf(gameObject());
        return root ? root->scaleFactor() : 1;
    }
    auto* scaler = GetComponent<CanvasScaler>();
    float s = scaler ? scaler->ComputeScale(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) : 1;
    return s > 0 ? s : 1;
}

Vec2 Canvas::size() const {
    float s = scaleFactor();
    return {Screen::width() / s, Screen::height() / s};
}

bool Canvas::isRootCanvas() const {
    for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

bool Canvas::isLayer() const { return isRootCanvas() || overrideSorting; }

Canvas* Canvas::RootOf(const GameObject* go) {
    Canvas* found = nullptr;
    for (const GameObject* g = go; g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) found = c;
    return found;
}

Affine2 Canvas::screenMatrix() const {
    if (!isRootCanvas()) return UiScreenMatrix(gameObject()->parent()) * UiLocalMatrix(gameObject());
    float s = scaleFactor();
    return {s, 0, 0, s, Screen::width() * 0.5f, Screen::height() * 0.5f};
}

const Camera* Canvas::camera() const {
    if (renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    if (Camera* c = worldCamera.Get()) return c;
    return Camera::main();
}

Vec3 Canvas::ScreenToWorld(Vec2 screen, float z) const {
    if (const Camera* cam = camera()) {
        Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
        return {w.x, w.y, z};
    }
    return {screen.x, screen.y, z};
}

Vec2 Canvas::WorldToScreen(Vec3 world) const {
    if (const Camera* cam = camera()) return cam->WorldToScreenPoint(world).xy();
    return world.xy();
}

void Canvas::UpdatePlacement() {
    GameObject* go = gameObject();
    if (!go || !isRootCanvas()) return;
    auto* rt = RectTransform::Ensure(go);
    Vec2 sz = size();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = sz;
    float s = scaleFactor();
    Vec3 pos{Screen::width() * 0.5f, Screen::height() * 0.5f, 0};
    Vec3 scale{s, s, 1};
    if (const Camera* cam = camera()) {
        float unitsPerPixel = 2 * cam->orthographicSize / static_cast<float>(Screen::height());
        Vec3 cp = cam->gameObject()->WorldPosition();
        pos = {cp.x, cp.y, cp.z + planeDistance};
        scale = {s * unitsPerPixel, s * unitsPerPixel, 1};
    }
    go->SetWorldPosition(pos);
    Vec3 parentScale = go->parent() ? go->parent()->LossyScale() : Vec3::One();
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    go->localScale = {div(scale.x, parentScale.x), div(scale.y, parentScale.y), 1};
}

void Canvas::Awake() {
    RectTransform::Ensure(gameObject());
    UpdatePlacement();
}

void Canvas::OnEnable() {
    EnabledList<Canvas>::Add(this);
    order_ = ++g_order;
    UpdatePlacement();
}

void Canvas::OnDisable() { EnabledList<Canvas>::Remove(this); }

void Canvas::OnDestroy() { OnDisable(); }

std::vector<Canvas*> Canvas::LayersInDrawOrder() {
    std::vector<Canvas*> out;
    LayersInDrawOrder(out);
    return out;
}

void Canvas::LayersInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Registry())
        if (c->isActiveAndEnabled() && c->isLayer()) out.push_back(c);
    // Enable orders differ, so the order is total and a plain sort is stable enough.
    std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->order_ < b->order_;
    });
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : Registry()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        c->UpdatePlacement();
        SyncTree(c->gameObject());
    }
}

// ---- CanvasGroup -------------------------------------------------------------------------------

namespace {
// Calls fn on every enabled group from go up to the first that ignores its parents.
template <typename F>
void ForGroupsAbove(const GameObject* go, F&& fn) {
    for (const GameObject* g = go; g; g = g->parent())
        if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
            fn(*cg);
            if (cg->ignoreParentGroups) break;
        }
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject* go) {
    float a = 1;
    ForGroupsAbove(go, [&](const CanvasGroup& cg) { a *= cg.alpha; });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject* go) {
    bool on = true;
    ForGroupsAbove(go, [&](const CanvasGroup& cg) { on = on && cg.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* go) {
    bool on = true;
    ForGroupsAbove(go, [&](const CanvasGroup& cg) { on = on && cg.blocksRaycasts; });
    return on;
}

}  // namespace eng
