/*
 * Runs Dear ImGui inside the engine's frame, with all its state in the single State behind S().
 * The first Add calls Start, which creates the context and registers RunFrame as a GUI hook, Draw
 * as an overlay and, with an SDL window, an event listener. RunFrame runs the passes and closes
 * the ImGui frame; Draw then submits that frame's draw data, binding the renderer backend when it
 * first meets a renderer or meets a different one. Shutdown undoes this in reverse dependency
 * order, and Add uses it to restart when the engine or platform has changed.
 */
#include "platform/ui/ImmediateGui.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/ui/Platform.h"

namespace eng {

namespace {

// A non-null context means ImGui is running. Hook, overlay and listener ids of 0 mean not
// registered.
struct State {
    ImGuiContext* context = nullptr;
    Engine* engine = nullptr;
    Platform* platform = nullptr;
    int guiHook = 0, overlay = 0, listener = 0;
    bool sdlPlatform = false;        // the SDL2 backend reads a window
    SDL_Renderer* bound = nullptr;   // the renderer the SDL_Renderer backend draws with
    bool textInput = false;
    bool pressHeld = false;  // a press began on the panel: its moves and release stay with it
    bool frameOpen = false;
    std::map<int, std::function<void()>> passes;
    int nextId = 1;
    float scale = 1;
    Vec2 pointer{-1, -1};
    bool pointerDown = false;
    std::string typed;
};

State& S() {
    static State s;
    return s;
}

// Height 2880 gives 1.5; 1080 stays at 1.
float ScaleFor(int height) { return std::max(1.0f, static_cast<float>(height) / 1920.0f); }

// The backend works on ImGui's current context, so callers make s.context current first.
void Unbind() {
    State& s = S();
    if (s.bound) ImGui_ImplSDLRenderer_Shutdown();
    s.bound = nullptr;
}

// Whether a point (ImGui's pixels) lies on a panel window shown in the last frame. The hover flags
// of ImGui lag a frame behind a press that comes with its own move.
bool OnPanel(float x, float y) {
    for (ImGuiWindow* w : GImGui->Windows)
        if (w->WasActive && !w->Hidden && w->Rect().Contains(ImVec2(x, y))) return true;
    return false;
}

// Where a pointer event happens, in ImGui's pixels; false for events without a place.
bool EventPoint(const SDL_Event& e, float& x, float& y) {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y); return true;
    case SDL_MOUSEMOTION: x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y); return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    // SDL reports fingers as fractions of the window: 0.5 on a 1080-wide display is 540.
    case SDL_FINGERMOTION: x = e.tfinger.x * size.x, y = e.tfinger.y * size.y; return true;
    default: return false;
    }
}

bool IsMouseEvent(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP || type == SDL_MOUSEWHEEL ||
           type == SDL_FINGERDOWN || type == SDL_FINGERUP || type == SDL_FINGERMOTION;
}

void RunFrame() {
    State& s = S();
    if (!s.context || s.passes.empty()) return;
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    if (s.sdlPlatform) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        // ImGui expects a positive time step, also when the engine reports 0.
        io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
        io.MousePos = ImVec2(s.pointer.x, s.pointer.y);
        io.MouseDown[0] = s.pointerDown;
        for (const auto cp : DecodeUtf8(s.typed)) io.AddInputCharacter(cp);
        s.typed.clear();
    }
    // Nothing is bound until Draw has met a renderer, so the first frame skips this.
    if (s.bound) ImGui_ImplSDLRenderer_NewFrame();
    // ImGui::NewFrame needs a built font atlas. Without a bound renderer backend nobody has built
    // it yet, and asking for the pixels does so; the pixels themselves are not used here.
    if (!io.Fonts->IsBuilt()) {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ImGui::NewFrame();
    s.frameOpen = true;
    // A pass may remove itself (or another) while it runs.
    std::vector<int> ids;
    // The ids are copied and looked up again, so removals cannot break the loop, and a pass added
    // meanwhile waits for the next frame.
    for (auto& [id, fn] : s.passes) ids.push_back(id);
    for (int id : ids) {
        auto it = s.passes.find(id);
        if (it == s.passes.end()) continue;
        // A copy, because a pass that removes itself would otherwise destroy the function being
        // run.
        auto fn = it->second;
        Engine::Guard(fn, "gui");
    }
    ImGui::Render();
    s.frameOpen = false;
    if (s.sdlPlatform && io.WantTextInput != s.textInput) {
        s.textInput = io.WantTextInput;
        Window::SetTextInput(s.textInput);
    }
}

void Draw(Renderer& renderer) {
    State& s = S();
    if (!s.context || s.passes.empty()) return;
    auto* sdl = dynamic_cast<SdlRenderer*>(&renderer);
    if (!sdl) return;
    ImGui::SetCurrentContext(s.context);
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid) return;
    SDL_Renderer* target = sdl->BeginDirect();
    if (!target) return;
    // A software surface that changed size comes with a new SDL renderer.
    if (target != s.bound) {
        // The old backend is shut down before the new one starts, since ImGui holds one renderer
        // backend per context.
        Unbind();
        if (!ImGui_ImplSDLRenderer_Init(target)) {
            Log::Error("[ImmediateGui] the SDL renderer backend did not start");
            return;
        }
        s.bound = target;
        // Releases the backend while its renderer still exists and clears s.bound, so the next
        // Draw binds afresh.
        sdl->SetBeforeRendererLost([] {
            if (S().context) {
                ImGui::SetCurrentContext(S().context);
                Unbind();
            }
        });
        // The backend's NewFrame normally creates the font texture, but RunFrame skipped it while
        // nothing was bound.
        ImGui_ImplSDLRenderer_CreateDeviceObjects();
    }
    ImGui_ImplSDLRenderer_RenderDrawData(data);
}

