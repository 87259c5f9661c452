#pragma once
// The song catalogue: every song the player can choose, and the lists the screens show, derived
// from it on demand and cached.
#include <string>
#include <vector>

#include "songs/SongDataModel.h"
#include "songs/SongMusicConfig.h"

namespace Velmoor::Tambrel {

class StoreDataModel {
public:
    // Returned by the id and position lookups when nothing matches or qualifies.
    static constexpr int None = -1;
    // Battle songs start at this speed or faster.
    static constexpr float MinBattleSpeed = 6.0f;

    SongList listAllSongs;
    // The rows of the current music-song list without its Type 3 rows.
    std::vector<SongMusicConfig> listSongMusicConfig;

    // Caches; empty until first asked for.
    SongList listSongNormal;
    SongList listSongPredium;
    SongList listSongMusic;
    SongList listAllSongsInMenu;
    SongList listSongMusicHome;

    SongPtr GetSongInformationByStoreID(int mID) const;
    SongPtr GetSongInformationByName(const std::string& songName) const;
    // None when no song has that name.
    int GetSongIDBySongName(const std::string& songName) const;
    // For each name, from the last to the first, the first song of that name; unknown names are skipped.
    SongList GetSongInformationByListName(const std::vector<std::string>& songName) const;
    // Level songs (Type 1) unlocked at exactly `level`, in catalogue order.
    SongList GetSongRewardByLevel(int level) const;

    const SongList& GetListSongNormal(bool forceUpdate = false);
    // Premium songs, the music songs among them first in the music list's order.
    const SongList& GetListSongPredium(bool forceUpdate = false);
    const SongList& GetListSongMusic(bool forceUpdate = false);
    // Level songs with premium songs in threes before each new level.
    const SongList& GetListAllSongInMenu(bool forceUpdate = false);
    // A new list: the home cards, the current level's song to play first.
    SongList GetListSongMusicHome(bool forceUpdate = false);
    void ForceUpdateListSong();

    // The level song after the last level song played; the first when that one is unknown; null
    // when there is no level song.
    SongPtr GetSongNextSong();
    // Id of a random premium song that is not a music song; None when there is none.
    int GetSongRamdomPremium();
    // Position in listAllSongs of a random song that is not a music song and starts at
    // MinBattleSpeed or faster; None when there is none.
    int GetSongRandom() const;
    // The song opens a level in the (built) level-song list.
    bool IsFirstSongInLevel(const SongPtr& songData) const;

private:
    void RebuildHomeCards();
};

}  // namespace Velmoor::Tambrel
