#pragma once
// One song of the catalogue. Songs are shared: the catalogue's lists, the current song and the
// game being loaded all point at the same record, so a change made through one is seen by all.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Velmoor::Tambrel {

struct SongDataModel {
    // Song types.
    static constexpr int TypeLevel = 1;    // owned once the player's level reaches LvToUnlock
    static constexpr int TypePremium = 2;  // bought with diamonds or coins
    static constexpr int TypeLevelOrBought = 3;
    // Speeds: the start, then after each of three stars and three crowns.
    static constexpr size_t SpeedCount = 7;

    int ID = 0;
    std::string Name;
    std::string Author;
    std::vector<float> TilePerSecond = std::vector<float>(SpeedCount, 0.0f);
    int HeaderID = 0;
    int Type = 0;
    int LvToUnlock = 0;
    int FavoriteRate = 0;
    int DiamondToUnlock = 0;
    int CoinToUnlock = 0;
    bool IsMusic = false;
    int TextColor = 0;
    bool HasBackground = false;
    bool IsMidi = false;
    bool IsDownloadedSong = false;
    int BackgroundID = 0;
    bool UnlockByAds = false;

    // TilePerSecond holds exactly its seven speeds.
    // Speeds outside this range (or not finite) make a board that stands still or cannot be
    // played, so a list row with one is refused.
    static constexpr float MinTilePerSecond = 0.25f;
    static constexpr float MaxTilePerSecond = 30.0f;
    static bool IsPlayableSpeed(float v) { return std::isfinite(v) && v >= MinTilePerSecond && v <= MaxTilePerSecond; }
    bool HasValidSpeeds() const {
        return TilePerSecond.size() == SpeedCount && std::all_of(TilePerSecond.begin(), TilePerSecond.end(), IsPlayableSpeed);
    }
};

using SongPtr = std::shared_ptr<SongDataModel>;
using SongList = std::vector<SongPtr>;

}  // namespace Velmoor::Tambrel
