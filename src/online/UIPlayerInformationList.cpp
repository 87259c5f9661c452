/*
 * Lays out the waiting room's cards and keeps them in step with the players. While enabled, the
 * list listens for PlayerInRoomChanged and refills the cards from playerSyncList; in a game
 * against bots, FakeUpdatePlayers fills them from BotList instead. Chat messages are passed on by
 * card position or by actor number. Chat indexes depend on the order of ChatAnimations followed by
 * ChatTexts, so reordering either one changes what a given index shows.
 */
#include "online/UIPlayerInformationList.h"

#include "core/EventDispatcher.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "online/OnlineSceneController.h"
#include "online/PhotonNetworkHelper.h"
#include "online/UIPlayerInformationItem.h"
#include "online/UIPopUpChat.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "services/FacebookController.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

// These names must match the states added to the animator in BuildCard, because OnChat plays a
// state by the name found here.
const std::vector<std::string>& UIPlayerInformationList::ChatAnimations() {
    static const std::vector<std::string> names = {"chat_heart", "chat_star"};
    return names;
}

// The keys are read from the resource once and kept, but their texts are looked up on each call. A
// card copies the result when it is built, so a later change of language does not reach a card
// that already exists.
std::vector<std::string> UIPlayerInformationList::ChatTexts() {
    static const std::vector<std::string> keys =
        OnlineSceneController::SplitNames(eng::Resources::LoadText("Database/quick_chat").value_or(""));
    std::vector<std::string> out;
    for (const auto& key : keys) out.push_back(ScriptLocalization::Get(key));
    return out;
}

void UIPlayerInformationList::OnEnable() {
    EventDispatcher::Instance()->RegisterListener(EventID::PlayerInRoomChanged,
                                                  EventCallback::Of(this, &UIPlayerInformationList::UpdatePlayer));
}

void UIPlayerInformationList::OnDisable() {
    // The dispatcher may already be gone when this runs, so its presence is tested first. Removal
    // passes a callback built from the same object and method as in OnEnable, and the two must
    // stay the same pair.
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance()->RemoveListener(EventID::PlayerInRoomChanged,
                                                    EventCallback::Of(this, &UIPlayerInformationList::UpdatePlayer));
}

// One index runs through both loops: the first fills a card per player, the second empties the
// rest. With two players and four cards, cards 0 and 1 are filled and 2 and 3 cleared. Players
// beyond the number of cards are not shown.
void UIPlayerInformationList::UpdatePlayer(const EventParam&) {
    const int me = PhotonNetworkHelper::Network().LocalActorNumber();
    const auto& list = OnlineSceneController::playerSyncList;
    size_t i = 0;
    for (; i < list.size() && i < listPlayerItem.size(); ++i) {
        auto* card = listPlayerItem[i].Get();
        if (!card) continue;
        const PlayerSync& p = list[i];
        if (p.ID == me) {
            ProfileManager* profile = ProfileManager::Instance();
            // The player's own record comes from the local profile, not from the room's entry. The
            // empty last argument means no download; if UserAvatar is null, SetUp goes on to the
            // guest picture.
            card->SetUp(&p, "You", std::to_string(profile->WinCount()), std::to_string(profile->LoseCount()),
                        FacebookController::Instance()->UserAvatar, "");
        } else {
            // With a null sprite, SetUp tries the profile picture first and then the guest
            // picture.
            card->SetUp(&p, p.Name, std::to_string(p.Win), std::to_string(p.Lose), nullptr, p.AvatarURL);
        }
    }
    for (; i < listPlayerItem.size(); ++i)
        if (auto* card = listPlayerItem[i].Get()) card->SetUp(nullptr, "", "", "", nullptr, "");
}

void UIPlayerInformationList::FakeUpdatePlayers() {
    const auto& bots = OnlineSceneController::BotList;
    // Starts at 1 because card 0 is the local player's and is left alone here. Card i shows bot i
    // - 1: with two bots, cards 1 and 2 are filled and any after them are cleared.
    for (size_t i = 1; i < listPlayerItem.size(); ++i) {
        auto* card = listPlayerItem[i].Get();
        if (!card) continue;
        if (i <= bots.size()) card->SetUp(bots[i - 1]);
        else card->SetUp(nullptr, "", "", "", nullptr, "");
    }
}

void UIPlayerInformationList::ShowChatOnCard(int card, int chatIndex) {
    // The sign is tested before the cast, since a negative number would turn into a huge size_t.
    if (card < 0 || static_cast<size_t>(card) >= listPlayerItem.size()) return;
    if (auto* item = listPlayerItem[static_cast<size_t>(card)].Get()) item->OnChat(chatIndex);
}

void UIPlayerInformationList::ShowChatOfActor(int actor, int chatIndex) {
    for (auto& item : listPlayerItem)
        if (item && item->Id == actor) item->OnChat(chatIndex);
}

