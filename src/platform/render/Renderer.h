#pragma once
// The drawing back end. Everything is drawn as triangles in screen pixels (origin at the bottom
// left, y up), untextured or with one texture, with a colour per vertex and alpha blending.
//   SdlRenderer (window)    - an SDL renderer on a window; a frame that draws what is already on
//                             screen is not drawn or presented again (refreshed now and then);
//   SdlRenderer (software)  - an SDL software renderer into a surface: headless screenshots;
//   NullRenderer            - draws nothing: layout and hit tests only.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Geometry.h"
#include "platform/render/Texture.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;
struct SDL_Surface;

namespace eng {

class FrameRecord;

struct Vertex {
    Vec2 pos;    // screen pixels, y up
    Color color;
    Vec2 uv;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // False for the null renderer: callers skip building meshes.
    virtual bool drawing() const = 0;
    virtual Vec2i outputSize() const = 0;
    virtual void Begin(Color clear) = 0;
    // Triangles given by index triples into the vertices (or, without indices, consecutive triples).
    virtual void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices) = 0;
    // Clips the following draws to a rectangle of screen pixels; none clears the clip.
    virtual void SetClip(const Rect* rect) = 0;
    virtual void End() = 0;
    // The pixels drawn so far: call it after drawing and before End for a window (whose frame is
    // gone once presented); a software target keeps its last frame. None when nothing draws.
    virtual std::shared_ptr<Texture> ReadPixels() = 0;

    // Whether the running platform draws frames at all (false headless without a screenshot
    // surface): effects that are only seen skip their work when it is false.
    static bool framesDrawn();
    static void SetFramesDrawn(bool on);

    // Convenience: a quad with four corner colours (bottom-left, bottom-right, top-right, top-left).
    void DrawQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], const Color colors[4]);
    void FillRect(const Rect& r, Color c);
};

class NullRenderer : public Renderer {
public:
    explicit NullRenderer(Vec2i size) : size_(size) {}
    bool drawing() const override { return false; }
    Vec2i outputSize() const override { return size_; }
    void Begin(Color) override {}
    void DrawTriangles(const Texture*, const std::vector<Vertex>&, const std::vector<int>&) override {}
    void SetClip(const Rect*) override {}
    void End() override {}
    std::shared_ptr<Texture> ReadPixels() override { return nullptr; }
    void Resize(Vec2i s) { size_ = s; }

private:
    Vec2i size_;
};

class SdlRenderer : public Renderer {
public:
    // On a window; none when SDL cannot make a renderer for it.
    static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, bool vsync = true);
    // Into a software surface of the given size (no window, no display needed).
    static std::unique_ptr<SdlRenderer> Software(int width, int height);
    ~SdlRenderer() override;

    bool drawing() const override { return true; }
    Vec2i outputSize() const override;
    void Begin(Color clear) override;
    void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices) override;
    void SetClip(const Rect* rect) override;
    void End() override;
    std::shared_ptr<Texture> ReadPixels() override;

    // The software target follows the screen when it changes size.
    void ResizeSoftware(int width, int height);
    SDL_Renderer* sdl() const { return renderer_; }
    // For a drawer of its own (the developer panel) in the middle of a frame: what the frame has
    // drawn so far is put on the SDL target, later draws of the frame go straight to it, and the
    // frame and the next are presented.
    SDL_Renderer* BeginDirect();
    // Runs just before the SDL renderer is destroyed (a resize of the software surface, or the
    // end), so that a direct drawer can let go of what it made with it.
    void SetBeforeRendererLost(std::function<void()> fn) { beforeLost_ = std::move(fn); }
    bool isSoftware() const { return surface_ != nullptr; }
    size_t uploadedTextures() const { return uploads_.size(); }
    // Window frames drawn and presented, and those left out because nothing changed.
    uint64_t presentedFrames() const { return presented_; }
    uint64_t skippedFrames() const { return skipped_; }
    // A still screen is drawn again after this many frames left out (a window's contents can be
    // lost to the system).
    static constexpr int kRefreshFrames = 30;

private:
    SdlRenderer() = default;
    SDL_Texture* Upload(const Texture* t);
    void ResyncTexturing();
    void DropReleased();
    void WarnGeometry();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // software target
    SDL_Window* window_ = nullptr;
    struct Upload {
        SDL_Texture* texture;
        uint32_t version;
    };
    std::unordered_map<uint64_t, struct Upload> uploads_;
    std::shared_ptr<Texture> lastFrame_;
    bool inFrame_ = false;
    bool warnedGeometry_ = false;
    // Window frames: this one, and the one on screen.
    std::unique_ptr<FrameRecord> frame_, shown_;
    bool replayed_ = false;  // this frame is on the SDL target already (read back, or drawn on directly)
    bool directThis_ = false, directLast_ = false;
    std::function<void()> beforeLost_;
    int sinceShown_ = 0;
    uint64_t presented_ = 0, skipped_ = 0;
};

}  // namespace eng
