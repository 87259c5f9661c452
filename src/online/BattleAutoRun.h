#pragma once
// The developer option that plays a battle with nobody at the controls: the random match of the
// online scene, the countdown, then the perfect player on the room's song for a number of seconds
// of play, and a summary of what this player saw.
#include <functional>
#include <string>

namespace Velmoor::Tambrel {

// `done` gets "battle room=R song=ID players=N score=S opponents=NAME:SCORE,..." (or "failed: ...").
bool StartBattleAutoplay(float playSeconds, std::function<void(const std::string& summary)> done, std::string* error);

}  // namespace Velmoor::Tambrel
