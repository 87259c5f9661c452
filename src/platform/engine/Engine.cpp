/*
 * Runs the frame loop and decides when destroyed objects are really freed. Frame updates the time
 * values, drains the dispatcher, then runs input hooks, component updates, due tasks, tweens, late
 * updates, and the gui and render hooks, in that order. Destruction requests collect in two
 * pending lists that ProcessDestroys empties after the render hooks and again after scene loads.
 * The static functions, Time included, reach the engine through g_current, set by the most
 * recently constructed Engine.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Dispatcher.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Task.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"

namespace eng {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
    // Null unless the clock is a ManualClock; StepFrames then runs frames without advancing time
    // itself.
    manual_ = dynamic_cast<ManualClock*>(clock_.get());
    lastSeconds_ = clock_->Seconds();
    g_current = this;
}

Engine::~Engine() {
    inFrame_ = false;
    Tweens::Clear();
    Tasks::Clear();
    SceneManager::Reset();
    Dispatcher::Clear();
    Templates::Clear();
    // g_current stays set during the clean-up above, so code run by it can still find the engine.
    // The test keeps an engine constructed later from being unset.
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

bool Engine::InFrame() { return g_current && g_current->inFrame_; }

// Logs an exception and goes on, so one failing handler does not end the frame for the others.
void Engine::Guard(const std::function<void()>& fn, const char* what) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("[Engine] ") + what + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("[Engine] ") + what + " failed");
    }
}

int Engine::AddHook(FramePhase phase, std::function<void()> fn) {
    hooks_.push_back({nextHook_, phase, std::move(fn)});
    return nextHook_++;
}

void Engine::RemoveHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }), hooks_.end());
}

void Engine::CollectComponents(GameObject* go) {
    // An inactive or destroyed object cuts off its whole subtree.
    if (!go->activeSelf() || go->IsDestroyed()) return;
    for (auto& c : go->components()) frameComponents_.push_back(c.get());
    for (auto& ch : go->children()) CollectComponents(ch.get());
}

void Engine::RunComponents(bool late) {
    // The list is a snapshot: components added by a handler during this pass are not visited until
    // the next one.
    frameComponents_.clear();
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& root : s->roots()) CollectComponents(root.get());
    // A handler may destroy or disable others; those are skipped by the checks below. Objects
    // destroyed this frame are freed only at its end, so the pointers stay valid.
    for (size_t i = 0; i < frameComponents_.size(); ++i) {
        Component* c = frameComponents_[i];
        if (!c->isActiveAndEnabled()) continue;
        if (late) {
            // The late pass collects again, so it can meet components added since the update pass.
            // Those have not started, and wait for Start in a later frame.
            if (c->started_) Guard([c] { c->LateUpdate(); }, "LateUpdate");
            continue;
        }
        if (!c->started_) {
            // Set before the call, so a Start that throws is not tried again.
            c->started_ = true;
            Guard([c] { c->Start(); }, "Start");
            // Start may have disabled or destroyed its own component.
            if (!c->isActiveAndEnabled()) continue;
        }
        Guard([c] { c->Update(); }, "Update");
    }
}

void Engine::Frame() {
    double now = clock_->Seconds();
    float raw = static_cast<float>(now - lastSeconds_);
    lastSeconds_ = now;
    // lastSeconds_ has already moved to now, so time beyond the maximum is dropped, not carried
    // into the next frame. After a long stall, time and unscaledTime therefore lag behind the
    // clock.
    unscaledDeltaTime = std::clamp(raw, 0.0f, Time::maximumDeltaTime);
    deltaTime = unscaledDeltaTime * timeScale;
    ++frameCount;
    time += deltaTime;
    unscaledTime += unscaledDeltaTime;

    inFrame_ = true;
    Dispatcher::Drain();
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == FramePhase::Input) Guard(hooks_[i].fn, "input");
    RunComponents(false);
    Tasks::RunDue();
    Tweens::Update(deltaTime, unscaledDeltaTime);
    RunComponents(true);
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == FramePhase::Gui) Guard(hooks_[i].fn, "gui");
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == FramePhase::Render) Guard(hooks_[i].fn, "render");
    ProcessDestroys();
    inFrame_ = false;
    SceneManager::ProcessPendingLoads();
    // Frees what the scene loads queued, which would otherwise wait for the next frame.
    ProcessDestroys();
}

void Engine::StepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        if (manual_) manual_->Advance(dt);
        Frame();
    }
}

void Engine::StepSeconds(float seconds, float dt) {
    // The small margin keeps a tiny rounding error in the summed steps from costing an extra
    // frame. With a clock that is not manual, frames simply run until the time has passed.
    double end = clock_->Seconds() + seconds - 1e-9;
    while (clock_->Seconds() < end) StepFrames(1, dt);
}

void Engine::FreeObject(GameObject* go) {
    // Handlers run while the object is still attached; only then is it detached and released.
    go->RunOnDestroy();
    go->Detach().reset();
}

void Engine::FreeComponent(Component* comp) {
    GameObject* go = comp->gameObject();
    Tasks::Purge(comp);
    if (comp->onEnableCalled_) {
        // Cleared before the handler runs, so OnDisable cannot be called a second time for the
        // same enable.
        comp->onEnableCalled_ = false;
        Engine::Guard([comp] { comp->OnDisable(); }, "OnDisable");
    }
    // A component that never awoke gets no OnDestroy.
    if (comp->awoken_) Engine::Guard([comp] { comp->OnDestroy(); }, "OnDestroy");
    auto& v = go->components_;
    // Removing the owning pointer frees the component, so comp must not be used after this.
    v.erase(std::remove_if(v.begin(), v.end(), [comp](const auto& p) { return p.get() == comp; }), v.end());
}

// Destruction waits for the end of the frame (or the next frame when none runs), so that an object
// destroyed by its own handler, even from Awake, is never freed under the caller.
void Engine::DeferDestroy(GameObject* go) {
    // Without an engine no frame will come to process a queue, so the object is freed at once.
    if (!g_current) {
        FreeObject(go);
        return;
    }
    // The life handle stored with the raw pointer shows later whether the object has already been
    // freed.
    g_current->pendingObjects_.emplace_back(go, go->Life());
}

void Engine::DeferDestroy(Component* c) {
    if (!g_current) {
        FreeComponent(c);
        return;
    }
    g_current->pendingComponents_.emplace_back(c, c->Life());
}

void Engine::ProcessDestroys() {
    bool was = inFrame_;
    inFrame_ = false;
    // Destroy handlers may queue more destructions. Each round works on lists moved out of the
    // members, so additions do not disturb the iteration, and the loop repeats until nothing is
    // left.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        auto going = [&](GameObject* g) {
            for (auto& [o, life] : objs)
                if (o == g && !life.expired()) return true;
            return false;
        };
        for (auto& [c, life] : comps) {
            if (life.expired()) continue;
            // A component whose object goes too is freed with it.
            bool ownerGoing = false;
            // Walks from the owner up through its ancestors, since freeing any of them frees this
            // component too.
            for (GameObject* g = c->gameObject(); g && !ownerGoing; g = g->parent()) ownerGoing = going(g);
            if (!ownerGoing) FreeComponent(c);
        }
        // With a parent and its child both listed, the parent frees the child.
        std::vector<GameObject*> roots;
        for (auto& [go, life] : objs) {
            if (life.expired()) continue;
            bool ancestorGoing = false;
            for (GameObject* g = go->parent(); g && !ancestorGoing; g = g->parent()) ancestorGoing = going(g);
            if (!ancestorGoing) roots.push_back(go);
        }
        for (GameObject* go : roots) FreeObject(go);
    }
    inFrame_ = was;
}

void Engine::Broadcast(const std::function<void(Component*)>& fn) {
    // Holds references, not raw pointers, because one handler may destroy components that come
    // later in the list.
    std::vector<Ref<Component>> all;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto* c : [&] {
                 std::vector<Component*> v;
                 for (auto& r : s->roots()) r->GetComponentsInChildren<Component>(v, false);
                 return v;
             }())
            all.emplace_back(c);
    for (auto& r : all)
        if (auto* c = r.Get(); c && c->isActiveAndEnabled()) Guard([&] { fn(c); }, "broadcast");
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused) return;
    // Set before the broadcast, so a handler that sets the same state again returns early and does
    // not recurse.
    paused_ = paused;
    Broadcast([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::Quit() {
    if (quit_) return;
    quit_ = true;
    Broadcast([](Component* c) { c->OnApplicationQuit(); });
}

// ---- Time ------------------------------------------------------------------------------------

float Time::deltaTime() { return g_current ? g_current->deltaTime : 0; }
float Time::unscaledDeltaTime() { return g_current ? g_current->unscaledDeltaTime : 0; }
float Time::time() { return g_current ? g_current->time : 0; }
float Time::unscaledTime() { return g_current ? g_current->unscaledTime : 0; }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() { return g_current ? g_current->clock().Seconds() : 0; }
int Time::frameCount() { return g_current ? g_current->frameCount : 0; }
float Time::timeScale() { return g_current ? g_current->timeScale : 1; }
void Time::SetTimeScale(float s) {
    // Negative scales become 0, which stops deltaTime while unscaledDeltaTime goes on.
    if (g_current) g_current->timeScale = std::max(0.0f, s);
}
const Clock& Time::clock() {
    // Built on first use and then kept, so its Seconds() counts from that first call.
    static RealClock fallback;
    return g_current ? g_current->clock() : fallback;
}

}  // namespace eng
