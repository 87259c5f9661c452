/*
 * Holds the settings and their listeners in globals behind one mutex, so reads and updates may
 * come from different threads. Update swaps the whole set at once and queues the completion, so by
 * the time listeners run the new values can already be read.
 */
#include "platform/sdk/RemoteSettings.h"

#include <mutex>

#include "platform/engine/Dispatcher.h"

namespace eng {

namespace {
std::mutex g_mutex;
std::map<std::string, RemoteSettings::Value> g_values;
std::map<int, RemoteSettings::Completed> g_listeners;
int g_next = 1;

// The stored type must match T exactly: an int 1 read as a bool gives the fallback.
template <typename T>
T Read(const std::string& key, T fallback) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_values.find(key);
    if (it == g_values.end()) return fallback;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}
}  // namespace

bool RemoteSettings::HasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_values.count(key) > 0;
}

bool RemoteSettings::GetBool(const std::string& key, bool defaultValue) { return Read<bool>(key, defaultValue); }

int RemoteSettings::GetInt(const std::string& key, int defaultValue) { return Read<int>(key, defaultValue); }

// Unlike the other getters this one also takes an int, so a setting of 3 reads as 3.0.
float RemoteSettings::GetFloat(const std::string& key, float defaultValue) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_values.find(key);
    if (it == g_values.end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    return defaultValue;
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& defaultValue) {
    return Read<std::string>(key, defaultValue);
}

void RemoteSettings::Update(std::map<std::string, Value> values, bool wasUpdatedFromServer, int serverResponse) {
    bool changed;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Compared before the move, which overwrites the old values.
        changed = values != g_values;
        g_values = std::move(values);
    }
    Dispatcher::Enqueue([wasUpdatedFromServer, changed, serverResponse] {
        // Listeners are looked up at delivery: one added after Update but before the dispatcher
        // drains is called too, and one removed by then is not.
        std::map<int, Completed> listeners;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            // Called from a copy with the lock released, because a listener may read settings or
            // remove itself, and locking this mutex twice on one thread would hang. A listener
            // removed during the round still gets that round's call.
            listeners = g_listeners;
        }
        for (auto& entry : listeners) entry.second(wasUpdatedFromServer, changed, serverResponse);
    });
}

int RemoteSettings::AddCompleted(Completed listener) {
    std::lock_guard<std::mutex> lock(g_mutex);
    int id = g_next++;
    g_listeners[id] = std::move(listener);
    return id;
}

void RemoteSettings::RemoveCompleted(int id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listeners.erase(id);
}

void RemoteSettings::Reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_values.clear();
    // A completion already queued then finds no listeners. The id counter keeps running, so an id
    // from before the reset does not match a later listener.
    g_listeners.clear();
}

}  // namespace eng
