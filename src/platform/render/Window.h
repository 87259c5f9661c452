#pragma once
// The game window: a portrait SDL window, and the reading of its events into Input (touch
// fingers, the mouse as finger 0, keys, typed text) and into window state (close, resize,
// minimise).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/render/Geometry.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

class Window {
public:
    // None (with a warning) when there is no display.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, bool resizable = true);
    ~Window();

    SDL_Window* sdl() const { return window_; }
    Vec2i drawableSize() const;

    struct Events {
        bool quit = false;
        bool resized = false;
        int pause = -1;  // 1: went to the background, 0: came back, -1: no change
    };
    // Reads every pending event. A listener that returns true keeps the event from the game (a
    // developer panel that has the focus).
    Events Pump(const std::function<bool(const SDL_Event&)>& listener = {});
    // Turns the platform's text input on or off (called through Input's text-input handler).
    static void SetTextInput(bool on);

private:
    Window() = default;
    int FingerId(long long touchId, long long fingerId, bool create);
    Vec2 ToScreen(float windowX, float windowY) const;

    SDL_Window* window_ = nullptr;
    std::map<std::pair<long long, long long>, int> fingers_;
    bool mouseDown_ = false;
};

}  // namespace eng
