/*
 * Keeps a list of callbacks per event id and runs them before PostEvent returns. A post works on a
 * copy of the list, so callbacks may register, remove or post again while it runs. Each entry
 * shares a flag with its copies, through which RemoveListener and ClearAllListener switch off
 * entries that a running post has already copied.
 */
#include "core/EventDispatcher.h"

#include <deque>

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"

const char* EventIDName(EventID id) {
    // Indexed by the enum's number, so the 32 names must stay in the order of the values 0 to 31.
    // A value outside that range reads as "Unknown".
    static const char* names[] = {
        "None", "InitializeGameCompleted", "ChangeThemes", "ChangeThemesInGame", "FacebookSingIn",
        "FacebookSignOut", "FacebookIsLoggedIn", "FirebaseSignIn", "FirebaseSignOut", "GetUserDatabaseInFirebase",
        "GetUserDatabaseFailure", "GetUserScore", "GetLeaderboardTotal", "GetLeaderboardFriends", "GetLeaderboardOnline",
        "GetFriendsList", "ExpChanged", "LevelChanged", "LifeChanged", "CoinChanged", "DiamondChanged",
        "OnLoadLevelCompleted", "OnLoadSongCompleted", "OnIncreaseScore", "OnGameOver", "LoadSongSucess",
        "LoadSongFailed", "AchievementTaked", "OnJoinedRoom", "OnRoomChanged", "PlayerInRoomChanged", "PlaySong",
    };
    int i = static_cast<int>(id);
    return i >= 0 && i < static_cast<int>(sizeof names / sizeof names[0]) ? names[i] : "Unknown";
}

// Duplicates are not filtered: a callback registered twice is called twice and needs two removals.
void EventDispatcher::RegisterListener(EventID eventID, const EventCallback& callback) {
    _listeners[eventID].push_back({callback, std::make_shared<bool>(true)});
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
    auto it = _listeners.find(eventID);
    if (it == _listeners.end() || it->second.empty()) return;
    auto& list = it->second;
    // Searching from the back removes the newest of several equal registrations, one per call. The
    // flag is cleared before the erase, while the entry still exists.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].callback == callback) {
            *list[i].registered = false;
            list.erase(list.begin() + static_cast<long>(i));
            return;
        }
}

void EventDispatcher::PostEvent(EventID eventID, const EventParam& param) {
    auto it = _listeners.find(eventID);
    if (it == _listeners.end()) {
        eng::Log::Info(std::string("No listeners for this event : ") + EventIDName(eventID));
        return;
    }
    // Removing the last listener leaves an empty list behind, which the next post drops here.
    // Until then ListenerCount gives 0 rather than -1.
    if (it->second.empty()) {
        eng::Log::Info(eng::Format("PostEvent {0}, but no listener remain, Remove this key", EventIDName(eventID)));
        _listeners.erase(it);
        return;
    }
    // The list is fixed when the post starts. Each nesting level of posts keeps its own copy
    // buffer, so a post allocates nothing once the buffers have grown.
    // A deque: a deeper level added during a post leaves the outer levels' buffers in place.
    static thread_local std::deque<std::vector<Listener>> buffers;
    // The number of posts under way on this thread, which is also the index of the buffer that the
    // next one uses.
    static thread_local size_t depth = 0;
    if (buffers.size() <= depth) buffers.resize(depth + 1);
    std::vector<Listener>& delivery = buffers[depth];
    delivery.assign(it->second.begin(), it->second.end());
    // The destructor also runs when a callback throws, so the depth is always restored. Clearing
    // the list releases the copied callbacks but keeps the memory for the next post.
    struct Level {
        std::vector<Listener>& list;
        size_t& depth;
        ~Level() {
            list.clear();
            --depth;
        }
    } level{delivery, ++depth};
    // Both tests are made just before each call, because an earlier callback in this loop may have
    // removed the listener or destroyed its object.
    for (const Listener& l : delivery)
        if (*l.registered && !l.callback.Gone()) l.callback(param);
}

void EventDispatcher::ClearAllListener() {
    // Clearing the map alone would not stop a post under way, which goes on with its own copies.
    for (auto& [id, list] : _listeners)
        for (Listener& l : list) *l.registered = false;
    _listeners.clear();
}

int EventDispatcher::ListenerCount(EventID eventID) const {
    auto it = _listeners.find(eventID);
    return it == _listeners.end() ? -1 : static_cast<int>(it->second.size());
}
