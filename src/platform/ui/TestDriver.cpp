/*
 * Acts on a running engine through Input and reads the results back from the scene's objects.
 * Paths are turned into nodes by Find; Require adds an exception when nothing is found, and the
 * node-based readers and actions mostly go through it. Actions feed events into Input and then
 * step the engine, because the events take effect during a frame. Screen positions and hit tests
 * first force a canvas update, so that they see changes made since the last frame.
 */
#include "platform/ui/TestDriver.h"

#include <stdexcept>

#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace eng {

// A platform that is already running is borrowed and owned_ stays empty; otherwise owned_ holds
// the new headless one, which lives as long as this driver. platform_ points at whichever is in
// use.
TestDriver::TestDriver(Engine& engine, Vec2i screen) : engine_(engine) {
    platform_ = Platform::Current();
    if (!platform_) {
        PlatformOptions o;
        o.video = PlatformOptions::Video::None;
        o.width = screen.x;
        o.height = screen.y;
        owned_ = std::make_unique<Platform>(engine, o);
        platform_ = owned_.get();
    }
    // Also done for a borrowed platform, whose size may differ from the one asked for. Input is
    // static state shared between drivers, so it is reset here and again in the destructor.
    Screen::SetSize(screen.x, screen.y);
    Input::Reset();
}

TestDriver::~TestDriver() { Input::Reset(); }

namespace {
// Matches the first path segment against the root and leaves the rest to FindChild:
// "Canvas/TopBar/Coins" needs a root "Canvas", then looks up "TopBar/Coins". Without a slash the
// root itself is the answer.
GameObject* FindFrom(GameObject* root, std::string_view path) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    if (root->IsDestroyed() || root->name() != head) return nullptr;
    if (slash == std::string_view::npos) return root;
    return root->FindChild(path.substr(slash + 1));
}

// Matches whole segments only: in "Canvas/TopBar/Coins" the suffix "TopBar/Coins" follows a slash
// and counts, while "Bar/Coins" follows a "p" and does not. A destroyed node ends the search of
// its subtree.
void CollectSuffix(GameObject* go, const std::string& suffix, std::vector<GameObject*>& out) {
    if (go->IsDestroyed()) return;
    std::string p = go->Path();
    if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        (p.size() == suffix.size() || p[p.size() - suffix.size() - 1] == '/'))
        out.push_back(go);
    for (auto& ch : go->children()) CollectSuffix(ch.get(), suffix, out);
}
}  // namespace

GameObject* TestDriver::Find(const std::string& path) const {
    if (path.empty()) return nullptr;
    // An active match first, like GameObject::Find, then any.
    if (GameObject* g = GameObject::Find(path)) return g;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& root : s->roots())
            if (GameObject* g = FindFrom(root.get(), path)) return g;
    // Last resort is the path as a suffix. Several matches are settled only if exactly one is
    // active; with none or two active the result is null, so an ambiguous path is treated like a
    // missing one.
    std::vector<GameObject*> matches;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& root : s->roots()) CollectSuffix(root.get(), path, matches);
    if (matches.size() == 1) return matches[0];
    std::vector<GameObject*> active;
    for (GameObject* g : matches)
        if (g->activeInHierarchy()) active.push_back(g);
    return active.size() == 1 ? active[0] : nullptr;
}

GameObject* TestDriver::Require(const std::string& path) const {
    GameObject* g = Find(path);
    if (!g) throw std::runtime_error("TestDriver: no node at '" + path + "'");
    return g;
}

bool TestDriver::IsActive(const std::string& path) const {
    GameObject* g = Find(path);
    return g && g->activeInHierarchy();
}

std::string TestDriver::GetText(const std::string& path) const {
    GameObject* g = Require(path);
    Text* t = g->GetComponent<Text>();
    if (!t) t = g->GetComponentInChildren<Text>(false);
    if (!t) t = g->GetComponentInChildren<Text>(true);
    if (!t) throw std::runtime_error("TestDriver: no text at '" + path + "'");
    return t->text;
}

// Throws both for a missing node and for a node without an Image, whereas IsInteractable answers
// false when only the component is absent.
float TestDriver::GetFill(const std::string& path) const {
    auto* img = Require(path)->GetComponent<Image>();
    if (!img) throw std::runtime_error("TestDriver: no image at '" + path + "'");
    return img->fillAmount;
}

bool TestDriver::IsInteractable(const std::string& path) const {
    auto* s = Require(path)->GetComponent<Selectable>();
    return s && s->IsInteractable();
}

