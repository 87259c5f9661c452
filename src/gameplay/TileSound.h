#pragma once
// The sounds the board makes: a tile's notes, the error sound, the note silencer of a long tile
// let go early. Every call is also kept in a record (with the game time) that tests read.
#include <string>
#include <vector>

#include "songs/NoteData.h"

namespace Velmoor::Tambrel {

struct TileSound {
    static inline const std::string ERROR_PIANO = "event:/SoundFX/error_piano";
    static inline const std::string HANDCLAP = "event:/SoundFX/handclap";

    struct Call {
        enum class Kind { Notes, Effect, Cancel };
        Kind kind = Kind::Notes;
        double time = 0;          // game time of the call
        int firstNote = -1;       // Notes: id of the first note (-1 without notes)
        int noteCount = 0;
        float speedRatio = 1;     // Notes: the ratio the waits are divided by
        std::string path;         // Effect: its event path
        bool cancel = false;      // Cancel: the new flag
    };

    // A tile's notes with their in-tile timing (divided by the current speed ratio).
    static void PlayPianoNotes(const NoteList& notes, float timeRatio, float delay);
    // An effect by event path.
    static void PlaySound(const std::string& path);
    // The sound manager's note silencer.
    static void SetCancelSound(bool cancel);
    static bool CancelSound();

    static std::vector<Call>& Record();
    static inline bool recording = true;
    static void ClearRecord() { Record().clear(); }
};

}  // namespace Velmoor::Tambrel
