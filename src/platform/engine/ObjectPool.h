#pragma once
// Pools of objects built from templates, keyed by item name ("NoteNormal", "NoteLong", ...).
// Spawning reuses an idle object when there is one; despawning deactivates it and keeps it.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace eng {

struct PoolItem {
    std::string name;
    TemplateBuilder build;  // makes one new object under the given parent
    int preload = 0;
    int hardLimit = 0;      // most objects alive at once; 0: no limit
    bool allowMore = true;  // may grow past the preload
    std::string category;
};

// A component: the pool's objects live under its object and go with its scene.
class ObjectPool : public Component {
public:
    void AddItem(PoolItem item);
    bool HasItem(const std::string& name) const;
    // An active object of the item, or none when the pool may not grow.
    GameObject* Spawn(const std::string& name, GameObject* parent = nullptr);
    // Returns an object to its pool. An object that is not spawned (already despawned, or not
    // from this pool) is ignored; returns whether it was taken back.
    bool Despawn(GameObject* go);
    void DespawnAll();
    int CountActive(const std::string& name) const;
    int CountIdle(const std::string& name) const;
    const std::string& ItemOf(GameObject* go) const;

private:
    struct Pool {
        PoolItem item;
        std::vector<Ref<GameObject>> idle;
        std::vector<Ref<GameObject>> active;
    };
    GameObject* Make(Pool& p);
    std::map<std::string, Pool> pools_;
};

}  // namespace eng
