#pragma once
// The downloadable music-song list: its rows become catalogue songs when the list is merged in.
#include <algorithm>
#include <string>
#include <vector>

namespace Velmoor::Tambrel {

struct SongMusicConfig {
    // Three speeds in tiles per minute.
    static constexpr size_t SpeedCount = 3;

    std::string SongName;
    int Id = 0;
    std::string Author;
    bool Enable = false;
    int FavoriteRate = 0;
    int TextColor = 0;
    int Type = 2;
    int LevelRequired = 0;
    std::vector<int> TilePerSecond = std::vector<int>(SpeedCount, 0);
    int Price = 0;
    std::string PriceType;
    int HomeIndex = 0;  // -1: not on the home screen
    int VersionDownload = 0;
    bool HasBackground = false;
    int BackgroundID = 0;  // 0 keeps the picture of the song it replaces
    bool IsEnableOnHomeScene = true;
    bool IsNormalSong = false;
    bool IsMidiSong = false;
    bool IsDownloadedSong = false;
    bool UnlockByAds = false;

    // Tiles per minute, so that every one of the seven speeds made from them (the last is the
    // third plus 7/3 tiles per second) stays playable.
    static constexpr int MinTilePerMinute = 15;
    static constexpr int MaxTilePerMinute = 1500;
    bool HasValidSpeeds() const {
        return TilePerSecond.size() == SpeedCount && std::all_of(TilePerSecond.begin(), TilePerSecond.end(), [](int v) {
                   return v >= MinTilePerMinute && v <= MaxTilePerMinute;
               });
    }
};

struct ListSongMusicConfig {
    int MinVersionSupported = 0;
    int Version = 1;
    std::vector<SongMusicConfig> ListSongMusic;
};

}  // namespace Velmoor::Tambrel
