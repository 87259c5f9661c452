/*
 * Draws sprites and text as textured triangles placed by a transform. In both classes LocalBounds
 * gives the rectangle in the object's own units and DrawWorld fills that same rectangle, so a
 * change to one shows in the other. Sprites go through SpriteMesh, while text is laid out at a
 * fixed size and scaled to world units. Vertex buffers are thread-local and reused between calls.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include <SDL_ttf.h>

#include "platform/render/SpriteMesh.h"

namespace eng {

void SpriteRenderer::SetSprite(const std::string& name) {
    sprite = SpriteLibrary::Get(name);
    // Only Simple is switched, and it is not set back when a later sprite has no borders. From
    // then on the rectangle comes from `size`, not from the sprite's pixels.
    if (sprite && drawMode == DrawMode::Simple && sprite->border().Any()) drawMode = DrawMode::Sliced;
}

Rect SpriteRenderer::LocalBounds() const {
    if (sprite && drawMode == DrawMode::Simple) {
        // A 200 x 100 sprite at 100 pixels per unit with a centred pivot gives x -1, y -0.5, width
        // 2, height 1.
        Vec2 s = sprite->size() / sprite->pixelsPerUnit();
        Vec2 p = sprite->pivot();
        return {-p.x * s.x, -p.y * s.y, s.x, s.y};
    }
    Vec2 p = sprite ? sprite->pivot() : Vec2{0.5f, 0.5f};
    return {-p.x * size.x, -p.y * size.y, size.x, size.y};
}

void SpriteRenderer::DrawWorld(Renderer& renderer, const Affine2& toScreen) {
    if (color.a <= 0) return;
    SpriteMesh sm;
    sm.sprite = sprite.get();
    sm.rect = LocalBounds();
    sm.sliced = drawMode == DrawMode::Sliced;
    sm.borderScale = sprite ? 1.f / sprite->pixelsPerUnit() : 1;
    sm.top = color;
    sm.bottom = gradientBottom.value_or(color);
    sm.flipX = flipX;
    sm.flipY = flipY;
    static thread_local std::vector<Vertex> v;
    static thread_local std::vector<int> idx;
    // Append only adds, so triangles left from the previous call would be drawn again without
    // this.
    v.clear();
    idx.clear();
    sm.Append(toScreen, v, idx);
    if (!idx.empty()) renderer.DrawTriangles(sprite ? sprite->texture().get() : nullptr, v, idx);
}

namespace {
constexpr int kLayoutSize = 64;  // text is laid out at this size, then scaled to its world height
}

Rect TextMesh::LocalBounds() const {
    TextSettings st;
    st.fontSize = kLayoutSize;
    st.style = fontStyle;
    st.richText = richText;
    TextLayout L = LayoutText(text, st);
    float k = characterSize / (L.lineHeight > 0 ? L.lineHeight : kLayoutSize);
    float w = L.width * k, h = L.height * k;
    return {-anchor.x * w, -anchor.y * h, w, h};
}

void TextMesh::DrawWorld(Renderer& renderer, const Affine2& m) {
    if (text.empty() || color.a <= 0) return;
    // Keep these settings equal to those in LocalBounds, because the lines are placed inside the
    // rectangle it returns.
    TextSettings st;
    st.fontSize = kLayoutSize;
    st.style = fontStyle;
    st.richText = richText;
    TextLayout L = LayoutText(text, st);
    if (L.lines.empty()) return;
    float k = characterSize / (L.lineHeight > 0 ? L.lineHeight : kLayoutSize);  // world units per layout unit
    // The root of the determinant is the transform's average scale; fabs is needed because a
    // mirroring transform has a negative one.
    float pixelScale = std::sqrt(std::fabs(m.Determinant())) * k;            // screen pixels per layout unit
    // Glyphs are rasterised near their screen size to stay sharp. With a line height of 80,
    // characterSize 1 and 100 screen pixels per unit, pixelScale is 1.25 and px is 80. At the
    // limits texToLayout still keeps the world size right.
    int px = std::clamp(static_cast<int>(std::lround(kLayoutSize * pixelScale)), 1, 1024);
    float texToLayout = static_cast<float>(kLayoutSize) / px;
    Rect b = LocalBounds();
    static thread_local std::vector<Vertex> v(4);
    static const std::vector<int> idx = {0, 1, 2, 0, 2, 3};
    for (size_t li = 0; li < L.lines.size(); ++li) {
        const TextLine& line = L.lines[li];
        // Each line is centred in the block, whatever the anchor.
        float x0 = b.x + (b.width - line.width * k) * 0.5f;
        float top = b.yMax() - li * L.lineHeight * k;
        for (const TextPiece& p : line.pieces) {
            auto tex = TextCache::Get(p.style, p.face, px, p.text);
            if (!tex) continue;
            float w = tex->width() * texToLayout * k, h = tex->height() * texToLayout * k;
            float ox = x0 + p.x * k;
            Vec2 a = m.Apply({ox, top - h});
            Vec2 corners[4] = {a, m.Apply({ox + w, top - h}), m.Apply({ox + w, top}), m.Apply({ox, top})};
            // A piece with its own colour replaces the tint but still fades with the object's
            // alpha.
            Color c = p.hasColor ? Color{p.color.r, p.color.g, p.color.b, p.color.a * color.a} : color;
            // The quad starts at its lower left while texture rows run from the top, hence v = 1
            // here.
            v[0] = {corners[0], c, {0, 1}};
            v[1] = {corners[1], c, {1, 1}};
            v[2] = {corners[2], c, {1, 0}};
            v[3] = {corners[3], c, {0, 0}};
            renderer.DrawTriangles(tex.get(), v, idx);
        }
    }
}

}  // namespace eng
