#pragma once
// A row of the online leaderboard and the list kept as its local cache.
#include <string>
#include <vector>

#include "platform/storage/Json.h"

namespace Velmoor::Tambrel {

struct UserLeaderboardOnlineDataModel {
    std::string Name;
    std::string UserID;
    int Win = 0;
    int Lose = 0;
    int Level = 0;
};
TAMBREL_JSON_RECORD(UserLeaderboardOnlineDataModel, Name, UserID, Win, Lose, Level)

struct UserLeaderboardOnlineDataModelList {
    std::vector<UserLeaderboardOnlineDataModel> userScoreList;
};
TAMBREL_JSON_RECORD(UserLeaderboardOnlineDataModelList, userScoreList)

}  // namespace Velmoor::Tambrel
