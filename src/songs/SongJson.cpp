/*
 * Decodes the song catalogue and the music-song list from JSON text, then weeds out entries with
 * unplayable speeds. Text that does not decode gives nullopt and, when the caller passed one, a
 * filled error string. A bad entry costs only itself and a log line, so a successful result can
 * still hold an empty list.
 */
#include "songs/SongJson.h"

#include "platform/engine/Log.h"

namespace Velmoor::Tambrel {

std::optional<StoreDataModel> ParseStoreDataModel(std::string_view text, std::string* error) {
    auto parsed = eng::Json::FromText<StoreDataModel>(text);
    if (!parsed.ok()) {
        if (error) *error = parsed.null() ? "null" : parsed.error;
        return std::nullopt;
    }
    StoreDataModel store = std::move(parsed.value);
    SongList kept;
    kept.reserve(store.listAllSongs.size());
    for (size_t i = 0; i < store.listAllSongs.size(); ++i) {
        const SongPtr& song = store.listAllSongs[i];
        // The null test comes first because HasValidSpeeds reads through the pointer. A null entry
        // has no ID, so the log gives its index in the list as decoded, such as [3].
        if (song && song->HasValidSpeeds()) kept.push_back(song);
        else
            eng::Log::Error("Catalogue song " + (song ? std::to_string(song->ID) : "[" + std::to_string(i) + "]") +
                            " left out: it needs seven speeds from " + std::to_string(SongDataModel::MinTilePerSecond) +
                            " to " + std::to_string(SongDataModel::MaxTilePerSecond) + " tiles per second");
    }
    store.listAllSongs = std::move(kept);
    return store;
}

std::optional<ListSongMusicConfig> ParseListSongMusicConfig(std::string_view text, std::string* error) {
    auto parsed = eng::Json::FromText<ListSongMusicConfig>(text);
    if (!parsed.ok()) {
        if (error) *error = parsed.null() ? "null" : parsed.error;
        return std::nullopt;
    }
    // A row with unusable speeds is refused on its own; the others still count.
    auto& rows = parsed.value.ListSongMusic;
    std::erase_if(rows, [](const SongMusicConfig& row) {
        if (row.HasValidSpeeds()) return false;
        eng::Log::Error("Music song " + std::to_string(row.Id) + " left out: it needs three speeds from " +
                        std::to_string(SongMusicConfig::MinTilePerMinute) + " to " +
                        std::to_string(SongMusicConfig::MaxTilePerMinute) + " tiles per minute");
        return true;
    });
    // The value is a member of parsed, so without the move the return would copy the whole list.
    return std::move(parsed.value);
}

}  // namespace Velmoor::Tambrel
