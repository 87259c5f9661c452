#pragma once
// Note names and note ids: "c1" is 60 on the piano, every instrument has its own range of names.
#include <string>
#include <vector>

namespace Velmoor::Tambrel {

enum class InstrumentType { Piano = 0, Guitar = 1, Bass = 2, Bass2 = 3, Drum = 4 };

struct PianoNotesName {
    // The 88 piano key names whose sounds are registered ("a-3" .. "c5").
    static const std::vector<std::string> ListName;
};

struct MidiNotesName {
    // Every valid note id in decimal, in text order.
    static const std::vector<std::string> listNoteName;
};

// The id of a note name for an instrument; 201 when the instrument has no such name.
int ConvertStringToNoteId(InstrumentType instrument, const std::string& note);

}  // namespace Velmoor::Tambrel
