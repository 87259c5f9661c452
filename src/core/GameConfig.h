#pragma once
// The game's tunable values: built-in constants, the downloadable game configuration and its
// version file, the remote-configuration record, the level table and the shared preference keys.
#include <string>
#include <vector>

namespace Velmoor::Tambrel {

struct GameConfig {
    static inline const std::string GAME_VERSION = "2.0";
    // The game's name wherever a player reads it: the window, the splash, the daily reminder.
    static inline const std::string GAME_NAME = "Orlenne";
    static inline int MAX_DAILY_WHEEL_FORTUNE = 6;
    // The maker's social page; a setting, read by the like-page achievement.
    static inline std::string URL_FANPGE = "https://social.example.org/velmoor.games";
    static inline int ADS_NETWORK = -1;
    static inline int FIRST_SONG_ID_PLAY = 300009;  // replaced from remote configuration
    static inline int LISTEN_MODE = 1;
    static inline int CFG_LIST_SONG = -1;            // not known until remote configuration sets it
    static inline int BufferLength = 1024;
    static inline int BufferNumber = 2;
    static inline int DEFAULT_THEMES_IN_GAME = 2;    // replaced from the engine's remote settings
    static inline int VERSION_SONG_CONFIG = 3;
    static inline int ButtonCloseContinue = 0;
};

struct GameConfigDataModel {
    int Version = 1;
    std::string GameVersion;
    std::string GameURL;
    std::string MoreGameURL;
    std::string URLNewGame;
    std::string URLStorage;
    std::string AdsSDK;
    int MaxDailyAdsReward = 0;
    int MaxDailyWheelFortune = 0;
    int DefaultThemesHome = 0;
    int BetDiamondNormal = 0;
    int MaxLife = 0;
    int SecondsPerLife = 0;
    int TimeSyncData = 0;
    int MaxLeaderboardShow = 0;
    float MaxCountinuePerGame = 0;
    float BonusChance = 0;
    int MaxBonusPerGame = 0;
    int ScoreToDropBonus = 0;
    std::string EventName;
    std::string EventStartDay;
    std::string EventEndDay;
    int MaxContinuePerMiniGame = 0;
};

struct GameConfigVersion {
    int Version = 0;
    int GameConfig = 0;
    int SongMusicVersion = 0;
    int AdmobConfigVersion = 0;
};

struct RemoteConfigDataModel {
    int CfgListSong = 0;
    std::string ABSegment;
    bool FirstTimeShowContinue = true;
    bool FirstUserShowInterstitial = true;
    float TimeShowFirstInterstitial = 30;
    float TimeShowInterstitial = 30;
    float TimeShowRewardedVideo = 15;
    int InterstitialMaxTimePlay = 3;
    int BannerPosition = 2;
    bool RewardedWaitLoad = true;
    float RewardedTimeWaitLoad = 5;
    int AdsContinueStyle = 1;
    bool RewardedContinueForceShow = true;
    int RateMinStar = 3;
    int RateMaxCountShow = 2;
};

struct ConfigUserLevelItem {
    int level = 0;
    int ExpNeedtoNextLevel = 0;
    int RewardCoin = 0;
    int RewardDiamond = 0;
    int RewardLife = 0;
    std::vector<int> SongReward;

    // The row used for a level the table lacks.
    static ConfigUserLevelItem Fallback(int level) { return {level, 10000, 1000, 6, 2, {}}; }
};

struct ConfigUserLevelItemList {
    std::vector<ConfigUserLevelItem> configUserLevelItems;
};

// The row of a level: a level of 0 or less counts as 1; a level the table lacks gets a new
// fallback row (not added to the table).
ConfigUserLevelItem FindConfigUserByLevel(const std::vector<ConfigUserLevelItem>& table, int level);

struct PlayerPrefDefine {
    static inline const std::string SOUND = "Sound";
    static inline const std::string LISTEN_MODE = "ListenMode";
    static inline const std::string FIRST_TIME_JOIN_GAME = "first_time_join_game";
    static inline const std::string FIRST_TIME_PLAY_GAME = "first_time_play_game";
    static inline const std::string FIRST_TIME_MENU_HOME = "first_time_menu_home";
    static inline const std::string FIRST_TIME_JOINGAME_SHOW_ADS = "first_time_joingame_show_ads";
    static inline const std::string FIRST_SONG_PLAY_GOT_3_STAR = "FirstSongPlayGot3Star";
    static inline const std::string CHECK_USER_CONSENT_ADS = "CheckUserConsentAds";
    static inline const std::string CONFIG_USER_ADS = "ConfigUserAds";
    static inline const std::string LAST_SONG_NORMAL_PLAYED = "LastSongNormalPlayed";
    static inline const std::string CURRENT_THEMES = "CurrentThemes";
    static inline const std::string CURENT_THEMES_INGAME = "CurentThemesInGame";
    static inline const std::string DAILY_ACHIEVEMENTS = "DailyAchievment";
    static inline const std::string DAILY_REWARD = "DailyReward";
    static inline const std::string DAILY_REWARD_IS_SHOW = "DailyRewardIsShow";
    static inline const std::string DAILY_SHOW_RATE_US = "DailyRateUs";
    static inline const std::string RATE_HOME = "RateHome";
    static inline const std::string DAILY_REWARD_IS_TAKE_TODAY = "DRIsTakeToday";
    static inline const std::string LAST_SONG_PLAYED = "LastSongPlayed";
    static inline const std::string DAILY_WHEEL = "DailyWheelOfFortune";
    static inline const std::string DAILY_FREE_DIAMOND_ADS = "DailyFreeDiamondAds";
    static inline const std::string DAILY_FREE_WHEEL_FORTUNE = "DailyFreeWheelFortune";
    static inline const std::string LAST_DAY_GET_SONG_CHART = "LastDayGetSongChart";
    static inline const std::string VOLUME = "Volume";
    static inline const std::string FIRST_TIME_BACK_MENU = "FirstTimeBackMenu";
    static inline const std::string FIRST_TIME_CHANGE_TAB_VIEW = "FirstTimeChangeTabView";
    static inline const std::string EVENT_HALLOWEEN_TAKE_GIFT = "EventHalloweenTakeGift";
    static inline const std::string EVENT_HALLOWEEN_SHOW_GIFT = "EventHalloweenShowGift";
    static inline const std::string FIRST_TIME_SHOW_POPUP_MINIGAME = "FirstTimeShowPopUpMinigame";

    // Defaults on read of the keys that have one.
    static constexpr int SOUND_DEFAULT = 1;
    static constexpr int LAST_SONG_NORMAL_PLAYED_DEFAULT = 100001;
    static inline const std::string CONFIG_USER_ADS_DEFAULT = "1";
    // Read with this default to tell whether the player has chosen a listen mode.
    static constexpr int LISTEN_MODE_UNCHOSEN = 2;
};

}  // namespace Velmoor::Tambrel
