// Built with -ffp-contract=off: the speeds must round exactly as the steps below say.
#include "core/ConfigMerge.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace Velmoor::Tambrel {

// For example, {120, 180, 240} gives 2, 3 and 4, then about 4.33, 4.67, 5.33 and 6.33. Each step
// adds to the rounded value before it, so merging the additions could change the last bits.
std::vector<float> TilePerSecondFromPerMinute(const std::vector<int>& perMinute) {
    if (perMinute.size() != SongMusicConfig::SpeedCount) return {};
    std::vector<float> s(SongDataModel::SpeedCount);
    s[0] = static_cast<float>(perMinute[0]) / 60.0f;
    s[1] = static_cast<float>(perMinute[1]) / 60.0f;
    s[2] = static_cast<float>(perMinute[2]) / 60.0f;
    s[3] = s[2] + 1.0f / 3.0f;
    s[4] = s[3] + 1.0f / 3.0f;
    s[5] = s[4] + 2.0f / 3.0f;
    s[6] = s[5] + 1.0f;
    return s;
}

// Builds a new song and leaves the catalogue alone. The caller must test for null before using the
// result.
SongPtr SongFromMusicConfig(const SongMusicConfig& row) {
    if (!row.HasValidSpeeds()) return nullptr;
    std::vector<float> speeds = TilePerSecondFromPerMinute(row.TilePerSecond);
    if (speeds.empty()) return nullptr;
    auto song = std::make_shared<SongDataModel>();
    song->ID = row.Id;
    song->Name = row.SongName;
    song->Author = row.Author;
    song->TextColor = row.TextColor;
    song->FavoriteRate = row.FavoriteRate;
    song->Type = row.Type;
    song->HasBackground = row.HasBackground;
    song->LvToUnlock = row.LevelRequired;
    song->IsDownloadedSong = row.IsDownloadedSong;
    song->BackgroundID = row.BackgroundID;
    song->UnlockByAds = row.UnlockByAds;
    // The two flags are never both set, because a midi song also has to be a normal one. A normal
    // row that is not midi sets neither.
    song->IsMusic = !row.IsNormalSong;
    song->IsMidi = row.IsMidiSong && row.IsNormalSong;
    song->TilePerSecond = std::move(speeds);
    // One of the two prices is written. With any other price type, an empty one included, the
    // row's price is ignored and the song costs 20 diamonds.
    if (row.PriceType == "Diamond") song->DiamondToUnlock = row.Price;
    else if (row.PriceType == "Coin") song->CoinToUnlock = row.Price;
    else song->DiamondToUnlock = 20;
    return song;
}

void MergeSongMusicConfig(StoreDataModel& store, const ListSongMusicConfig& list) {
    // New songs wait here so that they land behind the replaced ones. With rows A, B, C and only B
    // in the catalogue, the walk goes C, B, A and the list ends with B, C, A.
    SongList pending;
    for (auto row = list.ListSongMusic.rbegin(); row != list.ListSongMusic.rend(); ++row) {
        if (!row->Enable) continue;
        SongPtr song = SongFromMusicConfig(*row);
        if (!song) {
            // Never in place of a song of the catalogue, which keeps its own.
            eng::Log::Error("Music song " + std::to_string(row->Id) + " skipped: its speeds cannot be played");
            continue;
        }
        auto& all = store.listAllSongs;
        auto old = std::find_if(all.begin(), all.end(), [&](const SongPtr& s) { return s && s->ID == song->ID; });
        if (old == all.end()) {
            pending.push_back(song);
            continue;
        }
        // The picture has to be taken over before the erase, which destroys the old entry and
        // invalidates the iterator.
        if (song->BackgroundID == 0) song->BackgroundID = (*old)->BackgroundID;
        all.erase(old);
        all.push_back(song);
    }
    store.listAllSongs.insert(store.listAllSongs.end(), pending.begin(), pending.end());
    // Rebuilt from the whole list, so disabled rows are kept here although they were not merged
    // above.
    store.listSongMusicConfig.clear();
    for (const auto& row : list.ListSongMusic)
        if (row.Type != SongDataModel::TypeLevelOrBought) store.listSongMusicConfig.push_back(row);
}

}  // namespace Velmoor::Tambrel
