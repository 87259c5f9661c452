#pragma once
// Frame-stepped tasks as coroutines:
//   eng::Task Blink() { for (;;) { Toggle(); co_await eng::WaitSeconds(0.3f); } }
//   StartCoroutine(Blink(), "blink");
// A task may await another task (`co_await Step();`), which runs inline until it finishes.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace eng {

namespace detail {
enum class WaitKind { None, Frame, Seconds, RealSeconds, Until };
struct WaitState {
    WaitKind kind = WaitKind::None;
    int frame = 0;
    double until = 0;
    std::function<bool()> predicate;
};
}  // namespace detail

class Task {
public:
    struct promise_type {
        promise_type* root = this;
        std::coroutine_handle<> continuation;
        std::coroutine_handle<> leaf;  // on the root: the coroutine to resume next
        detail::WaitState wait;        // on the root: what the leaf waits for
        std::exception_ptr error;

        // Frames come from free lists kept by size, so that starting a task in the middle of a game
        // (a tile's delayed note) allocates nothing once the lists have grown.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Awaiting a task from another task.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        h_.promise().continuation = parent;
        h_.promise().root = parent.promise().root;
        return h_;
    }
    void await_resume() {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

    // Runs the task from the start (or its last wait) to its next wait. Used by the scheduler.
    void Resume();
    // True when the current wait is over.
    bool Ready() const;

private:
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) {
        auto* root = h.promise().root;
        root->leaf = h;
        root->wait = std::move(state);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes at the first frame whose scaled game time is at least `seconds` later.
detail::WaitAwaiter WaitSeconds(float seconds);
// The same in real time, unaffected by the time scale.
detail::WaitAwaiter WaitRealSeconds(float seconds);
// Resumes on the next frame.
detail::WaitAwaiter WaitFrame();
// Resumes on the first later frame where the predicate holds.
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);

// The scheduler; the engine runs it once a frame.
class Tasks {
public:
    static int Start(class Component* owner, Task task, std::string name);
    static void Stop(class Component* owner, const std::string& name);
    static void Stop(int id);
    static void StopAll(class Component* owner);
    static bool IsRunning(int id);
    static void RunDue();
    static size_t Count();
    // Ends the owner's tasks now (the owner is going away).
    static void Purge(class Component* owner);
    static void Clear();
};

}  // namespace eng
