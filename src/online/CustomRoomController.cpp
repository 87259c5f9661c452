/*
 * Shows the open rooms of the online battle as a scrolling list and lets the player join one,
 * create one or enter a room number. The list follows OnRoomChanged: the handler takes the current
 * rooms from PhotonNetworkHelper, sets the row count and refreshes the rows, and the list view
 * calls back for each row by index. Rows and both popups hold no network code; they pass a room
 * name, and for a new room a bet, to OnlineSceneController. The objects are built in code, with
 * the popups registered as templates before the buttons that open them exist.
 */
#include "online/CustomRoomController.h"

#include "core/EventDispatcher.h"
#include "core/LoadingScreen.h"
#include "core/ScaleWithScreen.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "online/OnlineSceneController.h"
#include "online/PhotonNetworkHelper.h"
#include "platform/engine/Format.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiBuild.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;
using Net = PhotonNetworkHelper;

namespace {
// Hiding checks HasInstance first, so it does nothing when there is no loading screen, for example
// while a scene is being torn down.
void Overlay(bool on) {
    if (on) LoadingScreen::Instance()->OnLoadingScreen();
    else if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen();
}

// Builds a one-line input with its background, its text and a muted hint. The limit of 40
// characters is a default that a caller can lower afterwards, as the join popup does.
eng::InputField* AddField(eng::GameObject* parent, const std::string& name, const std::string& hint, eng::Vec2 at) {
    eng::Image* bg = AddImage(parent, name, "rounded", Palette::PanelDark);
    bg->rectTransform()->Place({0.5f, 0.5f}, {760, 120}, at);
    auto* field = bg->gameObject()->AddComponent<eng::InputField>();
    eng::Text* t = AddText(bg->gameObject(), "Text", "", 44, Palette::Text, eng::TextAnchor::MiddleLeft);
    t->rectTransform()->Stretch(30, 0, 30, 0);
    eng::Text* ph = AddText(bg->gameObject(), "Placeholder", hint, 44, Palette::TextMuted, eng::TextAnchor::MiddleLeft);
    ph->rectTransform()->Stretch(30, 0, 30, 0);
    // Both texts lie over the background, so they let touches through to the object that carries
    // the input field.
    t->raycastTarget = ph->raycastTarget = false;
    field->textComponent = t;
    field->placeholder = ph;
    field->characterLimit = 40;
    return field;
}
}  // namespace

// ---- Room row ---------------------------------------------------------------------------------

void RoomInfoItem::UpdateView(const eng::rooms::RoomInfo& room) {
    // Kept for OnJoinRoom, which needs the name of the room this row shows at the time of the
    // press.
    Room = room;
    if (txtId) txtId->text = room.name;
    // One line: a long description shrinks, then ends in "…", rather than running under the bet.
    if (txtName) txtName->SetTextFitted(eng::rooms::PropText(room.props, Net::ROOM_DESCRIPTION).value_or(""));
    if (txtBet) {
        auto bet = eng::rooms::PropInt(room.props, Net::DIAMOND);
        txtBet->text = bet ? std::to_string(*bet) : "?";
    }
    // A room without this property counts as an ordinary room.
    isQuickMatch = eng::rooms::PropBool(room.props, Net::IS_RANDOM_MATCH).value_or(false);
    bool join = true;
    // Used only to pick the picture: the clamp keeps count - 1 within 0 to 3. A reported 0 gives
    // the first picture and a 6 gives the fourth, while the status text below still prints the
    // reported number.
    const int count = std::clamp(room.playerCount, 1, 4);
    std::string status;
    bool picture = true;
    // Tested before isOpen and the player count, so a quick match reads as playing and offers no
    // join button even while it is open and has free places. It also leaves the picture as it is.
    if (isQuickMatch) {
        status = ScriptLocalization::Get("ROOM_STATUS_PLAYING");
        join = false;
        picture = false;
    } else if (!room.isOpen) {
        status = ScriptLocalization::Get("ROOM_STATUS_PLAYING");
        join = false;
    } else if (room.playerCount >= 4) {
        status = ScriptLocalization::Get("ROOM_STATUS_FULL");
    } else {
        status = eng::Format(ScriptLocalization::Get("ROOM_STATUS_JOINED"), room.playerCount);
    }
    if (txtStatus) txtStatus->text = status;
    // Set in both directions, because the same row can be updated again with another room and must
    // get its button back.
    if (btnJoinRoom) btnJoinRoom->gameObject()->SetActive(join);
    // With fewer sprites than the count asks for, the picture stays unchanged instead of reading
    // past the end.
    if (picture && imgInfoRoom && static_cast<size_t>(count) <= sprInfoRoom.size())
        imgInfoRoom->SetSprite(sprInfoRoom[static_cast<size_t>(count - 1)]);
    if (auto* scale = gameObject()->GetComponent<ScaleWithScreen>()) scale->DoScale();
}

