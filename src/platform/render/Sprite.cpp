/*
 * Draws the built-in sprites in code the first time they are asked for and keeps them by name
 * beside the sprites that callers register. SpriteLibrary::Get looks among the registered ones,
 * then the built-ins already made, and then has MakeIcon or MakeShape paint one with the SpriteArt
 * helpers. Those helpers work in texture pixels with y going down and blend a colour by how much
 * of a pixel the shape covers. The library's maps are shared without a lock and some icons use the
 * fonts, so calls belong on the main thread.
 */
#include "platform/render/Sprite.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/engine/Log.h"
#include "platform/render/Font.h"

namespace eng {

SpritePtr Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float ppu, SpriteBorder border) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    // An empty rectangle stands for the whole picture. This reads the texture's size, so it has to
    // come before the move below.
    if (rect.Empty()) rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->ppu_ = ppu > 0 ? ppu : 100;
    s->border_ = border;
    return s;
}

// fx and fy run from 0 to 1 across the sprite with fy going up, while rect_ counts rows from the
// top. For a rectangle at y 32, 64 high, in a picture 128 high, fy = 0 gives 0.75 and fy = 1 gives
// 0.25.
Vec2 Sprite::Uv(float fx, float fy) const {
    float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    return {(rect_.x + fx * rect_.width) / tw, (rect_.y + (1 - fy) * rect_.height) / th};
}

// ---- Drawing helpers --------------------------------------------------------------------------

namespace SpriteArt {
namespace {
// Signed distance from a point to the edge of a rounded box, negative inside. For a box of 100 by
// 100 at the origin with radius 20, the point (50, 0) gives 0, and the corner (0, 0) gives 28.3 -
// 20 = 8.3, outside the curve. The radius is held to half the shorter side, so a larger one gives
// a pill.
float RoundedBoxDistance(float px, float py, Rect r, float radius) {
    radius = std::min({radius, r.width * 0.5f, r.height * 0.5f});
    float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    float qx = std::fabs(px - cx) - (r.width * 0.5f - radius);
    float qy = std::fabs(py - cy) - (r.height * 0.5f - radius);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

// Calls `coverage` at the centre of every pixel in the bounds and blends by the result. The bounds
// grow by a pixel on each side to make room for soft edges, so x from 10 to 20 visits columns 9 to
// 21, and they are then cut to the texture. A shape wholly outside leaves the loops empty.
template <typename F>
void Shade(Texture& t, Rect bounds, Color c, F coverage) {
    int x0 = std::max(0, static_cast<int>(std::floor(bounds.x)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(bounds.y)) - 1);
    int x1 = std::min(t.width() - 1, static_cast<int>(std::ceil(bounds.xMax())) + 1);
    int y1 = std::min(t.height() - 1, static_cast<int>(std::ceil(bounds.yMax())) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float cov = coverage(x + 0.5f, y + 0.5f);
            if (cov > 0) t.BlendPixel(x, y, c, std::min(cov, 1.f));
        }
}
}  // namespace

// Source-over blending with colours not multiplied by their alpha, hence the division by the
// resulting alpha. White at half coverage over opaque black gives opaque mid grey; over a clear
// pixel it stays white with alpha 0.5. When both are clear, the early return avoids dividing by
// zero.
Color Over(Color dst, Color src, float coverage) {
    float a = std::clamp(src.a * coverage, 0.f, 1.f);
    float outA = a + dst.a * (1 - a);
    if (outA <= 0) return {0, 0, 0, 0};
    auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / outA; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
}

void FillRoundedRect(Texture& t, Rect r, float radius, Color c) {
    // Coverage falls from 1 to 0 over one pixel across the edge: a centre half a pixel inside is
    // full, one on the edge gets 0.5, one half a pixel outside gets nothing.
    Shade(t, r, c, [&](float x, float y) { return std::clamp(0.5f - RoundedBoxDistance(x, y, r, radius), 0.f, 1.f); });
}

// The line lies inside the rectangle. Adding half the width to the distance centres the band
// there: a width of 6 covers distances from -6 to 0, so the outer size does not grow with the
// width.
void StrokeRoundedRect(Texture& t, Rect r, float radius, float width, Color c) {
    Shade(t, r, c, [&](float x, float y) {
        float d = RoundedBoxDistance(x, y, r, radius);
        return std::clamp(0.5f - (std::fabs(d + width * 0.5f) - width * 0.5f), 0.f, 1.f);
    });
}

void FillCircle(Texture& t, Vec2 o, float radius, Color c) {
    Shade(t, Rect(o.x - radius, o.y - radius, radius * 2, radius * 2), c, [&](float x, float y) {
        float d = std::hypot(x - o.x, y - o.y) - radius;
        return std::clamp(0.5f - d, 0.f, 1.f);
    });
}

// As with the rectangle, the line grows inwards and `radius` is its outer edge.
void StrokeCircle(Texture& t, Vec2 o, float radius, float width, Color c) {
    Shade(t, Rect(o.x - radius, o.y - radius, radius * 2, radius * 2), c, [&](float x, float y) {
        float d = std::hypot(x - o.x, y - o.y) - radius;
        return std::clamp(0.5f - (std::fabs(d + width * 0.5f) - width * 0.5f), 0.f, 1.f);
    });
}

// Fills by the non-zero winding rule, so the points may go round either way and overlapping parts
// stay filled. The last point joins the first by itself.
void FillPolygon(Texture& t, const std::vector<Vec2>& pts, Color c) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    auto winding = [&](float x, float y) {
        int w = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            float cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            // Each edge includes its upper end and leaves out its lower one (smaller y is up
            // here), so a corner exactly on the sample's row counts once and a level edge not at
            // all.
            if (a.y <= y) {
                if (b.y > y && cross > 0) ++w;
            } else if (b.y <= y && cross < 0) {
                --w;
            }
        }
        return w;
    };
    Shade(t, Rect::MinMax(x0, y0, x1, y1), c, [&](float x, float y) {
        int inside = 0;
        // A pixel is sampled on a grid of 4 by 4, at 0.125 and 0.375 either side of its centre; 8
        // samples inside give a coverage of 0.5.
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                if (winding(x - 0.5f + (sx + 0.5f) / 4, y - 0.5f + (sy + 0.5f) / 4) != 0) ++inside;
        return inside / 16.f;
    });
}

