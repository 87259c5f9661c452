/*
 * Connects the engine's frame to a window, a software surface or no output. The constructor picks
 * the renderer and hooks ProcessInput and RenderFrame into the engine's phases; the destructor
 * undoes this in a fixed order. Input pumps window events past the listeners, then updates
 * canvases and the event system. RenderFrame and Capture share Draw, which leaves the frame open,
 * so each must call End itself.
 */
#include "platform/ui/Platform.h"

#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/WorldRender.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/UiRender.h"

namespace eng {
namespace {
Platform* g_platform = nullptr;
}

Platform* Platform::Current() { return g_platform; }

Platform::Platform(Engine& engine, PlatformOptions options) : engine_(engine), video_(options.video), title_(options.title) {
    // Falls back in steps: a window without a working renderer is closed and becomes Software, and
    // a failed software surface becomes None. video_ ends up naming what was obtained, not what
    // was asked for.
    if (video_ == PlatformOptions::Video::Window) {
        window_ = Window::Open(options.title, options.width, options.height);
        if (window_) {
            auto r = SdlRenderer::ForWindow(window_->sdl(), options.vsync);
            if (r) renderer_ = std::move(r);
            else window_.reset();
        }
        if (!window_) {
            Log::Warning("[Platform] no window: drawing into a software surface");
            video_ = PlatformOptions::Video::Software;
        }
    }
    if (window_) {
        // The drawable size can differ from the requested one, for instance on high-density
        // displays, so it is read back.
        Vec2i s = window_->drawableSize();
        Screen::SetSize(s.x, s.y);
        Input::SetTextInputHandler([](bool on) { Window::SetTextInput(on); });
    } else {
        Screen::SetSize(options.width, options.height);
    }
    if (video_ == PlatformOptions::Video::Software) {
        auto r = SdlRenderer::Software(Screen::width(), Screen::height());
        if (r) renderer_ = std::move(r);
        else video_ = PlatformOptions::Video::None;
    }
    // From here on renderer_ is set, which is why the other methods use it unchecked.
    if (!renderer_) renderer_ = std::make_unique<NullRenderer>(Vec2i{Screen::width(), Screen::height()});
    // Code such as ParticleEmitter reads this to skip its work when nothing is drawn.
    Renderer::SetFramesDrawn(renderer_->drawing());
    // The hooks capture this, so they must be removed before the platform goes away.
    inputHook_ = engine_.AddHook(FramePhase::Input, [this] { ProcessInput(); });
    renderHook_ = engine_.AddHook(FramePhase::Render, [this] { RenderFrame(); });
    g_platform = this;
}

Platform::~Platform() {
    // The panel draws with this platform's renderer and reads its window.
    ImmediateGui::Shutdown();
    engine_.RemoveHook(inputHook_);
    engine_.RemoveHook(renderHook_);
    if (window_) Input::SetTextInputHandler({});
    // The renderer was made for the window, so it goes first.
    renderer_.reset();
    window_.reset();
    EventSystem::Get().Reset();
    Renderer::SetFramesDrawn(false);
    // A platform created later may have taken the place; it is left alone.
    if (g_platform == this) g_platform = nullptr;
}

void Platform::ProcessInput() {
    if (window_) {
        std::function<bool(const SDL_Event&)> listen;
        if (!listeners_.empty())
            listen = [this](const SDL_Event& e) {
                // Works on a copy, so a listener may add or remove listeners during the call. One
                // removed that way can still see the current event. Returning true keeps the event
                // from the listeners after it.
                auto copy = listeners_;
                for (auto& [id, fn] : copy)
                    if (fn(e)) return true;
                return false;
            };
        Window::Events ev = window_->Pump(listen);
        if (ev.resized) {
            Vec2i s = window_->drawableSize();
            Screen::SetSize(s.x, s.y);
        }
        // Pause has three outcomes: 1 pauses, 0 resumes, and other values leave the engine as it
        // is.
        if (ev.pause == 1) engine_.SetPaused(true);
        if (ev.pause == 0) engine_.SetPaused(false);
        if (ev.quit) engine_.Quit();
    }
    Input::NewFrame();
    // Canvases are brought up to date before the event system processes the pointer against them.
    Canvas::ForceUpdateCanvases();
    EventSystem::Get().Process();
}

void Platform::Draw() {
    // Without a window no resize event arrives, so these renderers follow the Screen size at each
    // draw.
    if (auto* sw = dynamic_cast<SdlRenderer*>(renderer_.get()); sw && sw->isSoftware())
        sw->ResizeSoftware(Screen::width(), Screen::height());
    if (auto* null = dynamic_cast<NullRenderer*>(renderer_.get())) null->Resize({Screen::width(), Screen::height()});
    Camera* cam = Camera::main();
    // Without a main camera the platform's clearColor fills the frame and the world pass is left
    // out.
    renderer_->Begin(cam ? cam->backgroundColor : clearColor);
    Canvas::ForceUpdateCanvases();
    // Later passes cover earlier ones: one set of UI layers lies behind the world, the other in
    // front of it, and the overlays come on top.
    UiRender::DrawLayers(*renderer_, true);
    if (cam) WorldRender::Draw(*renderer_, *cam);
    UiRender::DrawLayers(*renderer_, false);
    // An overlay may remove itself (or another) while it draws: go by the ids of this frame.
    overlayIds_.clear();
    for (auto& entry : overlays_) overlayIds_.push_back(entry.first);
    for (int id : overlayIds_) {
        auto it = overlays_.find(id);
        if (it == overlays_.end() || !it->second) continue;
        // Held here while it runs, so that removing itself does not destroy it mid-call.
        auto fn = std::move(it->second);
        Engine::Guard([&] { fn(*renderer_); }, "overlay");
        // Put back only if the id is still registered; an overlay that removed itself is destroyed
        // when fn leaves scope.
        if (auto back = overlays_.find(id); back != overlays_.end() && !back->second) back->second = std::move(fn);
    }
}

void Platform::RenderFrame() {
    if (!renderer_->drawing()) return;
    Draw();
    renderer_->End();
    TextCache::EndFrame();
}

// Draws an extra frame, overlays included, and returns null when the renderer draws nothing.
// Pixels are read before End, because the back buffer's content is not dependable once presented.
std::shared_ptr<Texture> Platform::Capture() {
    if (!renderer_->drawing()) return nullptr;
    Draw();
    auto pixels = renderer_->ReadPixels();
    renderer_->End();
    return pixels;
}

bool Platform::SaveScreenshot(const std::string& path) {
    auto pixels = Capture();
    if (!pixels) {
        Log::Warning("[Platform] no screenshot: nothing is drawn headless without a software surface");
        return false;
    }
    return pixels->SavePng(path);
}

// Overlays and event listeners draw ids from one counter, so an id is not handed out twice, but it
// must go to the matching remove call. Removing an unknown id does nothing.
int Platform::AddOverlay(std::function<void(Renderer&)> fn) {
    overlays_[nextId_] = std::move(fn);
    return nextId_++;
}
void Platform::RemoveOverlay(int id) { overlays_.erase(id); }

int Platform::AddEventListener(std::function<bool(const SDL_Event&)> fn) {
    listeners_[nextId_] = std::move(fn);
    return nextId_++;
}
void Platform::RemoveEventListener(int id) { listeners_.erase(id); }

}  // namespace eng
