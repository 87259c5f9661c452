/*
 * Builds and refreshes the column of player cards shown during an online game. There are two
 * sources: with isFakeBot set, the local player plus BotList; otherwise the room's playerSyncList.
 * MakeCards creates the cards once and returns them, and the caller passes the same vector back to
 * UpdateCards. In bot mode cards are found by position, so the order made by MakeCards must be
 * kept; in room mode they are found by ID.
 */
#include "online/UIPlayerInformationInGame.h"

#include "online/OnlineBot.h"
#include "online/OnlineSceneController.h"
#include "online/PhotonNetworkHelper.h"
#include "platform/engine/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "services/FacebookController.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UIPlayerInformationInGame::SetUpInformation(int id, const eng::SpritePtr& sprite) {
    ID = id;
    // Without a sprite the card keeps the picture it has, which after Build is the default user
    // icon; the ID is stored either way.
    if (!sprite) return;
    eng::Log::Info("Set up avatar");
    if (auto* img = imgAvatar.Get()) img->SetSprite(sprite);
}

void UIPlayerInformationInGame::SetUpInformation(const std::shared_ptr<OnlineBot>& bot) {
    if (!bot) return;
    // The ID and picture are set once here; UpdateCards later refreshes a bot's card with the
    // score and out mark alone.
    ID = bot->ID;
    if (bot->Avatar)
        if (auto* img = imgAvatar.Get()) img->SetSprite(bot->Avatar);
    SetUpInformation(bot->Score(), bot->IsDie);
}

void UIPlayerInformationInGame::SetUpInformation(int score, bool isDie) {
    if (auto* t = txtScore.Get()) t->text = std::to_string(score);
    if (auto* d = playerDie.Get()) d->SetActive(isDie);
}

UIPlayerInformationInGame* UIPlayerInformationInGame::Build(eng::GameObject* parent, size_t index) {
    eng::Image* panel = AddPanel(parent, "PlayerInGame" + std::to_string(index), {250, CARD_HEIGHT - 14},
                                 Palette::PanelDark.WithAlpha(0.82f));
    panel->raycastTarget = false;
    // Cards stack downwards from the top left, one CARD_HEIGHT apart: index 2 sits at y = -2 * 130
    // = -260. The panel is 14 shorter than that step (116), which leaves the gap between cards.
    panel->rectTransform()->Place({0, 1}, {250, CARD_HEIGHT - 14}, {0, -static_cast<float>(index) * CARD_HEIGHT});
    auto* card = panel->gameObject()->AddComponent<UIPlayerInformationInGame>();
    eng::Image* frame = AddImage(panel->gameObject(), "AvatarFrame", "circle", Palette::PanelLight);
    frame->raycastTarget = false;
    frame->rectTransform()->Place({0, 0.5f}, {96, 96}, {12, 0});
    card->imgAvatar = AddImage(frame->gameObject(), "Avatar", "icon_user", Palette::Text);
    card->imgAvatar->raycastTarget = false;
    card->imgAvatar->rectTransform()->Place({0.5f, 0.5f}, {86, 86});
    card->txtScore = AddText(panel->gameObject(), "TextScore", "0", 48, Palette::Text, eng::TextAnchor::MiddleLeft);
    card->txtScore->fontStyle = eng::FontStyle::Bold;
    card->txtScore->raycastTarget = false;
    card->txtScore->rectTransform()->Place({0, 0.5f}, {130, 70}, {118, 0});
    eng::Image* out = AddImage(frame->gameObject(), "PlayerDie", "icon_close", Palette::Negative);
    out->raycastTarget = false;
    out->rectTransform()->Place({1, 0}, {44, 44}, {6, -6});
    out->gameObject()->SetActive(false);
    card->playerDie = out->gameObject();
    return card;
}

std::vector<eng::Ref<eng::GameObject>> UIPlayerInformationInGame::MakeCards(eng::GameObject* parent) {
    std::vector<eng::Ref<eng::GameObject>> cards;
    if (!parent) return cards;
    auto& net = PhotonNetworkHelper::Network();
    const eng::SpritePtr& own = FacebookController::Instance()->UserAvatar;
    if (OnlineSceneController::isFakeBot) {
        // The local player must take slot 0, because UpdateCards reads bot i from slot i + 1.
        UIPlayerInformationInGame* me = Build(parent, 0);
        me->SetUpInformation(net.LocalActorNumber(), OnlineSceneController::LocalAvatar());
        cards.push_back(me->gameObject());
        for (const auto& bot : OnlineSceneController::BotList) {
            // The number of cards made so far is the next free row, so the first bot lands in row
            // 1, right below the player.
            UIPlayerInformationInGame* card = Build(parent, cards.size());
            card->SetUpInformation(bot);
            cards.push_back(card->gameObject());
        }
        return cards;
    }
    const int local = net.LocalActorNumber();
    for (const PlayerSync& p : OnlineSceneController::playerSyncList) {
        UIPlayerInformationInGame* card = Build(parent, cards.size());
        // The local player's own picture wins when one is loaded; otherwise, and for the other
        // players, the picture stored in the room's entry is used. That may be null, and the card
        // then keeps its default icon.
        card->SetUpInformation(p.ID, p.ID == local && own ? own : p.avatar);
        cards.push_back(card->gameObject());
    }
    return cards;
}

void UIPlayerInformationInGame::UpdateCards(const std::vector<eng::Ref<eng::GameObject>>& cards, int playerScore,
                                            bool playerOut) {
    // Gives null for a position past the end, for a card that no longer exists or for an object
    // without this component, so the loops below can skip it.
    auto cardAt = [&](size_t i) -> UIPlayerInformationInGame* {
        return i < cards.size() && cards[i] ? cards[i]->GetComponent<UIPlayerInformationInGame>() : nullptr;
    };
    if (OnlineSceneController::isFakeBot) {
        if (auto* me = cardAt(0)) me->SetUpInformation(playerScore, playerOut);
        const auto& bots = OnlineSceneController::BotList;
        // Bot i belongs to card i + 1: with two bots, cards 1 and 2 are refreshed, and card 0 has
        // just received the player's own score.
        for (size_t i = 0; i < bots.size(); ++i)
            if (auto* card = cardAt(i + 1)) card->SetUpInformation(bots[i]->Score(), bots[i]->IsDie);
        return;
    }
    auto& net = PhotonNetworkHelper::Network();
    for (PlayerSync& p : OnlineSceneController::playerSyncList) {
        // A player the network no longer finds counts as out and keeps the last score. The change
        // is written to the shared playerSyncList, so other readers of that list see it too. The
        // playerScore and playerOut arguments play no part in this mode.
        if (auto player = net.GetPlayer(p.ID)) p.UpdateStatus(*player);
        else p.IsLost = true;
        // Matched by ID because positions in the list may shift after the cards were made. A card
        // whose ID has no entry left keeps what it last showed.
        for (size_t i = 0; i < cards.size(); ++i)
            if (auto* card = cardAt(i); card && card->ID == p.ID) card->SetUpInformation(p.Score, p.IsLost);
    }
}

}  // namespace Velmoor::Tambrel
