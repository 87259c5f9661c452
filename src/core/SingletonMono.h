#pragma once
// Base of the persistent managers: found in the loaded scenes or created on first use, and kept
// across scene loads. Extra copies destroy themselves.
#include <string>

#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

std::string ShortTypeName(const std::type_info& type);

template <typename T>
class SingletonMono : public eng::Component {
public:
    static T* Instance() {
        if (T* live = m_instance.Get()) return live;
        auto found = eng::FindObjectsOfType<T>();
        if (!found.empty()) {
            m_instance = found.front();
            if (found.size() > 1) {
                eng::Log::Warning(eng::Format("[{0}]: More then one instance of the singleton found in scene. Destroying extra instances.",
                                              ShortTypeName(typeid(T))));
                for (size_t i = 1; i < found.size(); ++i) eng::GameObject::Destroy(found[i]->gameObject());
            }
            return m_instance.Get();
        }
        auto* go = eng::GameObject::Create(ShortTypeName(typeid(T)));
        T* created = go->AddComponent<T>();
        m_instance = created;
        return created;
    }

    // True when an instance exists, without creating one.
    static bool HasInstance() { return static_cast<bool>(m_instance); }

    void Awake() final {
        T* live = m_instance.Get();
        if (live && live != static_cast<T*>(this)) {
            eng::GameObject::Destroy(gameObject());
            return;
        }
        m_instance = static_cast<T*>(this);
        eng::GameObject::DontDestroyOnLoad(gameObject());
    }

protected:
    static inline eng::Ref<T> m_instance;
};
