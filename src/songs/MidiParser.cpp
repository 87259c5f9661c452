/*
 * Pairs the note-on and note-off events of each MIDI track into notes timed in seconds, one list
 * per track.
 */
#include "songs/MidiParser.h"

#include <cmath>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/media/MidiReader.h"

namespace Velmoor::Tambrel {

int MidiParser::ParseNotesData(std::span<const uint8_t> songBytes, MidiData& levelData) {
    levelData.notesData.clear();
    auto read = eng::MidiReader::Read(songBytes);
    if (!read) {
        eng::Log::Error("[MidiParser] cannot read the song: " + read.error);
        return 0;
    }
    const eng::MidiFile& file = read.file;
    const uint32_t tempo = file.FirstTempo();
    levelData.beatsPerMinute = static_cast<unsigned int>(std::lround(eng::MidiBeatsPerMinute(tempo)));
    levelData.deltaTickPerQuarterNote = static_cast<float>(file.ticksPerQuarter);
    // The tempo is in microseconds per quarter note: 500000 with 480 ticks a quarter gives 0.5 /
    // 480, about 0.00104 s a tick.
    const double secondsPerTick = (tempo / 1000000.0) / file.ticksPerQuarter;

    for (size_t t = 0; t < file.tracks.size(); ++t) {
        NoteList notes;
        std::map<int, std::vector<eng::MidiNoteEvent>> open;  // per key, newest last
        int count = 0;
        for (const auto& ev : file.tracks[t].events) {
            if (ev.on) {
                open[ev.note].push_back(ev);
                continue;
            }
            auto& stack = open[ev.note];
            if (stack.empty()) continue;  // a note-off with nothing open
            // A note-off closes the newest open note of its key: with starts at ticks 0 and 240,
            // the first note-off ends the one from 240. Notes therefore come in order of their
            // ends, not their starts.
            eng::MidiNoteEvent start = stack.back();
            stack.pop_back();
            long long ticks = static_cast<long long>(ev.tick) - static_cast<long long>(start.tick);
            float duration = ticks > 0 ? static_cast<float>(secondsPerTick * static_cast<double>(ticks)) : 0.0f;
            if (duration == 0.0f) continue;
            auto note = MakeNote(static_cast<float>(secondsPerTick * start.tick), ev.note, duration, count, start.velocity / 127.0f);
            notes.push_back(note);
            // Dropped notes take no number, so the indexes run without gaps.
            ++count;
        }
        // A track without notes still gets its empty list.
        levelData.notesData[static_cast<int>(t)] = std::move(notes);
    }
    return 0;
}

}  // namespace Velmoor::Tambrel
