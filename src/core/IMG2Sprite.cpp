/*
 * Reads a picture file whole into memory, decodes it to a texture and wraps that in a sprite, with
 * a null result passed down the chain at any failed step.
 */
#include "core/IMG2Sprite.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Velmoor::Tambrel {

std::shared_ptr<eng::Texture> IMG2Sprite::LoadTexture(const std::string& filePath) {
    std::error_code ec;
    // The error code overload reports a failed lookup as false instead of throwing; a folder is
    // refused too.
    if (filePath.empty() || !std::filesystem::is_regular_file(filePath, ec)) return nullptr;
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return nullptr;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return eng::Texture::Decode(bytes.data(), bytes.size());
}

eng::SpritePtr IMG2Sprite::LoadNewSprite(const std::string& filePath, float pixelsPerUnit, SpriteMeshType spriteType) {
    return ConvertTextureToSprite(LoadTexture(filePath), pixelsPerUnit, spriteType);
}

eng::SpritePtr IMG2Sprite::ConvertTextureToSprite(std::shared_ptr<eng::Texture> texture, float pixelsPerUnit, SpriteMeshType) {
    if (!texture) return nullptr;
    // The size must be read before the texture is moved into Create, which leaves this pointer
    // empty.
    eng::Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return eng::Sprite::Create(std::move(texture), whole, {0, 0}, pixelsPerUnit);
}

}  // namespace Velmoor::Tambrel
