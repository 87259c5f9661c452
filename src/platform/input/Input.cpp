/*
 * Collects raw input in a queue and turns it into one steady picture per frame. The feeding calls
 * only append events; NewFrame clears what belonged to the last frame, applies the queue in order
 * and rebuilds the touch list that the reading calls look at. An event that would change a finger
 * or key twice in one frame is carried over to the next, so short taps and key presses stay
 * visible. All of it lives in one State without a lock, so feeding, NewFrame and reading must not
 * overlap on different threads.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>

namespace eng {
namespace {

enum class RawKind { Down, Move, Up, Cancel, KeyDown, KeyUp, Text, Wheel, Hover };

// One record serves all kinds of event; for Wheel, pos holds the scroll delta instead of a
// position.
struct RawEvent {
    RawKind kind;
    int id = 0;
    Vec2 pos;
    KeyCode key = KeyCode::None;
    std::string text;
};

RawEvent Raw(RawKind kind, int id = 0, Vec2 pos = {}, KeyCode key = KeyCode::None, std::string text = {}) {
    RawEvent e;
    e.kind = kind, e.id = id, e.pos = pos, e.key = key, e.text = std::move(text);
    return e;
}

// prev is where the finger stood when the frame started, and pos minus prev gives the delta. A
// gone finger stays listed for the rest of its frame, so that readers still see it as Ended or
// Canceled.
struct Finger {
    int id;
    Vec2 pos, prev;
    TouchPhase phase;
    bool gone = false;  // ended or cancelled: dropped at the next frame
};

struct State {
    std::vector<RawEvent> queue;
    // Scratch of NewFrame, kept so that a frame allocates nothing once warm.
    std::vector<RawEvent> later;
    std::vector<KeyCode> keysChanged;
    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    std::array<bool, static_cast<size_t>(KeyCode::Count)> held{}, down{}, up{};
    std::string text;
    Vec2 wheel, hover;
    bool textActive = false;
    std::function<void(bool)> textHandler;
};

State& S() {
    static State s;
    return s;
}

size_t K(KeyCode k) { return static_cast<size_t>(k); }

// Passes over gone fingers, so an id lifted in this frame is not found. The pointer goes into the
// fingers vector and must not be kept across a push_back.
Finger* FindFinger(int id) {
    for (auto& f : S().fingers)
        if (f.id == id && !f.gone) return &f;
    return nullptr;
}

}  // namespace

const std::vector<Touch>& Input::touches() { return S().touches; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
    if (i < 0 || i >= touchCount()) return Touch{-1, {}, {}, TouchPhase::Canceled};
    return S().touches[i];
}

bool Input::pointerPressedThisFrame() {
    for (auto& t : S().touches)
        if (t.phase == TouchPhase::Began) return true;
    return false;
}
bool Input::pointerReleasedThisFrame() {
    for (auto& t : S().touches)
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return true;
    return false;
}
bool Input::pointerDown() {
    for (auto& t : S().touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
    return false;
}

namespace {
// An id has at most one touch per frame, because NewFrame postpones a new press of a finger lifted
// in the same frame. The pointer is good until the touch list is rebuilt.
const Touch* Finger0() {
    for (auto& t : S().touches)
        if (t.fingerId == 0) return &t;
    return nullptr;
}
}  // namespace

bool Input::GetMouseButton(int b) {
    const Touch* t = Finger0();
    return b == 0 && t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}
bool Input::GetMouseButtonDown(int b) {
    const Touch* t = Finger0();
    return b == 0 && t && t->phase == TouchPhase::Began;
}
bool Input::GetMouseButtonUp(int b) {
    const Touch* t = Finger0();
    return b == 0 && t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
}
Vec2 Input::mousePosition() {
    const Touch* t = Finger0();
    return t ? t->position : Vec2{};
}

// Count is the size of the arrays, so the comparison keeps the index in range. The slot of None
// stays false, since NewFrame drops events for it.
bool Input::GetKey(KeyCode k) { return k < KeyCode::Count && S().held[K(k)]; }
bool Input::GetKeyDown(KeyCode k) { return k < KeyCode::Count && S().down[K(k)]; }
bool Input::GetKeyUp(KeyCode k) { return k < KeyCode::Count && S().up[K(k)]; }
bool Input::backPressed() { return GetKeyDown(KeyCode::Escape); }
const std::string& Input::inputString() { return S().text; }
Vec2 Input::mouseScrollDelta() { return S().wheel; }
Vec2 Input::hoverPosition() { return S().hover; }
void Input::MouseWheel(Vec2 d) { S().queue.push_back(Raw(RawKind::Wheel, 0, d)); }
void Input::MouseHover(Vec2 p) { S().queue.push_back(Raw(RawKind::Hover, 0, p)); }

void Input::FingerDown(int id, Vec2 p) { S().queue.push_back(Raw(RawKind::Down, id, p)); }
void Input::FingerMove(int id, Vec2 p) { S().queue.push_back(Raw(RawKind::Move, id, p)); }
void Input::FingerUp(int id, Vec2 p) { S().queue.push_back(Raw(RawKind::Up, id, p)); }
void Input::FingerCancel(int id) { S().queue.push_back(Raw(RawKind::Cancel, id)); }
void Input::KeyDown(KeyCode k) { S().queue.push_back(Raw(RawKind::KeyDown, 0, {}, k)); }
void Input::KeyUp(KeyCode k) { S().queue.push_back(Raw(RawKind::KeyUp, 0, {}, k)); }
// Both events are queued together, but a key changes once per frame, so a press from the released
// state shows in one frame and its release in the next.
void Input::PressBack() {
    KeyDown(KeyCode::Escape);
    KeyUp(KeyCode::Escape);
}
void Input::TypeText(const std::string& utf8) { S().queue.push_back({RawKind::Text, 0, {}, KeyCode::None, utf8}); }

void Input::NewFrame() {
    State& s = S();
    // Goes first: these fingers were reported as lifted in the last frame and must not appear
    // again. It also frees their ids for a press that was held over.
    s.fingers.erase(std::remove_if(s.fingers.begin(), s.fingers.end(), [](const Finger& f) { return f.gone; }), s.fingers.end());
    for (auto& f : s.fingers) {
        f.prev = f.pos;
        f.phase = TouchPhase::Stationary;
    }
    s.down.fill(false);
    s.up.fill(false);
    s.text.clear();
    // held and hover are not cleared here, because they describe a lasting state; down, up, text
    // and wheel belong to a single frame.
    s.wheel = {};

    // Events that would give a finger or key a second change of state in this frame wait for the
    // next one, in their order.
    std::vector<RawEvent>& later = s.later;
    std::vector<KeyCode>& keysChanged = s.keysChanged;
    later.clear();
    keysChanged.clear();
    for (auto& e : s.queue) {
        bool fingerEvent = e.kind == RawKind::Down || e.kind == RawKind::Move || e.kind == RawKind::Up || e.kind == RawKind::Cancel;
        auto heldBack = [&](const RawEvent& l) {
            return l.id == e.id && (l.kind == RawKind::Down || l.kind == RawKind::Move || l.kind == RawKind::Up || l.kind == RawKind::Cancel);
        };
        // Once an event of a finger waits, the later ones of that finger wait behind it. For Up,
        // Down, Move in one frame the Up is applied and the Down is held; a Move let through would
        // find no finger and be lost.
        if (fingerEvent && std::any_of(later.begin(), later.end(), heldBack)) {
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
        case RawKind::Down: {
            Finger* f = FindFinger(e.id);
            if (f) {  // already down: a move
                f->pos = e.pos;
                if (f->phase == TouchPhase::Stationary) f->phase = TouchPhase::Moved;
                break;
            }
            bool liftedNow = std::any_of(s.fingers.begin(), s.fingers.end(), [&](const Finger& g) { return g.id == e.id && g.gone; });
            if (liftedNow) {
                later.push_back(e);
                break;
            }
            s.fingers.push_back({e.id, e.pos, e.pos, TouchPhase::Began});
            s.hover = e.pos;
            break;
        }
        case RawKind::Move: {
            Finger* f = FindFinger(e.id);
            if (!f) break;
            f->pos = e.pos;
            s.hover = e.pos;
            if (f->phase == TouchPhase::Stationary) f->phase = TouchPhase::Moved;
            break;
        }
        case RawKind::Up:
        case RawKind::Cancel: {
            Finger* f = FindFinger(e.id);
            if (!f) break;
            // The release waits so that readers get a frame with Began.
            if (f->phase == TouchPhase::Began) {
                later.push_back(e);
                break;
            }
            // A cancel event brings no position, so the finger keeps its last one.
            if (e.kind == RawKind::Up) f->pos = e.pos;
            f->phase = e.kind == RawKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            f->gone = true;
            break;
        }
        case RawKind::KeyDown:
        case RawKind::KeyUp: {
            if (e.key >= KeyCode::Count || e.key == KeyCode::None) break;
            // Down, Up, Down of one key in a single batch is spread over three frames, one change
            // in each.
            if (std::find(keysChanged.begin(), keysChanged.end(), e.key) != keysChanged.end()) {
                later.push_back(e);
                break;
            }
            if (e.kind == RawKind::KeyDown) {
                if (s.held[K(e.key)]) break;  // key repeat
                s.held[K(e.key)] = true;
                s.down[K(e.key)] = true;
            } else {
                if (!s.held[K(e.key)]) break;
                s.held[K(e.key)] = false;
                s.up[K(e.key)] = true;
            }
            // Reached only when the key really changed. A key repeat leaves earlier, so a release
            // that follows it still counts in this frame.
            keysChanged.push_back(e.key);
            break;
        }
        case RawKind::Text:
            s.text += e.text;
            break;
        case RawKind::Wheel:
            s.wheel = s.wheel + e.pos;
            break;
        case RawKind::Hover:
            s.hover = e.pos;
            break;
        }
    }
    // The events held back become the start of the next queue, ahead of whatever is fed from now
    // on. Clearing the old queue keeps its capacity for reuse.
    s.queue.swap(later);
    later.clear();

    s.touches.clear();
    for (auto& f : s.fingers) {
        // A finger that went from (5,5) to (9,5) and back within the frame has not moved on
        // balance.
        if (f.phase == TouchPhase::Moved && f.pos == f.prev) f.phase = TouchPhase::Stationary;
        // Down at (10,10) and Move to (14,10) in one frame give Began at (14,10) with a zero
        // delta; Up at (20,10) in the next frame then gives Ended with delta (6,0).
        s.touches.push_back({f.id, f.pos, f.phase == TouchPhase::Began ? Vec2{} : f.pos - f.prev, f.phase});
    }
}

// The text input handler stays registered and is not called, even if text input was active.
void Input::Reset() {
    State& s = S();
    s.queue.clear();
    s.fingers.clear();
    s.touches.clear();
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.text.clear();
    s.wheel = s.hover = {};
    s.textActive = false;
}

// The handler runs inside this call, and only on a real change. The new state is stored first, so
// a handler that asks textInputActive sees it.
void Input::SetTextInputActive(bool active) {
    State& s = S();
    if (s.textActive == active) return;
    s.textActive = active;
    if (s.textHandler) s.textHandler(active);
}
bool Input::textInputActive() { return S().textActive; }
void Input::SetTextInputHandler(std::function<void(bool)> h) { S().textHandler = std::move(h); }

}  // namespace eng
