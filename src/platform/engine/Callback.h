#pragma once
// A callback that knows its (target, method) pair, so that one built later from the same pair
// compares equal and can remove the first. Lambdas are for callbacks nobody removes: each lambda
// callback equals only its own copies. Copies share the one function, so copying (as the event bus
// does at every post) allocates nothing. A callback on an engine object keeps a handle to it: once
// the object is destroyed the callback is gone and calling it does nothing.
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/Object.h"

namespace eng {

template <typename... Args>
class Callback {
public:
    Callback() = default;

    template <typename T, typename R, typename... P>
    static Callback Of(T* target, R (T::*method)(P...)) {
        Callback c;
        c.Identify(target, method);
        c.Guard(target);
        c.Set([target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); });
        return c;
    }
    template <typename T, typename R, typename... P>
    static Callback Of(T* target, R (T::*method)(P...) const) {
        Callback c;
        c.Identify(target, method);
        c.Guard(target);
        c.Set([target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); });
        return c;
    }
    // A free function or static method: identified by its address.
    template <typename R, typename... P>
    static Callback Of(R (*fn)(P...)) {
        Callback c;
        c.Identify(nullptr, fn);
        c.Set([fn](Args... a) { fn(std::forward<Args>(a)...); });
        return c;
    }
    template <typename F>
    static Callback Lambda(F&& f, const void* target = nullptr) {
        static std::atomic<unsigned long long> next{1};
        Callback c;
        c.target_ = target;
        unsigned long long id = next++;
        std::memcpy(c.key_.data(), &id, sizeof id);
        c.type_ = &typeid(Callback);
        c.Set(std::forward<F>(f));
        return c;
    }

    void operator()(Args... a) const {
        if (fn_ && *fn_ && !Gone()) (*fn_)(std::forward<Args>(a)...);
    }
    // True once the engine object the callback was made on has been destroyed.
    bool Gone() const {
        if (!guarded_) return false;
        auto l = life_.lock();
        return !l || !l->alive;
    }
    explicit operator bool() const { return fn_ && static_cast<bool>(*fn_); }
    const void* Target() const { return target_; }

    bool operator==(const Callback& o) const {
        return target_ == o.target_ && type_ && o.type_ && *type_ == *o.type_ && key_ == o.key_;
    }

private:
    template <typename F>
    void Set(F&& f) {
        fn_ = std::make_shared<const std::function<void(Args...)>>(std::forward<F>(f));
    }
    template <typename T>
    void Guard(T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            if (target) {
                life_ = static_cast<const Object*>(target)->Life();
                guarded_ = true;
            }
        }
    }
    template <typename M>
    void Identify(const void* target, M method) {
        static_assert(sizeof(M) <= sizeof(key_), "method pointer too large");
        target_ = target;
        key_.fill(0);
        std::memcpy(key_.data(), &method, sizeof(M));
        type_ = &typeid(M);
    }

    const void* target_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*) + sizeof(void*)> key_{};
    const std::type_info* type_ = nullptr;
    std::shared_ptr<const std::function<void(Args...)>> fn_;
    std::weak_ptr<ObjectLife> life_;
    bool guarded_ = false;
};

}  // namespace eng
