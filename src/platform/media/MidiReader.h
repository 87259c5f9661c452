#pragma once
// Standard MIDI file reader (format 0 and 1, ticks-per-quarter-note division). Song files come off
// the network, so every length is checked against the buffer and a bad file gives an error
// result, never an exception or a read out of range.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng {

// Tempo in force before the first tempo event (120 beats per minute).
inline constexpr uint32_t kMidiDefaultTempo = 500000;

struct MidiNoteEvent {
    uint32_t tick = 0;  // from the start of the track
    uint8_t channel = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;  // attack velocity of a note-on, release velocity of a note-off
    bool on = false;       // a note-on with velocity 0 reads as a note-off

    bool operator==(const MidiNoteEvent&) const = default;
};

struct MidiNote {
    uint32_t startTick = 0;
    uint32_t endTick = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint8_t channel = 0;

    bool operator==(const MidiNote&) const = default;
};

struct MidiTempo {
    uint32_t tick = 0;
    uint32_t microsecondsPerQuarter = kMidiDefaultTempo;
};

struct MidiTimeSignature {
    uint32_t tick = 0;
    uint8_t numerator = 4;
    uint8_t denominatorPower = 2;  // the denominator is 2 to this power
    uint8_t clocksPerClick = 24;
    uint8_t thirtySecondsPerQuarter = 8;
};

// Which open note a note-off closes when the same key is held more than once.
enum class MidiPairing {
    OldestFirst,  // the first note-on still open
    NewestFirst,  // the last note-on still open
};

struct MidiTrack {
    std::string name;                   // the first track-name event, if any
    std::vector<MidiNoteEvent> events;  // note-ons and note-offs in file order
    std::vector<MidiTempo> tempos;      // this track's tempo events
    std::vector<MidiTimeSignature> timeSignatures;
    uint32_t endTick = 0;  // the end-of-track event, or the last event when the marker is missing

    // Notes made from the events, matched per channel and key, ordered by start tick (ties in
    // event order). A note-off with nothing open is ignored; a note still open at the end of the
    // track ends at `endTick`.
    std::vector<MidiNote> PairNotes(MidiPairing pairing = MidiPairing::OldestFirst) const;
};

// Tick to seconds across tempo changes.
class MidiTempoMap {
public:
    MidiTempoMap() = default;
    // `tempos` in any order; at equal ticks the later entry wins.
    MidiTempoMap(uint16_t ticksPerQuarter, std::vector<MidiTempo> tempos);

    double Seconds(uint64_t tick) const;
    uint32_t TempoAt(uint64_t tick) const;  // microseconds per quarter note in force at `tick`
    const std::vector<MidiTempo>& Changes() const { return changes_; }

private:
    uint16_t ticksPerQuarter_ = 480;
    std::vector<MidiTempo> changes_;     // sorted, one per tick, starting at tick 0
    std::vector<double> startSeconds_;  // seconds at each change
};

struct MidiFile {
    uint16_t format = 0;
    uint16_t ticksPerQuarter = 0;
    std::vector<MidiTrack> tracks;  // in file order
    // Every track's tempo and time-signature events, merged by tick (ties in file order).
    std::vector<MidiTempo> tempos;
    std::vector<MidiTimeSignature> timeSignatures;
    MidiTempoMap tempoMap;

    double TickToSeconds(uint64_t tick) const { return tempoMap.Seconds(tick); }
    // Microseconds per quarter note of the first tempo event, the default without one.
    uint32_t FirstTempo() const { return tempos.empty() ? kMidiDefaultTempo : tempos.front().microsecondsPerQuarter; }
};

// 60,000,000 / microseconds per quarter note.
double MidiBeatsPerMinute(uint32_t microsecondsPerQuarter);

struct MidiReadResult {
    bool ok = false;
    std::string error;  // what is wrong and where, when not ok
    MidiFile file;

    explicit operator bool() const { return ok; }
};

class MidiReader {
public:
    // Larger files are refused by ReadFile.
    static constexpr size_t kMaxFileBytes = 32u << 20;

    static MidiReadResult Read(std::span<const uint8_t> bytes);
    static MidiReadResult Read(const void* data, size_t size) {
        return Read(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
    }
    static MidiReadResult ReadFile(const std::string& path);
};

}  // namespace eng
