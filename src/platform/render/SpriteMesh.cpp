/*
 * Builds triangles for a rectangle on the CPU, adding them to vertex and index lists the caller
 * owns. Append works out positions and texture fractions, ColorAt supplies each corner's colour,
 * and the transform is applied last. Nothing already in the lists is touched, so several meshes
 * can share one pair.
 */
#include "platform/render/SpriteMesh.h"

#include <algorithm>

namespace eng {

Color SpriteMesh::ColorAt(float y) const {
    if (top == bottom || rect.height <= 0) return top;
    return Mathf::Lerp(bottom, top, std::clamp((y - rect.y) / rect.height, 0.f, 1.f));
}

void SpriteMesh::Append(const Affine2& m, std::vector<Vertex>& v, std::vector<int>& idx) const {
    if (rect.Empty()) return;
    auto uv = [&](float fx, float fy) {
        if (!sprite) return Vec2{};
        if (flipX) fx = 1 - fx;
        if (flipY) fy = 1 - fy;
        return sprite->Uv(fx, fy);
    };
    auto quad = [&](Rect q, float u0, float v0, float u1, float v1) {
        if (q.width <= 0 || q.height <= 0) return;
        // Indices count from the vertices already in the list, so quads can follow earlier
        // content.
        int base = static_cast<int>(v.size());
        v.push_back({m.Apply({q.x, q.y}), ColorAt(q.y), uv(u0, v0)});
        v.push_back({m.Apply({q.xMax(), q.y}), ColorAt(q.y), uv(u1, v0)});
        v.push_back({m.Apply({q.xMax(), q.yMax()}), ColorAt(q.yMax()), uv(u1, v1)});
        v.push_back({m.Apply({q.x, q.yMax()}), ColorAt(q.yMax()), uv(u0, v1)});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    if (!sliced || !sprite || !sprite->border().Any()) {
        quad(rect, 0, 0, 1, 1);
        return;
    }
    const SpriteBorder& b = sprite->border();
    float L = b.left * borderScale, R = b.right * borderScale, B = b.bottom * borderScale, T = b.top * borderScale;
    // Borders wider than the rectangle shrink in proportion: 30 and 30 on a width of 40 become
    // about 20 each, leaving no middle column.
    float sx = (L + R) > rect.width ? rect.width / (L + R) : 1, sy = (B + T) > rect.height ? rect.height / (B + T) : 1;
    L *= sx, R *= sx, B *= sy, T *= sy;
    Vec2 sz = sprite->size();
    float xs[4] = {rect.x, rect.x + L, rect.xMax() - R, rect.xMax()};
    float ys[4] = {rect.y, rect.y + B, rect.yMax() - T, rect.yMax()};
    // Texture cuts use the unscaled border pixels, so a shrunken corner still shows its whole
    // picture.
    float us[4] = {0, b.left / sz.x, 1 - b.right / sz.x, 1};
    float vs[4] = {0, b.bottom / sz.y, 1 - b.top / sz.y, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            quad(Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]), us[i], vs[j], us[i + 1], vs[j + 1]);
        }
}

}  // namespace eng