void RoomInfoItem::OnJoinRoom() {
    // Repeats the rule of UpdateView, which hides the button for a quick match, so a call from
    // elsewhere cannot join one either.
    if (isQuickMatch) return;
    if (OnlineSceneController* scene = OnlineSceneController::Instance()) scene->JoinRoom(Room.name);
}

// Row builder that the list view calls through its template. It fills the fields UpdateView writes
// to; the texts start empty and get their content only there.
eng::GameObject* RoomInfoItem::BuildRow(eng::GameObject* parent) {
    eng::Image* row = AddPanel(parent, CustomRoomController::ROOM_INFO_ITEM, {960, 170}, Palette::Panel);
    eng::GameObject* go = row->gameObject();
    auto* item = go->AddComponent<RoomInfoItem>();
    // Left to right: the number, the description over the status, the bet, the join button;
    // no column reaches into the next.
    item->txtId = AddText(go, "TextId", "", 52, Palette::Accent);
    item->txtId->fontStyle = eng::FontStyle::Bold;
    // Place takes anchor, size and offset. In the 960 wide row the number covers 20 to 170 and the
    // description 190 to 600. Measured from the right edge, the gem covers 616 to 670, the bet 675
    // to 755 and the button 760 to 940. Widening one column means moving its neighbours.
    item->txtId->rectTransform()->Place({0, 0.5f}, {150, 100}, {20, 0});
    item->txtName = AddText(go, "TextName", "", 38, Palette::Text, eng::TextAnchor::MiddleLeft);
    item->txtName->rectTransform()->Place({0, 0.5f}, {410, 60}, {190, 30});
    item->txtName->resizeTextForBestFit = true;
    item->txtName->resizeTextMinSize = 28;
    item->txtName->resizeTextMaxSize = 38;
    eng::Image* players = AddImage(go, "ImagePlayers", "icon_user", Palette::TextMuted);
    players->rectTransform()->Place({0, 0.5f}, {50, 50}, {190, -32});
    players->raycastTarget = false;
    item->imgInfoRoom = players;
    // One entry for each count from 1 to 4, matching the clamp in UpdateView.
    item->sprInfoRoom = {"icon_user", "icon_user", "icon_user", "icon_user"};
    item->txtStatus = AddText(go, "TextStatus", "", 32, Palette::TextMuted, eng::TextAnchor::MiddleLeft);
    item->txtStatus->rectTransform()->Place({0, 0.5f}, {350, 50}, {250, -32});
    eng::Image* gem = AddImage(go, "IconDiamond", "icon_diamond", Palette::Positive);
    gem->rectTransform()->Place({1, 0.5f}, {54, 54}, {-290, 0});
    gem->raycastTarget = false;
    item->txtBet = AddText(go, "TextBet", "", 44, Palette::Text, eng::TextAnchor::MiddleLeft);
    item->txtBet->rectTransform()->Place({1, 0.5f}, {80, 60}, {-205, 0});
    item->btnJoinRoom = Localize(AddButton(go, "ButtonJoin", "", {180, 100}), "ROOM_JOIN");
    eng::RectTransform::Of(item->btnJoinRoom->gameObject())->Place({1, 0.5f}, {180, 100}, {-20, 0});
    item->btnJoinRoom->onClick.AddListener(eng::Callback<>::Of(item, &RoomInfoItem::OnJoinRoom));
    return go;
}

// ---- Room list --------------------------------------------------------------------------------

void CustomRoomController::Start() {
    // ServerList also calls this, since a room event can come before the engine has started the
    // component. The flag makes sure that the list view is initialised once, whichever call is
    // first.
    if (mLoopListView && !listReady_) {
        listReady_ = true;
        mLoopListView->InitListView(0, [this](eng::LoopListView& v, int i) { return OnGetItemByIndex(v, i); });
    }
}

