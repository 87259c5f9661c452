/*
 * Keeps one mutex-guarded queue of closures, which Drain takes in a single swap and runs on the
 * calling thread.
 */
#include "platform/engine/Dispatcher.h"

#include <exception>

#include "platform/engine/Log.h"

namespace eng {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
}  // namespace

void Dispatcher::Enqueue(std::function<void()> action) {
    // Calling an empty std::function would throw, so it is not queued.
    if (!action) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.push_back(std::move(action));
}

int Dispatcher::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        batch.swap(g_queue);
    }
    // Runs with the mutex released, so an action may call Enqueue without deadlocking.
    for (auto& a : batch) {
        try {
            a();
        } catch (const std::exception& e) {
            Log::Error(std::string("[Dispatcher] action failed: ") + e.what());
        } catch (...) {
            Log::Error("[Dispatcher] action failed");
        }
    }
    // Includes actions that threw.
    return static_cast<int>(batch.size());
}

size_t Dispatcher::Pending() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_queue.size();
}

void Dispatcher::Clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.clear();
}

}  // namespace eng
