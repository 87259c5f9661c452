#pragma once
// Pictures in memory. A texture is a block of RGBA pixels (rows from the top) held without any
// renderer, so it can be decoded and drawn into headless or on a worker thread; the renderer
// uploads it when it first draws it, and again after MarkChanged.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

struct SDL_Surface;

namespace eng {

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A new texture of transparent pixels; none for a size out of range.
    static std::shared_ptr<Texture> Create(int width, int height);
    // Takes the surface (any format); none when it cannot be converted.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
    // PNG or JPEG (any format SDL2_image reads), as downloaded pictures come. None, with a warning,
    // when the data is not a picture or is larger than kMaxDecodedSide on a side: the size in a
    // PNG or JPEG header is checked before anything is decoded.
    static std::shared_ptr<Texture> Decode(const void* data, size_t size);
    static constexpr int kMaxDecodedSide = 4096;
    // Width and height from a PNG or JPEG header; false for other data.
    static bool PeekSize(const void* data, size_t size, int& width, int& height);
    static std::shared_ptr<Texture> Load(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t id() const { return id_; }
    // Bumped by MarkChanged: the renderer uploads the pixels again when it sees a new version.
    uint32_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    SDL_Surface* surface() const { return surface_; }
    // RGBA bytes of row y (from the top).
    uint8_t* Row(int y);
    const uint8_t* Row(int y) const;
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Straight alpha-over blend of c onto the pixel, with coverage 0..1.
    void BlendPixel(int x, int y, Color c, float coverage = 1);

    bool SavePng(const std::string& path) const;

    // Ids of textures freed since the last call (the renderer drops their uploads).
    static std::vector<uint64_t> TakeReleased();

private:
    Texture() = default;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    uint64_t id_ = 0;
    uint32_t version_ = 0;
};

}  // namespace eng
