#pragma once
// Touches, keys and typed text, as the frame sees them. The window (or a test) feeds raw events at
// any time; NewFrame, run in the engine's input phase, folds them into this frame's state, so every
// reader in a frame sees the same touches. Positions are screen pixels from the bottom left.
//
// The mouse is finger 0. A finger that goes down and up within one frame reports Began in that
// frame and Ended in the next, so no tap is lost; Escape and the Android back key are the back key.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace eng {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
};

enum class KeyCode {
    None, Escape, Return, Backspace, Delete, Tab, Space, Left, Right, Up, Down, Home, End,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Count
};

class Input {
public:
    // ---- Reading (this frame) ----
    static const std::vector<Touch>& touches();
    static int touchCount();
    static Touch GetTouch(int index);  // a Canceled touch of finger -1 outside the range
    // Any finger began / lifted this frame; a finger is down now.
    static bool pointerPressedThisFrame();
    static bool pointerReleasedThisFrame();
    static bool pointerDown();
    // Finger 0 (the mouse, or the first finger on a touch screen).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // The back key (Escape or the Android back key) went down this frame.
    static bool backPressed();
    // Text typed this frame.
    static const std::string& inputString();
    // The mouse wheel this frame, and where the mouse is even when no button is down.
    static Vec2 mouseScrollDelta();
    static Vec2 hoverPosition();

    // ---- Feeding (window events, tests); takes effect at the next NewFrame ----
    static void FingerDown(int fingerId, Vec2 position);
    static void FingerMove(int fingerId, Vec2 position);
    static void FingerUp(int fingerId, Vec2 position);
    static void FingerCancel(int fingerId);
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void PressBack();  // a press and release of the back key
    static void TypeText(const std::string& utf8);
    static void MouseWheel(Vec2 delta);
    static void MouseHover(Vec2 position);

    // Folds the queued events into this frame's state.
    static void NewFrame();
    // Forgets every finger, key and queued event.
    static void Reset();

    // A text field has the focus: the window turns on the platform's text input (the on-screen
    // keyboard on a phone).
    static void SetTextInputActive(bool active);
    static bool textInputActive();
    static void SetTextInputHandler(std::function<void(bool)> handler);
};

}  // namespace eng
