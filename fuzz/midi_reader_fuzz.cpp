// Feeds arbitrary bytes to the MIDI reader: it must neither crash nor read out of range, and what
// it accepts must hold together.
#include <cstddef>
#include <cstdint>

#include "platform/media/MidiReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto result = eng::MidiReader::Read(data, size);
    if (!result.ok) {
        if (result.error.empty()) __builtin_trap();
        return 0;
    }
    const auto& file = result.file;
    if (file.ticksPerQuarter == 0) __builtin_trap();
    double previous = -1;
    for (const auto& tempo : file.tempos) {
        double at = file.TickToSeconds(tempo.tick);
        if (!(at >= previous)) __builtin_trap();  // time runs forwards across tempo changes
        previous = at;
    }
    for (const auto& track : file.tracks) {
        for (auto pairing : {eng::MidiPairing::OldestFirst, eng::MidiPairing::NewestFirst}) {
            for (const auto& note : track.PairNotes(pairing)) {
                if (note.endTick < note.startTick || note.endTick > track.endTick) __builtin_trap();
                if (file.TickToSeconds(note.endTick) < file.TickToSeconds(note.startTick)) __builtin_trap();
            }
        }
    }
    return 0;
}
