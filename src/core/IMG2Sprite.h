#pragma once
// A picture file (PNG or JPEG) as a texture or a sprite over the whole texture.
#include <memory>
#include <string>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace Velmoor::Tambrel {

// How a sprite's mesh follows its picture. Sprites here are always drawn as their rectangle; the
// value is kept for callers that name it.
enum class SpriteMeshType { FullRect = 0, Tight = 1 };

struct IMG2Sprite {
    // The file's picture in a new texture; none when the file does not exist or is no picture.
    static std::shared_ptr<eng::Texture> LoadTexture(const std::string& filePath);
    static eng::SpritePtr LoadNewSprite(const std::string& filePath, float pixelsPerUnit = 100.0f,
                                        SpriteMeshType spriteType = SpriteMeshType::Tight);
    // A sprite over the whole texture with its pivot at the bottom-left corner; none without a texture.
    static eng::SpritePtr ConvertTextureToSprite(std::shared_ptr<eng::Texture> texture, float pixelsPerUnit = 100.0f,
                                                 SpriteMeshType spriteType = SpriteMeshType::Tight);
};

}  // namespace Velmoor::Tambrel
