/*
 * Checks the mapping between piano note names and key numbers 21 to 108 in both directions, and
 * the lookup of a key from an event path. Refused names give -1, and numbers off the keyboard give
 * an empty name.
 */
#include <gtest/gtest.h>

#include "platform/audio/PianoNotes.h"

using eng::PianoKeyFromEventPath;
using eng::PianoKeyFromName;
using eng::PianoKeyName;

TEST(AudioNoteNames, KeysOfNames) {
    struct Case {
        const char* name;
        int key;
    };
    // A key is 48 + 12 * octave + semitone, and octave 0 is written without a digit: "#f-1" is 48
    // - 12 + 6 = 42, "c1" is 48 + 12 = 60.
    const Case cases[] = {
        {"a-3", 21}, {"b-3", 23}, {"c-2", 24}, {"c", 48}, {"c1", 60}, {"#c1", 61}, {"#f-1", 42}, {"a", 57},
        {"#a4", 106}, {"c5", 108},
        // Off the keyboard, misspelt, or not the canonical spelling.
        {"c-3", -1}, {"#g-4", -1}, {"#c5", -1}, {"d5", -1}, {"#e", -1}, {"#b1", -1}, {"C1", -1}, {"c0", -1},
        {"c-0", -1}, {"c+1", -1}, {"c01", -1}, {"c10", -1}, {"h1", -1}, {"#", -1}, {"", -1}, {"c1 ", -1}, {"-1", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(PianoKeyFromName(c.name), c.key) << c.name;
}

TEST(AudioNoteNames, EveryKeyRoundTrips) {
    int count = 0;
    for (int key = eng::kLowestPianoKey; key <= eng::kHighestPianoKey; ++key) {
        const std::string name = PianoKeyName(key);
        ASSERT_FALSE(name.empty()) << key;
        EXPECT_EQ(PianoKeyFromName(name), key) << name;
        ++count;
    }
    EXPECT_EQ(count, 88);
    EXPECT_EQ(PianoKeyName(20), "");
    EXPECT_EQ(PianoKeyName(109), "");
}

TEST(AudioNoteNames, EventPaths) {
    EXPECT_EQ(PianoKeyFromEventPath("event:/PianoNote/#d2"), 75);
    // E has no sharp, so the right folder with a wrong note name is still refused.
    EXPECT_EQ(PianoKeyFromEventPath("event:/PianoNote/#e2"), -1);
    EXPECT_EQ(PianoKeyFromEventPath("event:/SoundFX/c1"), -1);
    EXPECT_EQ(PianoKeyFromEventPath("event:/PianoNote/"), -1);
}
