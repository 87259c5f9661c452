#pragma once
// A list of listeners that a widget calls (a button's click, a slider's change). Listeners built
// with Callback::Of can be removed by the same (target, method) pair; lambdas by the Callback that
// AddListener gives back.
#include <algorithm>
#include <vector>

#include "platform/engine/Callback.h"
#include "platform/engine/Engine.h"

namespace eng {

template <typename... Args>
class Signal {
public:
    using Listener = Callback<Args...>;

    void AddListener(Listener l) {
        if (l) listeners_.push_back(std::move(l));
    }
    template <typename F, typename = std::enable_if_t<std::is_invocable_v<F, Args...>>>
    Listener AddListener(F&& f) {
        Listener l = Listener::Lambda(std::forward<F>(f));
        listeners_.push_back(l);
        return l;
    }
    // Removes the first listener equal to l.
    void RemoveListener(const Listener& l) {
        auto it = std::find(listeners_.begin(), listeners_.end(), l);
        if (it != listeners_.end()) listeners_.erase(it);
    }
    void RemoveAllListeners() { listeners_.clear(); }
    // Replaces every listener by this one.
    template <typename F>
    void Set(F&& f) {
        RemoveAllListeners();
        AddListener(std::forward<F>(f));
    }
    size_t Count() const { return listeners_.size(); }

    // Calls a copy of the list, so a listener may add or remove listeners; a listener that throws
    // is logged and the others still run. The outermost call copies into a kept buffer, so a
    // signal that fires every frame allocates nothing once warm.
    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        if (depth_ > 0) {
            auto copy = listeners_;
            for (auto& l : copy) Engine::Guard([&] { l(args...); }, "UI listener");
            return;
        }
        ++depth_;
        scratch_.assign(listeners_.begin(), listeners_.end());
        for (auto& l : scratch_) Engine::Guard([&] { l(args...); }, "UI listener");
        scratch_.clear();
        --depth_;
    }

private:
    std::vector<Listener> listeners_;
    mutable std::vector<Listener> scratch_;
    mutable int depth_ = 0;
};

}  // namespace eng
