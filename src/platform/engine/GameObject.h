#pragma once
// Game objects, their components and their place in the tree.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace eng {

class GameObject;
class Scene;
class Task;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    // Lifecycle, in the order the engine calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The app goes to the background (true) or comes back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Tasks owned by this component. The body runs at once up to its first wait, then resumes on
    // later frames; the task ends when the component is destroyed or its object deactivated.
    int StartCoroutine(Task task, std::string name = "");
    void StopCoroutine(const std::string& name);
    void StopCoroutine(int id);
    void StopAllCoroutines();

    template <typename T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;
    bool destroyed_ = false;
};

class GameObject : public Object {
public:
    ~GameObject() override;

    // Creates an object at the root of the active scene, or under a parent.
    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    // Marks the object (and everything under it) for destruction at the end of the frame. Handles
    // read "none" from now on.
    static void Destroy(GameObject* go);
    static void Destroy(Component* c);
    static void DestroyImmediate(GameObject* go);
    // Keeps a root object (and its tree) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* go);
    // Finds an active object by path, "Canvas/TopBar/ButtonCoin", from the roots of loaded scenes.
    static GameObject* Find(std::string_view path);

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    std::string Path() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Tree.
    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* newParent, bool worldPositionStays = false);
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Relative path below this object ("Panel/Button"); only direct names, first match.
    GameObject* FindChild(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Scene* scene() const { return scene_; }

    // Transform, kept with the object. Positions are local to the parent; world values compose
    // the parents' positions and scales.
    Vec3 localPosition{};
    Vec3 localScale = Vec3::One();
    Vec3 localEulerAngles{};
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    Vec3 LossyScale() const;

    // Components.
    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool IsDestroyed() const { return destroyed_; }

    // The physics layer (0..31): line casts take a mask of the layers they see.
    int layer = 0;

private:
    friend class Component;
    friend class Scene;
    friend class SceneManager;
    friend class Engine;
    explicit GameObject(std::string name) : name_(std::move(name)) {}

    void Attach(std::unique_ptr<Component> c);
    void ActivateTree();      // Awake/OnEnable where now active
    void DeactivateTree();    // OnDisable where no longer active
    void MarkDestroyed();
    void RunOnDestroy();
    void SetSceneRecursive(Scene* s);
    std::unique_ptr<GameObject> Detach();

    std::string name_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

// Every live component of type T in the loaded scenes (active objects only unless asked),
// in scene order: the active scene first, then the persistent objects.
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// A template ("prefab"): a function that builds an object tree under a parent.
using TemplateBuilder = std::function<GameObject*(GameObject* parent)>;

class Templates {
public:
    static void Register(const std::string& path, TemplateBuilder builder);
    static bool Has(const std::string& path);
    static void Unregister(const std::string& path);
    // Builds a new copy of the template; none when no template has that path.
    static GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);
    static void Clear();
};

}  // namespace eng

#include "platform/engine/Scene.h"

template <typename T>
std::vector<T*> eng::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& root : s->roots()) root->GetComponentsInChildren<T>(out, includeInactive);
    return out;
}
