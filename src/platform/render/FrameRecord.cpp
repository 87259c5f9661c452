/*
 * Keeps a frame as commands in call order over one shared vertex array and one shared index array,
 * then replays it to SDL or compares it with another frame. Begin empties the arrays but keeps
 * their memory; Draw and Clip append to them. The order must hold, because a clip governs the
 * draws that follow it.
 */
#include "platform/render/FrameRecord.h"

#include <cstring>

namespace eng {

void FrameRecord::Begin(SDL_Color clear, int width, int height) {
    clear_ = clear;
    width_ = width;
    height_ = height;
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

void FrameRecord::Draw(SDL_Texture* texture, uint64_t textureId, uint32_t textureVersion, const SDL_Vertex* vertices,
                       size_t count, const int* indices, size_t indexCount) {
    Command c;
    c.texture = texture;
    c.textureId = textureId;
    c.textureVersion = textureVersion;
    // The offsets are taken before the arrays grow. After a quad of 4 vertices and 6 indices, the
    // next draw starts at vertex 4 and index 6, while its own indices still count from 0, since
    // Replay moves the vertex pointer.
    c.firstVertex = static_cast<uint32_t>(vertices_.size());
    c.vertexCount = static_cast<uint32_t>(count);
    c.firstIndex = static_cast<uint32_t>(indices_.size());
    c.indexCount = static_cast<uint32_t>(indexCount);
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    indices_.insert(indices_.end(), indices, indices + indexCount);
    commands_.push_back(c);
}

void FrameRecord::Clip(const SDL_Rect* rect) {
    Command c;
    c.clip = true;
    c.hasRect = rect != nullptr;
    if (rect) c.rect = *rect;
    commands_.push_back(c);
}

bool FrameRecord::Replay(SDL_Renderer* renderer) const {
    bool ok = true;
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer);
    // A refused draw only clears the result; the commands after it still run.
    for (const Command& c : commands_) {
        if (c.clip) {
            SDL_RenderSetClipRect(renderer, c.hasRect ? &c.rect : nullptr);
            continue;
        }
        if (SDL_RenderGeometry(renderer, c.texture, vertices_.data() + c.firstVertex, static_cast<int>(c.vertexCount),
                               c.indexCount ? indices_.data() + c.firstIndex : nullptr, static_cast<int>(c.indexCount)) != 0)
            ok = false;
    }
    return ok;
}

bool FrameRecord::Command::operator==(const Command& o) const {
    if (clip != o.clip) return false;
    if (clip)
        return hasRect == o.hasRect &&
               (!hasRect || (rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w && rect.h == o.rect.h));
    // The version catches a texture repainted in place, whose pointer and id stay the same.
    return texture == o.texture && textureId == o.textureId && textureVersion == o.textureVersion &&
           firstVertex == o.firstVertex && vertexCount == o.vertexCount && firstIndex == o.firstIndex &&
           indexCount == o.indexCount;
}

// The vertex counts are compared before the bytes, so memcmp never reads past the shorter array.
bool FrameRecord::operator==(const FrameRecord& o) const {
    // SDL_Vertex is floats and bytes without padding, so equal bytes are equal vertices.
    return std::memcmp(&clear_, &o.clear_, sizeof clear_) == 0 && width_ == o.width_ && height_ == o.height_ &&
           commands_ == o.commands_ && vertices_.size() == o.vertices_.size() && indices_ == o.indices_ &&
           (vertices_.empty() || std::memcmp(vertices_.data(), o.vertices_.data(), vertices_.size() * sizeof(SDL_Vertex)) == 0);
}

}  // namespace eng
