#pragma once
// The immediate-mode panel: Dear ImGui over the game's renderer. Components add a GUI pass that
// runs once a frame in the engine's GUI phase and calls ImGui directly; the frame is drawn over
// the UI by the package's SDL_Renderer backend (window and software surface alike), and reads
// the window's events through its SDL2 backend. With the null renderer the ImGui frame still
// runs (layout and hit tests), so a test can press its buttons with a pointer of its own.
// Nothing of ImGui starts until the first pass is added. Main thread only.
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace eng {

class ImmediateGui {
public:
    // Adds a pass; returns its id. The first one starts ImGui on the running engine and platform.
    static int Add(std::function<void()> onGui);
    static void Remove(int id);
    static int PassCount();

    // Screen pixels per rectangle pixel: 1 up to a 1920-pixel-high screen, more above, so that
    // the panel stays readable on tall screens. Passes multiply their rectangles by it.
    static float Scale();

    // A pointer for runs without a window (tests): its position in screen pixels from the top
    // left, and the button. Read at the next frame.
    static void SetPointer(Vec2 position, bool down);
    // Characters typed into the focused text field at the next frame (no window).
    static void Type(const std::string& utf8);

    // Stops ImGui and forgets every pass (tests, and the platform going away).
    static void Shutdown();
};

// A component with a pass of the panel: OnGUI runs each frame while it is enabled.
class GuiComponent : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnGUI() = 0;

private:
    int pass_ = 0;
};

}  // namespace eng
