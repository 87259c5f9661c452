#pragma once
// The enabled components of one kind, in the order they were enabled: cameras, canvases, world
// sprites, colliders, localised labels. A component adds itself in OnEnable and leaves in
// OnDisable (which also runs before it is destroyed), so the list never holds a dead one.
#include <algorithm>
#include <vector>

namespace eng {

template <typename T>
class EnabledList {
public:
    static std::vector<T*>& items() {
        static std::vector<T*> list;
        return list;
    }
    // False when it was there already.
    static bool Add(T* t) {
        auto& l = items();
        if (std::find(l.begin(), l.end(), t) != l.end()) return false;
        l.push_back(t);
        return true;
    }
    static void Remove(T* t) {
        auto& l = items();
        l.erase(std::remove(l.begin(), l.end(), t), l.end());
    }
};

}  // namespace eng
