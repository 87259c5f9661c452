#pragma once
// One tile of a game: what the builder decided from the song, read by the board.
#include <vector>

#include "songs/NoteData.h"

namespace Velmoor::Tambrel {

enum class TileType {
    Empty = 0, Normal = 1, Tapped = 2, Bonus = 3, Heart = 4, Error = 5,
    LongNoteHead = 6, LongNote = 7, LongNoteTapped = 8, Dual = 9, Big = 10
};

struct TileData {
    NoteList notes;
    TileType type = TileType::Normal;
    TileType subType = TileType::Normal;
    float soundDelay = 0;
    float startTime = 0;
    float duration = 0;
    int score = 0;
    int duetNode = 0;
};

using TileList = std::vector<TileData>;

}  // namespace Velmoor::Tambrel
