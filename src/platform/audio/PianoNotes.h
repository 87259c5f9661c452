#pragma once
// Piano key names as the scores and the sound events spell them: an optional "#", one of the
// letters c d e f g a b and an optional signed octave ("c1" is middle C, MIDI key 60; "c" is 48;
// "a-3" the lowest key, 21; "c5" the highest, 108). Sharps exist on c, d, f, g and a only.
#include <string>
#include <string_view>

namespace eng {

constexpr int kLowestPianoKey = 21;
constexpr int kHighestPianoKey = 108;
constexpr std::string_view kPianoNotePrefix = "event:/PianoNote/";

// The MIDI key of one of the 88 key names, -1 for anything else. Names are compared exactly:
// lower case, no "+" sign, no octave "0", no leading zeros.
int PianoKeyFromName(std::string_view name);

// The name of a key from 21 to 108 ("#c1", "a-3", "c"); empty outside that range.
std::string PianoKeyName(int key);

// The key of an event path "event:/PianoNote/<name>", -1 when the path names no piano key.
int PianoKeyFromEventPath(std::string_view path);

}  // namespace eng
