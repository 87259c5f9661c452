#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

#include "platform/engine/Log.h"

namespace eng {
namespace {
std::atomic<uint64_t> g_nextId{1};
std::mutex g_releasedMutex;
std::vector<uint64_t> g_released;

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

void InitImageOnce() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}
}  // namespace

Texture::~Texture() {
    if (surface_) SDL_FreeSurface(surface_);
    std::lock_guard lock(g_releasedMutex);
    g_released.push_back(id_);
}

std::vector<uint64_t> Texture::TakeReleased() {
    std::lock_guard lock(g_releasedMutex);
    return std::exchange(g_released, {});
}

std::shared_ptr<Texture> Texture::Create(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * height);
    return FromSurface(s);
}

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

std::shared_ptr<Texture> Texture::Decode(const void* data, size_t size) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return nullptr;
    InitImageOnce();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        Log::Warning(std::string("[Texture] cannot decode picture: ") + IMG_GetError());
        return nullptr;
    }
    if (s->w > 16384 || s->h > 16384) {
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
