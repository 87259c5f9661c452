#pragma once
// The rectangle of a UI node, laid out inside its parent's rectangle by anchors (fractions of the
// parent), a pivot (fraction of its own size), a size delta and an anchored position.
//
// The node's GameObject::localPosition stays the one truth for where it is: the rectangle writes
// it from the anchored position, and a move written straight into localPosition (a tween, a
// popup animation) is read back as a new anchored position the next time the layout is asked for.
#include "platform/engine/GameObject.h"
#include "platform/render/Geometry.h"

namespace eng {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    // The node's RectTransform, or none.
    static RectTransform* Of(const GameObject* go);
    // The node's RectTransform, added when missing.
    static RectTransform* Ensure(GameObject* go);

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Corners relative to the anchors: lower-left corner minus the lower-left anchor, upper-right
    // corner minus the upper-right anchor.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // Anchors at once; with equal min and max the node keeps a fixed size.
    void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }
    // Fills the parent, inset by the given margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // A fixed size at a point of the parent (anchor = pivot = the point, 0..1).
    void Place(Vec2 point, Vec2 size, Vec2 offset = {});
    enum class Axis { Horizontal, Vertical };
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in the node's own space (the pivot at the origin).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // The parent's rectangle in the parent's space.
    Rect parentRect() const;

    // Node space to screen pixels, with every parent's position, rotation and scale.
    Affine2 screenMatrix() const;
    // The node's rectangle on screen (its bounding box when rotated) and its centre.
    Rect screenRect() const;
    Vec2 screenCenter() const;
    // A screen point in node space.
    Vec2 ScreenToLocal(Vec2 screen) const;
    // Corners in world space (bottom-left, top-left, top-right, bottom-right), as the canvas
    // places the UI in the world.
    void GetWorldCorners(Vec3 out[4]) const;

    // Writes localPosition from the layout (and reads back a move written into it).
    void Sync() const;

    void Awake() override;

private:
    Vec2 AnchorReference() const;
    mutable Vec2 anchored_{};
    mutable Vec2 lastRef_{};
    mutable Vec2 lastWritten_{};
    mutable bool written_ = false;
};

// Node space to screen pixels for any object under a canvas (identity outside canvases).
Affine2 UiScreenMatrix(const GameObject* go);
// The local matrix of a node (position, z rotation, scale) after syncing its layout.
Affine2 UiLocalMatrix(const GameObject* go);
// The node's rectangle in its own space (a plain object takes its nearest laid-out parent's size).
Rect UiLocalRect(const GameObject* go);

}  // namespace eng
