#pragma once
// A small card of the in-game display in an online game: a player's (or a bot's) picture, score
// and whether that player is out. The display makes one per player and refreshes them.
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

namespace eng {
class Text;
class Image;
}  // namespace eng

namespace Velmoor::Tambrel {

class OnlineBot;

class UIPlayerInformationInGame : public eng::Component {
public:
    int ID = 0;
    eng::Ref<eng::Image> imgAvatar;
    eng::Ref<eng::Text> txtScore;
    eng::Ref<eng::GameObject> playerDie;

    void SetUpInformation(int id, const eng::SpritePtr& sprite);
    void SetUpInformation(const std::shared_ptr<OnlineBot>& bot);
    void SetUpInformation(int score, bool isDie);

    // The cards of the online game under `parent`: the player then the bots, or the room's
    // players in order. Refresh: scores and out marks from the bots or the room.
    static std::vector<eng::Ref<eng::GameObject>> MakeCards(eng::GameObject* parent);
    static void UpdateCards(const std::vector<eng::Ref<eng::GameObject>>& cards, int playerScore, bool playerOut);

    static constexpr float CARD_HEIGHT = 130;
    static UIPlayerInformationInGame* Build(eng::GameObject* parent, size_t index);
};

}  // namespace Velmoor::Tambrel
