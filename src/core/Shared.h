#pragma once
// Small routines several parts of the game share.
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace Velmoor {

// Lazy singleton for plain objects (not components).
template <typename T>
class Singleton {
public:
    static T& Instance() {
        if (!instance) instance = std::make_unique<T>();
        return *instance;
    }

protected:
    static inline std::unique_ptr<T> instance;
};

namespace Tambrel {

// A list used as a stack whose top is index 0.
struct ListExtension {
    template <typename T>
    static void Push(std::vector<T>& list, T t) { list.insert(list.begin(), std::move(t)); }
    template <typename T>
    static T Pop(std::vector<T>& list) { return Pop(list, 0); }
    template <typename T>
    static T Pop(std::vector<T>& list, int index) {
        T t = std::move(list.at(static_cast<size_t>(index)));
        list.erase(list.begin() + index);
        return t;
    }
};

// One shared generator for the whole game. Both draws hold its lock.
class RandomExtension {
public:
    // In [min, max); min when max <= min.
    static int GetRandomNumber(int min, int max);
    // min + (max - min) x a draw in [0, 1), computed in double; min when max <= min.
    static float GetRandomNumber(float min, float max);
    // Reseeds the shared generator (tests).
    static void Seed(unsigned seed);

private:
    static std::mt19937& Generator();
    static std::mutex& Lock();
};

struct Helpers {
    template <typename F>
    static void Callback(const F& action) {
        if (action) action();
    }
    template <typename F, typename... V>
    static void CallbackWithValue(const F& action, V&&... values) {
        if (action) action(std::forward<V>(values)...);
    }
};

// Opening native libraries is not needed on this platform.
struct OpenLibrary {
    static void Open() {}
};

}  // namespace Tambrel
}  // namespace Velmoor
