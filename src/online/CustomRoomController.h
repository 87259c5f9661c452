/*
 * Declares a room browser and the two popups that go with it. The browser holds a vector of room
 * records and answers a recycling list view's requests for rows by index, while a row component
 * carries one record and its widgets. The popups keep the name typed and, for a new room, the
 * chosen bet as plain fields beside the widgets.
 */
#pragma once
// The list of rooms of the online scene, one row per room with its number, description, bet and
// status, and the buttons that open the create-room and join-room popups.
#include <string>
#include <vector>

#include "core/EventID.h"
#include "core/UIPopUp.h"
#include "rules/rooms/RoomProtocol.h"
#include "platform/ui/LoopListView.h"

namespace eng {
class Text;
class Image;
class Button;
class InputField;
}  // namespace eng

namespace Velmoor::Tambrel {

class RoomInfoItem : public eng::Component {
public:
    eng::rooms::RoomInfo Room;
    bool isQuickMatch = false;
    eng::Ref<eng::Text> txtId, txtName, txtBet, txtStatus;
    eng::Ref<eng::Button> btnJoinRoom;
    eng::Ref<eng::Image> imgInfoRoom;
    // Pictures for 1 to 4 players.
    std::vector<std::string> sprInfoRoom;

    void Init() {}
    void UpdateView(const eng::rooms::RoomInfo& room);
    void OnJoinRoom();

    static eng::GameObject* BuildRow(eng::GameObject* parent);
};

class CustomRoomController : public eng::Component {
public:
    static inline const std::string ROOM_INFO_ITEM = "UI_RoomInfoItem";
    static inline const std::string CREATE_ROOM_TEMPLATE = "Prefabs/UI_PopUp_CreateRoomOnline";
    static inline const std::string JOIN_ROOM_TEMPLATE = "Prefabs/UI_PopUp_JoinRoom";

    // Records are held by value, so the list on screen follows this vector and not the network
    // until it is filled again.
    std::vector<eng::rooms::RoomInfo> roomInfoList;
    eng::Ref<eng::LoopListView> mLoopListView;
    // A copy per instance, so one controller can use another prefab without touching the shared
    // constant.
    std::string popUpCreateRoom = CREATE_ROOM_TEMPLATE;
    std::string popUpJoinRoom = JOIN_ROOM_TEMPLATE;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // The default argument lets one method serve both as an event handler and as a direct call.
    void ServerList(const EventParam& sender = {});
    eng::LoopListItem* OnGetItemByIndex(eng::LoopListView& listView, int index);
    void OnButtonReload();
    void OnButtonCreateRoom();
    void OnButtonJoinRoom();

    static CustomRoomController* Build(eng::GameObject* parent);
    static void RegisterTemplates();

private:
    bool listReady_ = false;
};

class UICreateRoomOnline : public UIPopUp {
public:
    static inline const std::string defaultRoomName = "Join and Fight";
    std::string roomName = defaultRoomName;
    std::vector<int> betQuality{2, 5, 10, 20};
    // An index into betQuality, not a bet: 0 stands for 2 diamonds and 3 for 20, so it must stay
    // below the size of that list.
    int currentBetQualityIndex = 0;
    eng::Color colorNormal{1, 1, 1, 1};
    // White with alpha 0: used as a tint it hides a picture without deactivating its object.
    eng::Color colorFaded{1, 1, 1, 0};
    eng::Ref<eng::InputField> inputRoomName;
    eng::Ref<eng::Text> txtBetQuality;
    eng::Ref<eng::GameObject> betSelectedTab;
    std::vector<eng::Ref<eng::Image>> btnBetSelected;

    void UpdateView() override;
    void OnChangeRoomName(const std::string& text);
    void OnShowBet();
    void OnSelectedBet(int index);
    void OnCreateRoom();
};

class UIPopUpJoinRoom : public UIPopUp {
public:
    // Starts empty, and OnlineSceneController::JoinRoom refuses an empty name with a notice.
    std::string roomName;
    eng::Ref<eng::InputField> txtRoomName;

    void UpdateView() override;
    void OnChangeRoomName(const std::string& text);
    void OnJoinRoom();
};

}  // namespace Velmoor::Tambrel
