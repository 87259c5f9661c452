/*
 * Keeps the looks of the tile skins in one table and draws their pictures in code. Make turns a
 * row of kLooks into the data model, which holds only names; All builds the list once and Get
 * reads from it. EnsureArt then draws one skin's sprites and registers them and its effects under
 * those same names, so the names from Make and the registrations must agree. EnsurePreviews draws
 * just the small button pictures, for all skins, which spares the full art of skins nobody picks.
 * Both check the library first and can be called again.
 */
#include "gameplay/TileSkinCatalog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "gameplay/GameEffects.h"
#include "gameplay/TileSprites.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

namespace Velmoor::Tambrel {
namespace {
using eng::Color;

// The extra touch on a tile's face. Gradient is the one style for which TileSprite uses the bottom
// colour; Capsule replaces the row's radius; InnerLine and DoubleEdge add a second line inside the
// edge.
enum class TileStyle { Plain, Gloss, InnerLine, Gradient, Capsule, DoubleEdge };
// Stripes, Waves and Grid are worked out pixel by pixel along with the gradient; Stars, Bokeh and
// Snow are dots laid over the finished picture.
enum class BgPattern { None, Stars, Bokeh, Stripes, Waves, Grid, Snow };

// How one skin looks: its board, its tiles and its effects.
struct SkinLook {
    const char* title;
    int price;  // coins; 0 with `free`
    bool free;
    Color bgTop, bgBottom;
    BgPattern pattern;
    Color patternColor;
    Color tileTop, tileBottom, edge;
    // Both in pixels of the 128-pixel tile picture. A radius above half the box is cut down by
    // BoxDistance.
    float edgeWidth, radius;
    TileStyle style;
    // The colours of a tapped tile, of a held one and of highlights. The accent also tints the
    // second and third backgrounds.
    Color tapped, hold, accent;
    float tail;
    // CircleHit also gives the skin its own touch, hold and finish effects; see Make.
    EffectHit hit;
    BoardBurst::Kind burst;
    Color burstColor;
};

// Channels run from 0 to 255, and a colour without a fourth number is opaque.
constexpr Color C(int r, int g, int b, int a = 255) { return Color::Rgba8(r, g, b, a); }

// Skin 0 is the board's own look (TileSprites); its row here gives its background and effects.
const SkinLook kLooks[TileSkinCatalog::COUNT] = {
    {"Midnight", 0, true, C(44, 34, 104), C(150, 106, 190), BgPattern::None, C(255, 255, 255, 0), C(16, 16, 26), C(16, 16, 26),
     C(70, 70, 96), 2, 22, TileStyle::Plain, C(158, 161, 178, 92), C(110, 214, 255), C(255, 198, 92), 2.7f, EffectHit::None,
     BoardBurst::Kind::Ring, C(255, 255, 255, 190)},
    {"Ocean", 300, false, C(8, 46, 92), C(24, 150, 178), BgPattern::Waves, C(150, 235, 255, 40), C(10, 42, 74), C(6, 24, 48),
     C(84, 200, 230), 3, 26, TileStyle::Gradient, C(120, 220, 240, 90), C(96, 236, 255), C(255, 236, 150), 2.2f, EffectHit::None,
     BoardBurst::Kind::Ring, C(140, 240, 255, 220)},
    {"Aurora", 0, true, C(18, 24, 70), C(40, 150, 140), BgPattern::Stars, C(220, 255, 240, 150), C(24, 20, 56), C(12, 14, 36),
     C(120, 240, 200), 3, 22, TileStyle::InnerLine, C(140, 255, 210, 90), C(130, 255, 200), C(200, 150, 255), 2.5f,
     EffectHit::None, BoardBurst::Kind::Ring, C(150, 255, 210, 220)},
    {"Ember", 400, false, C(60, 14, 20), C(220, 96, 40), BgPattern::Bokeh, C(255, 180, 90, 46), C(40, 12, 10), C(22, 6, 6),
     C(255, 120, 60), 3, 18, TileStyle::Gloss, C(255, 160, 90, 100), C(255, 170, 70), C(255, 226, 120), 2.4f, EffectHit::None,
     BoardBurst::Kind::Sparks, C(255, 190, 90)},
    {"Forest", 400, false, C(10, 40, 28), C(90, 150, 70), BgPattern::Bokeh, C(220, 255, 160, 36), C(16, 40, 24), C(8, 24, 14),
     C(140, 210, 110), 3, 30, TileStyle::Gradient, C(170, 230, 140, 90), C(180, 240, 120), C(255, 230, 120), 2.3f,
     EffectHit::None, BoardBurst::Kind::Glow, C(200, 255, 150, 220)},
    {"Candy", 500, false, C(255, 170, 200), C(170, 220, 255), BgPattern::Stripes, C(255, 255, 255, 46), C(120, 60, 150),
     C(90, 40, 120), C(255, 255, 255), 5, 34, TileStyle::Gloss, C(255, 230, 245, 130), C(255, 140, 200), C(255, 255, 255),
     2.6f, EffectHit::MusicNote, BoardBurst::Kind::Ring, C(255, 255, 255, 230)},
    {"Neon", 600, false, C(6, 4, 20), C(30, 8, 50), BgPattern::Grid, C(255, 60, 220, 46), C(8, 6, 22), C(8, 6, 22),
     C(60, 255, 240), 5, 14, TileStyle::DoubleEdge, C(255, 60, 220, 80), C(255, 70, 230), C(60, 255, 240), 2.0f, EffectHit::None,
     BoardBurst::Kind::Ring, C(60, 255, 240, 230)},
    {"Gold", 800, false, C(24, 20, 16), C(80, 64, 40), BgPattern::Stripes, C(255, 215, 120, 22), C(20, 18, 16), C(10, 9, 8),
     C(232, 190, 100), 4, 10, TileStyle::DoubleEdge, C(232, 200, 130, 90), C(255, 214, 120), C(255, 236, 170), 2.2f,
     EffectHit::None, BoardBurst::Kind::Sparks, C(255, 220, 130)},
    {"Glacier", 500, false, C(150, 200, 240), C(235, 245, 255), BgPattern::Snow, C(255, 255, 255, 170), C(40, 80, 130),
     C(22, 50, 94), C(200, 236, 255), 3, 24, TileStyle::Gloss, C(210, 240, 255, 120), C(160, 220, 255), C(255, 255, 255),
     2.5f, EffectHit::None, BoardBurst::Kind::Ring, C(230, 248, 255, 240)},
    {"Sunset", 600, false, C(70, 30, 110), C(255, 140, 90), BgPattern::Waves, C(255, 220, 160, 36), C(50, 20, 60), C(30, 10, 36),
     C(255, 150, 110), 3, 22, TileStyle::Gradient, C(255, 180, 150, 100), C(255, 170, 120), C(255, 220, 130), 2.4f,
     EffectHit::None, BoardBurst::Kind::Glow, C(255, 190, 130, 230)},
    {"Lavender", 500, false, C(90, 70, 160), C(210, 180, 240), BgPattern::Bokeh, C(255, 240, 255, 40), C(60, 44, 110),
     C(40, 28, 80), C(230, 210, 255), 3, 30, TileStyle::InnerLine, C(230, 210, 255, 100), C(220, 190, 255), C(255, 240, 200),
     2.5f, EffectHit::None, BoardBurst::Kind::Ring, C(240, 225, 255, 230)},
    {"Mint", 500, false, C(20, 90, 90), C(150, 235, 200), BgPattern::Grid, C(255, 255, 255, 26), C(16, 64, 64), C(8, 40, 42),
     C(170, 255, 220), 3, 20, TileStyle::Gloss, C(170, 255, 220, 100), C(160, 255, 210), C(255, 250, 200), 2.4f, EffectHit::None,
     BoardBurst::Kind::Sparks, C(190, 255, 225)},
    {"Ruby", 700, false, C(60, 6, 24), C(170, 30, 70), BgPattern::Stars, C(255, 200, 220, 120), C(46, 6, 20), C(24, 2, 10),
     C(255, 90, 130), 4, 16, TileStyle::DoubleEdge, C(255, 120, 150, 100), C(255, 110, 150), C(255, 210, 160), 2.2f,
     EffectHit::None, BoardBurst::Kind::Ring, C(255, 140, 170, 230)},
    {"Galaxy", 900, false, C(8, 6, 30), C(70, 30, 120), BgPattern::Stars, C(255, 255, 255, 200), C(20, 14, 50), C(10, 6, 26),
     C(160, 130, 255), 3, 22, TileStyle::Gradient, C(170, 150, 255, 100), C(190, 160, 255), C(120, 230, 255), 2.5f,
     EffectHit::None, BoardBurst::Kind::Sparks, C(200, 180, 255)},
    {"Bubbles", 700, false, C(20, 60, 120), C(90, 200, 230), BgPattern::Bokeh, C(230, 250, 255, 50), C(20, 60, 110),
     C(10, 34, 70), C(180, 240, 255), 4, 999, TileStyle::Capsule, C(180, 240, 255, 110), C(150, 235, 255), C(255, 255, 255),
     2.7f, EffectHit::CircleHit, BoardBurst::Kind::Ring, C(200, 245, 255, 240)},
    {"Pumpkin", 1500, false, C(30, 10, 40), C(230, 110, 30), BgPattern::Stars, C(255, 220, 150, 140), C(28, 16, 20), C(12, 6, 10),
     C(255, 140, 40), 4, 26, TileStyle::Gloss, C(255, 170, 80, 100), C(255, 150, 40), C(170, 255, 90), 2.4f, EffectHit::None,
     BoardBurst::Kind::Sparks, C(255, 170, 60)},
};

// Name("long", 3) gives "skin3_long". The id keeps the sprites of different skins apart in the
// shared library.
std::string Name(const char* part, int id) { return "skin" + std::to_string(id) + "_" + part; }

// Coverage of a rounded box (centre c, half size h, radius r) at p, anti-aliased over one pixel.
float BoxDistance(float px, float py, float cx, float cy, float hx, float hy, float r) {
    // No corner can be rounder than the box allows: the 999 of a table row comes down to the
    // smaller half size.
    r = std::min({r, hx, hy});
    float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    // The result is a signed distance in pixels: negative inside, 0 on the outline, positive
    // outside. For a half size of 60 and a radius of 26 the centre gives -34 - 26 = -60, and the
    // middle of a side gives 26 - 26 = 0. Callers turn it into coverage themselves.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

using eng::SpriteArt::Over;

// A tile: a rounded box with a vertical fill, an edge and the style's extra, nine-sliced with a
// pivot at its bottom centre so it stretches to any tile height.
eng::SpritePtr TileSprite(const SkinLook& k, Color top, Color bottom, Color edge, float edgeWidth) {
    const int n = 128;
    auto t = eng::Texture::Create(n, n);
    // The box is 120 wide and leaves 4 clear pixels on each side for the soft outline.
    const float half = (n - 8) / 2.0f, c = n / 2.0f;
    const float radius = k.style == TileStyle::Capsule ? half : k.radius;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float d = BoxDistance(px, py, c, c, half, half, radius);
            Color out{0, 0, 0, 0};
            // Coverage falls from 1 to 0 between half a pixel inside and half a pixel outside; on
            // the outline itself it is 0.5.
            const float inside = std::clamp(0.5f - d, 0.f, 1.f);
            if (inside <= 0) {
                t->SetPixel(x, y, out);
                continue;
            }
            // Row 0 counts as the top of the tile, so v grows towards the bottom colour.
            const float v = py / n;
            Color fill = k.style == TileStyle::Gradient ? eng::Mathf::Lerp(top, bottom, v) : top;
            // The shine is strongest at the top, 10 percent white, and is gone at 0.45 of the
            // height; halfway there it is 5 percent. The fill's alpha is kept, so see-through
            // tiles stay so.
            if (k.style == TileStyle::Gloss && v < 0.45f) fill = eng::Mathf::Lerp(fill, Color(1, 1, 1, fill.a), 0.10f * (1 - v / 0.45f));
            out = Over(out, fill, inside);
            // The edge lies wholly inside the outline. A width of 3 is full from 0.5 to 2.5 pixels
            // inside and fades to nothing half a pixel outside and 3.5 pixels inside.
            if (edgeWidth > 0) out = Over(out, edge, std::clamp(0.5f - std::fabs(d + edgeWidth / 2) + edgeWidth / 2, 0.f, 1.f));
            if (k.style == TileStyle::InnerLine || k.style == TileStyle::DoubleEdge) {
                // The distance of the second line from the outline. With DoubleEdge it follows the
                // edge, so a width of 5 puts it at 10 and it stays clear of the edge.
                const float inset = k.style == TileStyle::DoubleEdge ? edgeWidth + 5 : 12;
                const float w = k.style == TileStyle::DoubleEdge ? 1.5f : 2.0f;
                const float line = std::clamp(0.5f - std::fabs(d + inset) + w / 2, 0.f, 1.f);
                out = Over(out, edge.WithAlpha(edge.a * 0.55f), line);
            }
            t->SetPixel(x, y, out);
        }
    // The slices must hold the whole rounded corner, or stretching would bend it: a radius of 26
    // gives 36, while the corner ends 30 pixels in. Small radii get at least 24. For a capsule 62
    // on both sides leaves 4 of the 128 pixels to stretch.
    const float border = k.style == TileStyle::Capsule ? 62 : std::max(24.f, std::min(radius, 40.f) + 10);
    return eng::Sprite::Create(t, {}, {0.5f, 0.0f}, 100, {border, border, border, border});
}

eng::SpritePtr DiscSprite(Color fill, Color ring, float ringWidth) {
    const int n = 96;
    auto t = eng::Texture::Create(n, n);
    eng::SpriteArt::FillCircle(*t, {n / 2.0f, n / 2.0f}, n / 2.0f - 2, fill);
    // The ring is drawn half its width further in, so its outer side meets the disc's rim: with a
    // width of 8 it covers radii 38 to 46. A width of 0 gives a plain disc.
    if (ringWidth > 0) eng::SpriteArt::StrokeCircle(*t, {n / 2.0f, n / 2.0f}, n / 2.0f - 2 - ringWidth / 2, ringWidth, ring);
    return eng::Sprite::Create(t, {}, {0.5f, 0.5f}, 100);
}

eng::SpritePtr PillSprite(Color fill) {
    auto t = eng::Texture::Create(64, 128);
    // The radius is half the width of 44, so both ends are full half circles.
    eng::SpriteArt::FillRoundedRect(*t, {10, 2, 44, 124}, 22, fill);
    // Only the two ends are kept from stretching. Each curve stops 24 pixels in, within the 30 of
    // the border, so a long tail keeps its round ends.
    return eng::Sprite::Create(t, {}, {0.5f, 0.0f}, 100, {0, 30, 0, 30});
}

// A small fixed generator, so that every run draws the same board.
struct Dice {
    uint32_t s;
    float Next() {
        // The product may overflow: unsigned arithmetic wraps round, and the generator relies on
        // it.
        s = s * 1664525u + 1013904223u;
        // Uses the upper 24 bits, which a float holds exactly, so the result is at least 0 and
        // stays below 1.
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

void SoftDot(eng::Texture& t, float cx, float cy, float r, Color c, bool soft) {
    // Only the square round the dot is visited, cut to the picture, so a dot may hang over the
    // border.
    const int x0 = std::max(0, static_cast<int>(cx - r - 1)), x1 = std::min(t.width() - 1, static_cast<int>(cx + r + 1));
    const int y0 = std::max(0, static_cast<int>(cy - r - 1)), y1 = std::min(t.height() - 1, static_cast<int>(cy + r + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy);
            // A soft dot fades from its centre to its radius, and the square below steepens that:
            // halfway out it has 0.25 of its strength. A hard dot is full up to a thin rim. A soft
            // dot needs a radius above 0, as it divides by it.
            float cov = soft ? std::clamp(1 - d / r, 0.f, 1.f) : std::clamp(r - d + 0.5f, 0.f, 1.f);
            if (soft) cov *= cov;
            if (cov > 0) t.SetPixel(x, y, Over(t.GetPixel(x, y), c, cov));
        }
}

// The board's picture: the skin's gradient, tinted towards its accent for the later variants,
// with the skin's pattern over it.
eng::SpritePtr BackgroundSprite(const SkinLook& k, int variant) {
    const int w = 180, h = 320;
    auto t = eng::Texture::Create(w, h);
    // Variants 0, 1 and 2 give 0, 0.18 and 0.36. The top takes half of that, so the third picture
    // is 18 percent accent at the top and 36 at the bottom.
    const float tint = 0.18f * static_cast<float>(variant);
    const Color top = eng::Mathf::Lerp(k.bgTop, k.accent, tint * 0.5f), bottom = eng::Mathf::Lerp(k.bgBottom, k.accent, tint);
    for (int y = 0; y < h; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / h;
        // The curve is flat at both ends, which hides the start and end of the gradient: at a
        // quarter of the height the mix is about 0.16, not 0.25.
        const Color row = eng::Mathf::Lerp(top, bottom, v * v * (3 - 2 * v));
        for (int x = 0; x < w; ++x) {
            Color c = row;
            const float u = (static_cast<float>(x) + 0.5f) / w;
            const Color p = k.patternColor;
            switch (k.pattern) {
                case BgPattern::Stripes: {
                    // Diagonal stripes that repeat every 23 pixels of x + y; remainders 0 to 8 are
                    // painted, so a stripe is 9 pixels wide and its gap 14.
                    float s = std::fmod(static_cast<float>(x + y) / 23.0f, 1.0f);
                    if (s < 0.35f) c = Over(c, p, 1);
                    break;
                }
                case BgPattern::Waves: {
                    // The outer sine makes bands down the picture, and the inner one bends them
                    // once across its width. Only the crest above 0.75 is painted, growing from 0
                    // to full strength at 1, so the bands have soft sides.
                    float s = std::sin(v * 40 + std::sin(u * 6.28f) * 1.6f);
                    if (s > 0.75f) c = Over(c, p, (s - 0.75f) * 4);
                    break;
                }
                case BgPattern::Grid: {
                    // Lines stand on each 30th pixel starting with 0, which gives six upright
                    // lines on a width of 180.
                    const bool line = x % 30 == 0 || y % 30 == 0;
                    if (line) c = Over(c, p, 1);
                    break;
                }
                default: break;
            }
            // A soft darkening towards the sides keeps the tiles in front.
            const float edge = std::fabs(u - 0.5f) * 2;
            // The square keeps the middle clear: halfway to a side the shade is 0.04, and right at
            // the side about 0.16.
            c = Over(c, Color(0, 0, 0, 1), 0.16f * edge * edge);
            t->SetPixel(x, y, c);
        }
    }
    // The seed depends on the row's place in kLooks, so k must be an element of that table and not
    // a copy. Skin 2 with variant 1 starts at 7919 * 2 + 31 + 1 = 15870. Moving a row changes its
    // dots.
    Dice dice{static_cast<uint32_t>(7919 * (&k - kLooks) + 31 * variant + 1)};
    switch (k.pattern) {
        case BgPattern::Stars:
            // Hard points of radius 0.5 to 1.5, each at 40 to 100 percent of the pattern's alpha,
            // so that some look further away.
            for (int i = 0; i < 70; ++i) {
                const float r = 0.5f + dice.Next() * 1.0f;
                SoftDot(*t, dice.Next() * w, dice.Next() * h, r, k.patternColor.WithAlpha(k.patternColor.a * (0.4f + dice.Next() * 0.6f)),
                        false);
            }
            // A few larger glows. Their alpha is fixed at 0.35, whatever the pattern's own alpha
            // is.
            for (int i = 0; i < 6; ++i) SoftDot(*t, dice.Next() * w, dice.Next() * h, 5, k.patternColor.WithAlpha(0.35f), true);
            break;
        case BgPattern::Bokeh:
            // Radii run from 10 to 30, and where blobs overlap their colour adds up.
            for (int i = 0; i < 14; ++i) SoftDot(*t, dice.Next() * w, dice.Next() * h, 10 + dice.Next() * 20, k.patternColor, true);
            break;
        case BgPattern::Snow:
            for (int i = 0; i < 60; ++i) {
                const float r = 0.6f + dice.Next() * 1.5f;
                SoftDot(*t, dice.Next() * w, dice.Next() * h, r, k.patternColor.WithAlpha(k.patternColor.a * (0.5f + dice.Next() * 0.5f)),
                        false);
            }
            break;
        // The patterns made pixel by pixel are already in the picture, and None has nothing to
        // add.
        default: break;
    }
    return eng::Sprite::Create(t, {}, {0.5f, 0.5f}, 100);
}

// The skin's button: a small board with its background and three tiles, one of them tapped.
eng::SpritePtr PreviewSprite(const SkinLook& k) {
    const int w = 120, h = 168;
    auto t = eng::Texture::Create(w, h);
    for (int y = 0; y < h; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / h;
        const Color row = eng::Mathf::Lerp(k.bgTop, k.bgBottom, v);
        for (int x = 0; x < w; ++x) {
            // The card's corners are cut through its alpha, so the button behind needs no mask of
            // its own.
            const float d = BoxDistance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, w / 2.0f, h / 2.0f, w / 2.0f - 1,
                                        h / 2.0f - 1, 18);
            t->SetPixel(x, y, row.WithAlpha(std::clamp(0.5f - d, 0.f, 1.f)));
        }
    }
    const bool capsule = k.style == TileStyle::Capsule;
    // Tiles are blended onto what is already drawn. The loops do not cut to the picture, so a tile
    // must lie inside its 120 by 168 pixels.
    auto tile = [&](float x, float y, float tw, float th, Color top, Color bottom, Color edge) {
        // The tile's radius is scaled down to a quarter for the small size and held to 8: 22 gives
        // 5.5 and 34 gives 8. A capsule gets half the width, here 15.
        const float r = capsule ? tw / 2 : std::min(k.radius * 0.25f, 8.f);
        for (int py = static_cast<int>(y); py < static_cast<int>(y + th); ++py)
            for (int px = static_cast<int>(x); px < static_cast<int>(x + tw); ++px) {
                const float fx = static_cast<float>(px) + 0.5f, fy = static_cast<float>(py) + 0.5f;
                const float d = BoxDistance(fx, fy, x + tw / 2, y + th / 2, tw / 2, th / 2, r);
                const float in = std::clamp(0.5f - d, 0.f, 1.f);
                if (in <= 0) continue;
                Color c = Over(t->GetPixel(px, py), eng::Mathf::Lerp(top, bottom, (fy - y) / th), in);
                // The edge is about two pixels wide for all skins here; the row's edgeWidth would
                // be too coarse at this size.
                c = Over(c, edge, std::clamp(1.5f - std::fabs(d + 1), 0.f, 1.f));
                t->SetPixel(px, py, c);
            }
    };
    tile(10, 18, 30, 58, k.tileTop, k.tileBottom, k.edge);
    tile(46, 70, 30, 58, k.tapped, k.tapped, k.edge.WithAlpha(0.4f));
    tile(82, 44, 30, 58, k.tileTop, k.tileBottom, k.edge);
    // The glow sits on the middle of the tapped tile: 46 + 15 = 61 and 70 + 29 = 99.
    SoftDot(*t, 61, 99, 7, k.hold, true);
    return eng::Sprite::Create(t, {}, {0.5f, 0.5f}, 100);
}

void Reg(const std::string& name, eng::SpritePtr s) {
    // The name is set before the pointer is moved into the library; afterwards s no longer holds
    // the sprite.
    s->name = name;
    eng::SpriteLibrary::Register(name, std::move(s));
}

// A burst effect: from the pool, back to it soon after it fades; a held glow loops.
void RegisterBurst(const std::string& name, BoardBurst::Kind kind, Color color, float size, float lifetime, bool loop = false) {
    // A template that is already there is kept, so later calls with other colours or sizes under
    // the same name change nothing.
    if (eng::Templates::Has(name)) return;
    // Everything is captured by value, because the template is used long after this call and its
    // arguments are gone.
    eng::Templates::Register(name, [=](eng::GameObject* parent) {
        eng::GameObject* go = eng::GameObject::Create(name, parent);
        auto* burst = go->AddComponent<BoardBurst>(kind, color, size, lifetime);
        burst->loop = loop;
        // The extra 0.25 lets the burst fade fully: one of 0.35 is removed after 0.6. A looping
        // glow gets no such timer, so whoever starts it must also end it.
        if (!loop) go->AddComponent<AutoDestructorParticles>(lifetime + 0.25f);
        return go;
    });
}

// The id is used as an index without a check, so it must lie within the table; All passes only
// such ids.
ThemesInGameDataModel Make(int id) {
    const SkinLook& k = kLooks[id];
    ThemesInGameDataModel s;
    s.ID = id;
    s.Title = k.title;
    s.IsFree = k.free;
    // A free skin has price 0 whatever its row says, and its price type tells the same story as
    // IsFree.
    s.Prices = {k.free ? 0 : k.price, k.free ? PriceThemesType::Free : PriceThemesType::Coin};
    s.SizeTailX = k.tail;
    s.EffectNoteNormal = k.hit;
    s.Preview = "skin_preview_" + std::to_string(id);
    // These names must match the ones EnsureArt registers; skin 4 gets "bg_game_4_0" to
    // "bg_game_4_2".
    for (int i = 0; i < 3; ++i) s.BGInGame[static_cast<size_t>(i)] = "bg_game_" + std::to_string(id) + "_" + std::to_string(i);
    if (id == 0) return s;  // the board's own sprites and effects
    s.NoteStart = Name("start", id);
    s.NoteEndless = Name("endless", id);
    s.NoteNormal = Name("normal", id);
    s.NoteNormalTapped = Name("tapped", id);
    s.NoteLong = Name("long", id);
    s.NoteLongHold = Name("long_hold", id);
    s.NoteLongTapped = Name("long_tapped", id);
    s.Circle = Name("circle", id);
    s.HeadLong = Name("head", id);
    s.TailLong = Name("tail", id);
    // All skins share this one line sprite, which is not drawn per skin.
    s.Line = "tile_line";
    s.HoldAnimation = Name("hold_glow", id);
    s.Dot = Name("dot", id);
    s.NoteBig = Name("big", id);
    s.EffectCompletedTouch = "Effect_TileHit_" + std::to_string(id);
    // The four names are set together or not at all. EnsureArt looks at the first to decide about
    // all four, and the chooser leaves empty names out of its pool.
    if (k.hit == EffectHit::CircleHit) {
        s.EffectTouchNoteNormal = "Effect_CircleHit_" + std::to_string(id);
        s.EffectTouchNoteLong = "Effect_LongTouch_" + std::to_string(id);
        s.EffectKeepNoteLong = "Effect_LongKeep_" + std::to_string(id);
        s.EffectCompletedNoteLong = "Effect_LongDone_" + std::to_string(id);
    }
    s.EffectStartGame = "Effect_SkinStart_" + std::to_string(id);
    return s;
}

}  // namespace

const std::vector<ThemesInGameDataModel>& TileSkinCatalog::All() {
    // Built on the first call and constant from then on, so references handed out by Get stay
    // valid.
    static const std::vector<ThemesInGameDataModel> all = [] {
        std::vector<ThemesInGameDataModel> v;
        for (int i = 0; i < COUNT; ++i) v.push_back(Make(i));
        return v;
    }();
    return all;
}

// An id outside the table gives skin 0 instead of reading past the end of the list.
const ThemesInGameDataModel& TileSkinCatalog::Get(int id) { return All()[static_cast<size_t>(InRange(id) ? id : 0)]; }

// Draws a skin's full set at once, so the first call for a skin is the slow one; later calls end
// at the check below.
void TileSkinCatalog::EnsureArt(int id) {
    if (!InRange(id)) id = 0;
    const ThemesInGameDataModel& s = Get(id);
    // Sprites go with the library (tests clear it), so the check looks at the library itself.
    if (eng::SpriteLibrary::Has(s.BGInGame[0]) && eng::SpriteLibrary::Get(s.BGInGame[0]) && eng::Templates::Has(s.EffectStartGame)) return;
    const SkinLook& k = kLooks[id];
    for (int i = 0; i < 3; ++i) Reg(s.BGInGame[static_cast<size_t>(i)], BackgroundSprite(k, i));
    const std::string n = std::to_string(id);
    RegisterBurst(s.EffectStartGame, BoardBurst::Kind::Glow, k.accent.WithAlpha(0.55f), 6, 1.2f);
    // Skin 0 keeps the default sprite names of the data model, so its tiles come from TileSprites
    // and nothing below may run for it.
    if (id == 0) {
        TileSprites::Register();
        return;
    }
    const Color tappedEdge = Color(1, 1, 1, 0.25f);
    Reg(s.NoteNormal, TileSprite(k, k.tileTop, k.tileBottom, k.edge, k.edgeWidth));
    Reg(s.NoteLong, TileSprite(k, k.tileTop, k.tileBottom, k.edge, k.edgeWidth));
    // Both colours are the same, so a tapped tile is flat even in the Gradient style, and the thin
    // white edge replaces the skin's own.
    Reg(s.NoteNormalTapped, TileSprite(k, k.tapped, k.tapped, tappedEdge, 2));
    Reg(s.NoteLongTapped, TileSprite(k, k.tapped, k.tapped, tappedEdge, 2));
    // The fill is see-through and the edge is in the hold colour at full strength, so a held tile
    // stands out without covering what lies behind it.
    Reg(s.NoteLongHold, TileSprite(k, k.hold.WithAlpha(0.42f), k.hold.WithAlpha(0.30f), k.hold, 4));
    Reg(s.NoteBig, TileSprite(k, k.tileTop, k.tileBottom, k.accent, 5));
    // Start tiles take their colours from the board, mixed with the accent, which sets them apart
    // from the tiles to be played.
    Reg(s.NoteStart, TileSprite(k, eng::Mathf::Lerp(k.bgTop, k.accent, 0.35f), eng::Mathf::Lerp(k.bgBottom, k.accent, 0.2f), k.accent, 5));
    Reg(s.NoteEndless, TileSprite(k, eng::Mathf::Lerp(k.tileTop, k.hold, 0.45f), k.tileBottom, k.accent, 5));
    // The circle is almost clear inside and lives by its ring, while the head below it is solid
    // white with a slightly wider one.
    Reg(s.Circle, DiscSprite(Color(1, 1, 1, 0.12f), k.hold, 8));
    Reg(s.HeadLong, DiscSprite(Color(1, 1, 1, 1), k.hold, 10));
    Reg(s.Dot, DiscSprite(k.hold, k.hold, 0));
    Reg(s.TailLong, PillSprite(k.hold.WithAlpha(0.85f)));
    Reg(s.HoldAnimation, TileSprites::Glow(k.hold));
    RegisterBurst(s.EffectCompletedTouch, k.burst, k.burstColor, 3.2f, 0.35f);
    // Only skins with hit effects of their own come in here; the empty names of the others must
    // not be registered.
    if (!s.EffectTouchNoteNormal.empty()) {
        RegisterBurst(s.EffectTouchNoteNormal, BoardBurst::Kind::Ring, k.burstColor, 3.0f, 0.4f);
        RegisterBurst(s.EffectTouchNoteLong, BoardBurst::Kind::Glow, k.hold, 2.6f, 0.4f);
        // The one looping effect: it has to last as long as the finger holds the tile, which is
        // not known in advance.
        RegisterBurst(s.EffectKeepNoteLong, BoardBurst::Kind::Glow, k.hold.WithAlpha(0.7f), 2.2f, 0.6f, true);
        RegisterBurst(s.EffectCompletedNoteLong, BoardBurst::Kind::Sparks, k.accent, 3.0f, 0.45f);
    }
}

void TileSkinCatalog::EnsurePreviews() {
    for (int id = 0; id < COUNT; ++id) {
        const std::string& name = Get(id).Preview;
        // A preview that is still in the library is not drawn again, so opening the game scene a
        // second time costs little.
        if (eng::SpriteLibrary::Has(name) && eng::SpriteLibrary::Get(name)) continue;
        Reg(name, PreviewSprite(kLooks[id]));
    }
}

}  // namespace Velmoor::Tambrel