namespace {

// A bubble animation: its icon swells and settles, looping while the bubble shows.
eng::AnimClip Bounce(const std::string& name, const std::string& icon, const std::string& other, bool spin) {
    eng::AnimClip clip;
    clip.name = name;
    clip.loop = true;
    clip.tracks.push_back({icon, eng::AnimProperty::Alpha, {{0, 1}, {1, 1}}});
    // Both icons lie on top of each other in the same node, so each clip has to hide the other one
    // while it shows its own.
    clip.tracks.push_back({other, eng::AnimProperty::Alpha, {{0, 0}, {1, 0}}});
    // The first and last keys are equal (0.8), so the loop restarts without a jump; the rotation
    // track does the same with -15.
    clip.tracks.push_back({icon, eng::AnimProperty::Scale, {{0, 0.8f, eng::Ease::OutQuad}, {0.5f, 1.15f, eng::Ease::InQuad}, {1, 0.8f}}});
    if (spin) clip.tracks.push_back({icon, eng::AnimProperty::RotationZ, {{0, -15, eng::Ease::InOutSine}, {0.5f, 15, eng::Ease::InOutSine}, {1, -15}}});
    return clip;
}

UIPlayerInformationItem* BuildCard(eng::GameObject* root, size_t i) {
    // Two columns, filled row by row: card 0 is at (-250, 220), 1 at (250, 220), 2 at (-250, -220)
    // and 3 at (250, -220). At 470 by 420 this leaves gaps of 30 between columns and 20 between
    // rows. An index above 3 would land on the lower row again.
    const float x = (i % 2 == 0) ? -250.0f : 250.0f;
    const float y = (i < 2) ? 220.0f : -220.0f;
    eng::Image* panel = AddPanel(root, "Card" + std::to_string(i), {470, 420}, i == 0 ? Palette::PanelLight : Palette::Panel);
    panel->rectTransform()->SetAnchoredPosition({x, y});
    eng::GameObject* p = panel->gameObject();
    auto* card = p->AddComponent<UIPlayerInformationItem>();
    card->avatarDefault = eng::SpriteLibrary::Get("icon_user");
    eng::Image* frame = AddImage(p, "AvatarFrame", "circle", Palette::PanelDark);
    frame->rectTransform()->Place({0.5f, 1}, {190, 190}, {0, -24});
    card->avatar = AddImage(frame->gameObject(), "Avatar", "icon_user", Palette::Text);
    card->avatar->rectTransform()->Place({0.5f, 0.5f}, {170, 170});
    card->avatar->SetSprite(card->avatarDefault);
    card->txtName = AddText(p, "TextName", "", 40);
    card->txtName->rectTransform()->Place({0.5f, 0.5f}, {440, 60}, {0, -50});
    card->txtName->fontStyle = eng::FontStyle::Bold;
    card->txtName->supportRichText = false;  // a peer's nickname is plain text
    card->txtName->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    card->txtName->resizeTextForBestFit = true;
    card->txtName->resizeTextMinSize = 26;
    card->txtName->resizeTextMaxSize = 40;
    // The two captions share a node of their own so that SetUp can hide both at once. The numbers
    // sit outside it and are blanked with empty texts instead.
    eng::GameObject* labels = Node(p, "RecordLabels");
    eng::RectTransform::Of(labels)->Stretch();
    card->recordLabels = labels;
    for (int side = 0; side < 2; ++side) {
        const float cx = side == 0 ? -105.0f : 105.0f;
        eng::Text* label = AddText(labels, side == 0 ? "LabelWin" : "LabelLose",
                                   side == 0 ? ScriptLocalization::WIN() : ScriptLocalization::LOSE(), 28, Palette::TextMuted);
        label->rectTransform()->Place({0.5f, 0}, {200, 40}, {cx, 100});
        eng::Text* value = AddText(p, side == 0 ? "TextWin" : "TextLose", "", 40, side == 0 ? Palette::Positive : Palette::Negative);
        value->fontStyle = eng::FontStyle::Bold;
        value->rectTransform()->Place({0.5f, 0}, {200, 56}, {cx, 50});
        (side == 0 ? card->txtWin : card->txtLose) = value;
    }
    // The chat bubble over the card's lower half: an animation or a text.
    eng::Image* bubble = AddPanel(p, "Chat", {440, 128}, Palette::Accent);
    bubble->raycastTarget = false;
    bubble->rectTransform()->Place({0.5f, 0}, {440, 128}, {0, 10});
    card->chatBubble = bubble->gameObject();
    eng::GameObject* anim = Node(bubble->gameObject(), "ChatAnimation");
    eng::RectTransform::Of(anim)->Stretch();
    // The icon name is also the object's name, and the tracks made by Bounce find their target by
    // it, so the two must stay equal.
    for (const char* icon : {"icon_heart", "icon_star"}) {
        eng::Image* img = AddImage(anim, icon, icon, Palette::BackgroundBottom);
        img->raycastTarget = false;
        img->rectTransform()->sizeDelta = {96, 96};
    }
    auto* animator = anim->AddComponent<eng::Animator>();
    animator->AddState(Bounce("chat_heart", "icon_heart", "icon_star", false));
    animator->AddState(Bounce("chat_star", "icon_star", "icon_heart", true));
    card->chatAnimation = animator;
    card->animationNames = UIPlayerInformationList::ChatAnimations();
    card->txtChat = AddText(bubble->gameObject(), "TextChat", "", 40, Palette::BackgroundBottom);
    card->txtChat->fontStyle = eng::FontStyle::Bold;
    card->txtChat->raycastTarget = false;
    card->txtChat->rectTransform()->Stretch(12, 6, 12, 6);
    card->txtChatContents = UIPlayerInformationList::ChatTexts();
    // Starts hidden, in line with isShowingChat being false; OnChat shows it later.
    bubble->gameObject()->SetActive(false);
    return card;
}

}  // namespace

UIPlayerInformationList* UIPlayerInformationList::Build(eng::GameObject* parent) {
    eng::GameObject* root = Node(parent, "PlayerCards");
    eng::RectTransform::Of(root)->Place({0.5f, 0.55f}, {1000, 900});
    auto* list = root->AddComponent<UIPlayerInformationList>();
    // The number of cards follows the size of listPlayerItem. The four positions of BuildCard span
    // 970 by 860, which fits the 1000 by 900 root.
    for (size_t i = 0; i < list->listPlayerItem.size(); ++i) list->listPlayerItem[i] = BuildCard(root, i);
    UIPopUpChat::Build(root);
    return list;
}

}  // namespace Velmoor::Tambrel