void CustomRoomController::OnEnable() {
    EventDispatcher::Instance()->RegisterListener(EventID::OnRoomChanged, EventCallback::Of(this, &CustomRoomController::ServerList));
    // The loading screen stays up until the first OnRoomChanged reaches ServerList, which takes it
    // down.
    Overlay(true);
}

// Removes the listener with the same object and method that OnEnable registered. The HasInstance
// check covers a shutdown in which the dispatcher has gone first.
void CustomRoomController::OnDisable() {
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance()->RemoveListener(EventID::OnRoomChanged, EventCallback::Of(this, &CustomRoomController::ServerList));
}

void CustomRoomController::ServerList(const EventParam&) {
    Overlay(false);
    // Must come before the count is set, because OnGetItemByIndex reads roomInfoList when the view
    // asks for rows.
    roomInfoList = PhotonNetworkHelper::Network().RoomList();
    if (!mLoopListView) return;
    Start();
    mLoopListView->SetListItemCount(static_cast<int>(roomInfoList.size()), false);
    // The number of rooms can stay the same while the rooms themselves differ, so the rows in view
    // are refreshed as well.
    mLoopListView->RefreshAllShownItem();
}

// Supplies the row for an index, or null outside the list. Init runs once for each row object,
// UpdateView each time the row is handed out.
eng::LoopListItem* CustomRoomController::OnGetItemByIndex(eng::LoopListView& listView, int index) {
    if (index < 0 || static_cast<size_t>(index) >= roomInfoList.size()) return nullptr;
    eng::LoopListItem* item = listView.NewListViewItem(ROOM_INFO_ITEM);
    auto* row = item->gameObject()->GetComponent<RoomInfoItem>();
    if (!item->IsInitHandlerCalled) {
        item->IsInitHandlerCalled = true;
        if (row) row->Init();
    }
    if (row) row->UpdateView(roomInfoList[static_cast<size_t>(index)]);
    return item;
}

// Takes the list PhotonNetworkHelper holds at this moment, by the same path as the room event.
void CustomRoomController::OnButtonReload() {
    Overlay(true);
    ServerList();
    Overlay(false);
}

void CustomRoomController::OnButtonCreateRoom() {
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreatePopUp(popUpCreateRoom, PopUpAppearType::ScaleSmallToBig, 0.5f, {}, false, true);
}

void CustomRoomController::OnButtonJoinRoom() {
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreatePopUp(popUpJoinRoom, PopUpAppearType::ScaleSmallToBig, 0.5f, {}, false, true);
}

CustomRoomController* CustomRoomController::Build(eng::GameObject* parent) {
    // Comes first so that both popup templates are registered before a button can ask for them.
    RegisterTemplates();
    eng::GameObject* root = Node(parent, "CustomRoom");
    eng::RectTransform::Of(root)->Stretch(0, 0, 0, 260);
    // mLoopListView is assigned only further down; Start and ServerList accept it being null until
    // then.
    auto* controller = root->AddComponent<CustomRoomController>();
    eng::Text* title = Localize(AddText(root, "Title", "", 64), "BATTLE_ROOMS");
    title->fontStyle = eng::FontStyle::Bold;
    title->rectTransform()->Place({0.5f, 1}, {900, 100}, {0, -70});

    eng::GameObject* view = Node(root, "RoomList");
    // Below the title (whose box ends 170 under the top), above the buttons.
    eng::RectTransform::Of(view)->Stretch(40, 300, 40, 190);
    eng::GameObject* viewport = Node(view, "Viewport");
    eng::GameObject* content = Node(viewport, "Content");
    eng::RectTransform::Of(viewport)->Stretch();
    viewport->AddComponent<eng::RectMask2D>();
    // Alpha 0 keeps the image invisible, yet it gives the viewport a surface for touches in the
    // gaps between rows.
    viewport->AddComponent<eng::Image>()->color = {1, 1, 1, 0};
    auto* scroll = view->AddComponent<eng::ScrollRect>();
    scroll->viewport = eng::RectTransform::Of(viewport);
    scroll->content = eng::RectTransform::Of(content);
    auto* list = view->AddComponent<eng::LoopListView>();
    list->itemSpacing = 20;
    // OnGetItemByIndex requests rows by this same name, so the two have to match.
    list->AddTemplate(ROOM_INFO_ITEM, &RoomInfoItem::BuildRow);
    controller->mLoopListView = list;

    auto button = [&](const std::string& name, const char* term, float x, void (CustomRoomController::*fn)()) {
        eng::Button* b = Localize(AddButton(root, name, "", {300, 130}), term);
        // The buttons reach from 150 to 280 above the bottom, which leaves 20 to the list ending
        // at 300. Centres 330 apart with a width of 300 leave gaps of 30.
        eng::RectTransform::Of(b->gameObject())->Place({0.5f, 0}, {300, 130}, {x, 150});
        b->onClick.AddListener(eng::Callback<>::Of(controller, fn));
    };
    button("ButtonCreateRoom", "ROOM_CREATE", -330, &CustomRoomController::OnButtonCreateRoom);
    button("ButtonJoinRoom", "ROOM_JOIN", 0, &CustomRoomController::OnButtonJoinRoom);
    button("ButtonReload", "ROOM_LIST_RELOAD", 330, &CustomRoomController::OnButtonReload);
    return controller;
}

