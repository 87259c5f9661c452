/*
 * Paints small portraits pixel by pixel and keeps the finished sprites in the sprite library. A
 * request goes through Get, which limits the index, looks the name up and draws only when the
 * library has no such entry. The picture depends on nothing but the index, so an index stands for
 * the same face on any device.
 */
#include "online/GuestAvatars.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace Velmoor::Tambrel::GuestAvatars {

namespace {

constexpr int kSize = 128;

// Expects h from 0 up to but not including 360, with s and v from 0 to 1. For index 1 the ground
// is h 47, s 0.45, v 0.85: c is 0.3825, x about 0.30 and m 0.4675, giving roughly (0.85, 0.77,
// 0.47).
eng::Color Hsv(float h, float s, float v) {
    float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    return {r + m, g + m, b + m, 1};
}

// Coverage of a disc at a pixel, smoothed over one pixel at the edge.
float Disc(float x, float y, float cx, float cy, float r) {
    float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    // With r = 10, a pixel at distance 9.5 gets 1, at 10 gets 0.5 and at 10.5 gets 0.
    return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

std::shared_ptr<eng::Sprite> Draw(int index) {
    auto tex = eng::Texture::Create(kSize, kSize);
    // 47 and 360 share no factor, so the 24 indexes get different hues; index 8 gives 376, which
    // wraps to 16.
    const float hue = std::fmod(index * 47.0f, 360.0f);
    const eng::Color ground = Hsv(hue, 0.45f, 0.85f);
    const eng::Color skinTones[] = {{0.98f, 0.84f, 0.72f, 1}, {0.87f, 0.67f, 0.5f, 1}, {0.62f, 0.43f, 0.3f, 1},
                                    {0.42f, 0.29f, 0.2f, 1}};
    const eng::Color skin = skinTones[index % 4];
    // The wrap matters because Hsv treats anything from 300 up as its last sector: index 23 sums
    // to 480 and must become 120. Brightness cycles through 0.25, 0.35 and 0.45.
    const eng::Color hair = Hsv(std::fmod(hue + 180.0f + index * 13.0f, 360.0f), 0.5f, 0.25f + 0.1f * (index % 3));
    const eng::Color shirt = Hsv(std::fmod(hue + 120.0f, 360.0f), 0.6f, 0.6f);
    const bool longHair = index % 2 == 1;
    const float c = kSize / 2.0f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            // Coverage of the round frame. The later layers are capped by it, so no shoulder or
            // hair spills outside the circle.
            float inside = Disc(fx, fy, c, c, c - 1);
            if (inside <= 0) continue;
            tex->BlendPixel(x, y, ground, inside);
            // Shoulders: a wide disc low in the frame; hair behind the head; the head.
            float body = std::min(Disc(fx, fy, c, kSize * 1.05f, kSize * 0.42f), inside);
            if (body > 0) tex->BlendPixel(x, y, shirt, body);
            // Layer order counts: this hair goes over the shirt, the head then covers its middle,
            // and the cap comes last, cut off at y 48 to leave the face free.
            if (longHair) {
                float back = std::min(Disc(fx, fy, c, c - 2, kSize * 0.27f), inside) * (fy < c + 22 ? 1.0f : 0.0f);
                if (back > 0) tex->BlendPixel(x, y, hair, back);
            }
            float head = Disc(fx, fy, c, c - 10, kSize * 0.2f);
            if (head > 0) tex->BlendPixel(x, y, skin, std::min(head, inside));
            float cap = Disc(fx, fy, c, c - 18, kSize * 0.2f) * (fy < c - 16 ? 1.0f : 0.0f);
            if (cap > 0) tex->BlendPixel(x, y, hair, std::min(cap, inside));
        }
    tex->MarkChanged();
    auto sprite = eng::Sprite::Create(tex);
    sprite->name = "guest_avatar_" + std::to_string(index);
    return sprite;
}

}  // namespace

std::shared_ptr<eng::Sprite> Get(int index) {
    // Out-of-range indexes land on the nearest portrait: -3 gives 0 and 40 gives 23.
    index = std::clamp(index, 0, kCount - 1);
    std::string name = "guest_avatar_" + std::to_string(index);
    if (eng::SpriteLibrary::Has(name)) return eng::SpriteLibrary::Get(name);
    auto sprite = Draw(index);
    eng::SpriteLibrary::Register(name, sprite);
    return sprite;
}

std::vector<std::shared_ptr<eng::Sprite>> All() {
    std::vector<std::shared_ptr<eng::Sprite>> out;
    for (int i = 0; i < kCount; ++i) out.push_back(Get(i));
    return out;
}

}  // namespace Velmoor::Tambrel::GuestAvatars
