#pragma once
// The game's client of the room service. Operations return at once; what they cause comes back
// as callbacks from Pump (the frame pump, on the main thread), never inside the call. Events of
// one sender arrive in the order sent; properties are state, so the last write always arrives.
// The same client runs over the in-process service and over a connection to the server: only
// its transport differs.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "rules/rooms/RoomProtocol.h"

namespace eng::rooms {

enum class ClientState { PeerCreated, Connecting, ConnectedToMaster, JoinedLobby, Joining, Joined, Leaving,
                         Disconnected };

// Receivers of the service's callbacks; every method does nothing unless overridden.
class RoomCallbacks {
public:
    virtual ~RoomCallbacks() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>&) {}
    virtual void OnJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnPlayerEnteredRoom(const PlayerInfo&) {}
    virtual void OnPlayerLeftRoom(const PlayerInfo&) {}
    virtual void OnPlayerPropertiesUpdate(const PlayerInfo&, const Props& /*changed*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnDisconnected(const std::string& /*reason*/) {}
    virtual void OnMasterClientSwitched(const PlayerInfo&) {}
    // A remote call: the sender's own call runs inside Rpc; the others' arrive from the pump.
    virtual void OnRpc(const std::string& /*name*/, const std::vector<int32_t>& /*args*/, int /*senderActor*/) {}
    // The service refused a request (a rule of the room); for the log.
    virtual void OnRequestRefused(const std::string& /*message*/) {}
};

// How requests reach the service and events come back. Events may arrive on any thread.
class RoomTransport {
public:
    virtual ~RoomTransport() = default;
    virtual void Open(std::function<void(const Json&)> onEvent) = 0;
    virtual void Send(const Json& request) = 0;
    virtual void Close() = 0;
    // Runs with every pump (the in-process service does its housekeeping here).
    virtual void Tick() {}
    virtual std::string Region() const = 0;
};

struct CreateOptions {
    int maxPlayers = 4;
    bool isVisible = true;
    bool isOpen = true;
    bool cleanupCacheOnLeave = true;
    std::vector<std::string> lobbyProps;
    // When not empty: join an open room with these properties instead, if one exists at that moment
    // (in the same step as the creation, so that two seekers who both found nothing still meet).
    Props joinOpenMatch = Props::object();
};

class RoomClient {
public:
    using TransportFactory = std::function<std::unique_ptr<RoomTransport>()>;
    RoomClient(TransportFactory factory, std::function<double()> now);
    ~RoomClient();

    void AddCallbackTarget(RoomCallbacks* target);
    void RemoveCallbackTarget(RoomCallbacks* target);

    bool autoJoinLobby = true;
    bool automaticallySyncScene = false;
    // Seconds between two keep-alive messages.
    double heartbeatSeconds = 2;

    // Connects with the game version. False when already connected or connecting.
    bool ConnectUsingSettings(const std::string& version);
    void Disconnect();
    bool IsConnected() const;
    bool IsConnectedAndReady() const;
    bool InLobby() const { return state_ == ClientState::JoinedLobby; }
    bool InRoom() const { return state_ == ClientState::Joined || state_ == ClientState::Leaving; }
    ClientState State() const { return state_; }
    std::string CloudRegion() const;
    const std::string& UserId() const { return userId_; }

    // The local player, before and in a room.
    void SetNickName(const std::string& nickname);
    const std::string& NickName() const { return nickname_; }
    // Merges into the local table (readable at once) and sends the change.
    void SetLocalPlayerProperties(const Props& changes);
    const Props& LocalPlayerProperties() const { return localProps_; }
    int LocalActorNumber() const { return InRoom() ? localActor_ : -1; }

    bool JoinRandomRoom(const Props& expected, int maxPlayers);
    bool CreateRoom(const std::string& name, const CreateOptions& options, const Props& roomProps);
    bool JoinRoom(const std::string& name);
    // Outside a room: does nothing and returns false. The became-inactive flag of the service
    // this stands for has no meaning here: a leave is a leave.
    bool LeaveRoom(bool becomeInactive = false);

    // The lobby's last snapshot.
    const std::vector<RoomInfo>& RoomList() const { return rooms_; }
    // The current room (nullopt outside a room).
    std::optional<RoomInfo> CurrentRoom() const;
    // Players in ascending actor number.
    std::vector<PlayerInfo> PlayerList() const;
    std::optional<PlayerInfo> GetPlayer(int actorNumber) const;
    int PlayerCount() const { return static_cast<int>(players_.size()); }
    int MasterActorNumber() const { return InRoom() ? master_ : -1; }
    bool IsMasterClient() const { return InRoom() && master_ == localActor_; }
    // Any client may close the room to newcomers.
    void CloseRoom();

    // A call on every player of the room: runs here at once, the others get it once.
    void RpcAll(const std::string& name, const std::vector<int32_t>& args = {});

    // Delivers what arrived since the last pump. Main thread.
    void Pump();

private:
    struct Incoming {
        uint64_t generation;
        Json event;
    };
    void Apply(const Json& e);
    void ForEach(const std::function<void(RoomCallbacks*)>& fn);
    void Send(const Json& request);
    void BackToLobbyState();

    TransportFactory factory_;
    std::function<double()> now_;
    std::unique_ptr<RoomTransport> transport_;
    std::vector<std::unique_ptr<RoomTransport>> closing_;
    std::vector<RoomCallbacks*> targets_;
    std::mutex inMu_;
    std::deque<Incoming> incoming_;
    uint64_t generation_ = 0;
    ClientState state_ = ClientState::PeerCreated;
    bool lobbyJoined_ = false;
    std::string version_;
    std::string userId_;
    std::string nickname_;
    Props localProps_ = Props::object();
    std::vector<RoomInfo> rooms_;
    RoomInfo room_;
    std::map<int, PlayerInfo> players_;
    int localActor_ = -1;
    int master_ = -1;
    double lastSent_ = 0;
};

// The process's room client: over the in-process service unless a server was chosen.
class RoomNetwork {
public:
    static RoomClient& Client();
    // Chooses the transport of the next client made (nullptr: the in-process service) and drops
    // the current client.
    static void UseTransport(RoomClient::TransportFactory factory);
    // Drops the client and the in-process service's rooms (tests).
    static void Reset();
};

}  // namespace eng::rooms
