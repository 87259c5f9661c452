#pragma once
// The four player cards of the waiting room: the room's players in the room's order (the player
// as "You"), or in a bot match the player and the bots; and the quick-chat palette.
#include <array>
#include <string>

#include "core/EventID.h"
#include "platform/engine/GameObject.h"

namespace Velmoor::Tambrel {

class UIPlayerInformationItem;

class UIPlayerInformationList : public eng::Component {
public:
    std::array<eng::Ref<UIPlayerInformationItem>, 4> listPlayerItem;

    void OnEnable() override;
    void OnDisable() override;

    // Redraws the cards from the room's players.
    void UpdatePlayer(const EventParam& sender);
    // The bots of a bot match on cards 1 onwards; card 0 keeps the player.
    void FakeUpdatePlayers();
    void ShowChatOnCard(int card, int chatIndex);
    void ShowChatOfActor(int actor, int chatIndex);

    // The chat entries: animations first, then the texts of the built-in table.
    static const std::vector<std::string>& ChatAnimations();
    static std::vector<std::string> ChatTexts();

    static UIPlayerInformationList* Build(eng::GameObject* parent);
};

}  // namespace Velmoor::Tambrel