void Start() {
    State& s = S();
    s.engine = Engine::Current();
    s.platform = Platform::Current();
    // The context stays null here, so RunFrame and Draw do nothing and the next Add tries to start
    // again.
    if (!s.engine) {
        Log::Error("[ImmediateGui] no engine to draw with");
        return;
    }
    IMGUI_CHECKVERSION();
    s.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from writing its settings file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    s.scale = ScaleFor(Screen::height());
    ImGui::GetStyle().ScaleAllSizes(s.scale);
    const std::string& face = Fonts::FacePath(FontStyle::Normal, 0);
    // The font is loaded inside the condition; if any step fails, ImGui's built-in font is added.
    // At scale 1.5 the sizes are 30 and 19.5 pixels.
    if (Fonts::Available() && !face.empty() && io.Fonts->AddFontFromFileTTF(face.c_str(), 20.0f * s.scale)) {
    } else {
        ImFontConfig config;
        config.SizePixels = 13.0f * s.scale;
        io.Fonts->AddFontDefault(&config);
    }
    Window* window = s.platform ? s.platform->window() : nullptr;
    if (window && window->sdl()) {
        auto* sdl = dynamic_cast<SdlRenderer*>(&s.platform->renderer());
        // Without this backend RunFrame takes its input from SetPointer and Type instead.
        s.sdlPlatform = sdl && ImGui_ImplSDL2_InitForSDLRenderer(window->sdl());
    }
    s.guiHook = s.engine->AddHook(FramePhase::Gui, [] { RunFrame(); });
    if (s.platform) {
        s.overlay = s.platform->AddOverlay([](Renderer& r) { Draw(r); });
        if (s.sdlPlatform)
            s.listener = s.platform->AddEventListener([](const SDL_Event& e) {
                State& st = S();
                if (!st.context || st.passes.empty()) return false;
                ImGui::SetCurrentContext(st.context);
                ImGui_ImplSDL2_ProcessEvent(&e);
                const ImGuiIO& io = ImGui::GetIO();
                if (IsMouseEvent(e.type)) {
                    float x = 0, y = 0;
                    const bool onPanel = EventPoint(e, x, y) && OnPanel(x, y);
                    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) st.pressHeld = onPanel;
                    // Read before the release clears the flag, so the release still counts as
                    // held. A press on the panel, dragged off it and let go outside, returns true
                    // for all three events.
                    const bool held = st.pressHeld;
                    if (e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP) st.pressHeld = false;
                    return held || onPanel || io.WantCaptureMouse;
                }
                if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT) return io.WantCaptureKeyboard;
                return false;
            });
    }
}

}  // namespace

int ImmediateGui::Add(std::function<void()> onGui) {
    State& s = S();
    if (!s.context || s.engine != Engine::Current() || s.platform != Platform::Current()) {
        // Shutdown resets the whole State, so the passes are set aside and put back, and existing
        // components keep their ids.
        auto passes = std::move(s.passes);
        const int next = s.nextId;
        Shutdown();
        s.passes = std::move(passes);
        s.nextId = next;
        Start();
    }
    // Stored even when Start found no engine. Ids begin at 1, which lets GuiComponent use 0 for no
    // pass.
    s.passes[s.nextId] = std::move(onGui);
    return s.nextId++;
}

void GuiComponent::OnEnable() {
    // The check keeps a second enable from adding a second pass. The pass holds a Ref and tests it
    // at each run instead of relying on a bare pointer.
    if (!pass_) pass_ = ImmediateGui::Add([self = Ref<GuiComponent>(this)] {
        if (auto* c = self.Get()) c->OnGUI();
    });
}

void GuiComponent::OnDisable() {
    if (pass_) ImmediateGui::Remove(pass_);
    pass_ = 0;
}

// An unknown id does nothing. Removing the last pass leaves ImGui started, but RunFrame then
// returns at once.
void ImmediateGui::Remove(int id) { S().passes.erase(id); }

int ImmediateGui::PassCount() { return static_cast<int>(S().passes.size()); }

// Fixed when ImGui starts, because fonts and style were sized with it; before that it follows the
// current screen height.
float ImmediateGui::Scale() { return S().context ? S().scale : ScaleFor(Screen::height()); }

void ImmediateGui::SetPointer(Vec2 position, bool down) {
    S().pointer = position;
    S().pointerDown = down;
}

void ImmediateGui::Type(const std::string& utf8) { S().typed += utf8; }

void ImmediateGui::Shutdown() {
    State& s = S();
    // The hooks belong to an engine and a platform that may already be gone.
    if (s.engine && s.engine == Engine::Current() && s.guiHook) s.engine->RemoveHook(s.guiHook);
    if (s.platform && s.platform == Platform::Current()) {
        if (s.overlay) s.platform->RemoveOverlay(s.overlay);
        if (s.listener) s.platform->RemoveEventListener(s.listener);
    }
    if (s.context) {
        ImGui::SetCurrentContext(s.context);
        if (s.platform && s.platform == Platform::Current())
            if (auto* sdl = dynamic_cast<SdlRenderer*>(&s.platform->renderer())) sdl->SetBeforeRendererLost(nullptr);
        // Both backends keep their data in the context, so they go before it is destroyed.
        Unbind();
        if (s.sdlPlatform) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(s.context);
    }
    if (s.textInput) Window::SetTextInput(false);
    // Ids stay unique over restarts: an old pass's Remove never hits a new one.
    const int next = s.nextId;
    s = State{};
    s.nextId = next;
}

}  // namespace eng