// Draws the text's visible part, centred and as large as the box allows. Every failure returns
// before the texture is touched, so the caller can draw a fallback on a clean picture.
bool DrawGlyph(Texture& t, Rect box, const char* utf8, Color c, bool bold) {
    if (!Fonts::Available()) return false;
    FontStyle style = bold ? FontStyle::Bold : FontStyle::Normal;
    auto cps = DecodeUtf8(utf8);
    if (cps.empty()) return false;
    int face = Fonts::FaceFor(style, cps[0]);
    TTF_Font* probe = Fonts::Get(style, face, 16);
    // FaceFor also gives 0 when no face has the glyph, so the face itself is asked. Without this
    // check the font's missing-glyph box would be drawn.
    if (!probe || !TTF_GlyphIsProvided32(probe, cps[0])) return false;
    // A box 108 high asks for 151 pixels. The result is scaled to the box anyway, so this size
    // decides sharpness, not the final dimensions.
    TTF_Font* f = Fonts::Get(style, face, static_cast<int>(box.height * 1.4f));
    SDL_Surface* raw = f ? TTF_RenderUTF8_Blended(f, utf8, SDL_Color{255, 255, 255, 255}) : nullptr;
    auto glyph = Texture::FromSurface(raw);
    if (!glyph) return false;
    // Finds the box of pixels with alpha above 8, which drops the font's blank margins. The limits
    // start crossed over, so a glyph without ink, such as a space, leaves gx1 below gx0 and is
    // refused.
    int gx0 = glyph->width(), gy0 = glyph->height(), gx1 = -1, gy1 = -1;
    for (int y = 0; y < glyph->height(); ++y)
        for (int x = 0; x < glyph->width(); ++x)
            if (glyph->Row(y)[x * 4 + 3] > 8) gx0 = std::min(gx0, x), gx1 = std::max(gx1, x), gy0 = std::min(gy0, y), gy1 = std::max(gy1, y);
    if (gx1 < gx0) return false;
    float gw = static_cast<float>(gx1 - gx0 + 1), gh = static_cast<float>(gy1 - gy0 + 1);
    // The smaller ratio keeps the proportions. Ink of 54 by 72 in a box of 108 by 108 takes 1.5,
    // not 2, and becomes 81 by 108, with 13.5 pixels free on the left and right.
    float scale = std::min(box.width / gw, box.height / gh);
    float ox = box.x + (box.width - gw * scale) * 0.5f, oy = box.y + (box.height - gh * scale) * 0.5f;
    // Mixes the alpha of the four nearest ink pixels. Positions are held inside the ink box, so
    // its border pixels repeat outwards.
    auto alphaAt = [&](float x, float y) {
        x = std::clamp(x, 0.f, gw - 1), y = std::clamp(y, 0.f, gh - 1);
        int ix = static_cast<int>(x), iy = static_cast<int>(y);
        float fx = x - ix, fy = y - iy;
        auto a = [&](int px, int py) {
            // At the last column or row the neighbour at ix + 1 or iy + 1 would lie outside the
            // ink, so the last one is used again.
            px = std::min(px, static_cast<int>(gw) - 1), py = std::min(py, static_cast<int>(gh) - 1);
            return glyph->Row(gy0 + py)[(gx0 + px) * 4 + 3] / 255.f;
        };
        return (a(ix, iy) * (1 - fx) + a(ix + 1, iy) * fx) * (1 - fy) + (a(ix, iy + 1) * (1 - fx) + a(ix + 1, iy + 1) * fx) * fy;
    };
    for (int y = static_cast<int>(oy); y < static_cast<int>(std::ceil(oy + gh * scale)); ++y)
        for (int x = static_cast<int>(ox); x < static_cast<int>(std::ceil(ox + gw * scale)); ++x) {
            // Maps the centre of a target pixel back to the ink. The final half is taken off
            // because alphaAt counts from pixel centres: at scale 2 the first pixel gives 0.25 -
            // 0.5 = -0.25, which is held to 0.
            float a = alphaAt((x + 0.5f - ox) / scale - 0.5f, (y + 0.5f - oy) / scale - 0.5f);
            if (a > 0) t.BlendPixel(x, y, c, a);
        }
    return true;
}

}  // namespace SpriteArt

