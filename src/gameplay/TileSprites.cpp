/*
 * Draws the default tile pictures into small textures and stores them in the sprite library under
 * fixed names. Register chooses the colours and passes them to the shape helpers, which each
 * return a sprite with a texture of its own.
 */
#include "gameplay/TileSprites.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Sprite.h"

namespace Velmoor::Tambrel {
namespace {
using eng::Color;

// A rounded rectangle with a pivot at its bottom centre, stretched by nine-slicing.
eng::SpritePtr Panel(Color fill, Color edge, float edgeWidth = 0) {
    // The corners end 4 + 22 = 26 pixels in from each side, inside the 32-pixel borders, so
    // stretching the middle leaves them round.
    auto t = eng::Texture::Create(128, 128);
    eng::SpriteArt::FillRoundedRect(*t, {4, 4, 120, 120}, 22, fill);
    if (edgeWidth > 0) eng::SpriteArt::StrokeRoundedRect(*t, {4, 4, 120, 120}, 22, edgeWidth, edge);
    return eng::Sprite::Create(t, {}, {0.5f, 0.0f}, 100, {32, 32, 32, 32});
}


eng::SpritePtr Disc(Color fill, Color ring, float ringWidth) {
    const int n = 96;
    auto t = eng::Texture::Create(n, n);
    eng::SpriteArt::FillCircle(*t, {n / 2.0f, n / 2.0f}, n / 2.0f - 2, fill);
    // The ring's radius lies half its width inside the disc's: a ring of 8 gets 48 - 2 - 4 = 42
    // against the disc's 46.
    if (ringWidth > 0) eng::SpriteArt::StrokeCircle(*t, {n / 2.0f, n / 2.0f}, n / 2.0f - 2 - ringWidth / 2, ringWidth, ring);
    return eng::Sprite::Create(t, {}, {0.5f, 0.5f}, 100);
}

eng::SpritePtr Pill(Color fill) {
    auto t = eng::Texture::Create(64, 128);
    // A radius of 22 is half the width of 44, so both ends are half circles; with the margin of 2
    // they fit in the 30-pixel borders.
    eng::SpriteArt::FillRoundedRect(*t, {10, 2, 44, 124}, 22, fill);
    return eng::Sprite::Create(t, {}, {0.5f, 0.0f}, 100, {0, 30, 0, 30});
}

eng::SpritePtr Plain(Color c) {
    auto t = eng::Texture::Create(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) t->SetPixel(x, y, c);
    return eng::Sprite::Create(t, {}, {0.5f, 0.0f}, 4);
}
}  // namespace

void TileSprites::Register() {
    // The first name registered below stands for the whole set, so it has to stay in the list.
    if (eng::SpriteLibrary::Has("tile_normal") && eng::SpriteLibrary::Get("tile_normal")) return;
    const Color tile = Color::Rgba8(16, 16, 26), edge = Color::Rgba8(70, 70, 96);
    const Color hold = Color::Rgba8(110, 214, 255), accent = Color::Rgba8(255, 198, 92);
    auto reg = [](const char* name, eng::SpritePtr s) {
        s->name = name;
        eng::SpriteLibrary::Register(name, std::move(s));
    };
    reg("tile_normal", Panel(tile, edge, 2));
    reg("tile_tapped", Panel(Color(0.62f, 0.63f, 0.70f, 0.36f), Color(1, 1, 1, 0.25f), 2));
    reg("tile_long", Panel(tile, edge, 2));
    reg("tile_long_hold", Panel(hold.WithAlpha(0.42f), hold, 4));
    reg("tile_long_tapped", Panel(Color(0.62f, 0.63f, 0.70f, 0.36f), Color(1, 1, 1, 0.25f), 2));
    reg("tile_big", Panel(tile, accent, 4));
    reg("tile_start", Panel(Color::Rgba8(58, 44, 150), accent, 4));
    reg("tile_endless", Panel(Color::Rgba8(150, 60, 120), accent, 4));
    reg("tile_wrong", Panel(Color::Rgba8(226, 64, 82), Color::Rgba8(255, 150, 160), 3));
    reg("tile_circle", Disc(Color(1, 1, 1, 0.12f), hold, 8));
    reg("tile_head", Disc(Color(1, 1, 1, 1), hold, 10));
    reg("tile_dot", Disc(hold, hold, 0));
    reg("tile_tail", Pill(hold.WithAlpha(0.85f)));
    reg("tile_line", Plain(Color(1, 1, 1, 1)));
    reg("tile_hold_glow", TileSprites::Glow(hold));
}

eng::SpritePtr TileSprites::Glow(eng::Color c) {
    const int n = 128;
    auto t = eng::Texture::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // The fade is squared: halfway out the alpha is 0.25 of the colour's. The test for d
            // >= 1 keeps the corners empty, where d reaches about 1.4 and the square would grow
            // again.
            float a = d >= 1 ? 0 : (1 - d) * (1 - d);
            t->SetPixel(x, y, c.WithAlpha(c.a * a));
        }
    return eng::Sprite::Create(t, {}, {0.5f, 0.5f}, 100);
}

}  // namespace Velmoor::Tambrel
