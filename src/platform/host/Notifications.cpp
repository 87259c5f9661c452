/*
 * Keeps scheduled notifications in memory and delivers those that are due when ShowDue is called
 * with the current time; no timer runs here. One mutex guards the list, the level, the clear
 * counter and the desktop switch. Delivery always logs, and starts notify-send only when the
 * switch is on.
 */
#include "platform/host/Notifications.h"

#include <algorithm>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/host/Spawn.h"

namespace eng {

namespace {

constexpr int kDesktopSdkLevel = 33;

std::mutex g_mutex;
std::vector<LocalNotification> g_pending;
int g_sdkLevel = kDesktopSdkLevel;
int g_clears = 0;
bool g_showOnDesktop = false;

// Control characters would let a text reshape the desktop's notification; they are blanked.
std::string Printable(const std::string& s) {
    // Each blanked byte becomes one space, so the length stays the same, and bytes of 0x80 and
    // above pass through, which keeps UTF-8 text intact.
    std::string out = s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return out;
}

void ShowOnDesktop(const LocalNotification& n) {
    // Fixed argv, no shell; "--" keeps a title that starts with '-' from reading as an option.
    std::string error;
    if (!SpawnDetached({"notify-send", "--app-name=Tambrel", "--", Printable(n.title), Printable(n.text)}, &error))
        Log::Info("[Notification] No desktop notification service: " + error);
}

}  // namespace

int LocalNotifications::SdkLevel() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_sdkLevel;
}

void LocalNotifications::SetSdkLevel(int level) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sdkLevel = level;
}

void LocalNotifications::ClearAll() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_pending.clear();
    ++g_clears;
}

void LocalNotifications::Schedule(const LocalNotification& notification) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // An id appears at most once in the list: scheduling it again replaces the earlier entry.
    // Resetting shown on the copy lets the new one fire even if the caller passes in an entry that
    // was already delivered.
    std::erase_if(g_pending, [&](const LocalNotification& n) { return n.id == notification.id; });
    LocalNotification copy = notification;
    copy.shown = false;
    g_pending.push_back(std::move(copy));
}

std::vector<LocalNotification> LocalNotifications::Pending() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Delivered entries are included too, with shown set; they stay until they are cleared or
    // replaced.
    return g_pending;
}

int LocalNotifications::ClearCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_clears;
}

int LocalNotifications::ShowDue(int64_t nowUtcMillis) {
    std::vector<LocalNotification> due;
    bool show;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (auto& n : g_pending)
            if (!n.shown && n.fireAtUtcMillis <= nowUtcMillis) {
                // Marking the entry under the lock means a second call, even from another thread,
                // does not deliver it again. A time equal to now counts as due.
                n.shown = true;
                due.push_back(n);
            }
        show = g_showOnDesktop;
    }
    // Works on copies after the lock is released, so logging and starting a process do not hold up
    // other callers.
    for (auto& n : due) {
        Log::Info("[Notification] " + n.title + ": " + n.text);
        if (show) ShowOnDesktop(n);
    }
    return static_cast<int>(due.size());
}

void LocalNotifications::SetShowOnDesktop(bool on) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_showOnDesktop = on;
}

void LocalNotifications::Reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_pending.clear();
    g_sdkLevel = kDesktopSdkLevel;
    // Unlike ClearAll, which adds one to the counter, this sets it back to zero.
    g_clears = 0;
    g_showOnDesktop = false;
}

}  // namespace eng