// ---- The built-in sprites -----------------------------------------------------------------------

namespace {
using namespace SpriteArt;

constexpr Color kWhite{1, 1, 1, 1};
// A neutral grey, so multiplying by a draw colour gives a darker tone of the same hue for details
// on white shapes.
constexpr Color kShade{0.72f, 0.72f, 0.72f, 1};

// Points alternate between the outer and inner radius, starting straight up (y goes down, so -90
// degrees is up). Five points make 10 corners, 36 degrees apart.
std::vector<Vec2> StarPoints(Vec2 o, float outer, float inner, int points = 5) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        float ang = -3.14159265f / 2 + i * 3.14159265f / points;
        float r = i % 2 ? inner : outer;
        v.push_back({o.x + r * std::cos(ang), o.y + r * std::sin(ang)});
    }
    return v;
}

// A thick line with round ends. The circles also fill the joint where two segments share an end,
// as in the check mark. A line without length draws nothing, which avoids dividing by zero.
void Segment(Texture& t, Vec2 a, Vec2 b, float w, Color c) {
    Vec2 d = b - a;
    float len = d.Length();
    if (len <= 0) return;
    Vec2 n{-d.y / len * w * 0.5f, d.x / len * w * 0.5f};
    FillPolygon(t, {a + n, b + n, b - n, a - n}, c);
    FillCircle(t, a, w * 0.5f, c);
    FillCircle(t, b, w * 0.5f, c);
}

