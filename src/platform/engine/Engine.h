#pragma once
// The frame loop. One engine runs at a time; the app makes it with the real clock, a test with a
// manual clock, and both step the same Frame().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Object.h"

namespace eng {

class Component;
class GameObject;

enum class FramePhase { Input, Gui, Render };

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // One frame: queued main-thread actions, input, Update, tasks and tweens, LateUpdate, GUI,
    // render, then deferred destruction and scene loads.
    void Frame();

    // For tests with a manual clock: advance it by dt and run a frame, n times.
    void StepFrames(int n, float dt = 1.0f / 60.0f);
    // Runs frames of dt until `seconds` of clock time have passed.
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f);
    ManualClock* manualClock() const { return manual_; }
    const Clock& clock() const { return *clock_; }

    int AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(int id);

    // The app goes to the background or comes back: every component hears OnApplicationPause.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    void Quit();
    bool quitRequested() const { return quit_; }

    // Runs fn and logs (instead of propagating) anything it throws: a failing handler must not end
    // the game.
    static void Guard(const std::function<void()>& fn, const char* what);
    static bool InFrame();
    static void DeferDestroy(GameObject* go);
    static void DeferDestroy(Component* c);
    // Frees what was destroyed; runs at the end of every frame.
    void ProcessDestroys();

    // Frame time, read through eng::Time.
    float deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0, timeScale = 1;
    int frameCount = 0;

private:
    void RunComponents(bool late);
    void CollectComponents(GameObject* go);
    void Broadcast(const std::function<void(Component*)>& fn);
    static void FreeObject(GameObject* go);
    static void FreeComponent(Component* c);

    std::unique_ptr<Clock> clock_;
    ManualClock* manual_ = nullptr;
    double lastSeconds_ = 0;
    bool inFrame_ = false;
    bool paused_ = false;
    bool quit_ = false;
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int nextHook_ = 1;
    std::vector<Component*> frameComponents_;
    // Raw pointers with the object's life token: a pending object freed in the meantime (its scene
    // was unloaded) is skipped.
    std::vector<std::pair<GameObject*, std::weak_ptr<struct ObjectLife>>> pendingObjects_;
    std::vector<std::pair<Component*, std::weak_ptr<struct ObjectLife>>> pendingComponents_;
};

}  // namespace eng
