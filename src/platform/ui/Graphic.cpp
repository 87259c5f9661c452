/*
 * Turns an image's settings into triangles for the renderer. Draw fits the rectangle through
 * DrawRect; a filled image then goes through FillPolygon, which cuts out the visible region in
 * node space to be drawn as a fan, while simple and sliced images are handed to SpriteMesh. Radial
 * fills take their angles from RadialSweep and their outline points from RayToRect. The context's
 * tint and alpha enter through VertexColor. The thread-local buffers are cleared before reuse, so
 * they save allocations without carrying points from one draw to the next.
 */
#include "platform/ui/Graphic.h"

#include "platform/render/SpriteMesh.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Tests the node's whole rectangle, so the margins left by preserveAspect and the unfilled part of
// a filled image are hit too.
bool Graphic::HitTest(Vec2 local) const { return UiLocalRect(gameObject()).Contains(local); }

void Image::SetSprite(const std::string& name) {
    sprite = SpriteLibrary::Get(name);
    // A Filled image keeps its type, and a later sprite without borders does not turn Sliced back
    // into Simple.
    if (sprite && sprite->border().Any() && type == Type::Simple) type = Type::Sliced;
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !sprite) return;
    // A sprite 200 wide at 50 pixels per unit gives k = 2 and a node 400 wide.
    float k = 100.f / sprite->pixelsPerUnit();
    Vec2 s = sprite->size() * k;
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s.x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s.y);
}

// Shrinks one side to keep the sprite's aspect and shares the spare room by the pivot. A 200x100
// sprite in a 100x100 rectangle gets height 50, and pivot.y 0.5 moves it up by 25.
Rect Image::DrawRect() const {
    Rect r = UiLocalRect(gameObject());
    if (!preserveAspect || !sprite || type == Type::Sliced) return r;
    Vec2 s = sprite->size();
    if (s.x <= 0 || s.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteAspect = s.x / s.y, rectAspect = r.width / r.height;
    Vec2 pivot = rectTransform() ? rectTransform()->pivot : Vec2{0.5f, 0.5f};
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

namespace {

constexpr float kPi = 3.14159265358979f;

// The sweep of a radial fill: centre, start angle and signed sweep in degrees.
struct Sweep {
    Vec2 centre;
    float start, sweep;
};

// Angles run counterclockwise from the right, y up. The tables hold where a clockwise fill begins;
// a counterclockwise one begins at the other end of the range. Radial90 from the bottom left at
// amount 0.5 sweeps 90 down to 45 clockwise, or 0 up to 45 counterclockwise.
Sweep RadialSweep(const Rect& r, Image::FillMethod m, int origin, bool clockwise, float amount) {
    Sweep s{};
    float total = 360;
    float cwStart = -90;
    if (m == Image::FillMethod::Radial360) {
        s.centre = r.center();
        static const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        cwStart = starts[origin & 3];
    } else if (m == Image::FillMethod::Radial180) {
        total = 180;
        static const float starts[4] = {180, 90, 0, -90};  // bottom, left, top, right
        Vec2 centres[4] = {{r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
        s.centre = centres[origin & 3];
        cwStart = starts[origin & 3];
    } else {
        total = 90;
        static const float starts[4] = {90, 0, -90, 180};  // bottom left, top left, top right, bottom right
        Vec2 centres[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
        s.centre = centres[origin & 3];
        cwStart = starts[origin & 3];
    }
    if (clockwise) {
        s.start = cwStart;
        s.sweep = -total * amount;
    } else {
        s.start = cwStart - total;
        s.sweep = total * amount;
    }
    return s;
}

Vec2 RayToRect(const Rect& r, Vec2 c, float degrees) {
    float a = degrees * kPi / 180.f;
    Vec2 d{std::cos(a), std::sin(a)};
    float t = 1e30f;
    // The nearest side the ray faces wins. The threshold matters for a centre on an edge: at 90
    // degrees the cosine rounds to a tiny negative number, and testing the left side with it would
    // give t = 0 and collapse the point onto the centre.
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
    if (t > 1e29f || t < 0) t = 0;
    return {c.x + d.x * t, c.y + d.y * t};
}

struct Mesh {
    std::vector<Vertex> v;
    std::vector<int> idx;
};

Color VertexColor(const Color& top, const std::optional<Color>& bottom, const Rect& r, float y, const UiDrawContext& ctx) {
    Color c = top;
    if (bottom && r.height > 0) c = Mathf::Lerp(*bottom, top, std::clamp((y - r.y) / r.height, 0.f, 1.f));
    c = c * ctx.tint;
    c.a *= ctx.alpha;
    return c;
}

}  // namespace

std::vector<Vec2> Image::FillPolygon() const {
    std::vector<Vec2> poly;
    FillPolygon(poly);
    return poly;
}

void Image::FillPolygon(std::vector<Vec2>& poly) const {
    poly.clear();
    Rect r = DrawRect();
    float amount = std::clamp(fillAmount, 0.f, 1.f);
    if (type != Type::Filled) {
        poly.insert(poly.end(), {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}});
        return;
    }
    if (amount <= 0 || r.Empty()) return;
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * amount;
        float x0 = (fillOrigin & 1) ? r.xMax() - w : r.x;
        poly.insert(poly.end(), {{x0, r.y}, {x0 + w, r.y}, {x0 + w, r.yMax()}, {x0, r.yMax()}});
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        float h = r.height * amount;
        float y0 = (fillOrigin & 1) ? r.yMax() - h : r.y;
        poly.insert(poly.end(), {{r.x, y0}, {r.xMax(), y0}, {r.xMax(), y0 + h}, {r.x, y0 + h}});
        return;
    }
    Sweep s = RadialSweep(r, fillMethod, fillOrigin, fillClockwise, amount);
    static thread_local std::vector<float> angles;  // drawn every frame: the room is kept
    angles.clear();
    // One point per 5 degrees at most: a 45-degree sweep takes 9 steps, so 10 angles.
    int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(s.sweep) / 5.f)));
    for (int i = 0; i <= steps; ++i) angles.push_back(s.start + s.sweep * i / steps);
    // Exact corners inside the sweep keep the outline straight.
    Vec2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    float lo = std::min(s.start, s.start + s.sweep), hi = std::max(s.start, s.start + s.sweep);
    for (Vec2 c : corners) {
        Vec2 d = c - s.centre;
        // In Radial90 the centre is itself a corner and has no direction.
        if (d.Length() < 1e-4f) continue;
        float a = std::atan2(d.y, d.x) * 180.f / kPi;
        // atan2 stays within -180 to 180 while a sweep may reach -450, so whole turns are tried:
        // clockwise from -90, the corner at 45 is found as -315. The strict bounds keep the
        // sweep's own ends from being added twice.
        for (float k = -720; k <= 720; k += 360)
            if (a + k > lo && a + k < hi) angles.push_back(a + k);
    }
    // The corners were appended last; sorting along the sweep keeps the outline from folding back
    // over itself.
    if (s.sweep < 0) std::sort(angles.begin(), angles.end(), std::greater<float>());
    else std::sort(angles.begin(), angles.end());
    poly.push_back(s.centre);
    for (float a : angles) poly.push_back(RayToRect(r, s.centre, a));
}