// Clears the picture where `cut` is drawn (a shape in transparent black would blend nothing).
void Punch(Texture& t, const Texture& cut) {
    for (int y = 0; y < std::min(t.height(), cut.height()); ++y)
        for (int x = 0; x < std::min(t.width(), cut.width()); ++x) {
            // Scales the alpha that is there, so the soft edge of the cut gives a soft edge to the
            // hole. The colour bytes stay as they were.
            float a = cut.Row(y)[x * 4 + 3] / 255.f;
            uint8_t* p = t.Row(y) + x * 4;
            p[3] = static_cast<uint8_t>(p[3] * (1 - a));
        }
}

// Paints one icon on a clear picture of 128 by 128, or returns null for a name it does not know. A
// new icon needs a branch here and its name in Builtins(), since Get looks there first.
SpritePtr MakeIcon(const std::string& name) {
    const float S = 128;
    auto t = Texture::Create(128, 128);
    Texture& T = *t;
    Vec2 o{64, 64};
    // Tries the font's glyph with a margin of 10 pixels on each side and runs the fallback shapes
    // only when nothing was drawn.
    auto glyphOr = [&](const char* g, auto fallback) {
        if (!DrawGlyph(T, Rect(10, 10, 108, 108), g, kWhite)) fallback();
    };
    // A five-pointed star reaches 60 pixels up but only about 49 down. Its centre at y 68 instead
    // of 64 evens out the margins, about 8 above and 11 below.
    if (name == "icon_star") FillPolygon(T, StarPoints({64, 68}, 60, 25), kWhite);
    else if (name == "icon_star_outline") {
        FillPolygon(T, StarPoints({64, 68}, 60, 25), kWhite);
        // Hollow it out.
        auto inner = Texture::Create(128, 128);
        FillPolygon(*inner, StarPoints({64, 68}, 44, 18), kWhite);
        Punch(T, *inner);
    } else if (name == "icon_crown") {
        FillPolygon(T, {{16, 96}, {10, 36}, {40, 62}, {64, 22}, {88, 62}, {118, 36}, {112, 96}}, kWhite);
        FillCircle(T, {10, 34}, 8, kWhite);
        FillCircle(T, {64, 20}, 8, kWhite);
        FillCircle(T, {118, 34}, 8, kWhite);
        FillRoundedRect(T, Rect(16, 100, 96, 16), 5, kWhite);
        FillCircle(T, {64, 80}, 7, kShade);
    } else if (name == "icon_diamond") {
        FillPolygon(T, {{34, 22}, {94, 22}, {120, 50}, {64, 112}, {8, 50}}, kWhite);
        // The order makes the facets: grey covers the whole lower part, then a narrower white
        // triangle covers its middle, leaving a grey strip on each side.
        FillPolygon(T, {{8, 50}, {120, 50}, {64, 112}}, kShade);
        FillPolygon(T, {{44, 50}, {84, 50}, {64, 112}}, kWhite);
    } else if (name == "icon_coin") {
        FillCircle(T, o, 58, kWhite);
        StrokeCircle(T, o, 46, 6, kShade);
        FillPolygon(T, StarPoints({64, 66}, 26, 11), kShade);
    } else if (name == "icon_heart") {
        glyphOr("\u2665", [&] {
            FillCircle(T, {40, 46}, 30, kWhite);
            FillCircle(T, {88, 46}, 30, kWhite);
            FillPolygon(T, {{12, 56}, {116, 56}, {64, 116}}, kWhite);
        });
    } else if (name == "icon_heart_outline") {
        glyphOr("\u2661", [&] { StrokeCircle(T, o, 50, 10, kWhite); });
    } else if (name == "icon_note") {
        glyphOr("\u266A", [&] {
            FillCircle(T, {44, 96}, 20, kWhite);
            FillPolygon(T, {{56, 96}, {64, 96}, {64, 16}, {56, 16}}, kWhite);
        });
    } else if (name == "icon_notes") {
        glyphOr("\u266B", [&] {
            FillCircle(T, {34, 96}, 18, kWhite);
            FillCircle(T, {96, 86}, 18, kWhite);
        });
    } else if (name == "icon_chat") {
        // A speech bubble with three dots cut through it.
        FillRoundedRect(T, Rect(8, 14, 112, 78), 26, kWhite);
        FillPolygon(T, {{26, 84}, {60, 84}, {20, 118}}, kWhite);
        auto dots = Texture::Create(128, 128);
        for (float x : {38.0f, 64.0f, 90.0f}) FillCircle(*dots, {x, 53}, 9, kWhite);
        Punch(T, *dots);
    } else if (name == "icon_gear") {
        glyphOr("\u2699", [&] { StrokeCircle(T, o, 40, 18, kWhite); });
    } else if (name == "icon_check") {
        Segment(T, {22, 66}, {52, 96}, 16, kWhite);
        Segment(T, {52, 96}, {108, 34}, 16, kWhite);
    } else if (name == "icon_close") {
        Segment(T, {28, 28}, {100, 100}, 16, kWhite);
        Segment(T, {100, 28}, {28, 100}, 16, kWhite);
    } else if (name == "icon_plus") {
        FillRoundedRect(T, Rect(56, 16, 16, 96), 8, kWhite);
        FillRoundedRect(T, Rect(16, 56, 96, 16), 8, kWhite);
    } else if (name == "icon_play") {
        FillPolygon(T, {{34, 16}, {112, 64}, {34, 112}}, kWhite);
    } else if (name == "icon_pause") {
        FillRoundedRect(T, Rect(28, 18, 26, 92), 6, kWhite);
        FillRoundedRect(T, Rect(74, 18, 26, 92), 6, kWhite);
    } else if (name == "icon_back") {
        Segment(T, {84, 20}, {40, 64}, 16, kWhite);
        Segment(T, {40, 64}, {84, 108}, 16, kWhite);
    } else if (name == "icon_lock") {
        // The ring reaches from y 20 to 80 and the body starts at 56, so the body has to be
        // painted second to hide the ring's lower part and leave a shackle.
        StrokeCircle(T, {64, 50}, 30, 12, kWhite);
        FillRoundedRect(T, Rect(22, 56, 84, 62), 10, kWhite);
        FillCircle(T, {64, 80}, 9, kShade);
        FillRoundedRect(T, Rect(60, 82, 8, 20), 3, kShade);
    } else if (name == "icon_search") {
        StrokeCircle(T, {54, 54}, 36, 13, kWhite);
        Segment(T, {82, 82}, {112, 112}, 16, kWhite);
    } else if (name == "icon_user") {
        FillCircle(T, {64, 40}, 26, kWhite);
        FillRoundedRect(T, Rect(18, 74, 92, 50), 24, kWhite);
    } else if (name == "icon_gift") {
        FillRoundedRect(T, Rect(18, 58, 92, 60), 6, kWhite);
        FillRoundedRect(T, Rect(10, 40, 108, 22), 6, kWhite);
        FillRoundedRect(T, Rect(56, 40, 16, 78), 2, kShade);
        StrokeCircle(T, {48, 30}, 14, 7, kWhite);
        StrokeCircle(T, {80, 30}, 14, 7, kWhite);
    } else if (name == "icon_trophy") {
        FillPolygon(T, {{30, 14}, {98, 14}, {92, 60}, {64, 78}, {36, 60}}, kWhite);
        StrokeCircle(T, {28, 34}, 16, 8, kWhite);
        StrokeCircle(T, {100, 34}, 16, 8, kWhite);
        FillRoundedRect(T, Rect(56, 74, 16, 24), 2, kWhite);
        FillRoundedRect(T, Rect(34, 98, 60, 18), 5, kWhite);
    } else if (name == "icon_video") {
        FillRoundedRect(T, Rect(8, 28, 86, 72), 14, kWhite);
        FillPolygon(T, {{90, 64}, {122, 36}, {122, 92}}, kWhite);
        FillPolygon(T, {{38, 46}, {68, 64}, {38, 82}}, kShade);
    } else if (name == "icon_home") {
        FillPolygon(T, {{64, 12}, {120, 62}, {104, 62}, {104, 116}, {24, 116}, {24, 62}, {8, 62}}, kWhite);
        FillRoundedRect(T, Rect(52, 80, 24, 36), 4, kShade);
    } else if (name == "icon_list") {
        for (int i = 0; i < 3; ++i) FillRoundedRect(T, Rect(14, 22 + i * 34.f, 100, 16), 8, kWhite);
    } else if (name == "icon_share") {
        Segment(T, {96, 26}, {32, 64}, 8, kWhite);
        Segment(T, {32, 64}, {96, 102}, 8, kWhite);
        FillCircle(T, {96, 26}, 18, kWhite);
        FillCircle(T, {32, 64}, 18, kWhite);
        FillCircle(T, {96, 102}, 18, kWhite);
    } else {
        return nullptr;
    }
    (void)S;
    return Sprite::Create(t, {}, {0.5f, 0.5f}, 100);
}

