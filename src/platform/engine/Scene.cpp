/*
 * Holds the scene manager's single shared state and carries out scene changes. A load request is
 * recorded in that state, and ProcessPendingLoads turns it into a call to Activate, which tears
 * down the old scene, runs the builder of the new one and then tells the listeners. Scenes own
 * their root objects and end them in passes.
 */
#include "platform/engine/Scene.h"

#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace eng {

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
// After an explicit DestroyAll no roots are left, so this second call has nothing to do.
Scene::~Scene() { DestroyAll(); }

void Scene::AddRoot(std::unique_ptr<GameObject> go) { roots_.push_back(std::move(go)); }

// Hands ownership to the caller; null when the object is not a root of this scene.
std::unique_ptr<GameObject> Scene::RemoveRoot(GameObject* go) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == go) {
            auto p = std::move(*it);
            roots_.erase(it);
            return p;
        }
    return nullptr;
}

void Scene::DestroyAll() {
    loaded_ = false;
    // Every root is marked before the first OnDestroy runs, and none is freed until all the
    // handlers have run, so a handler can still touch another root's memory.
    for (auto& r : roots_) r->MarkDestroyed();
    for (auto& r : roots_) r->RunOnDestroy();
    while (!roots_.empty()) roots_.pop_back();
}

// A friend of Scene, through which the free function Activate reaches the private DestroyAll.
class SceneAccess {
public:
    static void DestroyAll(Scene& s) { s.DestroyAll(); }
};

namespace {
struct SceneEntry {
    std::string name;
    SceneManager::Builder builder;
};
struct State {
    std::map<int, SceneEntry> registry;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    // Negative means no load is waiting.
    int pendingLoad = -1;
    std::shared_ptr<AsyncOperation> pendingAsync;
    std::map<int, SceneManager::LoadedListener> listeners;
    int nextListener = 1;
};
State& S() {
    // Built on first use, so registration does not depend on the order of static initialisation.
    static State s;
    return s;
}

void Activate(int index) {
    auto& s = S();
    auto it = s.registry.find(index);
    // An unknown index leaves the current scene in place.
    if (it == s.registry.end()) {
        Log::Error("[SceneManager] no scene with build index " + std::to_string(index));
        return;
    }
    // The old scene goes first, so its objects' OnDestroy runs before the new scene wakes.
    if (s.active) SceneAccess::DestroyAll(*s.active);
    // Made active before its builder runs, so GetActiveScene inside the builder returns the new
    // scene.
    s.active = std::make_unique<Scene>(index, it->second.name);
    Engine::Guard([&] { it->second.builder(*s.active); }, "scene builder");
    // A copy, so that a listener may add or remove listeners while the list is walked.
    auto listeners = s.listeners;
    for (auto& entry : listeners) {
        auto& l = entry.second;  // a named reference: clang 14 cannot capture a structured binding
        Engine::Guard([&] { l(*s.active); }, "sceneLoaded");
    }
}
}  // namespace

void SceneManager::RegisterScene(int buildIndex, std::string name, Builder builder) {
    S().registry[buildIndex] = {std::move(name), std::move(builder)};
}

bool SceneManager::HasScene(int buildIndex) { return S().registry.count(buildIndex) > 0; }

void SceneManager::LoadScene(int buildIndex) {
    auto& s = S();
    // The last request wins, and a background load still waiting is dropped.
    s.pendingLoad = buildIndex;
    s.pendingAsync.reset();
    if (!Engine::InFrame()) ProcessPendingLoads();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneIndex = buildIndex;
    if (!HasScene(buildIndex)) {
        Log::Error("[SceneManager] no scene with build index " + std::to_string(buildIndex));
        // Done at once, so a caller waiting on isDone does not wait for a scene that cannot come.
        op->isDone = true;
        return op;
    }
    S().pendingAsync = op;
    return op;
}

Scene* SceneManager::GetActiveScene() {
    auto& s = S();
    // Gives callers a scene to put objects in before the first load.
    if (!s.active) s.active = std::make_unique<Scene>(-1, "Untitled");
    return s.active.get();
}

Scene* SceneManager::PersistentScene() {
    auto& s = S();
    if (!s.persistent) s.persistent = std::make_unique<Scene>(-2, "DontDestroyOnLoad");
    return s.persistent.get();
}

LoadedSceneList SceneManager::LoadedScenes() {
    LoadedSceneList v;
    auto& s = S();
    if (s.active) v.scenes[v.count++] = s.active.get();
    if (s.persistent) v.scenes[v.count++] = s.persistent.get();
    return v;
}

int SceneManager::AddSceneLoaded(LoadedListener l) {
    // Reset does not rewind the counter, so an old id cannot remove a newer listener.
    int id = S().nextListener++;
    S().listeners[id] = std::move(l);
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) { S().listeners.erase(id); }

void SceneManager::ProcessPendingLoads() {
    auto& s = S();
    if (s.pendingLoad >= 0) {
        int index = s.pendingLoad;
        // Cleared before activation, so that a load requested by the builder or a listener is not
        // wiped out afterwards.
        s.pendingLoad = -1;
        Activate(index);
        return;
    }
    if (auto op = s.pendingAsync) {
        // Loading goes in steps over a few frames; activation waits at 0.9 until allowed.
        if (op->progress < 0.9f) {
            // Three calls take progress through 0.3, 0.6 and 0.9; the fourth activates, if
            // allowed.
            op->progress = std::min(0.9f, op->progress + 0.3f);
            return;
        }
        if (!op->allowSceneActivation) return;
        s.pendingAsync.reset();
        Activate(op->sceneIndex);
        op->progress = 1.0f;
        op->isDone = true;
    }
}

void SceneManager::Reset() {
    auto& s = S();
    // Both scenes are emptied while the state still points at them, so OnDestroy code can still
    // reach them.
    if (s.active) s.active->DestroyAll();
    if (s.persistent) s.persistent->DestroyAll();
    s.active.reset();
    s.persistent.reset();
    s.pendingLoad = -1;
    s.pendingAsync.reset();
    s.listeners.clear();
    s.registry.clear();
}

}  // namespace eng
