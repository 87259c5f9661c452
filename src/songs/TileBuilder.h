#pragma once
// The four ways a song becomes tiles: a built-in score, a MIDI song, a music song's chart, and the
// beats of an uploaded song. Each also decides the seconds of song one tile unit stands for.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "songs/NoteData.h"
#include "songs/SongMusicDataModel.h"
#include "songs/TBDuetNote.h"
#include "songs/TileData.h"

namespace Velmoor::Tambrel {

struct BuiltTiles {
    TileList tiles;
    float secondPerTile = 0.5f;
};

// Songs whose crowded tiles are thinned out.
bool IsCappedSong(const std::string& name);

// Scores: view notes and their playback lists (keyed by the view note object).
BuiltTiles BuildScoreTiles(NoteList track, const std::unordered_map<const NoteData*, NoteListPtr>& dict, const std::string& songName);

// MIDI songs: view notes and the notes that sound, both in time order. Pairs of view notes at one
// time become dual tiles and get a duet slot in `duetSlots`.
BuiltTiles BuildMidiTiles(const NoteList& track, const NoteList& trackPlayback, std::map<int, std::shared_ptr<TBDuetNote>>& duetSlots);
// The most notes one MIDI tile strikes: a downloaded file with thousands of notes at one moment
// must not give every tile of that moment all of them.
constexpr size_t kMaxNotesPerMidiTile = 32;

// Appends to the tile the playback notes from `startSearchIndex` on that start at timeAppear or
// within [timeAppear, timeEnd), until the tile holds kMaxNotesPerMidiTile notes; returns the
// position of the first note at or after timeEnd (or the first one left out), -1 at the end of
// the list, 0 for an empty list.
int AddConcurrentMidiDataByTime(TileData& tile, const NoteList& playbackData, float timeAppear, float timeEnd, int startSearchIndex);

// Music songs.
BuiltTiles BuildChartTiles(const SongMusicDataModel& chart);

// Uploaded songs: beats keyed by frame with their length and frame index, onsets keyed by frame,
// a magnitude per frame and the seconds per frame.
struct Beat {
    int length = 0;
    int index = 0;
};
BuiltTiles BuildBeatTiles(const std::map<int, Beat>& beats, const std::map<int, float>& onSets, const std::vector<float>& magnitudes,
                          float frameLength);

}  // namespace Velmoor::Tambrel