// Paints a background shape, or returns null for an unknown name. Shapes made to be stretched also
// get a border that marks the corners to leave alone.
SpritePtr MakeShape(const std::string& name) {
    auto rounded = [](int size, float radius, float inset = 0) {
        auto t = Texture::Create(size, size);
        FillRoundedRect(*t, Rect(inset, inset, size - 2 * inset, size - 2 * inset), radius, kWhite);
        // The border takes in the whole corner curve and 2 pixels more, which keeps its soft edge
        // out of the stretched middle. For a size of 96 and radius 32 it is 34, leaving 28 pixels
        // between the borders.
        float b = radius + inset + 2;
        return Sprite::Create(t, {}, {0.5f, 0.5f}, 100, {b, b, b, b});
    };
    if (name == "white") {
        auto t = Texture::Create(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) t->SetPixel(x, y, kWhite);
        return Sprite::Create(t, {}, {0.5f, 0.5f}, 4);
    }
    if (name == "rounded") return rounded(96, 32);
    if (name == "rounded_small") return rounded(48, 14);
    if (name == "rounded_large") return rounded(144, 60);
    if (name == "pill") return rounded(64, 32);
    if (name == "rounded_outline") {
        auto t = Texture::Create(96, 96);
        StrokeRoundedRect(*t, Rect(0, 0, 96, 96), 32, 6, kWhite);
        // The same border as for a filled shape of this radius, 32 + 2, so the outline and the
        // filled one stretch alike.
        return Sprite::Create(t, {}, {0.5f, 0.5f}, 100, {34, 34, 34, 34});
    }
    if (name == "circle") {
        auto t = Texture::Create(128, 128);
        // Half a pixel short of the picture's edge, so that the soft rim, which ends at 64 from
        // the centre, is not cut off.
        FillCircle(*t, {64, 64}, 63.5f, kWhite);
        return Sprite::Create(t);
    }
    if (name == "ring") {
        auto t = Texture::Create(128, 128);
        StrokeCircle(*t, {64, 64}, 63.5f, 12, kWhite);
        return Sprite::Create(t);
    }
    if (name == "glow") {
        auto t = Texture::Create(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                float r = std::hypot(x + 0.5f - 64, y + 0.5f - 64) / 64;
                // Squaring makes the light fade gently towards the rim: alpha is 1 at the centre,
                // 0.25 halfway and 0 from the rim out, so the corners stay clear.
                float a = r >= 1 ? 0 : (1 - r) * (1 - r);
                t->SetPixel(x, y, {1, 1, 1, a});
            }
        return Sprite::Create(t);
    }
    if (name == "soft_shadow") {
        auto t = Texture::Create(128, 128);
        Rect inner(24, 24, 80, 80);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                float d = RoundedBoxDistance(x + 0.5f, y + 0.5f, inner, 16);
                // The shadow fades over 24 pixels, just the margin around the inner box, so it
                // reaches 0 at the picture's edge. Under the box the alpha is 0.6; 12 pixels out
                // it is 0.5 * 0.5 * 0.6 = 0.15.
                float a = std::clamp(1 - d / 24, 0.f, 1.f);
                t->SetPixel(x, y, {0, 0, 0, a * a * 0.6f});
            }
        return Sprite::Create(t, {}, {0.5f, 0.5f}, 100, {48, 48, 48, 48});
    }
    if (name == "gradient_v" || name == "gradient_h") {
        bool v = name == "gradient_v";
        auto t = Texture::Create(v ? 4 : 256, v ? 256 : 4);
        for (int y = 0; y < t->height(); ++y)
            for (int x = 0; x < t->width(); ++x) {
                float f = v ? y / 255.f : 1 - x / 255.f;  // light at the top / right
                // Brightness goes from 1 at the light end to 0.4 at the dark one, in 256 steps
                // along the picture.
                float g = 1 - 0.6f * f;
                t->SetPixel(x, y, {g, g, g, 1});
            }
        return Sprite::Create(t);
    }
    return nullptr;
}

