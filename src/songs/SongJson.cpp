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
        if (song && song->HasValidSpeeds()) kept.push_back(song);
        else
            eng::Log::Error("Catalogue song " + (song ? std::to_string(song->ID) : "[" + std::to_string(i) + "]") +
                            " left out: it needs seven speeds");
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
    for (const auto& row : parsed.value.ListSongMusic)
        if (!row.HasValidSpeeds()) {
            if (error) *error = "song " + std::to_string(row.Id) + " needs three speeds";
            return std::nullopt;
        }
    return std::move(parsed.value);
}

}  // namespace Velmoor::Tambrel
