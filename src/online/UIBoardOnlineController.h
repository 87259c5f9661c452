#pragma once
// The ways into a battle from the home screen: the battle board with its two buttons (random
// match, custom rooms) and the battle tip that leads to the board's tab.
#include <functional>

#include "platform/engine/GameObject.h"

namespace Velmoor::Tambrel {

class UIBoardOnlineController : public eng::Component {
public:
    void OnButtonFindMatch();
    void OnButtonCustomMatch();

    // The board's checks (network, then diamonds); true when a battle may open. A failed check
    // shows its notice or the diamond board.
    static bool CanOpenBattle();
    // Opens the online scene for a random match (true) or the custom rooms (false), after the checks.
    static bool OpenBattle(bool randomMatch);

    // The board: a panel with a title, a line of text and the two buttons, under `parent`.
    static UIBoardOnlineController* Build(eng::GameObject* parent);
};

class UITipBattleOnline : public eng::Component {
public:
    // Switches the home screen to its battle tab (index 2); the home screen fills this in.
    static inline std::function<void(int tab, bool noSound)> changeTabView;
    void OnButtonFight();
};

}  // namespace Velmoor::Tambrel
