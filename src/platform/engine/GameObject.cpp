/*
 * Runs the object tree: ownership, activation, destruction, lookup and positions. A parent, or the
 * scene for a root, owns each object through a unique_ptr, and the back pointers parent_, scene_
 * and gameObject_ own nothing. Changes of activity go through ActivateTree and DeactivateTree,
 * where awoken_ and onEnableCalled_ keep Awake to one call and OnEnable paired with OnDisable.
 * Destruction first marks the tree, then runs the handlers, then frees the memory. Templates keeps
 * a separate table of builder functions by path.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Task.h"

namespace eng {

// ---- Component -------------------------------------------------------------------------------

const std::string& Component::name() const {
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on || destroyed_) return;
    enabled_ = on;
    // On an inactive object only the flag changes; ActivateTree calls OnEnable later if the
    // component is still enabled by then.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (on) {
        if (!onEnableCalled_) {
            // Set before the handler runs, so an OnEnable that disables its own component still
            // gets the matching OnDisable.
            onEnableCalled_ = true;
            Engine::Guard([this] { OnEnable(); }, "OnEnable");
        }
    } else if (onEnableCalled_) {
        onEnableCalled_ = false;
        Engine::Guard([this] { OnDisable(); }, "OnDisable");
    }
}

// Returns 0 when the task is refused, which happens on an inactive or destroyed owner; otherwise
// returns what Tasks::Start gives.
int Component::StartCoroutine(Task task, std::string name) {
    if (destroyed_ || !gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("Coroutine '" + name + "' couldn't be started because the game object '" + this->name() + "' is inactive!");
        return 0;
    }
    return Tasks::Start(this, std::move(task), std::move(name));
}
void Component::StopCoroutine(const std::string& name) { Tasks::Stop(this, name); }
void Component::StopCoroutine(int id) { Tasks::Stop(id); }
void Component::StopAllCoroutines() { Tasks::StopAll(this); }

// ---- GameObject ------------------------------------------------------------------------------

GameObject::~GameObject() {
    MarkDead();
    // Children and components go in reverse order of creation.
    while (!children_.empty()) children_.pop_back();
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    // The constructor is private, so std::make_unique can't be used here.
    std::unique_ptr<GameObject> go(new GameObject(name));
    GameObject* raw = go.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(go));
    } else {
        Scene* s = SceneManager::GetActiveScene();
        raw->scene_ = s;
        s->AddRoot(std::move(go));
    }
    return raw;
}

// Walks up to the root, and one switched-off ancestor is enough for false. The destroyed flag is
// read on this object alone because MarkDestroyed sets it on the whole tree below.
bool GameObject::activeInHierarchy() const {
    if (destroyed_) return false;
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    // Changed before the tree walk, so handlers already see the new state: a coroutine started
    // from OnDisable is refused.
    activeSelf_ = active;
    // Under an inactive parent nothing below becomes active or inactive, so no handler runs.
    if (!parentActive) return;
    if (active) ActivateTree();
    else DeactivateTree();
}

// Links the component to its object before Awake, so Awake can use gameObject() and its siblings.
// On an inactive object Awake waits for the first ActivateTree.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (activeInHierarchy()) {
        raw->awoken_ = true;
        Engine::Guard([raw] { raw->Awake(); }, "Awake");
        // Everything is checked again because Awake may have disabled or destroyed the component,
        // deactivated the object, or already caused OnEnable through SetEnabled.
        if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy() && !raw->onEnableCalled_) {
            raw->onEnableCalled_ = true;
            Engine::Guard([raw] { raw->OnEnable(); }, "OnEnable");
        }
    }
}

void GameObject::ActivateTree() {
    if (!activeSelf_ || destroyed_) return;
    // Index loops: a handler may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        // The raw pointer stays valid if a handler adds components: the vector may move its
        // unique_ptrs, but not the components they own.
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            Engine::Guard([c] { c->Awake(); }, "Awake");
        }
        // Awake may have switched the object off, so its activity is read again for each
        // component.
        if (c->enabled_ && !c->onEnableCalled_ && activeInHierarchy()) {
            c->onEnableCalled_ = true;
            Engine::Guard([c] { c->OnEnable(); }, "OnEnable");
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ActivateTree();
}

void GameObject::DeactivateTree() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Tasks stop even on disabled components, and before OnDisable runs.
        Tasks::StopAll(c);
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            Engine::Guard([c] { c->OnDisable(); }, "OnDisable");
        }
    }
    // A child that is itself switched off was inactive already, so its subtree has nothing to
    // change.
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->DeactivateTree();
}

// Marks the whole tree without calling a handler, so by the time OnDestroy runs, the objects and
// components below all count as destroyed. The early return makes repeated calls harmless to the
// flags.
void GameObject::MarkDestroyed() {
    if (destroyed_) return;
    destroyed_ = true;
    MarkDead();
    for (auto& c : components_) {
        c->destroyed_ = true;
        c->MarkDead();
    }
    for (auto& ch : children_) ch->MarkDestroyed();
}

// Children come before the object's own components, and OnDisable before OnDestroy. A component
// that never had Awake gets no OnDestroy.
void GameObject::RunOnDestroy() {
    for (auto& ch : children_) ch->RunOnDestroy();
    for (auto& c : components_) {
        Component* raw = c.get();
        Tasks::Purge(raw);
        if (raw->onEnableCalled_) {
            raw->onEnableCalled_ = false;
            Engine::Guard([raw] { raw->OnDisable(); }, "OnDisable");
        }
        if (raw->awoken_) Engine::Guard([raw] { raw->OnDestroy(); }, "OnDestroy");
    }
}

void GameObject::Destroy(GameObject* go) {
    if (!go || go->destroyed_) return;
    go->MarkDestroyed();
    Engine::DeferDestroy(go);
}

// The component stays in its object's list until it is freed, so lookups such as GetComponent skip
// it by its flag.
void GameObject::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    c->destroyed_ = true;
    c->MarkDead();
    Engine::DeferDestroy(c);
}

// Doesn't wait for the end of the frame: the object and its tree are freed on return, and raw
// pointers to them must not be used afterwards.
void GameObject::DestroyImmediate(GameObject* go) {
    if (!go) return;
    go->MarkDestroyed();
    go->RunOnDestroy();
    go->Detach().reset();
}

// Hands ownership to the caller; dropping the result frees the tree. Returns null if no owner
// holds the object. scene_ keeps its old value, so a caller that puts the object elsewhere must
// update it.
std::unique_ptr<GameObject> GameObject::Detach() {
    if (parent_) {
        auto& v = parent_->children_;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->get() == this) {
                // Ownership is moved out before the erase, which would otherwise delete this
                // object.
                auto p = std::move(*it);
                v.erase(it);
                parent_ = nullptr;
                return p;
            }
        return nullptr;
    }
    return scene_ ? scene_->RemoveRoot(this) : nullptr;
}

void GameObject::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    while (go->parent_) go = go->parent_;  // the whole tree moves with its root
    Scene* p = SceneManager::PersistentScene();
    // The tree is already persistent, so a second call changes nothing.
    if (go->scene_ == p) return;
    auto owned = go->Detach();
    if (!owned) return;
    go->SetSceneRecursive(p);
    p->AddRoot(std::move(owned));
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& ch : children_) ch->SetSceneRecursive(s);
}

// Moves the tree under a new parent, or to the root of the active scene when newParent is null.
// Siblings are appended, so the object becomes the last one.
void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    for (GameObject* g = newParent; g; g = g->parent_)
        if (g == this) return;  // would make a cycle
    // Position and activity must be read before Detach, which clears the parent they depend on.
    Vec3 world = WorldPosition();
    bool wasActive = activeInHierarchy();
    auto owned = Detach();
    if (!owned) return;
    if (newParent) {
        parent_ = newParent;
        SetSceneRecursive(newParent->scene_);
        newParent->children_.push_back(std::move(owned));
    } else {
        Scene* s = SceneManager::GetActiveScene();
        SetSceneRecursive(s);
        s->AddRoot(std::move(owned));
    }
    // Recomputes localPosition only. An object at world x 11, put under a parent at x 4 with scale
    // 2, gets local x (11 - 4) / 2 = 3.5.
    if (worldPositionStays) SetWorldPosition(world);
    // A new parent can change the activity of the tree though activeSelf_ stays the same, so
    // handlers run only on a real change.
    bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) DeactivateTree();
    else if (!wasActive && nowActive) ActivateTree();
}

int GameObject::GetSiblingIndex() const {
    const auto& v = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& v = parent_ ? parent_->children_ : scene_->roots_;
    int cur = GetSiblingIndex();
    if (cur < 0) return;
    auto owned = std::move(v[static_cast<size_t>(cur)]);
    v.erase(v.begin() + cur);
    // Clamped after the removal, so the index is the final position: moving A to 1 in A, B, C
    // gives B, A, C, and the highest index is the end.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, std::move(owned));
}

// Any index beyond the list is clamped to the end.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

// Goes down one name per step and takes the first child that matches, without trying a later child
// of the same name if the rest of the path fails. An empty path gives this object; inactive
// children are found too.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (!ch->destroyed_ && ch->name_ == head) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

GameObject* GameObject::Find(std::string_view path) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& root : s->roots())
            if (!root->destroyed_ && root->name_ == head) {
                GameObject* found = rest.empty() ? root.get() : root->FindChild(rest);
                // An inactive or missing match doesn't end the search; another root of the same
                // name may still have an active one.
                if (found && found->activeInHierarchy()) return found;
            }
    return nullptr;
}

// Scales the local offset by the parent's total scale; rotation plays no part. With a parent at x
// 10 and scale 2, local x 3 gives 10 + 3 * 2 = 16.
Vec3 GameObject::WorldPosition() const {
    if (!parent_) return localPosition;
    return parent_->WorldPosition() + localPosition.Scale(parent_->LossyScale());
}

void GameObject::SetWorldPosition(Vec3 p) {
    if (!parent_) {
        localPosition = p;
        return;
    }
    Vec3 base = parent_->WorldPosition();
    Vec3 s = parent_->LossyScale();
    // On an axis with zero scale no local value can reach the target, so 0 is stored instead of
    // infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    localPosition = {div(p.x - base.x, s.x), div(p.y - base.y, s.y), div(p.z - base.z, s.z)};
}

Vec3 GameObject::LossyScale() const {
    return parent_ ? parent_->LossyScale().Scale(localScale) : localScale;
}

// ---- Templates -------------------------------------------------------------------------------

namespace {
std::map<std::string, TemplateBuilder>& TemplateMap() {
    // Built on first use, so templates can be registered during static initialization in other
    // files.
    static std::map<std::string, TemplateBuilder> m;
    return m;
}
}  // namespace

// A second registration for the same path replaces the first.
void Templates::Register(const std::string& path, TemplateBuilder builder) { TemplateMap()[path] = std::move(builder); }
bool Templates::Has(const std::string& path) { return TemplateMap().count(path) > 0; }
void Templates::Unregister(const std::string& path) { TemplateMap().erase(path); }
GameObject* Templates::Instantiate(const std::string& path, GameObject* parent) {
    auto it = TemplateMap().find(path);
    if (it == TemplateMap().end()) {
        Log::Error("[Templates] no template at " + path);
        return nullptr;
    }
    // The builder receives the parent as given, which may be null, and is itself responsible for
    // placing the new tree.
    return it->second(parent);
}
void Templates::Clear() { TemplateMap().clear(); }

}  // namespace eng
