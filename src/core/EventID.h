#pragma once
#include <any>

#include "platform/engine/Callback.h"

enum class EventID {
    None = 0,
    InitializeGameCompleted = 1,
    ChangeThemes = 2,
    ChangeThemesInGame = 3,
    FacebookSingIn = 4,
    FacebookSignOut = 5,
    FacebookIsLoggedIn = 6,
    FirebaseSignIn = 7,
    FirebaseSignOut = 8,
    GetUserDatabaseInFirebase = 9,
    GetUserDatabaseFailure = 10,
    GetUserScore = 11,
    GetLeaderboardTotal = 12,
    GetLeaderboardFriends = 13,
    GetLeaderboardOnline = 14,
    GetFriendsList = 15,
    ExpChanged = 16,
    LevelChanged = 17,
    LifeChanged = 18,
    CoinChanged = 19,
    DiamondChanged = 20,
    OnLoadLevelCompleted = 21,
    OnLoadSongCompleted = 22,
    OnIncreaseScore = 23,
    OnGameOver = 24,
    LoadSongSucess = 25,
    LoadSongFailed = 26,
    AchievementTaked = 27,
    OnJoinedRoom = 28,
    OnRoomChanged = 29,
    PlayerInRoomChanged = 30,
    PlaySong = 31,
};

const char* EventIDName(EventID id);

// One object or none; a listener casts it (std::any_cast) to the id's payload type.
using EventParam = std::any;
// Built with EventCallback::Of(this, &Class::Method) so that removal finds it again.
using EventCallback = eng::Callback<const EventParam&>;
