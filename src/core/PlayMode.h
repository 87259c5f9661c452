#pragma once

namespace Velmoor::Tambrel {

// What kind of game is played: a catalogue song, an online battle, an uploaded song, a challenge.
enum class PlayMode { Normal = 0, Online = 1, SongUpload = 2, ChallengeScore = 3 };

}  // namespace Velmoor::Tambrel
