#pragma once
// The developer option that plays a battle with nobody at the controls: the random match of the
// online scene, the countdown, then the perfect player on the room's song for a number of seconds
// of play, and a summary of what this player saw.
#include <functional>
#include <string>

namespace Velmoor::Tambrel {

// `done` gets "battle room=R song=ID players=N score=S opponents=NAME:SCORE,... ended=0|1 place=P
// pot=D paid=D wins=W losses=L saved=0|1 uid=U" (or "failed: ..."), `lingerSeconds` after the
// online result has recorded the match.
bool StartBattleAutoplay(float playSeconds, float lingerSeconds, std::function<void(const std::string& summary)> done,
                         std::string* error);

}  // namespace Velmoor::Tambrel
