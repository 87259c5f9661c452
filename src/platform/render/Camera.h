#pragma once
// The orthographic world camera. Viewport points run from (0, 0) at the bottom left of the screen
// to (1, 1) at the top right; screen points are pixels from the bottom left.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Geometry.h"

namespace eng {

// The maths of an orthographic view, usable without a camera object.
struct OrthoView {
    Vec2 center;
    float size = 5;  // half the view height in world units
    float screenWidth = 540, screenHeight = 960;

    float aspect() const { return screenHeight > 0 ? screenWidth / screenHeight : 1; }
    float halfWidth() const { return size * aspect(); }
    Vec2 WorldToViewport(Vec2 w) const;
    Vec2 ViewportToWorld(Vec2 v) const;
    Vec2 WorldToScreen(Vec2 w) const;
    Vec2 ScreenToWorld(Vec2 s) const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const { return size > 0 ? screenHeight / (2 * size) : 0; }
};

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor = Color::Rgba8(18, 12, 46);
    // The main camera is the main-flagged camera enabled last.
    bool isMain = true;

    static Camera* main();
    static const std::vector<Camera*>& all();

    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;
    OrthoView view() const;
    // The visible world rectangle.
    Rect worldRect() const;

    // z: a world point's z minus the camera's; given back by the inverse maps, so that
    // ViewportToWorldPoint((x, y, 10)) lies 10 units in front of the camera.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace eng
