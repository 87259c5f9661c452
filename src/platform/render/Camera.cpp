/*
 * Converts points between world, viewport and screen space for an orthographic camera, and keeps
 * track of which cameras are enabled. The arithmetic sits in a plain view value; the camera builds
 * a new one per call from its object's position, its size and the current screen, so a resize or a
 * move takes effect at once. Depth bypasses the view and is carried as an offset from the camera's
 * own z.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/render/EnabledList.h"
#include "platform/render/Screen.h"

namespace eng {

Vec2 OrthoView::WorldToViewport(Vec2 w) const {
    float hw = halfWidth();
    // A view without area has no usable scale, so every point maps to the middle instead of
    // dividing by zero.
    if (size <= 0 || hw <= 0) return {0.5f, 0.5f};
    // With size 5 on a 540 by 960 screen the half width is 2.8125, so a point 2.8125 right of the
    // centre gives 2.8125 / 5.625 + 0.5 = 1, the right edge.
    return {(w.x - center.x) / (2 * hw) + 0.5f, (w.y - center.y) / (2 * size) + 0.5f};
}

Vec2 OrthoView::ViewportToWorld(Vec2 v) const {
    return {center.x + (v.x - 0.5f) * 2 * halfWidth(), center.y + (v.y - 0.5f) * 2 * size};
}

Vec2 OrthoView::WorldToScreen(Vec2 w) const {
    Vec2 v = WorldToViewport(w);
    return {v.x * screenWidth, v.y * screenHeight};
}

Vec2 OrthoView::ScreenToWorld(Vec2 s) const {
    // A screen side of zero maps to viewport 0, the left or bottom edge, rather than dividing by
    // zero.
    return ViewportToWorld({screenWidth > 0 ? s.x / screenWidth : 0, screenHeight > 0 ? s.y / screenHeight : 0});
}

const std::vector<Camera*>& Camera::all() { return EnabledList<Camera>::items(); }

Camera* Camera::main() {
    auto& r = EnabledList<Camera>::items();
    // The list is in enable order, so walking it backwards meets the latest main-flagged camera
    // first; null when none is enabled.
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if ((*it)->isMain) return *it;
    return nullptr;
}

void Camera::OnEnable() { EnabledList<Camera>::Add(this); }
void Camera::OnDisable() { EnabledList<Camera>::Remove(this); }

void Camera::OnDestroy() { OnDisable(); }

float Camera::pixelWidth() const { return static_cast<float>(Screen::width()); }
float Camera::pixelHeight() const { return static_cast<float>(Screen::height()); }
float Camera::aspect() const { return pixelWidth() / pixelHeight(); }

OrthoView Camera::view() const {
    OrthoView v;
    // A camera without an object looks at the world origin, in step with CamZ, which then gives a
    // z of 0.
    v.center = gameObject() ? gameObject()->WorldPosition().xy() : Vec2{};
    v.size = orthographicSize;
    v.screenWidth = pixelWidth();
    v.screenHeight = pixelHeight();
    return v;
}

Rect Camera::worldRect() const {
    OrthoView v = view();
    return {v.center.x - v.halfWidth(), v.center.y - v.size, 2 * v.halfWidth(), 2 * v.size};
}

namespace {
float CamZ(const Camera* c) { return c->gameObject() ? c->gameObject()->WorldPosition().z : 0; }
}  // namespace

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
    Vec2 p = view().WorldToViewport(w.xy());
    return {p.x, p.y, w.z - CamZ(this)};
}
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    Vec2 p = view().ViewportToWorld(v.xy());
    return {p.x, p.y, CamZ(this) + v.z};
}
Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
    Vec2 p = view().WorldToScreen(w.xy());
    return {p.x, p.y, w.z - CamZ(this)};
}
Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    Vec2 p = view().ScreenToWorld(s.xy());
    return {p.x, p.y, CamZ(this) + s.z};
}
Vec3 Camera::ScreenToViewportPoint(Vec3 s) const { return {s.x / pixelWidth(), s.y / pixelHeight(), s.z}; }
Vec3 Camera::ViewportToScreenPoint(Vec3 v) const { return {v.x * pixelWidth(), v.y * pixelHeight(), v.z}; }

}  // namespace eng
