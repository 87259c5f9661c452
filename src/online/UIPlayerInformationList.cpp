#include "online/UIPlayerInformationList.h"

#include "core/EventDispatcher.h"
#include "core/ScriptLocalization.h"
#include "online/GuestAvatars.h"
#include "online/OnlineSceneController.h"
#include "online/PhotonNetworkHelper.h"
#include "platform/engine/Time.h"
#include "platform/storage/Resources.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {
constexpr float kChatSeconds = 2.5f;
}

std::string UIPlayerInformationList::ChatText(int index) {
    static const std::vector<std::string> table =
        OnlineSceneController::SplitNames(eng::Resources::LoadText("Database/quick_chat").value_or(""));
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return "";
    return ScriptLocalization::Get(table[static_cast<size_t>(index)]);
}

void UIPlayerInformationList::OnEnable() {
    EventDispatcher::Instance()->RegisterListener(EventID::PlayerInRoomChanged,
                                                  EventCallback::Of(this, &UIPlayerInformationList::OnPlayerInRoomChanged));
}

void UIPlayerInformationList::OnDisable() {
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance()->RemoveListener(EventID::PlayerInRoomChanged,
                                                    EventCallback::Of(this, &UIPlayerInformationList::OnPlayerInRoomChanged));
}

void UIPlayerInformationList::OnPlayerInRoomChanged(const EventParam&) { UpdatePlayers(); }

void UIPlayerInformationList::Update() {
    for (auto& c : cards) {
        if (c.chatLeft <= 0) continue;
        c.chatLeft -= eng::Time::deltaTime();
        if (c.chatLeft <= 0 && c.chatRoot) c.chatRoot->SetActive(false);
    }
}

void UIPlayerInformationList::Show(size_t card, int id, const std::string& name, int win, int lose, int avatarIndex) {
    UIPlayerInformation& c = cards[card];
    c.Id = id;
    if (c.root) c.root->SetActive(true);
    if (c.txtName) c.txtName->text = name;
    if (c.txtRecord) c.txtRecord->text = ScriptLocalization::WIN() + " " + std::to_string(win) + "  " +
                                         ScriptLocalization::LOSE() + " " + std::to_string(lose);
    if (c.imgAvatar) c.imgAvatar->SetSprite(GuestAvatars::Get(avatarIndex));
}

void UIPlayerInformationList::UpdatePlayers() {
    for (auto& c : cards) {
        c.Id = -1;
        if (c.root) c.root->SetActive(false);
    }
    const int me = PhotonNetworkHelper::Network().LocalActorNumber();
    size_t next = 1;
    for (const PlayerSync& p : OnlineSceneController::playerSyncList) {
        size_t card = p.ID == me ? 0 : next++;
        if (card >= cards.size()) continue;
        Show(card, p.ID, p.Name, p.Win, p.Lose, p.DefaultAvatarIndex);
    }
}

void UIPlayerInformationList::FakeUpdatePlayers() {
    size_t card = 1;
    for (auto& bot : OnlineSceneController::BotList) {
        if (card >= cards.size()) break;
        // Bots show a drawn portrait of their own (their picture address is a setting of the cards).
        Show(card++, bot->ID, bot->Name, bot->Win, bot->Lose, (bot->ID * 5 + (bot->IsMen ? 0 : 1)) % 22 + 1);
    }
    for (; card < cards.size(); ++card) {
        cards[card].Id = -1;
        if (cards[card].root) cards[card].root->SetActive(false);
    }
}

void UIPlayerInformationList::ShowChatOnCard(int card, int chatIndex) {
    if (card < 0 || static_cast<size_t>(card) >= cards.size()) return;
    UIPlayerInformation& c = cards[static_cast<size_t>(card)];
    if (!c.txtChat) return;
    c.txtChat->text = ChatText(chatIndex);
    if (c.chatRoot) c.chatRoot->SetActive(true);
    c.chatLeft = kChatSeconds;
}

void UIPlayerInformationList::ShowChatOfActor(int actor, int chatIndex) {
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i].Id == actor) ShowChatOnCard(static_cast<int>(i), chatIndex);
}

UIPlayerInformationList* UIPlayerInformationList::Build(eng::GameObject* parent) {
    eng::GameObject* root = Node(parent, "PlayerCards");
    eng::RectTransform::Of(root)->Place({0.5f, 0.55f}, {1000, 900});
    auto* list = root->AddComponent<UIPlayerInformationList>();
    for (size_t i = 0; i < 4; ++i) {
        float x = (i % 2 == 0) ? -250.0f : 250.0f;
        float y = (i < 2) ? 220.0f : -220.0f;
        eng::Image* panel = AddPanel(root, "Card" + std::to_string(i), {470, 420}, i == 0 ? Palette::PanelLight : Palette::Panel);
        panel->rectTransform()->SetAnchoredPosition({x, y});
        UIPlayerInformation& c = list->cards[i];
        c.root = panel->gameObject();
        c.imgAvatar = AddImage(panel->gameObject(), "Avatar", "circle");
        c.imgAvatar->rectTransform()->Place({0.5f, 1}, {170, 170}, {0, -110});
        c.txtName = AddText(panel->gameObject(), "TextName", "", 40);
        c.txtName->rectTransform()->Place({0.5f, 0.5f}, {440, 60}, {0, -40});
        c.txtName->fontStyle = eng::FontStyle::Bold;
        c.txtRecord = AddText(panel->gameObject(), "TextRecord", "", 32, Palette::TextMuted);
        c.txtRecord->rectTransform()->Place({0.5f, 0.5f}, {440, 50}, {0, -100});
        eng::Image* bubble = AddPanel(panel->gameObject(), "Chat", {400, 80}, Palette::Accent);
        bubble->rectTransform()->Place({0.5f, 0}, {400, 80}, {0, 50});
        c.txtChat = AddText(bubble->gameObject(), "TextChat", "", 34, Palette::BackgroundBottom);
        c.txtChat->rectTransform()->Stretch();
        bubble->gameObject()->SetActive(false);
        c.chatRoot = bubble->gameObject();
        panel->gameObject()->SetActive(false);
    }
    return list;
}

}  // namespace Velmoor::Tambrel
