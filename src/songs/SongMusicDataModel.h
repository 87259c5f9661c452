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
// it has events, each event ends no earlier than it starts, at times from 0 on, and a big tile
// asks for at most MAX_BIG_TAPS taps. Nothing
// otherwise.
// A big tile takes at most this many taps: the builder makes one note per tap.
constexpr int MAX_BIG_TAPS = 1000;
std::shared_ptr<SongMusicDataModel> ReadChart(std::string_view text);

}  // namespace Velmoor::Tambrel
