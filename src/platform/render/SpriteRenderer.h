#pragma once
// A sprite in the world (the board's tiles, backgrounds, effects), and text in the world.
#include <optional>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/WorldRender.h"

namespace eng {

class SpriteRenderer : public WorldDrawable {
public:
    enum class DrawMode { Simple, Sliced };
    SpritePtr sprite;
    Color color{1, 1, 1, 1};
    // A vertical gradient: `color` at the top, this at the bottom.
    std::optional<Color> gradientBottom;
    // Simple: the sprite's own world size (pixels / pixels per unit). Sliced: `size`, with the
    // sprite's borders kept at their world size. Without a sprite: a plain rectangle of `size`.
    DrawMode drawMode = DrawMode::Simple;
    Vec2 size{1, 1};
    bool flipX = false, flipY = false;

    void SetSprite(const std::string& name);
    // The drawn rectangle in the object's own space.
    Rect LocalBounds() const override;
    void DrawWorld(Renderer& renderer, const Affine2& toScreen) override;
};

class TextMesh : public WorldDrawable {
public:
    std::string text;
    float characterSize = 1;  // world height of one line of text
    FontStyle fontStyle = FontStyle::Bold;
    Color color{1, 1, 1, 1};
    // Where the object's position lies on the text: 0..1 across and up.
    Vec2 anchor{0.5f, 0.5f};
    bool richText = true;

    Rect LocalBounds() const override;
    void DrawWorld(Renderer& renderer, const Affine2& toScreen) override;
};

}  // namespace eng
