#pragma once
// Scenes by build index. Each scene is built by code: a builder registered for its index creates
// its objects. Loads requested during a frame happen at the end of that frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;

class Scene {
public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    bool isLoaded() const { return loaded_; }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class SceneAccess;
    void AddRoot(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> RemoveRoot(GameObject* go);
    void DestroyAll();

    int buildIndex_;
    std::string name_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Progress of a background load. Progress stops at 0.9 until activation is allowed.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    int sceneIndex = -1;
};

// The loaded scenes (the active one, then the persistent one), without a heap list: the frame loop
// walks them twice a frame.
struct LoadedSceneList {
    Scene* scenes[2] = {nullptr, nullptr};
    size_t count = 0;
    Scene* const* begin() const { return scenes; }
    Scene* const* end() const { return scenes + count; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    Scene* operator[](size_t i) const { return scenes[i]; }
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using LoadedListener = std::function<void(Scene&)>;

    static void RegisterScene(int buildIndex, std::string name, Builder builder);
    static bool HasScene(int buildIndex);

    // Replaces the active scene at the end of the current frame (at once when no frame runs).
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Does nothing: resources are owned by their objects. Kept so callers read as they should.
    static void UnloadUnusedAssets() {}

    static Scene* GetActiveScene();
    static Scene* PersistentScene();
    static LoadedSceneList LoadedScenes();

    // Called after a scene is built and active. Returns an id for RemoveSceneLoaded.
    static int AddSceneLoaded(LoadedListener l);
    static void RemoveSceneLoaded(int id);

    // Frame plumbing, called by the engine.
    static void ProcessPendingLoads();
    static void Reset();
};

}  // namespace eng
