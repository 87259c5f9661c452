#include "platform/audio/PianoNotes.h"

namespace eng {
namespace {
// Name of each pitch class; an empty entry has no spelling (no sharp e or b).
constexpr const char* kPitchNames[12] = {"c", "#c", "d", "#d", "e", "f", "#f", "g", "#g", "a", "#a", "b"};
}  // namespace

std::string PianoKeyName(int key) {
    if (key < kLowestPianoKey || key > kHighestPianoKey) return {};
    const int octave = key / 12 - 4;
    std::string name = kPitchNames[key % 12];
    if (octave != 0) name += std::to_string(octave);
    return name;
}

int PianoKeyFromName(std::string_view name) {
    size_t i = 0;
    bool sharp = false;
    if (i < name.size() && name[i] == '#') {
        sharp = true;
        ++i;
    }
    if (i >= name.size()) return -1;
    static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    const char letter = name[i++];
    if (letter < 'a' || letter > 'g') return -1;
    int key = kSteps[letter - 'a'] + (sharp ? 1 : 0);
    int octave = 0;
    if (i < name.size()) {
        bool negative = false;
        if (name[i] == '-') {
            negative = true;
            ++i;
        }
        // One digit is all an 88-key range needs; the round trip below rejects the rest.
        if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return -1;
        octave = name[i] - '0';
        if (negative) octave = -octave;
    }
    key += 12 * (octave + 4);
    // Only canonical spellings count: this rejects "#e", "#b", "c0", "c-0" and keys off the keyboard.
    if (PianoKeyName(key) != name) return -1;
    return key;
}

int PianoKeyFromEventPath(std::string_view path) {
    if (!path.starts_with(kPianoNotePrefix)) return -1;
    return PianoKeyFromName(path.substr(kPianoNotePrefix.size()));
}

}  // namespace eng