Vec2 TestDriver::ScreenCenter(const std::string& path) const {
    GameObject* g = Require(path);
    Canvas::ForceUpdateCanvases();
    return UiScreenMatrix(g).Apply(UiLocalRect(g).center());
}

Vec3 TestDriver::WorldPosition(const std::string& path) const {
    Canvas::ForceUpdateCanvases();
    return Require(path)->WorldPosition();
}

Vec2 TestDriver::AnchoredPosition(const std::string& path) const {
    auto* rt = RectTransform::Of(Require(path));
    if (!rt) throw std::runtime_error("TestDriver: no rect transform at '" + path + "'");
    return rt->anchoredPosition();
}

GameObject* TestDriver::HitAt(Vec2 screen) const {
    Canvas::ForceUpdateCanvases();
    return EventSystem::Get().Raycast(screen);
}

std::string TestDriver::PathAt(Vec2 screen) const {
    GameObject* g = HitAt(screen);
    return g ? g->Path() : "";
}

bool TestDriver::Click(const std::string& path, int finger) { return Click(Require(path), finger); }

// The click counts as reached when the node is the hit target or one of its ancestors, so a hit on
// a button's child is a hit on the button. This is worked out before ClickAt, since the frames it
// runs may hide or destroy the node.
bool TestDriver::Click(GameObject* node, int finger) {
    if (!node) throw std::runtime_error("TestDriver: click on no node");
    Canvas::ForceUpdateCanvases();
    Vec2 at = UiScreenMatrix(node).Apply(UiLocalRect(node).center());
    bool reached = false;
    for (GameObject* g = HitAt(at); g; g = g->parent())
        if (g == node) reached = true;
    ClickAt(at, finger);
    return reached;
}

void TestDriver::ClickAt(Vec2 screen, int finger) {
    Input::FingerDown(finger, screen);
    StepFrames(1);
    Input::FingerUp(finger, screen);
    StepFrames(1);
}

// Click has already run its two frames when the text arrives, so the field has had time to react.
// With submit the whole call takes five frames.
void TestDriver::Type(const std::string& path, const std::string& text, bool submit) {
    Click(path);
    Input::TypeText(text);
    StepFrames(1);
    if (submit) PressKey(KeyCode::Return);
}

void TestDriver::PressKey(KeyCode key) {
    Input::KeyDown(key);
    Input::KeyUp(key);
    StepFrames(2);
}

void TestDriver::PressBack() {
    // The press and the release each take a frame, so that the next press is a new one.
    Input::PressBack();
    StepFrames(2);
}

// At least one step is made, which also keeps the division valid. From x = 0 to 100 in 4 frames
// the finger moves to 25, 50, 75 and 100, so the release happens where the last move ended.
void TestDriver::Drag(Vec2 from, Vec2 to, int frames, int finger) {
    frames = std::max(1, frames);
    Input::FingerDown(finger, from);
    StepFrames(1);
    for (int i = 1; i <= frames; ++i) {
        Input::FingerMove(finger, from + (to - from) * (static_cast<float>(i) / frames));
        StepFrames(1);
    }
    Input::FingerUp(finger, to);
    StepFrames(1);
}

void TestDriver::Drag(const std::string& path, Vec2 delta, int frames, int finger) {
    Vec2 c = ScreenCenter(path);
    Drag(c, c + delta, frames, finger);
}

void TestDriver::TouchDown(int finger, Vec2 s) { Input::FingerDown(finger, s); }
void TestDriver::TouchMove(int finger, Vec2 s) { Input::FingerMove(finger, s); }
void TestDriver::TouchUp(int finger, Vec2 s) { Input::FingerUp(finger, s); }
void TestDriver::TouchCancel(int finger) { Input::FingerCancel(finger); }

Vec2 TestDriver::WorldToScreen(Vec3 world) const {
    Camera* cam = Camera::main();
    if (!cam) throw std::runtime_error("TestDriver: no main camera");
    return cam->WorldToScreenPoint(world).xy();
}

// The hold is at least one frame, so the press and the release never fall into the same frame.
void TestDriver::Tap(int finger, Vec2 screen, int holdFrames) {
    Input::FingerDown(finger, screen);
    StepFrames(std::max(1, holdFrames));
    Input::FingerUp(finger, screen);
    StepFrames(1);
}

void TestDriver::StepFrames(int n, float dt) { engine_.StepFrames(n, dt); }
void TestDriver::StepSeconds(float seconds, float dt) { engine_.StepSeconds(seconds, dt); }

}  // namespace eng
