/*
 * Builds small Standard MIDI Files in memory and checks what MidiParser::ParseNotesData makes of
 * them: times in seconds, the pairing of note-on and note-off, and the result for unreadable
 * bytes. A test opens a track, appends events as delta and bytes, and calls Bytes last, which adds
 * the headers and the end-of-track events.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/engine/Log.h"
#include "songs/MidiParser.h"

using namespace Velmoor::Tambrel;

namespace {
// A tiny SMF writer for tests: format 1, the given tracks of (delta, bytes) events.
struct SmfBuilder {
    uint16_t ppq = 480;
    std::vector<std::vector<uint8_t>> tracks;
    // Writes seven bits per byte, highest group first, with the top bit set on all but the last.
    // The groups come out lowest first, hence the buffer and the reversed copy: 480 becomes 0x83
    // 0x60.
    static void Vlq(std::vector<uint8_t>& out, uint32_t v) {
        uint8_t buf[5];
        int n = 0;
        buf[n++] = v & 0x7f;
        while (v >>= 7) buf[n++] = static_cast<uint8_t>((v & 0x7f) | 0x80);
        while (n) out.push_back(buf[--n]);
    }
    // The reference points into the vector, so opening another track may invalidate it; finish one
    // track before starting the next.
    std::vector<uint8_t>& Track() { return tracks.emplace_back(); }
    static void Event(std::vector<uint8_t>& tr, uint32_t delta, std::vector<uint8_t> bytes) {
        Vlq(tr, delta);
        tr.insert(tr.end(), bytes.begin(), bytes.end());
    }
    static void Tempo(std::vector<uint8_t>& tr, uint32_t delta, uint32_t us) {
        Event(tr, delta, {0xff, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
    }
    std::vector<uint8_t> Bytes() {
        std::vector<uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, uint8_t(tracks.size()), uint8_t(ppq >> 8), uint8_t(ppq)};
        // Works on a copy, so the end event does not stay in the builder.
        for (auto tr : tracks) {
            Event(tr, 0, {0xff, 0x2f, 0x00});
            uint32_t n = static_cast<uint32_t>(tr.size());
            out.insert(out.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
            out.insert(out.end(), tr.begin(), tr.end());
        }
        return out;
    }
};
}  // namespace

TEST(SongsMidiParser, TimesFromTheFirstTempo) {
    SmfBuilder b;
    auto& t0 = b.Track();
    SmfBuilder::Tempo(t0, 0, 500000);
    SmfBuilder::Event(t0, 960, {0x90, 60, 127});
    SmfBuilder::Event(t0, 240, {0x80, 60, 0});
    SmfBuilder::Tempo(t0, 0, 250000);  // later tempo changes are ignored
    SmfBuilder::Event(t0, 480, {0x90, 62, 64});
    SmfBuilder::Event(t0, 480, {0x90, 62, 0});  // velocity 0 closes it
    MidiData d;
    EXPECT_EQ(MidiParser::ParseNotesData(b.Bytes(), d), 0);
    ASSERT_EQ(d.notesData[0].size(), 2u);
    auto& n = *d.notesData[0][0];
    EXPECT_FLOAT_EQ(n.timeAppear, 1.0f);
    EXPECT_FLOAT_EQ(n.duration, 0.25f);
    EXPECT_FLOAT_EQ(n.volume, 1.0f);
    EXPECT_EQ(n.nodeID, 60);
    // The note starts at tick 960 + 240 + 480 = 1680, or 3.5 quarters of 0.5 s. Had the second
    // tempo counted, it would start at 1.5 s.
    EXPECT_FLOAT_EQ(d.notesData[0][1]->timeAppear, 1.75f);
    EXPECT_NEAR(d.notesData[0][1]->volume, 0.504f, 1e-3);
    EXPECT_EQ(d.notesData[0][1]->indexId, 1);
    EXPECT_EQ(d.beatsPerMinute, 120u);
    EXPECT_FLOAT_EQ(d.deltaTickPerQuarterNote, 480);
}

TEST(SongsMidiParser, SameKeyClosesNewestFirstAndStrayOffsAreIgnored) {
    SmfBuilder b;
    auto& t0 = b.Track();
    SmfBuilder::Event(t0, 0, {0x80, 64, 0});  // nothing open
    SmfBuilder::Event(t0, 0, {0x90, 60, 100});
    SmfBuilder::Event(t0, 480, {0x90, 60, 90});
    SmfBuilder::Event(t0, 480, {0x80, 60, 0});  // closes the second
    SmfBuilder::Event(t0, 480, {0x80, 60, 0});  // closes the first
    SmfBuilder::Event(t0, 0, {0x90, 61, 100});
    SmfBuilder::Event(t0, 0, {0x80, 61, 0});  // zero length: dropped
    MidiData d;
    MidiParser::ParseNotesData(b.Bytes(), d);
    auto& notes = d.notesData[0];
    ASSERT_EQ(notes.size(), 2u);
    // Notes are listed in the order they close, not the order they start. With no tempo event a
    // quarter lasts 0.5 s, so the second note runs from 0.5 s to 1.0 s.
    EXPECT_FLOAT_EQ(notes[0]->timeAppear, 0.5f);
    EXPECT_FLOAT_EQ(notes[0]->duration, 0.5f);
    EXPECT_FLOAT_EQ(notes[1]->timeAppear, 0.0f);
    EXPECT_FLOAT_EQ(notes[1]->duration, 1.5f);
}

TEST(SongsMidiParser, UnreadableBytesGiveNoNotes) {
    std::vector<uint8_t> junk{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    MidiData d;
    eng::LogCapture log;
    // The return value is 0 here too, so a caller can tell a failed read only by the empty
    // notesData.
    EXPECT_EQ(MidiParser::ParseNotesData(junk, d), 0);
    EXPECT_TRUE(d.notesData.empty());
}