// Get and Has both go by this list. A name here without a branch in MakeIcon (for the icon_
// prefix) or MakeShape would make Has answer true while Get warns and returns null.
const std::vector<std::string>& Builtins() {
    static const std::vector<std::string> names = {
        "white", "rounded", "rounded_small", "rounded_large", "rounded_outline", "pill", "circle", "ring", "glow",
        "soft_shadow", "gradient_v", "gradient_h", "icon_star", "icon_star_outline", "icon_crown", "icon_heart",
        "icon_heart_outline", "icon_diamond", "icon_coin", "icon_note", "icon_notes", "icon_play", "icon_pause",
        "icon_close", "icon_back", "icon_check", "icon_lock", "icon_plus", "icon_gear", "icon_search", "icon_user",
        "icon_gift", "icon_trophy", "icon_video", "icon_home", "icon_list", "icon_share", "icon_chat"};
    return names;
}

// Registered sprites are kept apart from the built-ins, so one registered under a built-in name
// hides it and Unregister brings the built-in back.
struct Library {
    std::map<std::string, SpritePtr> registered;
    std::map<std::string, SpritePtr> builtins;
    std::set<std::string> warned;
};
// Made on first use, so it is ready even for code that registers sprites during static
// initialisation.
Library& Lib() {
    static Library l;
    return l;
}
}  // namespace

