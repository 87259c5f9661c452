/*
 * Runs coroutines one step at a time. Start lists a task and runs its first step at once; RunDue
 * later resumes those whose wait is over. The wait functions record the current frame and any due
 * time, the awaiter puts that record on the root promise, and Ready reads it there. Stopping only
 * flags an entry, and the entry is unlinked later, so a coroutine is not destroyed in the middle
 * of its own step. Ended frames and list nodes are kept for reuse.
 */
#include "platform/engine/Task.h"

#include <list>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace eng {

namespace {
// Free coroutine frames by size class (multiples of 64 bytes up to 1 KiB). Sanitizer builds use
// the plain heap so that a frame used after its end is still caught.
constexpr std::size_t kGrain = 64, kClasses = 16;
// The link is written into the freed frame itself, so the list needs no memory of its own.
struct FreeFrame {
    FreeFrame* next;
};
// One set of lists per thread, so no lock is needed.
thread_local FreeFrame* g_freeFrames[kClasses] = {};

std::size_t FrameClass(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    (void)size;
    return 0;
#else
    // 100 bytes give class 2, a 128-byte block; 1025 bytes would give 17, so they get 0, the plain
    // heap.
    std::size_t c = (size + kGrain - 1) / kGrain;
    return c <= kClasses ? c : 0;
#endif
}
}  // namespace

void* Task::promise_type::operator new(std::size_t size) {
    std::size_t c = FrameClass(size);
    if (c == 0) return ::operator new(size);
    if (FreeFrame* f = g_freeFrames[c - 1]) {
        g_freeFrames[c - 1] = f->next;
        return f;
    }
    // Takes the full class size, since the block may later serve a larger frame of the same class.
    return ::operator new(c * kGrain);
}

// The size passed here matches the one given to operator new, so both arrive at the same class.
void Task::promise_type::operator delete(void* p, std::size_t size) noexcept {
    std::size_t c = FrameClass(size);
    if (c == 0) {
        ::operator delete(p);
        return;
    }
    auto* f = static_cast<FreeFrame*>(p);
    f->next = g_freeFrames[c - 1];
    g_freeFrames[c - 1] = f;
}

void Task::Resume() {
    auto& root = h_.promise();
    // When the task is awaiting another, the innermost one must go on; before the first wait there
    // is no leaf and the task itself starts.
    std::coroutine_handle<> next = root.leaf ? root.leaf : std::coroutine_handle<>(h_);
    // Cleared before resuming, because the step stores its next leaf and wait here.
    root.leaf = {};
    root.wait = {};
    next.resume();
    // An error in a nested task passes through await_resume into its parent, and reaches the root
    // if nobody catches it.
    if (h_.done() && root.error) {
        auto e = root.error;
        root.error = nullptr;
        std::rethrow_exception(e);
    }
}

bool Task::Ready() const {
    const auto& w = h_.promise().wait;
    switch (w.kind) {
        case detail::WaitKind::None: return true;
        case detail::WaitKind::Frame: return Time::frameCount() > w.frame;
        // The frame test makes even a wait of 0 seconds last until a later frame.
        case detail::WaitKind::Seconds: return Time::time() >= w.until && Time::frameCount() > w.frame;
        case detail::WaitKind::RealSeconds: return Time::realtimeSinceStartupAsDouble() >= w.until && Time::frameCount() > w.frame;
        // An empty predicate counts as true.
        case detail::WaitKind::Until: return Time::frameCount() > w.frame && (!w.predicate || w.predicate());
    }
    return true;
}

detail::WaitAwaiter WaitSeconds(float seconds) {
    detail::WaitState s;
    s.kind = detail::WaitKind::Seconds;
    s.frame = Time::frameCount();
    // Counted from this call: at time 12.5, a wait of 0.3 is due at 12.8.
    s.until = static_cast<double>(Time::time()) + seconds;
    return {std::move(s)};
}

detail::WaitAwaiter WaitRealSeconds(float seconds) {
    detail::WaitState s;
    s.kind = detail::WaitKind::RealSeconds;
    s.frame = Time::frameCount();
    s.until = Time::realtimeSinceStartupAsDouble() + seconds;
    return {std::move(s)};
}

detail::WaitAwaiter WaitFrame() {
    detail::WaitState s;
    s.kind = detail::WaitKind::Frame;
    s.frame = Time::frameCount();
    return {std::move(s)};
}

detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    detail::WaitState s;
    s.kind = detail::WaitKind::Until;
    s.frame = Time::frameCount();
    s.predicate = std::move(predicate);
    return {std::move(s)};
}

namespace {
struct Running {
    int id;
    Ref<Component> owner;
    // Still identifies the owner once the handle reads as none; it is only compared, not
    // dereferenced.
    Component* ownerRaw;
    std::string name;
    Task task;
    bool stopped = false;
    bool running = false;
};
// A list, so that entries and iterators stay valid when a step starts more tasks.
std::list<Running> g_tasks;
// Nodes of ended tasks, reused by the next ones.
std::list<Running> g_spare;
bool g_inRunDue = false;

void Retire(std::list<Running>::iterator it) {
    // Destroys the coroutine frame and its locals now, so the task must not be inside a step.
    it->task = Task();
    it->owner.Reset();
    it->name.clear();
    g_spare.splice(g_spare.begin(), g_tasks, it);
}

template <typename P>
void RetireIf(P pred) {
    for (auto it = g_tasks.begin(); it != g_tasks.end();) {
        // Moves on first, because Retire splices the node into the other list.
        auto cur = it++;
        if (pred(*cur)) Retire(cur);
    }
}
int g_nextId = 1;

// Runs one step of a task; returns false when it is over.
bool Step(Running& r) {
    r.running = true;
    bool ok = true;
    // An exception ends only the task that threw it.
    try {
        r.task.Resume();
    } catch (const std::exception& e) {
        Log::Error("[Task] " + r.name + " failed: " + e.what());
        ok = false;
    } catch (...) {
        Log::Error("[Task] " + r.name + " failed");
        ok = false;
    }
    r.running = false;
    return ok && !r.task.Done();
}
}  // namespace

int Tasks::Start(Component* owner, Task task, std::string name) {
    // Ids start at 1, so 0 tells the caller that nothing was started.
    if (!task.Valid()) return 0;
    int id = g_nextId++;
    Running r{id, Ref<Component>(owner), owner, std::move(name), std::move(task)};
    if (g_spare.empty()) {
        g_tasks.push_back(std::move(r));
    } else {
        g_tasks.splice(g_tasks.end(), g_spare, g_spare.begin());
        g_tasks.back() = std::move(r);
    }
    auto it = std::prev(g_tasks.end());
    // The first step may finish the task or stop it, and then it is gone before Start returns.
    if (!Step(*it) || it->stopped) Retire(it);
    return id;
}

void Tasks::Stop(Component* owner, const std::string& name) {
    for (auto& r : g_tasks)
        if (r.ownerRaw == owner && r.name == name) r.stopped = true;
}

void Tasks::Stop(int id) {
    for (auto& r : g_tasks)
        if (r.id == id) r.stopped = true;
}

void Tasks::StopAll(Component* owner) {
    for (auto& r : g_tasks)
        if (r.ownerRaw == owner) r.stopped = true;
}

bool Tasks::IsRunning(int id) {
    for (auto& r : g_tasks)
        if (r.id == id && !r.stopped) return true;
    return false;
}

void Tasks::RunDue() {
    // Tasks started during this pass have already run their first step.
    g_inRunDue = true;
    auto end = g_tasks.end();
    // The count is taken up front, so tasks appended during the pass are not stepped again in it.
    size_t n = g_tasks.size();
    auto it = g_tasks.begin();
    for (size_t i = 0; i < n && it != end; ++i) {
        auto cur = it++;
        if (cur->stopped || !cur->owner) {
            cur->stopped = true;
            continue;
        }
        if (!cur->task.Ready()) continue;
        if (!Step(*cur)) cur->stopped = true;
    }
    g_inRunDue = false;
    // Unlinking waits until the walk is over, so the iterators above stay valid.
    RetireIf([](const Running& r) { return r.stopped || !r.owner; });
}

size_t Tasks::Count() {
    size_t n = 0;
    for (auto& r : g_tasks)
        if (!r.stopped && r.owner) ++n;
    return n;
}

void Tasks::Purge(Component* owner) {
    // During RunDue the entries are only flagged, since the loop there holds iterators; a task in
    // mid-step is spared too.
    if (!g_inRunDue) RetireIf([owner](const Running& r) { return r.ownerRaw == owner && !r.running; });
    for (auto& r : g_tasks)
        if (r.ownerRaw == owner) r.stopped = true;
}

void Tasks::Clear() {
    g_tasks.clear();
    g_spare.clear();
}

}  // namespace eng
