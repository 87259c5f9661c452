#pragma once
// Triangles of a sprite stretched over a rectangle, plainly or nine-sliced, with a colour that may
// run from a bottom colour to a top colour. Shared by UI images and world sprites.
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace eng {

struct SpriteMesh {
    const Sprite* sprite = nullptr;  // none: a plain rectangle
    Rect rect;
    bool sliced = false;
    float borderScale = 1;  // rectangle units per border pixel
    bool fillCenter = true;
    Color top{1, 1, 1, 1}, bottom{1, 1, 1, 1};
    bool flipX = false, flipY = false;

    void Append(const Affine2& toScreen, std::vector<Vertex>& vertices, std::vector<int>& indices) const;
    // The colour at a height of the rectangle.
    Color ColorAt(float y) const;
};

}  // namespace eng
