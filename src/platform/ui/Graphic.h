#pragma once
// Things drawn on a canvas: the Graphic base (colour, raycast target) and Image.
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"

namespace eng {

struct UiDrawContext {
    Renderer* renderer = nullptr;
    Affine2 matrix;       // node space to screen pixels
    float alpha = 1;      // from the canvas groups above
    float pixelScale = 1; // screen pixels per node unit
    Color tint{1, 1, 1, 1};  // the state colour of a selectable (pressed, disabled)
};

// Anything a canvas draws in its tree order (graphics, particle effects on a canvas).
class ICanvasDrawable {
public:
    virtual ~ICanvasDrawable() = default;
    virtual void Draw(const UiDrawContext& ctx) = 0;
};

class Graphic : public Component, public ICanvasDrawable {
public:
    Color color{1, 1, 1, 1};
    // Takes part in the pointer hit test (and so blocks what is under it), whatever its alpha.
    bool raycastTarget = true;

    // Multiplies the colour while drawing, without changing it: set by buttons for their states.
    Color stateTint{1, 1, 1, 1};

    RectTransform* rectTransform() const { return RectTransform::Of(gameObject()); }
    void SetAlpha(float a) { color.a = a; }
    // Draws in node space through ctx.matrix.
    void Draw(const UiDrawContext& ctx) override = 0;
    // A point in node space lies on the graphic.
    virtual bool HitTest(Vec2 local) const;

    void Awake() override { RectTransform::Ensure(gameObject()); }
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 bottom
    // left, 1 top left, 2 top right, 3 bottom right; Radial180 and Radial360 0 bottom, 1 left
    // (Radial360: right), 2 top, 3 right (Radial360: left).
    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool fillCenter = true;  // sliced: draw the middle
    float pixelsPerUnitMultiplier = 1;
    // A vertical gradient: `color` at the top, this at the bottom.
    std::optional<Color> gradientBottom;

    // Shows a sprite of the sprite library by name (Sliced when it has borders).
    void SetSprite(const std::string& name);
    void SetSprite(SpritePtr s) { sprite = std::move(s); }
    // Sizes the node to the sprite's own size.
    void SetNativeSize();

    void Draw(const UiDrawContext& ctx) override;

    // The filled region's polygon in node space, for tests and hit tests: empty when nothing shows.
    std::vector<Vec2> FillPolygon() const;
    // The same into `out`, whose room is reused.
    void FillPolygon(std::vector<Vec2>& out) const;

private:
    Rect DrawRect() const;
};

}  // namespace eng
