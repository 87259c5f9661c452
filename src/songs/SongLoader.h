#pragma once
// Loads the notes of a built-in score (an encrypted JSON resource per song id) or of a MIDI song.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/SingletonMono.h"
#include "platform/storage/Json.h"
#include "songs/NoteNames.h"
#include "songs/SongData.h"

namespace Velmoor::Tambrel {

struct TBJsonAudition {
    std::vector<float> start;
    std::vector<float> end;
};
TAMBREL_JSON_RECORD(TBJsonAudition, start, end)

struct TBJsonChapter {
    int id = 0;
    float baseBeats = 0;
    std::vector<std::string> scores;
    std::optional<std::vector<std::string>> instruments;  // missing or null: piano for every score
    std::vector<std::string> alternatives;
    int bpm = 0;
};
TAMBREL_JSON_RECORD(TBJsonChapter, id, baseBeats, scores, instruments, alternatives, bpm)

struct TBJsonData {
    int baseBpm = 0;
    std::optional<std::vector<TBJsonChapter>> musics;
    TBJsonAudition audition;
};
TAMBREL_JSON_RECORD(TBJsonData, baseBpm, musics, audition)

class SongLoader : public SingletonMono<SongLoader> {
public:
    static constexpr const char* FALLBACK_SONG = "100001";

    // The notes of the built-in score of a song id. A score that cannot be read or is no score
    // plays the fallback song; when that fails too the result has no notes.
    SongDataPtr Load(const std::string& songID);
    // The notes of one score container text; nothing when it is no score.
    static std::optional<SongData> ConvertScore(const std::string& json, std::string* error = nullptr);
    // Track 0 sounds, track 1 becomes tiles; a file with fewer tracks gives no notes.
    SongDataPtr LoadSongMidi(std::span<const uint8_t> songBytes);

    static std::string FixString(const std::string& fixString);
    static InstrumentType GetInstrumentType(const std::string& instrument);
};

}  // namespace Velmoor::Tambrel
