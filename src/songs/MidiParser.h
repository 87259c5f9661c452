#pragma once
// MIDI song files into timed notes per track.
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "songs/NoteData.h"

namespace Velmoor::Tambrel {

struct MidiData {
    std::string songName;
    unsigned int beatsPerMinute = 0;
    float deltaTickPerQuarterNote = 0;
    int denominator = 0;
    float delay = 0;
    std::map<int, NoteList> notesData;  // by track number, from 0 in file order
};

class MidiParser {
public:
    // Fills levelData from the file. Times use the file's first tempo only. Returns 0; a file the
    // reader refuses leaves notesData empty (and logs why).
    static int ParseNotesData(std::span<const uint8_t> songBytes, MidiData& levelData);
};

}  // namespace Velmoor::Tambrel