// ---- Create-room popup ------------------------------------------------------------------------

void UICreateRoomOnline::UpdateView() {
    roomName = defaultRoomName;
    if (inputRoomName) inputRoomName->SetText("", false);
}

// Deleting all the text brings the default name back, so typing never leaves the name empty.
void UICreateRoomOnline::OnChangeRoomName(const std::string& text) { roomName = text.empty() ? defaultRoomName : text; }

void UICreateRoomOnline::OnShowBet() {
    if (betSelectedTab) betSelectedTab->SetActive(!betSelectedTab->activeSelf());
}

// The range check here also protects OnCreateRoom, which reads betQuality with the stored index
// and does not test it again.
void UICreateRoomOnline::OnSelectedBet(int index) {
    if (index < 0 || static_cast<size_t>(index) >= betQuality.size()) return;
    currentBetQualityIndex = index;
    for (size_t i = 0; i < btnBetSelected.size(); ++i)
        if (btnBetSelected[i]) btnBetSelected[i]->color = static_cast<int>(i) == index ? colorNormal : colorFaded;
    if (txtBetQuality) txtBetQuality->text = "x" + std::to_string(betQuality[static_cast<size_t>(index)]);
    // OnShowBet toggles, so this closes the choice because its buttons can be pressed only while
    // it is open. Called with the choice closed, it would open it.
    OnShowBet();
}

void UICreateRoomOnline::OnCreateRoom() {
    // Covers a press before UpdateView or any typing has set a name.
    if (roomName.empty()) roomName = defaultRoomName;
    if (OnlineSceneController* scene = OnlineSceneController::Instance())
        scene->CreateRoom(roomName, betQuality[static_cast<size_t>(currentBetQualityIndex)]);
    ClosePopUp(true, false);
}

// ---- Join-room popup --------------------------------------------------------------------------

void UIPopUpJoinRoom::UpdateView() {
    roomName.clear();
    if (txtRoomName) txtRoomName->SetText("", false);
}

// There is no default name here: an empty field hands JoinRoom an empty string.
void UIPopUpJoinRoom::OnChangeRoomName(const std::string& text) { roomName = text; }

void UIPopUpJoinRoom::OnJoinRoom() {
    if (OnlineSceneController* scene = OnlineSceneController::Instance()) scene->JoinRoom(roomName);
    ClosePopUp(true, false);
}

