#pragma once
// The player's saved records: the user record with its best-result rows, the leaderboard row,
// the review record and the list wrappers used by the cloud copy and the leaderboard cache.
// Fields are written as JSON in declaration order, with the field names as keys.
#include <map>
#include <string>
#include <vector>

#include "platform/storage/Json.h"

namespace Velmoor::Tambrel {

// One best-result row of a song.
struct SongItemModel {
    std::string itemName;  // the song's Name
    int highestScore = 0;
    int highestStar = 0;
    int highestCrown = 0;
};
TAMBREL_JSON_RECORD(SongItemModel, itemName, highestScore, highestStar, highestCrown)

struct UserDataModel {
    // Lives of a fresh record while no game configuration is loaded.
    static constexpr int kDefaultLife = 15;

    std::string ID;
    std::string name;
    std::string AvatarURL;
    int level = 1;
    int currentEXP = 0;
    int life = kDefaultLife;
    int coin = 0;
    int diamond = 0;
    int countWin = 0;
    int countLose = 0;
    bool isLoginFacebook = false;
    float MaxTilePerSecond = 0;
    std::vector<SongItemModel> listHightScore;
    std::vector<std::string> listSongBought;
    std::vector<std::string> listSongFavorite;
    std::vector<int> listThemesBought;
    std::string lastTimeWheelFortune;
    std::string lastLifeCountdownUnixTimeStamp;
    std::string achievementPropertiesValue;
    std::string achievementUserValue;
    bool isRated = false;
    int CountShowRate = 0;

    // Best scores of the mini-games by id. Kept in memory only: not part of the JSON.
    std::map<std::string, int> HighScoreMiniGame;
};
TAMBREL_JSON_RECORD(UserDataModel, ID, name, AvatarURL, level, currentEXP, life, coin, diamond, countWin, countLose,
                    isLoginFacebook, MaxTilePerSecond, listHightScore, listSongBought, listSongFavorite,
                    listThemesBought, lastTimeWheelFortune, lastLifeCountdownUnixTimeStamp,
                    achievementPropertiesValue, achievementUserValue, isRated, CountShowRate)

// The player's row in the leaderboards.
struct UserScore {
    std::string Id;
    std::string Name;
    int Crown = 0;
    int Star = 0;
    int Level = 1;
};
TAMBREL_JSON_RECORD(UserScore, Id, Name, Crown, Star, Level)

// The saved leaderboard cache.
struct UserScoreList {
    std::vector<UserScore> leaderboardData;
};
TAMBREL_JSON_RECORD(UserScoreList, leaderboardData)

// A bulk read of cloud user records.
struct UserDataModelList {
    std::vector<UserDataModel> userList;
};
TAMBREL_JSON_RECORD(UserDataModelList, userList)

// A review sent as feedback.
struct RateDataModel {
    int Star = 0;
    std::string ContentReview;
    std::string DateString;  // local date, "yyyyMMdd"
};
TAMBREL_JSON_RECORD(RateDataModel, Star, ContentReview, DateString)

}  // namespace Velmoor::Tambrel
