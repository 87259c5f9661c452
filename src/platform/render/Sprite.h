#pragma once
// A sprite: a rectangle of a texture with a pivot, a pixels-per-unit ratio (world size of a sprite
// renderer) and optional nine-slice borders (the corners keep their size when it is stretched).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Geometry.h"
#include "platform/render/Texture.h"

namespace eng {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;  // pixels
    bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

class Sprite {
public:
    // `rect` is in texture pixels counted from the top-left corner; an empty rect takes the whole
    // texture. None without a texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {}, Vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100, SpriteBorder border = {});

    std::string name;
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return ppu_; }
    const SpriteBorder& border() const { return border_; }
    // Size in pixels (the native size of an image showing it).
    Vec2 size() const { return {rect_.width, rect_.height}; }
    // Texture coordinates of a point of the sprite given as fractions from its bottom-left corner.
    Vec2 Uv(float fx, float fy) const;

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_{0.5f, 0.5f};
    float ppu_ = 100;
    SpriteBorder border_;
};

using SpritePtr = std::shared_ptr<Sprite>;

// Sprites by name. The built-in shapes and icons are drawn by code the first time they are asked
// for; the game registers its own (downloaded pictures, skins) under other names.
//   shapes: "white", "rounded", "rounded_small", "rounded_large", "rounded_outline", "pill",
//           "circle", "ring", "glow", "soft_shadow", "gradient_v", "gradient_h"
//   icons:  "icon_star", "icon_crown", "icon_heart", "icon_diamond", "icon_coin", "icon_note",
//           "icon_notes", "icon_play", "icon_pause", "icon_close", "icon_back", "icon_check",
//           "icon_lock", "icon_plus", "icon_gear", "icon_search", "icon_user", "icon_gift",
//           "icon_trophy", "icon_video", "icon_home", "icon_list", "icon_share", "icon_heart_outline",
//           "icon_star_outline"
// Icons are white so that an image's colour tints them.
class SpriteLibrary {
public:
    // None (with a warning once per name) for a name that is neither registered nor built in.
    static SpritePtr Get(const std::string& name);
    static bool Has(const std::string& name);
    static void Register(const std::string& name, SpritePtr sprite);
    static void Unregister(const std::string& name);
    static std::vector<std::string> BuiltinNames();
    // Drops registered sprites (built-ins are kept).
    static void ClearRegistered();
};

// Drawing helpers used by the built-ins and available to the game's own sprite art. They draw
// white (or the given colour) with anti-aliased edges into a texture.
namespace SpriteArt {
void FillRoundedRect(Texture& t, Rect r, float radius, Color c);
void StrokeRoundedRect(Texture& t, Rect r, float radius, float width, Color c);
void FillCircle(Texture& t, Vec2 centre, float radius, Color c);
void StrokeCircle(Texture& t, Vec2 centre, float radius, float width, Color c);
// Points in texture pixels (y down); filled with the non-zero rule, 4x4 samples per pixel.
void FillPolygon(Texture& t, const std::vector<Vec2>& points, Color c);
// src drawn over dst with the given coverage (straight alpha).
Color Over(Color dst, Color src, float coverage);
// A glyph of the UI font, scaled to fit the box and centred in it; false when no font has it.
bool DrawGlyph(Texture& t, Rect box, const char* utf8, Color c, bool bold = true);
}  // namespace SpriteArt

}  // namespace eng