// The Has checks let every Build call this without registering a template twice. The builders
// capture nothing, so they do not depend on the controller that registered them.
void CustomRoomController::RegisterTemplates() {
    if (!eng::Templates::Has(CREATE_ROOM_TEMPLATE))
        eng::Templates::Register(CREATE_ROOM_TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
            eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_CreateRoomOnline");
            auto* popup = root->AddComponent<UICreateRoomOnline>();
            eng::GameObject* panel = PopUpLook::Panel(root, {940, 900}, ScriptLocalization::Get("ROOM_CREATE_TITLE"))->gameObject();
            popup->btnClosePopUp = PopUpLook::CloseButton(panel);
            popup->inputRoomName = AddField(panel, "InputRoomName", UICreateRoomOnline::defaultRoomName, {0, 180});
            // The raw popup pointer is held by a field inside the popup's own object tree, so the
            // two go away together.
            popup->inputRoomName->onValueChanged.AddListener(
                [popup](const std::string& s) { popup->OnChangeRoomName(s); });
            eng::Button* bet = AddButton(panel, "ButtonBet", "", {420, 120}, Palette::PanelLight);
            eng::RectTransform::Of(bet->gameObject())->Place({0.5f, 0.5f}, {420, 120}, {0, 20});
            eng::Image* gem = AddImage(bet->gameObject(), "Icon", "icon_diamond", Palette::Positive);
            gem->rectTransform()->Place({0, 0.5f}, {64, 64}, {60, 0});
            gem->raycastTarget = false;
            // The button's own label serves as the bet display; this needs AddButton to name that
            // child "Text".
            popup->txtBetQuality = bet->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
            // Label and first ring are set before OnSelectedBet has ever run, so they must agree
            // with betQuality and the starting index if either changes.
            popup->txtBetQuality->text = "x2";
            bet->onClick.AddListener(eng::Callback<>::Of(popup, &UICreateRoomOnline::OnShowBet));
            eng::Image* tab = AddPanel(panel, "BetChoice", {840, 150}, Palette::PanelDark);
            // Centred 130 below the middle and 150 high, the choice ends 205 below it, which is
            // 245 above the bottom of the 900 high panel. The create button ends at 200, so 45
            // stay free.
            tab->rectTransform()->Place({0.5f, 0.5f}, {840, 150}, {0, -130});
            popup->betSelectedTab = tab->gameObject();
            // betQuality needs at least four entries for this loop.
            for (int i = 0; i < 4; ++i) {
                int value = popup->betQuality[static_cast<size_t>(i)];
                eng::Button* b = AddButton(tab->gameObject(), "ButtonBet" + std::to_string(i), "x" + std::to_string(value),
                                           {180, 110}, Palette::Accent);
                // Centres fall at -300, -100, 100 and 300; with a width of 180 that leaves gaps of
                // 20 inside the 840 wide panel.
                eng::RectTransform::Of(b->gameObject())->Place({0.5f, 0.5f}, {180, 110}, {(i - 1.5f) * 200, 0});
                b->onClick.AddListener([popup, i] { popup->OnSelectedBet(i); });
                // The chosen bet's marker: a ring drawn over its button.
                eng::Image* ring = AddImage(b->gameObject(), "Chosen", "rounded_outline", i == 0 ? popup->colorNormal : popup->colorFaded);
                ring->rectTransform()->Stretch(-8, -8, -8, -8);
                // The ring covers the button, so it must not take the touches meant for it.
                ring->raycastTarget = false;
                // Added in button order, because OnSelectedBet matches the ring's position with
                // the chosen index.
                popup->btnBetSelected.push_back(ring);
            }
            tab->gameObject()->SetActive(false);
            eng::Button* create = Localize(AddButton(panel, "ButtonCreate", "", {420, 130}), "ROOM_CREATE");
            // Clear of the bet choice when it is open.
            eng::RectTransform::Of(create->gameObject())->Place({0.5f, 0}, {420, 130}, {0, 70});
            create->onClick.AddListener(eng::Callback<>::Of(popup, &UICreateRoomOnline::OnCreateRoom));
            return root;
        });
    if (!eng::Templates::Has(JOIN_ROOM_TEMPLATE))
        eng::Templates::Register(JOIN_ROOM_TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
            eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_JoinRoom");
            auto* popup = root->AddComponent<UIPopUpJoinRoom>();
            eng::GameObject* panel = PopUpLook::Panel(root, {940, 640}, ScriptLocalization::Get("ROOM_JOIN_TITLE"))->gameObject();
            popup->btnClosePopUp = PopUpLook::CloseButton(panel);
            popup->txtRoomName = AddField(panel, "InputRoomName", ScriptLocalization::Get("ROOM_NUMBER_HINT"), {0, 60});
            // The room's name doubles as its number: rows show it in the number column, and
            // JoinRoom gets the same string from here. The limit of three characters replaces the
            // 40 set by AddField.
            popup->txtRoomName->contentType = eng::InputField::ContentType::IntegerNumber;
            popup->txtRoomName->characterLimit = 3;
            popup->txtRoomName->onValueChanged.AddListener([popup](const std::string& s) { popup->OnChangeRoomName(s); });
            eng::Button* join = Localize(AddButton(panel, "ButtonJoin", "", {420, 130}), "ROOM_JOIN");
            eng::RectTransform::Of(join->gameObject())->Place({0.5f, 0}, {420, 130}, {0, 100});
            join->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpJoinRoom::OnJoinRoom));
            return root;
        });
}

}  // namespace Velmoor::Tambrel
