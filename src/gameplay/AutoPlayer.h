#pragma once
// A perfect player for demos, benchmarks and whole-song tests: it touches the start tile, then
// each tile at its centre in the frame its bottom reaches the play line (both tiles of a side by
// side pair at once, a big tile once a frame until done), holds long tiles to their end, and
// stops at three crowns or when the game is lost. Its fingers go through the platform's input
// like a player's.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace Velmoor::Tambrel {

class NoteSimple;

class AutoPlayer : public eng::Component {
public:
    // Fingers are decided after the board moved, and land at the start of the next frame.
    void LateUpdate() override;

    // Called once when the play ends (three crowns, or the game is lost).
    std::function<void()> onFinished;
    bool finished = false;
    // Stop at three crowns; off: play on for as long as the game lasts.
    bool stopAtThreeCrowns = true;

    // "score=N stars=N crowns=N tiles=N" of the current game.
    static std::string Summary();

private:
    struct Finger {
        int id = 0;
        NoteSimple* tile = nullptr;
        bool hold = false;  // on a long tile until it completes
        eng::Vec2 screen{};
    };
    void Press(NoteSimple* tile);
    void Lift();
    int NewFingerId();
    eng::Vec2 ScreenOf(eng::Vec3 world) const;

    std::vector<Finger> down_;
    int nextId_ = 1;
    bool startPressed_ = false;
};

// Everything --autoplay needs: the song of the catalogue by id, the gameplay scene, the player;
// `done` gets the summary line at the end. False (with a message in `error`) when the song cannot
// be played this way.
bool StartAutoplay(int songId, std::function<void(const std::string& summary)> done, std::string* error);

}  // namespace Velmoor::Tambrel
