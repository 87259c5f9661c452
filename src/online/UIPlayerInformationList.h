#pragma once
// The four player cards of the waiting room: card 0 is the player, the others the room's other
// players in the room's order, or the bots. Each card shows a picture, a name, a record and,
// for a moment, a quick-chat line.
#include <array>
#include <string>
#include <vector>

#include "core/EventID.h"
#include "platform/engine/GameObject.h"

namespace eng {
class Text;
class Image;
}  // namespace eng

namespace Velmoor::Tambrel {

struct UIPlayerInformation {
    int Id = -1;  // the actor number (or bot id) shown, -1 when empty
    eng::Ref<eng::GameObject> root;
    eng::Ref<eng::Image> imgAvatar;
    eng::Ref<eng::Text> txtName, txtRecord, txtChat;
    eng::Ref<eng::GameObject> chatRoot;
    float chatLeft = 0;
};

class UIPlayerInformationList : public eng::Component {
public:
    std::array<UIPlayerInformation, 4> cards;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The room's players (the player first).
    void UpdatePlayers();
    // The bots of a bot match on cards 1 onwards.
    void FakeUpdatePlayers();
    void ShowChatOnCard(int card, int chatIndex);
    void ShowChatOfActor(int actor, int chatIndex);
    // The text of a quick-chat entry (the built-in table).
    static std::string ChatText(int index);

    static UIPlayerInformationList* Build(eng::GameObject* parent);

private:
    void OnPlayerInRoomChanged(const EventParam&);
    void Show(size_t card, int id, const std::string& name, int win, int lose, int avatarIndex);
};

}  // namespace Velmoor::Tambrel
