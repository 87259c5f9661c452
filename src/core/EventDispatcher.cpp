#include "core/EventDispatcher.h"

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"

const char* EventIDName(EventID id) {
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

void EventDispatcher::RegisterListener(EventID eventID, const EventCallback& callback) {
    _listeners[eventID].push_back(callback);
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
    auto it = _listeners.find(eventID);
    if (it == _listeners.end() || it->second.empty()) return;
    auto& list = it->second;
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == callback) {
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
    if (it->second.empty()) {
        eng::Log::Info(eng::Format("PostEvent {0}, but no listener remain, Remove this key", EventIDName(eventID)));
        _listeners.erase(it);
        return;
    }
    const std::vector<EventCallback> delivery = it->second;
    for (const auto& cb : delivery) cb(param);
}

void EventDispatcher::ClearAllListener() { _listeners.clear(); }

int EventDispatcher::ListenerCount(EventID eventID) const {
    auto it = _listeners.find(eventID);
    return it == _listeners.end() ? -1 : static_cast<int>(it->second.size());
}
