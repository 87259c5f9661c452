#pragma once
// JSON of the song records, and the checked readers of the catalogue and the music-song list.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/Json.h"
#include "songs/SongDataModel.h"
#include "songs/SongMusicConfig.h"
#include "songs/StoreDataModel.h"

namespace eng::Json {

// A shared record reads into a fresh object and writes as the record (null when there is none).
template <typename T>
struct Codec<std::shared_ptr<T>> {
    static void Write(const std::shared_ptr<T>& v, Value& out) {
        if (v) Codec<T>::Write(*v, out);
        else out = nullptr;
    }
    static bool Read(const Value& in, std::shared_ptr<T>& out, std::string& error) {
        auto item = std::make_shared<T>();
        if (!Json::Read(in, *item, error)) return false;
        out = std::move(item);
        return true;
    }
};

}  // namespace eng::Json

namespace Velmoor::Tambrel {

TAMBREL_JSON_RECORD(SongDataModel, ID, Name, Author, TilePerSecond, HeaderID, Type, LvToUnlock, FavoriteRate,
                    DiamondToUnlock, CoinToUnlock, IsMusic, TextColor, HasBackground, IsMidi, IsDownloadedSong,
                    BackgroundID, UnlockByAds)

TAMBREL_JSON_RECORD(SongMusicConfig, SongName, Id, Author, Enable, FavoriteRate, TextColor, Type, LevelRequired,
                    TilePerSecond, Price, PriceType, HomeIndex, VersionDownload, HasBackground, BackgroundID,
                    IsEnableOnHomeScene, IsNormalSong, IsMidiSong, IsDownloadedSong, UnlockByAds)

TAMBREL_JSON_RECORD(ListSongMusicConfig, MinVersionSupported, Version, ListSongMusic)

// Only the list of all songs is stored; the caches are rebuilt on demand.
TAMBREL_JSON_RECORD(StoreDataModel, listAllSongs)

// The catalogue text: nothing when it is no catalogue. Songs that are null or do not hold seven
// speeds are left out, with an error line each.
std::optional<StoreDataModel> ParseStoreDataModel(std::string_view text, std::string* error = nullptr);

// A music-song list text: nothing when it is no list, or when a row does not hold three speeds
// (the later merge reads all three).
std::optional<ListSongMusicConfig> ParseListSongMusicConfig(std::string_view text, std::string* error = nullptr);

}  // namespace Velmoor::Tambrel
