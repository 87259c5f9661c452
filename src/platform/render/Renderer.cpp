/*
 * Converts triangles from y-up screen pixels to SDL geometry and uploads each texture on its first
 * use. A window renderer records draws into frame_; End compares that with shown_, the frame on
 * screen, and replays and presents it only when needed. A software renderer has no record and
 * draws straight into its surface. Draws belong between Begin and End. BeginDirect and ReadPixels
 * put the record on the SDL target early, and replayed_ then sends the rest of the frame directly
 * to SDL.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/render/FrameRecord.h"

namespace eng {
namespace {
// Clamps first, so colours above 1 or below 0 do not wrap round; 0.5 becomes 127.5 and rounds to
// 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
bool g_framesDrawn = false;
}  // namespace

bool Renderer::framesDrawn() { return g_framesDrawn; }
void Renderer::SetFramesDrawn(bool on) { g_framesDrawn = on; }

void Renderer::DrawQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], const Color colors[4]) {
    // The buffer is kept per thread, so a quad needs no new one. The two triangles share the
    // diagonal from corner 0 to corner 2, so the corners must go round the quad in order.
    static thread_local std::vector<Vertex> v(4);
    static const std::vector<int> idx = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], colors[i], uvs[i]};
    DrawTriangles(texture, v, idx);
}

void Renderer::FillRect(const Rect& r, Color c) {
    Vec2 p[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    Vec2 uv[4] = {};
    Color cs[4] = {c, c, c, c};
    DrawQuad(nullptr, p, uv, cs);
}

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, bool vsync) {
    // Every picture is an RGBA texture, which the fixed pipeline draws to the same pixels as SDL's
    // shaders; those shaders (mostly for video formats) are compiled and kept by the GL driver up
    // front, some 16 MB with a software driver. The environment variable still wins.
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    // The fallback still draws to the window: surface_ stays null, so isSoftware() is false and
    // End presents.
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        Log::Error(std::string("[Renderer] cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    out->renderer_ = r;
    out->window_ = window;
    // Only window renderers get these records; elsewhere a null frame_ means that draws go
    // straight to SDL.
    out->frame_ = std::make_unique<FrameRecord>();
    out->shown_ = std::make_unique<FrameRecord>();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::Software(int width, int height) {
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    // Creation is a resize from nothing; a failure shows as a null renderer_.
    out->ResizeSoftware(width, height);
    if (!out->renderer_) return nullptr;
    return out;
}

void SdlRenderer::ResizeSoftware(int width, int height) {
    width = std::clamp(width, 1, 8192), height = std::clamp(height, 1, 8192);
    if (surface_ && surface_->w == width && surface_->h == height) return;
    if (window_) return;
    // Uploads belong to the old renderer and go with it.
    uploads_.clear();
    // The callback needs a live renderer to release what was made with it, so it runs before the
    // destruction. On the first call there is no renderer and it is not run.
    if (renderer_ && beforeLost_) beforeLost_();
    // The software renderer draws into the surface, so it goes first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        Log::Error(std::string("[Renderer] cannot create a surface: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Error(std::string("[Renderer] cannot create a software renderer: ") + SDL_GetError());
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    // Textures go before their renderer, because SDL_DestroyRenderer frees them too and would
    // leave these pointers dangling.
    for (auto& [id, u] : uploads_) SDL_DestroyTexture(u.texture);
    uploads_.clear();
    if (renderer_ && beforeLost_) beforeLost_();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

Vec2i SdlRenderer::outputSize() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

void SdlRenderer::DropReleased() {
    for (uint64_t id : Texture::TakeReleased()) {
        auto it = uploads_.find(id);
        // A released picture that was never drawn here has no upload.
        if (it == uploads_.end()) continue;
        SDL_DestroyTexture(it->second.texture);
        uploads_.erase(it);
    }
}

void SdlRenderer::Begin(Color clear) {
    if (!renderer_) return;
    // Textures are dropped before anything is recorded, so the raw pointers in this frame's record
    // stay valid until End. shown_ may still hold a dropped pointer, but it is only compared, with
    // the id beside it because SDL may reuse an address.
    DropReleased();
    inFrame_ = true;
    replayed_ = false;
    if (frame_) {
        const Vec2i size = outputSize();
        frame_->Begin({Byte(clear.r), Byte(clear.g), Byte(clear.b), Byte(clear.a)}, size.x, size.y);
        return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, Byte(clear.r), Byte(clear.g), Byte(clear.b), Byte(clear.a));
    SDL_RenderClear(renderer_);
}

// Finds or makes the SDL copy of a picture, keyed by its id. A new version is written into the
// same SDL texture, which keeps recorded pointers valid but needs the picture's size and pixel
// format to be unchanged. Null means there is nothing to draw with.
SDL_Texture* SdlRenderer::Upload(const Texture* t) {
    if (!t || !t->surface()) return nullptr;
    auto it = uploads_.find(t->id());
    if (it != uploads_.end()) {
        if (it->second.version != t->version()) {
            SDL_UpdateTexture(it->second.texture, nullptr, t->surface()->pixels, t->surface()->pitch);
            it->second.version = t->version();
            ResyncTexturing();
        }
        return it->second.texture;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, t->surface());
    if (!tex) {
        Log::Warning(std::string("[Renderer] cannot upload a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    uploads_[t->id()] = {tex, t->version()};
    ResyncTexturing();
    return tex;
}

void SdlRenderer::ResyncTexturing() {
    // Without shaders, SDL's OpenGL renderer turns texturing off after it creates or fills a
    // texture but remembers it as still on: every textured draw after that comes out as a plain
    // quad until an untextured one puts the two back in step. An invisible untextured triangle
    // does that at once.
    SDL_Vertex none[3] = {};
    // All three points lie at (0, 0), so no pixel is covered. The call goes straight to SDL, not
    // into the record, because the upload it follows did so too.
    SDL_RenderGeometry(renderer_, nullptr, none, 3, nullptr, 0);
}

void SdlRenderer::DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices) {
    if (!renderer_ || vertices.empty()) return;
    SDL_Texture* tex = texture ? Upload(texture) : nullptr;
    // Without its texture the shape would come out as a plain coloured one, so it is left out.
    if (texture && !tex) return;
    float h = static_cast<float>(outputSize().y);
    static thread_local std::vector<SDL_Vertex> sv;
    sv.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        // SDL counts rows from the top: on a target 960 high, y = 100 becomes 860.
        sv[i].position = {v.pos.x, h - v.pos.y};
        sv[i].color = {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)};
        // SDL refuses the whole call when one coordinate lies outside 0..1, and the edge points of
        // a radial fill land a rounding error outside now and then: the shape would flicker.
        sv[i].tex_coord = {std::clamp(v.uv.x, 0.f, 1.f), std::clamp(v.uv.y, 0.f, 1.f)};
    }
    // The version goes into the record, so repainting a picture makes an otherwise still frame
    // count as changed.
    if (frame_ && !replayed_) {
        frame_->Draw(tex, texture ? texture->id() : 0, texture ? texture->version() : 0, sv.data(), sv.size(), indices.data(),
                     indices.size());
        return;
    }
    if (SDL_RenderGeometry(renderer_, tex, sv.data(), static_cast<int>(sv.size()), indices.empty() ? nullptr : indices.data(),
                           static_cast<int>(indices.size())) != 0)
        WarnGeometry();
}

void SdlRenderer::WarnGeometry() {
    // One warning per renderer, since a refused draw tends to come back every frame.
    if (warnedGeometry_) return;
    warnedGeometry_ = true;
    Log::Warning(std::string("[Renderer] cannot draw triangles: ") + SDL_GetError());
}

void SdlRenderer::SetClip(const Rect* rect) {
    if (!renderer_) return;
    if (!rect) {
        if (frame_ && !replayed_) frame_->Clip(nullptr);
        else SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    float h = static_cast<float>(outputSize().y);
    // Edges round outwards so that no partly covered pixel is lost. On a target 960 high, y from
    // 10.5 to 30.5 becomes rows 929 up to 950, 21 in all.
    int x0 = static_cast<int>(std::floor(rect->x)), x1 = static_cast<int>(std::ceil(rect->xMax()));
    int y0 = static_cast<int>(std::floor(h - rect->yMax())), y1 = static_cast<int>(std::ceil(h - rect->y));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};  // an empty clip hides everything
    if (frame_ && !replayed_) frame_->Clip(&r);
    else SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::End() {
    if (!renderer_ || !inFrame_) return;
    inFrame_ = false;
    // What was drawn directly is not in the record: the frame after it is presented as well.
    const bool afterDirect = directLast_;
    // If frame 5 was drawn on directly, frame 6 is presented even when its record equals the last
    // one, and frame 7 may be skipped again.
    directLast_ = directThis_;
    directThis_ = false;
    if (frame_) {
        // The counter moves only when the frames are equal, so it counts equal frames in a row:
        // with a limit of 30, 29 are left out and the 30th is drawn. A replayed frame is already
        // on the target and has to be presented.
        if (!replayed_ && !afterDirect && *frame_ == *shown_ && ++sinceShown_ < kRefreshFrames) {
            ++skipped_;
            return;
        }
        if (!replayed_ && !frame_->Replay(renderer_)) WarnGeometry();
        // Swapping keeps the memory of both records; the next Begin empties the older one.
        std::swap(frame_, shown_);
        sinceShown_ = 0;
        ++presented_;
    }
    SDL_RenderFlush(renderer_);
    // A software target has no window to present to; the flush above is what brings queued draws
    // into its surface.
    if (!surface_) SDL_RenderPresent(renderer_);
}

// Gives null outside a frame. The replay happens at most once a frame, so a second call draws
// nothing twice.
SDL_Renderer* SdlRenderer::BeginDirect() {
    if (!renderer_ || !inFrame_) return nullptr;
    if (frame_ && !replayed_) {
        if (!frame_->Replay(renderer_)) WarnGeometry();
        replayed_ = true;
    }
    directThis_ = true;
    return renderer_;
}

std::shared_ptr<Texture> SdlRenderer::ReadPixels() {
    if (!renderer_) return nullptr;
    // Recorded draws have not reached SDL yet, so they are replayed before the pixels are read.
    if (frame_ && inFrame_ && !replayed_) {
        if (!frame_->Replay(renderer_)) WarnGeometry();
        replayed_ = true;
    }
    SDL_RenderFlush(renderer_);
    Vec2i size = outputSize();
    auto out = Texture::Create(size.x, size.y);
    if (!out) return nullptr;
    if (surface_) {
        // Rows are copied one at a time because the surface's pitch may be larger than the width
        // times 4.
        for (int y = 0; y < size.y; ++y)
            std::memcpy(out->Row(y), static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch,
                        static_cast<size_t>(size.x) * 4);
    } else if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out->surface()->pixels, out->surface()->pitch) != 0) {
        Log::Warning(std::string("[Renderer] cannot read the frame: ") + SDL_GetError());
        return nullptr;
    }
    return out;
}

}  // namespace eng