void Image::Draw(const UiDrawContext& ctx) {
    if (!ctx.renderer || !ctx.renderer->drawing()) return;
    Rect r = DrawRect();
    if (r.Empty()) return;
    const Texture* tex = sprite ? sprite->texture().get() : nullptr;
    static thread_local Mesh m;
    m.v.clear();
    m.idx.clear();
    if (type == Type::Filled) {
        static thread_local std::vector<Vec2> poly;
        FillPolygon(poly);
        if (poly.size() < 3) return;
        for (Vec2 p : poly) {
            // Texture coordinates come from the place in the full rectangle, so a partial fill
            // uncovers the sprite instead of squeezing it.
            float fx = (p.x - r.x) / r.width, fy = (p.y - r.y) / r.height;
            m.v.push_back({ctx.matrix.Apply(p), VertexColor(color, gradientBottom, r, p.y, ctx), sprite ? sprite->Uv(fx, fy) : Vec2{}});
        }
        // The fan turns around point 0, which is the centre in a radial fill, so it also covers
        // sweeps beyond 180 degrees, where the polygon is not convex.
        for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) m.idx.insert(m.idx.end(), {0, i, i + 1});
    } else {
        SpriteMesh sm;
        sm.sprite = sprite.get();
        sm.rect = r;
        sm.sliced = type == Type::Sliced;
        // The same 100 / pixelsPerUnit factor as in SetNativeSize, divided by the multiplier: 100
        // pixels per unit with multiplier 2 gives 0.5. The lower limit avoids division by zero.
        sm.borderScale = sprite ? 100.f / sprite->pixelsPerUnit() / std::max(pixelsPerUnitMultiplier, 0.01f) : 1;
        sm.fillCenter = fillCenter;
        // Without a gradient argument VertexColor only applies tint and alpha; the two end colours
        // go to SpriteMesh.
        sm.top = VertexColor(color, std::nullopt, r, r.yMax(), ctx);
        sm.bottom = gradientBottom ? VertexColor(*gradientBottom, std::nullopt, r, r.y, ctx) : sm.top;
        sm.Append(ctx.matrix, m.v, m.idx);
    }
    if (!m.idx.empty()) ctx.renderer->DrawTriangles(tex, m.v, m.idx);
}

}  // namespace eng
