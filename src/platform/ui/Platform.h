#pragma once
// The window, renderer and input of a running engine, put together: picks an SDL window, a
// software surface (headless screenshots) or nothing (headless: layout and hit tests only), reads
// input in the engine's input phase (window events, Input, then the UI event system) and draws
// in its render phase (canvases behind the world, world sprites, canvases, overlays).
#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

union SDL_Event;

namespace eng {

struct PlatformOptions {
    enum class Video { Window, Software, None };
    Video video = Video::None;
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    std::string title = "Tambrel";
    bool vsync = true;
};

class Platform {
public:
    // A window that cannot open (no display) falls back to the software surface.
    Platform(Engine& engine, PlatformOptions options);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    static Platform* Current();

    Renderer& renderer() { return *renderer_; }
    Window* window() { return window_.get(); }
    PlatformOptions::Video video() const { return video_; }
    // The window's title (also kept when no window opens).
    const std::string& title() const { return title_; }
    bool drawing() const { return renderer_->drawing(); }

    // What the input phase does: window events, Input::NewFrame, layout, the UI event system.
    void ProcessInput();
    // What the render phase does. The window presents; the software surface keeps the frame.
    void RenderFrame();
    // Draws the current state and returns its pixels (none when nothing draws).
    std::shared_ptr<Texture> Capture();
    // Capture, written as a PNG; false when nothing draws or the file cannot be written.
    bool SaveScreenshot(const std::string& path);

    // Drawn after the UI, before the frame is shown (a developer panel).
    int AddOverlay(std::function<void(Renderer&)> fn);
    void RemoveOverlay(int id);
    // Sees window events first; returning true keeps an event from the game.
    int AddEventListener(std::function<bool(const SDL_Event&)> fn);
    void RemoveEventListener(int id);

    // The clear colour when no camera is there.
    Color clearColor = Color::Rgba8(18, 12, 46);

private:
    void Draw();
    Engine& engine_;
    PlatformOptions::Video video_;
    std::string title_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    int inputHook_ = 0, renderHook_ = 0;
    std::map<int, std::function<void(Renderer&)>> overlays_;
    std::vector<int> overlayIds_;  // the overlays drawn this frame
    std::map<int, std::function<bool(const SDL_Event&)>> listeners_;
    int nextId_ = 1;
};

}  // namespace eng
