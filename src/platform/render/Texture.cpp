/*
 * Holds pictures in memory as 32-bit RGBA surfaces and reads, writes, decodes and saves them.
 * Create, Decode and Load all end in FromSurface, which fixes the pixel format that the byte
 * access in the pixel methods relies on. Each texture gets an id from a shared counter, and its
 * destructor queues that id until TakeReleased collects it. Failures are reported as null or
 * false, not by exceptions of this code.
 */
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <mutex>
#include <utility>

#include "platform/engine/Log.h"

namespace eng {
namespace {
std::atomic<uint64_t> g_nextId{1};
std::mutex g_releasedMutex;
std::vector<uint64_t> g_released;

// Clamping comes first so that values outside 0..1 saturate instead of wrapping; 0.5 gives 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

void InitImageOnce() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}
}  // namespace

Texture::~Texture() {
    if (surface_) SDL_FreeSurface(surface_);
    // The last reference may be dropped on any thread, so the id is only queued here, under the
    // lock.
    std::lock_guard lock(g_releasedMutex);
    g_released.push_back(id_);
}

std::vector<uint64_t> Texture::TakeReleased() {
    std::lock_guard lock(g_releasedMutex);
    // The list is swapped for an empty one, so an id is handed out once and the caller works on it
    // without the lock.
    return std::exchange(g_released, {});
}

std::shared_ptr<Texture> Texture::Create(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * height);
    return FromSurface(s);
}

// Takes ownership of the surface in every case: it is kept, or freed after conversion even when
// the conversion fails. Callers must not use or free it afterwards.
std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* s = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!s) return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->surface_ = s;
    t->width_ = s->w;
    t->height_ = s->h;
    t->id_ = g_nextId++;
    return t;
}

// Reads the dimensions from a PNG or JPEG header without decoding any pixels. False means the size
// was not found, not that the data is unusable; width and height are then left as they were.
bool Texture::PeekSize(const void* data, size_t size, int& width, int& height) {
    const auto* b = static_cast<const uint8_t*>(data);
    auto be16 = [&](size_t at) { return (b[at] << 8) | b[at + 1]; };
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 24 && std::memcmp(b, png, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
        auto be32 = [&](size_t at) { return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3]; };
        uint32_t w = be32(16), h = be32(20);
        // A 32-bit size above INT32_MAX is capped, since it could otherwise turn negative as an
        // int.
        width = static_cast<int>(std::min<uint32_t>(w, INT32_MAX));
        height = static_cast<int>(std::min<uint32_t>(h, INT32_MAX));
        return true;
    }
    if (size >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        size_t at = 2;
        // Walks the JPEG segments until a frame header turns up. The loop condition guarantees the
        // marker and the length field are inside the data.
        while (at + 4 <= size) {
            if (b[at] != 0xFF) return false;
            uint8_t marker = b[at + 1];
            if (marker == 0xFF) {  // fill byte
                ++at;
                continue;
            }
            // These markers stand alone, with no length field to skip by.
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                at += 2;
                continue;
            }
            size_t len = static_cast<size_t>(be16(at + 2));
            if (len < 2) return false;
            // The three excluded codes lie in the same range but hold tables or are reserved, so
            // they carry no picture size.
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                // After the 2 marker bytes come 2 of length and 1 of sample precision, then height
                // at 5 and width at 7, which ends at byte 9.
                if (at + 9 > size) return false;
                height = be16(at + 5);
                width = be16(at + 7);
                return true;
            }
            // Scan data or the end of the image came before a frame header, so no size can be
            // read.
            if (marker == 0xDA || marker == 0xD9) return false;
            // The length counts its own two bytes but not the marker: a segment at 2 with length
            // 16 is followed by one at 20.
            at += 2 + len;
        }
    }
    return false;
}

std::shared_ptr<Texture> Texture::Decode(const void* data, size_t size) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return nullptr;
    int pw = 0, ph = 0;
    // Checked before decoding, so an oversized picture is turned down before memory for its pixels
    // is allocated.
    if (PeekSize(data, size, pw, ph) && (pw > kMaxDecodedSide || ph > kMaxDecodedSide || pw <= 0 || ph <= 0)) {
        Log::Warning("[Texture] picture of " + std::to_string(pw) + " x " + std::to_string(ph) + " refused");
        return nullptr;
    }
    InitImageOnce();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 makes SDL_image close the stream, also on failure.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        Log::Warning(std::string("[Texture] cannot decode picture: ") + IMG_GetError());
        return nullptr;
    }
    // Covers formats whose size PeekSize cannot read.
    if (s->w > kMaxDecodedSide || s->h > kMaxDecodedSide) {
        SDL_FreeSurface(s);
        Log::Warning("[Texture] picture too large");
        return nullptr;
    }
    return FromSurface(s);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    InitImageOnce();
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        Log::Warning("[Texture] cannot load " + path + ": " + IMG_GetError());
        return nullptr;
    }
    return FromSurface(s);
}

// Rows are stepped by pitch, which may exceed width * 4. y is not checked here; the pixel methods
// check it first.
uint8_t* Texture::Row(int y) { return static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch; }
const uint8_t* Texture::Row(int y) const {
    return static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = Row(y) + x * 4;
    return Color::Rgba8(p[0], p[1], p[2], p[3]);
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = Row(y) + x * 4;
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
}

void Texture::BlendPixel(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    uint8_t* p = Row(y) + x * 4;
    float sa = std::clamp(c.a * coverage, 0.f, 1.f);
    float da = p[3] / 255.f;
    float oa = sa + da * (1 - sa);
    // A fully transparent result has no colour, and mix would divide by zero.
    if (oa <= 0) return;
    auto mix = [&](float s, uint8_t d) { return (s * sa + d / 255.f * da * (1 - sa)) / oa; };
    p[0] = ToByte(mix(c.r, p[0])), p[1] = ToByte(mix(c.g, p[1])), p[2] = ToByte(mix(c.b, p[2]));
    p[3] = ToByte(oa);
}

bool Texture::SavePng(const std::string& path) const {
    InitImageOnce();
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        Log::Warning("[Texture] cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