SpritePtr SpriteLibrary::Get(const std::string& name) {
    Library& L = Lib();
    if (auto it = L.registered.find(name); it != L.registered.end()) return it->second;
    if (auto it = L.builtins.find(name); it != L.builtins.end()) return it->second;
    if (std::find(Builtins().begin(), Builtins().end(), name) != Builtins().end()) {
        // The prefix alone decides which painter is asked; the sprite is then kept, so each
        // built-in is painted once.
        SpritePtr s = name.rfind("icon_", 0) == 0 ? MakeIcon(name) : MakeShape(name);
        if (s) {
            s->name = name;
            L.builtins[name] = s;
            return s;
        }
    }
    // insert reports true only for a new name, so a sprite missing on every frame is logged once.
    if (L.warned.insert(name).second) Log::Warning("[SpriteLibrary] no sprite named " + name);
    return nullptr;
}

// Answers from the names alone and paints nothing.
bool SpriteLibrary::Has(const std::string& name) {
    return Lib().registered.count(name) ||
           std::find(Builtins().begin(), Builtins().end(), name) != Builtins().end();
}

void SpriteLibrary::Register(const std::string& name, SpritePtr sprite) {
    // A sprite registered under several names keeps the first as its own. Registering a name again
    // replaces its entry.
    if (sprite && sprite->name.empty()) sprite->name = name;
    Lib().registered[name] = std::move(sprite);
}

void SpriteLibrary::Unregister(const std::string& name) { Lib().registered.erase(name); }
std::vector<std::string> SpriteLibrary::BuiltinNames() { return Builtins(); }
// Built-ins already painted stay, and so does the list of names warned about.
void SpriteLibrary::ClearRegistered() { Lib().registered.clear(); }

}  // namespace eng
