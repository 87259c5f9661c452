#pragma once
// Drives a running engine the way a player does, for tests: finds nodes by path, clicks them
// through the real hit test (a press and a release at the node's screen centre, fed into Input,
// one frame each), types into fields, presses back, touches the board with numbered fingers, and
// reads back texts, states, fills and positions.
//
//   eng::Engine engine(std::make_unique<eng::ManualClock>());
//   eng::TestDriver ui(engine);            // a headless platform at 1080 x 1920 if none is running
//   ... build a scene ...
//   EXPECT_TRUE(ui.Click("Canvas/Popup/ButtonOk"));
//   EXPECT_EQ(ui.GetText("Canvas/TopBar/Coins"), "120");
//
// A path is a chain of object names from a scene root ("Canvas/TopBar/ButtonCoin"); a path that
// names no root is also tried as the end of one node's path ("TopBar/ButtonCoin"), when only one
// node matches. Inactive nodes are found too, so IsActive can say false. Acting on a missing node
// throws std::runtime_error naming the path.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Platform.h"

namespace eng {

class TestDriver {
public:
    // Uses the running platform, or makes a headless one of the given screen size (the size is
    // set in both cases).
    explicit TestDriver(Engine& engine, Vec2i screen = {1080, 1920});
    ~TestDriver();

    Engine& engine() { return engine_; }
    Platform& platform() { return *platform_; }

    // ---- Finding and reading ----
    GameObject* Find(const std::string& path) const;
    GameObject* Require(const std::string& path) const;  // throws when missing
    bool Exists(const std::string& path) const { return Find(path) != nullptr; }
    bool IsActive(const std::string& path) const;  // active in the hierarchy; false when missing
    // The text of the node's Text, or of its first active descendant that has one.
    std::string GetText(const std::string& path) const;
    float GetFill(const std::string& path) const;
    bool IsInteractable(const std::string& path) const;
    Vec2 ScreenCenter(const std::string& path) const;
    Vec3 WorldPosition(const std::string& path) const;
    Vec2 AnchoredPosition(const std::string& path) const;
    // The top-most UI raycast target at a screen point, and its path ("" when none).
    GameObject* HitAt(Vec2 screen) const;
    std::string PathAt(Vec2 screen) const;

    // ---- Acting (each press and release takes one frame) ----
    // Clicks at the node's screen centre; true when the node (or something below it) was the
    // top-most target there, false when something else took the touch (the click still happens).
    bool Click(const std::string& path, int finger = 0);
    bool Click(GameObject* node, int finger = 0);
    void ClickAt(Vec2 screen, int finger = 0);
    // Clicks the field, types the text, and with submit presses Return.
    void Type(const std::string& path, const std::string& text, bool submit = false);
    void PressKey(KeyCode key);
    void PressBack();
    // A drag in `frames` equal steps, then the release (frames + 2 frames in all).
    void Drag(Vec2 from, Vec2 to, int frames = 10, int finger = 0);
    void Drag(const std::string& path, Vec2 delta, int frames = 10, int finger = 0);

    // Finger events for the board; they take effect at the next frame (call StepFrames), so that
    // several fingers can land in the same frame.
    void TouchDown(int finger, Vec2 screen);
    void TouchMove(int finger, Vec2 screen);
    void TouchUp(int finger, Vec2 screen);
    void TouchCancel(int finger);
    // World points through the main camera.
    Vec2 WorldToScreen(Vec3 world) const;
    void TouchDownWorld(int finger, Vec3 world) { TouchDown(finger, WorldToScreen(world)); }
    void TouchMoveWorld(int finger, Vec3 world) { TouchMove(finger, WorldToScreen(world)); }
    void TouchUpWorld(int finger, Vec3 world) { TouchUp(finger, WorldToScreen(world)); }
    // Down for `holdFrames` frames, then up (holdFrames + 1 frames in all).
    void Tap(int finger, Vec2 screen, int holdFrames = 1);
    void TapWorld(int finger, Vec3 world, int holdFrames = 1) { Tap(finger, WorldToScreen(world), holdFrames); }

    void StepFrames(int n = 1, float dt = 1.0f / 60.0f);
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f);

private:
    Engine& engine_;
    std::unique_ptr<Platform> owned_;
    Platform* platform_ = nullptr;
};

}  // namespace eng
