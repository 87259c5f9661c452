#pragma once
// The chart of a music song: the tile events in the order the tiles come.
#include <string>
#include <vector>

#include "platform/storage/Json.h"

namespace Velmoor::Tambrel {

struct EventNoteData {
    float StartTime = 0;
    float EndTime = 0;
    bool IsDuet = false;
    bool IsBig = false;
    int NoteCount = 0;
};
TAMBREL_JSON_RECORD(EventNoteData, StartTime, EndTime, IsDuet, IsBig, NoteCount)

struct SongMusicDataModel {
    std::string SongName;
    float DurationNote = 0;
    std::vector<EventNoteData> eventList;
};
TAMBREL_JSON_RECORD(SongMusicDataModel, SongName, DurationNote, eventList)

}  // namespace Velmoor::Tambrel
