/*
 * Keeps one pool per item name, each with an idle and an active list of handles, and moves an
 * object between the two as it is spawned and despawned. A handle whose object was destroyed reads
 * as none; Spawn sweeps such handles out before it counts or reuses anything. Idle objects sit
 * under the pool's own object.
 */
#include "platform/engine/ObjectPool.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace eng {

void ObjectPool::AddItem(PoolItem item) {
    // Copied first, because the item is moved from below.
    std::string name = item.name;
    auto& p = pools_[name];
    // Adding a name again replaces its settings but keeps the objects already pooled.
    p.item = std::move(item);
    for (int i = 0; i < p.item.preload; ++i) {
        GameObject* go = Make(p);
        if (!go) break;
        go->SetActive(false);
        p.idle.emplace_back(go);
    }
}

bool ObjectPool::HasItem(const std::string& name) const { return pools_.count(name) > 0; }

GameObject* ObjectPool::Make(Pool& p) {
    if (!p.item.build) return nullptr;
    GameObject* go = p.item.build(gameObject());
    if (go && go->parent() != gameObject()) go->SetParent(gameObject());
    return go;
}

GameObject* ObjectPool::Spawn(const std::string& name, GameObject* parent) {
    auto it = pools_.find(name);
    if (it == pools_.end()) {
        Log::Error("[ObjectPool] no item " + name);
        return nullptr;
    }
    Pool& p = it->second;
    auto alive = [](const Ref<GameObject>& r) { return !r; };
    // The predicate is true for handles whose object is gone.
    p.idle.erase(std::remove_if(p.idle.begin(), p.idle.end(), alive), p.idle.end());
    p.active.erase(std::remove_if(p.active.begin(), p.active.end(), alive), p.active.end());
    GameObject* go = nullptr;
    if (!p.idle.empty()) {
        // The object despawned last is reused first.
        go = p.idle.back().Get();
        p.idle.pop_back();
    } else {
        // The idle list is empty here, so the active ones are the total.
        int total = static_cast<int>(p.active.size());
        bool underLimit = p.item.hardLimit <= 0 || total < p.item.hardLimit;
        // With preload 4, allowMore off and 4 active, a fifth is refused; if one of them was
        // destroyed, a replacement is made.
        bool mayGrow = p.item.allowMore || total < p.item.preload;
        if (!underLimit || !mayGrow) return nullptr;
        go = Make(p);
        if (!go) return nullptr;
    }
    if (parent && go->parent() != parent) go->SetParent(parent);
    p.active.emplace_back(go);
    go->SetActive(true);
    return go;
}

bool ObjectPool::Despawn(GameObject* go) {
    if (!go) return false;
    for (auto& [name, p] : pools_) {
        auto it = std::find_if(p.active.begin(), p.active.end(), [go](const Ref<GameObject>& r) { return r.Get() == go; });
        if (it == p.active.end()) continue;
        p.active.erase(it);
        go->SetActive(false);
        if (go->parent() != gameObject()) go->SetParent(gameObject());
        p.idle.emplace_back(go);
        return true;
    }
    return false;
}

void ObjectPool::DespawnAll() {
    for (auto& [name, p] : pools_) {
        // A copy, because Despawn erases from the list being walked.
        auto active = p.active;
        for (auto& r : active)
            if (auto* go = r.Get()) Despawn(go);
    }
}

// Filters again, since dead handles stay listed until the next Spawn of the item.
int ObjectPool::CountActive(const std::string& name) const {
    auto it = pools_.find(name);
    if (it == pools_.end()) return 0;
    return static_cast<int>(std::count_if(it->second.active.begin(), it->second.active.end(), [](auto& r) { return static_cast<bool>(r); }));
}

int ObjectPool::CountIdle(const std::string& name) const {
    auto it = pools_.find(name);
    if (it == pools_.end()) return 0;
    return static_cast<int>(std::count_if(it->second.idle.begin(), it->second.idle.end(), [](auto& r) { return static_cast<bool>(r); }));
}

// Searches the active lists only, so an idle object is not found.
const std::string& ObjectPool::ItemOf(GameObject* go) const {
    static const std::string none;
    for (auto& [name, p] : pools_)
        for (auto& r : p.active)
            if (r.Get() == go) return name;
    return none;
}

}  // namespace eng
