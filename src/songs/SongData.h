#pragma once
// The loaded notes of one song, and the song being loaded for a game.
#include <map>
#include <memory>
#include <unordered_map>

#include "songs/NoteData.h"
#include "songs/SongDataModel.h"
#include "songs/TBDuetNote.h"

namespace Velmoor::Tambrel {

struct SongData {
    NoteList listView;      // view notes in time order, one per tile position
    NoteList listPlayBack;  // MIDI songs: the notes that sound, in time order
    // Scores: the notes that sound when a view note's tile is played, keyed by the view note
    // object itself (two equal notes are still two tiles); the view notes live in listView.
    std::unordered_map<const NoteData*, NoteListPtr> dictNote;
    // Duet slots by tile position; empty for MIDI songs.
    std::map<int, std::shared_ptr<TBDuetNote>> dictDuetNote;
    unsigned int BaseBPM = 0;  // MIDI songs: the file's tempo
    float MaxBPM = 0;

    // The playback list of a view note, or null.
    NoteListPtr PlaybackOf(const NoteData* view) const {
        auto it = dictNote.find(view);
        return it == dictNote.end() ? nullptr : it->second;
    }
};

using SongDataPtr = std::shared_ptr<SongData>;

struct LevelDataModel {
    SongPtr songInfor = std::make_shared<SongDataModel>();
    std::shared_ptr<::Velmoor::Tambrel::SongData> SongData = std::make_shared<::Velmoor::Tambrel::SongData>();
    float BPM = 0;
    float baseBeat = 0;
};

}  // namespace Velmoor::Tambrel
