#pragma once
// The game's front over the room service: connects with the game version, keeps the lobby,
// finds or creates random rooms, creates custom rooms, leaves rooms and disconnects. The names
// of every room and player property of the battle live here.
#include <set>
#include <string>

#include "core/SingletonMono.h"
#include "platform/sdk/rooms/RoomClient.h"

namespace Velmoor::Tambrel {

class PhotonNetworkHelper : public SingletonMono<PhotonNetworkHelper>, public eng::rooms::RoomCallbacks {
public:
    static inline const std::string PLAYER_SCORE = "player_score";
    static inline const std::string PLAYER_LOST = "player_lose";
    static inline const std::string WIN = "win";
    static inline const std::string LOSE = "lose";
    static inline const std::string USER_ID = "user_id";
    static inline const std::string AVATAR_DEFAULT_INDEX = "avatar_default_index";
    static inline const std::string IS_RANDOM_MATCH = "is_random_match";
    static inline const std::string SONG_ID = "song_id";
    // The song's own id beside its position: catalogues of two clients may order songs apart.
    static inline const std::string SONG_KEY = "song_key";
    static inline const std::string ROOM_DESCRIPTION = "room_description";
    static inline const std::string DIAMOND = "diamond";
    static inline const std::string DEFAULT_ROOM_NAME = "Join and fight!";

    static inline bool isConnectToMaster = false;
    int maxPlayer = 4;
    bool isConnecting = false;
    bool isAutoFindMatch = false;
    // The guest avatar published for this player, 1 to 22.
    int AvatarDefaultID;

    PhotonNetworkHelper();

    static eng::rooms::RoomClient& Network() { return eng::rooms::RoomNetwork::Client(); }

    void ConnectPhoton();
    void ConnectToRoom();
    void Disconnect();
    void LeaveRoom();
    void CreateRoom(const std::string& description, int betQuality, bool isRandomMatch);

    // A free room number (0 to 999) of the current lobby list, avoiding `alsoTaken`; empty when
    // every number is taken.
    static std::string DrawRoomName(const std::vector<eng::rooms::RoomInfo>& rooms,
                                    const std::set<std::string>& alsoTaken = {});

    void OnEnable() override;
    void OnDestroy() override;

    // Room-service callbacks.
    void OnConnectedToMaster() override {}
    void OnJoinedLobby() override;
    void OnJoinRandomFailed(int code, const std::string& message) override;
    void OnCreateRoomFailed(int code, const std::string& message) override;
    void OnCreatedRoom() override;
    void OnLeftRoom() override;
    void OnDisconnected(const std::string& reason) override;
    void OnPlayerLeftRoom(const eng::rooms::PlayerInfo& player) override;
    void OnRoomListUpdate(const std::vector<eng::rooms::RoomInfo>& rooms) override;
    void OnRequestRefused(const std::string& message) override;

    // Resets the static state (tests).
    static void ResetStatics() { isConnectToMaster = false; }

private:
    void JoinRandom();
    void FailCreate(const std::string& message);

    int pumpHook_ = 0;
    // The room being created: what to retry with when its name turns out taken.
    struct Creating {
        std::string description;
        int bet = 0;
        bool isRandom = false;
        std::set<std::string> triedNames;
    } creating_;
};

}  // namespace Velmoor::Tambrel
