#pragma once
// Merging a downloadable music-song list into the song catalogue.
#include <vector>

#include "songs/SongMusicConfig.h"
#include "songs/StoreDataModel.h"

namespace Velmoor::Tambrel {

// The seven speeds (tiles per second) of three speeds in tiles per minute, in 32-bit float:
// three from the list, then steps of a third, a third, two thirds and one. Empty unless the
// input holds exactly three values.
std::vector<float> TilePerSecondFromPerMinute(const std::vector<int>& perMinute);

// The catalogue song of one row of the list; null when the row's speeds are not three values.
SongPtr SongFromMusicConfig(const SongMusicConfig& row);

// Merges the enabled rows, walked from the last to the first: a song of the same id is replaced
// and moves to the end (keeping its picture when the row gives none); new songs follow, in walk
// order. The catalogue's music-song rows become the list's rows without those of Type 3.
void MergeSongMusicConfig(StoreDataModel& store, const ListSongMusicConfig& list);

}  // namespace Velmoor::Tambrel
