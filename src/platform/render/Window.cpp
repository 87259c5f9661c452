/*
 * Opens the SDL window and turns SDL's event queue into calls on Input. Pump drains the queue,
 * notes quit, resize and pause in its result, offers everything but quit to the listener, and
 * passes on what the listener leaves. Mouse and touch positions both end up in drawable pixels
 * with y counted from the bottom: the mouse through ToScreen, touches by scaling SDL's 0..1
 * position. FingerId gives each live touch a small number, while mouseDown_ records that the mouse
 * holds finger 0.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include <set>

#include "platform/engine/Log.h"
#include "platform/input/Input.h"

namespace eng {

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, bool resizable) {
    // Touches and the mouse are read separately: no synthetic events from one to the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android's Back button arrive as an SDLK_AC_BACK key event, which MapKey turns into
    // Escape, instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning(std::string("[Window] no display: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_SHOWN | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w) {
        Log::Warning(std::string("[Window] cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // SDL can start with text input already on. Stopping it here means that typed text arrives
    // only after SetTextInput(true).
    SDL_StopTextInput();
    std::unique_ptr<Window> out(new Window());
    out->window_ = w;
    return out;
}

Window::~Window() {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Measured in renderer output pixels once the window has a renderer; until then the window size
// stands in for them.
Vec2i Window::drawableSize() const {
    int w = 0, h = 0;
    if (SDL_Renderer* r = SDL_GetRenderer(window_)) SDL_GetRendererOutputSize(r, &w, &h);
    else SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void Window::SetTextInput(bool on) {
    // Static, so it can be called with no window open; without the video subsystem it does
    // nothing.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// Scales window units to drawable pixels and flips y. In an 800x600 window with a 1600x1200
// drawable, the point (100, 50) becomes (200, 1200 - 50 * 2) = (200, 1100).
Vec2 Window::ToScreen(float wx, float wy) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    Vec2i d = drawableSize();
    float sx = ww > 0 ? static_cast<float>(d.x) / ww : 1, sy = wh > 0 ? static_cast<float>(d.y) / wh : 1;
    return {wx * sx, d.y - wy * sy};
}

// Maps SDL's pair of touch device and finger to the lowest free number, which the finger keeps
// until it lifts. With 0 and 2 in use a new finger gets 1. Without create an unknown finger gives
// -1, so a stray move or lift does not claim a number.
int Window::FingerId(long long touchId, long long fingerId, bool create) {
    auto key = std::make_pair(touchId, fingerId);
    auto it = fingers_.find(key);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    std::set<int> used;
    for (auto& [k, id] : fingers_) used.insert(id);
    // The mouse reports as finger 0 without an entry in fingers_, so its number must be marked as
    // taken here.
    if (mouseDown_) used.insert(0);
    int id = 0;
    while (used.count(id)) ++id;
    fingers_[key] = id;
    return id;
}

namespace {
KeyCode MapKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    default: break;
    }
    // Offsets from the first key of each run: SDLK_F5 is 4 past SDLK_F1 and so becomes KeyCode::F1
    // + 4. This needs F1 to F12 and A to Z to stay consecutive in KeyCode.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    return KeyCode::None;
}
}  // namespace

Window::Events Window::Pump(const std::function<bool(const SDL_Event&)>& listener) {
    Events out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            out.quit = true;
            continue;
        }
        // Read before the listener runs, so a listener that keeps events cannot hide a state
        // change. The last change in one Pump wins: minimised and then restored leaves pause at 0.
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: out.resized = true; break;
            case SDL_WINDOWEVENT_MINIMIZED: out.pause = 1; break;
            case SDL_WINDOWEVENT_RESTORED: out.pause = 0; break;
            default: break;
            }
        }
        if (e.type == SDL_APP_WILLENTERBACKGROUND) out.pause = 1;
        if (e.type == SDL_APP_DIDENTERFOREGROUND) out.pause = 0;
        if (listener && listener(e)) continue;
        Vec2i size = drawableSize();
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            Input::FingerDown(0, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 p = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            Input::MouseHover(p);
            if (mouseDown_) Input::FingerMove(0, p);
            break;
        }
        case SDL_MOUSEBUTTONUP:
            // A release counts only if its press got through; when the listener kept the press,
            // mouseDown_ is still false and Input sees neither.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            Input::FingerUp(0, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            Input::MouseWheel({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            Vec2 p{e.tfinger.x * size.x, (1 - e.tfinger.y) * size.y};
            int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            // A move or lift with no recorded press, such as one whose press the listener kept, is
            // ignored.
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) Input::FingerDown(id, p);
            else if (e.type == SDL_FINGERMOTION) Input::FingerMove(id, p);
            else {
                Input::FingerUp(id, p);
                // Frees the number for the next finger, after FingerUp has used it.
                fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None) Input::KeyDown(k);
            break;
        case SDL_KEYUP:
            if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None) Input::KeyUp(k);
            break;
        case SDL_TEXTINPUT: Input::TypeText(e.text.text); break;
        default: break;
        }
    }
    return out;
}

}  // namespace eng
