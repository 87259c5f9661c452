#pragma once

namespace Velmoor::Tambrel {

// The stage of one game, in the order a game passes through them.
enum class GameStage {
    None = 0,         // before the level has loaded
    Initialized = 1,  // tiles generated, waiting for the start tile or the online countdown
    Playing = 2,      // the board moves, taps are judged
    Listening = 3,    // the board moves and plays itself; nothing scores
    Continue = 4,     // frozen after a pause or a continue; the next tap resumes
    AutoPlay = 5,     // never entered
    GameOver = 6,     // lost; taps do nothing
};

}  // namespace Velmoor::Tambrel
