/*
 * Turns note names into numeric ids and lists the ids that count as valid. Drum names are looked
 * up in a table; for the other instruments the name is parsed to a pitch, checked against the
 * instrument's range and moved up by its base.
 */
#include "songs/NoteNames.h"

#include <algorithm>
#include <map>

#include "songs/NoteData.h"

namespace Velmoor::Tambrel {

const std::vector<std::string> PianoNotesName::ListName = {
    "#a-1", "#a-2", "#a-3", "#a", "#a1", "#a2", "#a3", "#a4", "#c-1", "#c-2", "#c", "#c1", "#c2", "#c3", "#c4",
    "#d-1", "#d-2", "#d", "#d1", "#d2", "#d3", "#d4", "#f-1", "#f-2", "#f", "#f1", "#f2", "#f3", "#f4", "#g-1",
    "#g-2", "#g", "#g1", "#g2", "#g3", "#g4", "a-1", "a-2", "a-3", "a", "a1", "a2", "a3", "a4", "b-1", "b-2",
    "b-3", "b", "b1", "b2", "b3", "b4", "c-1", "c-2", "c", "c1", "c2", "c3", "c4", "c5", "d-1", "d-2", "d", "d1",
    "d2", "d3", "d4", "e-1", "e-2", "e", "e1", "e2", "e3", "e4", "f-1", "f-2", "f", "f1", "f2", "f3", "f4", "g-1",
    "g-2", "g", "g1", "g2", "g3", "g4"};

namespace {
const std::map<std::string, int>& DrumTable() {
    // Built on first use, because listNoteName reads it while the program's statics are still
    // being set up.
    static const std::map<std::string, int> t = {
        {"e-2", 3028}, {"f-2", 3029}, {"b-2", 3035}, {"c-1", 3036}, {"#c-1", 3037}, {"d-1", 3038}, {"f-1", 3041},
        {"g-1", 3043}, {"#g-1", 3044}, {"a-1", 3045}, {"a", 3057}, {"b", 3059}, {"c1", 3060}, {"#c1", 3061},
        {"d1", 3062}, {"#d1", 3063}, {"e1", 3064}, {"f", 3065}, {"g", 3067}, {"#a1", 3070}};
    return t;
}

// Reads "#" + letter + optional signed octave; false for anything else.
bool ParseName(const std::string& s, int& semitone, int& octave) {
    size_t i = 0;
    bool sharp = false;
    if (i < s.size() && s[i] == '#') {
        sharp = true;
        ++i;
    }
    if (i >= s.size()) return false;
    // Semitones above c, where an octave starts, so a and b are its highest steps.
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    char letter = s[i++];
    if (letter < 'a' || letter > 'g') return false;
    if (sharp && (letter == 'e' || letter == 'b')) return false;
    int step = steps[letter - 'a'];
    octave = 0;
    if (i < s.size()) {
        bool negative = false;
        if (s[i] == '-' || s[i] == '+') {
            negative = s[i] == '-';
            ++i;
            // A sign needs a digit after it: "c-" is refused.
            if (i >= s.size()) return false;
        }
        int value = 0;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            value = value * 10 + (s[i] - '0');
            // Stops long runs of digits before the int can overflow.
            if (value > 100) return false;
        }
        octave = negative ? -value : value;
    }
    semitone = step + (sharp ? 1 : 0);
    return true;
}
}  // namespace

int ConvertStringToNoteId(InstrumentType instrument, const std::string& note) {
    if (instrument == InstrumentType::Drum) {
        // Only the table counts here: "c2" is a well-formed name but is not in it, so it gives
        // Unknown.
        auto it = DrumTable().find(note);
        return it == DrumTable().end() ? NoteIds::Unknown : it->second;
    }
    int semitone = 0, octave = 0;
    if (!ParseName(note, semitone, octave)) return NoteIds::Unknown;
    // A name without a number is in octave 0: "a" is 12 * 4 + 9 = 57, "c1" is 60 and "a-3" is 21.
    int pitch = 12 * (octave + 4) + semitone;
    int lo = 12, hi = 108, base = 0;  // Piano, Guitar: c-3 .. c5
    if (instrument == InstrumentType::Bass) { lo = 40; hi = 75; base = 1000; }    // e-1 .. #d2
    if (instrument == InstrumentType::Bass2) { lo = 35; hi = 75; base = 2000; }   // b-2 .. #d2
    if (pitch < lo || pitch > hi) return NoteIds::Unknown;
    // The base keeps the instruments apart: "c1" is 60 on Piano and Guitar, 1060 on Bass and 2060
    // on Bass2.
    return base + pitch;
}

const std::vector<std::string> MidiNotesName::listNoteName = [] {
    std::vector<std::string> v;
    for (int i = 21; i <= 108; ++i) v.push_back(std::to_string(i));
    for (int i = 200; i <= 202; ++i) v.push_back(std::to_string(i));
    for (int i = 1040; i <= 1075; ++i) v.push_back(std::to_string(i));
    for (int i = 2035; i <= 2075; ++i) v.push_back(std::to_string(i));
    for (auto& [name, id] : DrumTable()) v.push_back(std::to_string(id));
    // Text order is not number order: "1040" comes before "21".
    std::sort(v.begin(), v.end());
    return v;
}();

}  // namespace Velmoor::Tambrel
