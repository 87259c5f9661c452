/*
 * Names the members that make up the JSON form of each configuration record, so that the shared
 * JSON calls can read and write them. A member added to a record in GameConfig.h needs adding here
 * as well, since the macro knows only the names it is given.
 */
#pragma once
// JSON of the configuration records: field names as keys, missing keys keep the defaults.
#include "core/GameConfig.h"
#include "platform/storage/Json.h"

namespace Velmoor::Tambrel {

// A member's spelling, such as MaxCountinuePerGame, is part of the stored format, so renaming it
// loses the values saved under the old key.
TAMBREL_JSON_RECORD(GameConfigDataModel, Version, GameVersion, GameURL, MoreGameURL, URLNewGame, URLStorage, AdsSDK,
                    MaxDailyAdsReward, MaxDailyWheelFortune, DefaultThemesHome, BetDiamondNormal, MaxLife,
                    SecondsPerLife, TimeSyncData, MaxLeaderboardShow, MaxCountinuePerGame, BonusChance,
                    MaxBonusPerGame, ScoreToDropBonus, EventName, EventStartDay, EventEndDay, MaxContinuePerMiniGame)

TAMBREL_JSON_RECORD(GameConfigVersion, Version, GameConfig, SongMusicVersion, AdmobConfigVersion)

TAMBREL_JSON_RECORD(RemoteConfigDataModel, CfgListSong, ABSegment, FirstTimeShowContinue, FirstUserShowInterstitial,
                    TimeShowFirstInterstitial, TimeShowInterstitial, TimeShowRewardedVideo, InterstitialMaxTimePlay,
                    BannerPosition, RewardedWaitLoad, RewardedTimeWaitLoad, AdsContinueStyle,
                    RewardedContinueForceShow, RateMinStar, RateMaxCountShow)

TAMBREL_JSON_RECORD(ConfigUserLevelItem, level, ExpNeedtoNextLevel, RewardCoin, RewardDiamond, RewardLife, SongReward)

TAMBREL_JSON_RECORD(ConfigUserLevelItemList, configUserLevelItems)

}  // namespace Velmoor::Tambrel
