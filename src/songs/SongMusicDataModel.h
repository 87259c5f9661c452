#pragma once
// The chart of a music song: the tile events in the order the tiles come.
#include <memory>
#include <string>
#include <string_view>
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

// A chart as the tile builder can use it: it parses, its seconds per tile is a positive number,
// it has events, and each event ends no earlier than it starts, at times from 0 on. Nothing
// otherwise.
std::shared_ptr<SongMusicDataModel> ReadChart(std::string_view text);

}  // namespace Velmoor::Tambrel
