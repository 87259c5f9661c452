/*
 * Resolves anchors, pivot and size delta into rectangles, positions and matrices, working from a
 * node up to its root canvas. Sizes recurse: rect() needs parentRect(), which needs the parent's
 * rect(), until a root canvas or the screen size ends the climb. Positions pass through Sync(),
 * which both anchoredPosition() and UiLocalMatrix() run, so a screen matrix is built from freshly
 * laid-out nodes. Rectangles are not cached, so a changed anchor or size counts at the next query.
 */
#include "platform/ui/RectTransform.h"

#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace eng {

RectTransform* RectTransform::Of(const GameObject* go) { return go ? go->GetComponent<RectTransform>() : nullptr; }

RectTransform* RectTransform::Ensure(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    // Takes over a position set before layout ran. Once Sync() has written, localPosition already
    // includes the anchor reference and must not be copied.
    if (!written_ && gameObject()) anchored_ = gameObject()->localPosition.xy();
}

Rect UiLocalRect(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->parent())
        if (auto* rt = RectTransform::Of(g)) {
            if (g == go) return rt->rect();
            // Only the size is borrowed: the plain object's own origin is the centre, whatever the
            // ancestor's pivot.
            Vec2 s = rt->rect().size();
            return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
        }
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {-w * 0.5f, -h * 0.5f, w, h};
}

Rect RectTransform::parentRect() const {
    const GameObject* go = gameObject();
    const GameObject* p = go ? go->parent() : nullptr;
    if (!p) {
        float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        return {-w * 0.5f, -h * 0.5f, w, h};
    }
    return UiLocalRect(p);
}

Rect RectTransform::rect() const {
    if (const GameObject* go = gameObject())
        if (auto* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) {
            Vec2 s = c->size();
            return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
        }
    Rect pr = parentRect();
    Vec2 s{(anchorMax.x - anchorMin.x) * pr.width + sizeDelta.x, (anchorMax.y - anchorMin.y) * pr.height + sizeDelta.y};
    // Parent 800 wide, anchors 0 to 1, sizeDelta.x -40: the width is 760, and pivot 0.5 puts x at
    // -380.
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
    Rect pr = parentRect();
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {pr.x + ax * pr.width, pr.y + ay * pr.height};
}

void RectTransform::Sync() const {
    GameObject* go = gameObject();
    if (!go) return;
    if (auto* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) return;  // placed by its canvas
    Vec3& lp = go->localPosition;
    // Read back before writing, or the move would be overwritten. The old reference is subtracted
    // because the move was made against the old layout: reference 100 and anchored 20 give 120; a
    // tween to 150 makes anchored 50, and a reference now at 130 yields 180.
    if (written_ && (lp.x != lastWritten_.x || lp.y != lastWritten_.y)) anchored_ = Vec2{lp.x, lp.y} - lastRef_;
    Vec2 ref = AnchorReference();
    lp.x = ref.x + anchored_.x;
    lp.y = ref.y + anchored_.y;
    lastWritten_ = {lp.x, lp.y};
    lastRef_ = ref;
    written_ = true;
}

Vec2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    // Absorbs a pending outside move first; otherwise the second Sync() would read it back over p.
    Sync();
    anchored_ = p;
    Sync();
}

Vec2 RectTransform::offsetMin() const {
    Vec2 ap = anchoredPosition();
    return {ap.x - sizeDelta.x * pivot.x, ap.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    Vec2 ap = anchoredPosition();
    return {ap.x + sizeDelta.x * (1 - pivot.x), ap.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
    // Shrinks the size by d and shifts the pivot by its share, so the upper-right corner stays.
    // With sizeDelta 100, pivot 0.5 and anchored 20 the offsets are -30 and 70; setting -10 gives
    // d 20, sizeDelta 80, anchored 30, and still 70.
    Vec2 d = v - offsetMin();
    sizeDelta = sizeDelta - d;
    Vec2 ap = anchoredPosition();
    SetAnchoredPosition({ap.x + d.x * (1 - pivot.x), ap.y + d.y * (1 - pivot.y)});
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta = sizeDelta + d;
    Vec2 ap = anchoredPosition();
    SetAnchoredPosition({ap.x + d.x * pivot.x, ap.y + d.y * pivot.y});
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-(left + right), -(bottom + top)};
    // Comes last, since Sync() places the node from the new anchors. Margins of 10 left and 30
    // right with pivot 0.5 give sizeDelta -40 and anchored -10.
    SetAnchoredPosition({left - (left + right) * pivot.x, bottom - (bottom + top) * pivot.y});
}

void RectTransform::Place(Vec2 point, Vec2 size, Vec2 offset) {
    anchorMin = anchorMax = pivot = point;
    sizeDelta = size;
    SetAnchoredPosition(offset);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect pr = parentRect();
    if (axis == Axis::Horizontal) sizeDelta.x = size - (anchorMax.x - anchorMin.x) * pr.width;
    else sizeDelta.y = size - (anchorMax.y - anchorMin.y) * pr.height;
}

Affine2 UiLocalMatrix(const GameObject* go) {
    if (auto* rt = RectTransform::Of(go)) rt->Sync();
    return Affine2::TRS(go->localPosition.xy(), go->localEulerAngles.z, go->localScale.xy());
}

Affine2 UiScreenMatrix(const GameObject* go) {
    if (!go) return {};
    if (auto* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->screenMatrix();
    // A parentless object that is no root canvas counts as identity, its own transform left out.
    if (!go->parent()) return {};
    return UiScreenMatrix(go->parent()) * UiLocalMatrix(go);
}

Affine2 RectTransform::screenMatrix() const { return UiScreenMatrix(gameObject()); }
Rect RectTransform::screenRect() const { return screenMatrix().MapRect(rect()); }
Vec2 RectTransform::screenCenter() const { return screenMatrix().Apply(rect().center()); }
Vec2 RectTransform::ScreenToLocal(Vec2 s) const { return screenMatrix().Inverse().Apply(s); }

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    Affine2 m = screenMatrix();
    Rect r = rect();
    Vec2 local[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    const Canvas* canvas = Canvas::RootOf(gameObject());
    float z = gameObject() ? gameObject()->WorldPosition().z : 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 s = m.Apply(local[i]);
        out[i] = canvas ? canvas->ScreenToWorld(s, z) : Vec3{s.x, s.y, z};
    }
}

}  // namespace eng
