/*
 * Keeps the client's view of its connection, lobby and room, and turns service events into
 * callbacks. Requests leave as small JSON objects through the transport, which may answer on any
 * thread; its events only enter a locked queue. Pump empties that queue on the main thread, and
 * Apply updates the state before it calls the targets, so a callback can read the new state. Each
 * connection has a generation number that separates its events from those of an earlier one. At
 * the end, the process-wide client is made on first use.
 */
#include "platform/sdk/rooms/RoomClient.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/sdk/rooms/EmbeddedRoomService.h"

namespace eng::rooms {

RoomClient::RoomClient(TransportFactory factory, std::function<double()> now)
    : factory_(std::move(factory)), now_(std::move(now)) {}

// The transports' event handler captures this and writes to the queue, so they are closed while
// the members still exist.
RoomClient::~RoomClient() {
    if (transport_) transport_->Close();
    for (auto& t : closing_) t->Close();
}

// Null and repeated targets are ignored, so a target added twice still gets each callback once.
void RoomClient::AddCallbackTarget(RoomCallbacks* target) {
    if (target && std::find(targets_.begin(), targets_.end(), target) == targets_.end()) targets_.push_back(target);
}

void RoomClient::RemoveCallbackTarget(RoomCallbacks* target) {
    targets_.erase(std::remove(targets_.begin(), targets_.end(), target), targets_.end());
}

void RoomClient::ForEach(const std::function<void(RoomCallbacks*)>& fn) {
    // A callback may add or remove targets: walk a copy, skipping the ones removed meanwhile.
    std::vector<RoomCallbacks*> copy = targets_;
    // A target added by a callback is not in the copy and first hears the next event.
    for (RoomCallbacks* t : copy)
        if (std::find(targets_.begin(), targets_.end(), t) != targets_.end()) fn(t);
}

// Also returns false for an unacceptable version text, leaving the state as it was. After
// Disconnect there is no transport, so connecting again is allowed.
bool RoomClient::ConnectUsingSettings(const std::string& version) {
    if (transport_ && state_ != ClientState::Disconnected) return false;
    if (!IsCleanText(version, Limits::kMaxVersionLength)) {
        Log::Error("[Rooms] A game version must be a short text: '" + version + "'");
        return false;
    }
    version_ = version;
    // The first connection gets 1 and a reconnect 2; a "joined" still queued under 1 is then
    // skipped in Pump instead of changing the new connection's state.
    const uint64_t gen = ++generation_;
    transport_ = factory_ ? factory_() : EmbeddedRoomService::MakeTransport();
    state_ = ClientState::Connecting;
    lobbyJoined_ = false;
    // May run on the transport's thread, so it touches nothing but the queue. The generation is
    // captured by value and stays that of this connection.
    transport_->Open([this, gen](const Json& e) {
        std::lock_guard<std::mutex> lock(inMu_);
        incoming_.push_back({gen, e});
    });
    // Carries the nickname and properties set before connecting. It is sent without waiting for
    // the connection; the WebSocket transport holds it until the socket opens.
    Send(Json{{"op", "hello"}, {"version", version_}, {"nick", nickname_}, {"props", localProps_}});
    return true;
}

// The state changes at once, but OnDisconnected comes from Pump, through the event queued here.
// The closed transport is kept in closing_ until a Pump has delivered its batch. Events of this
// connection still in the queue are skipped, because transport_ is now empty.
void RoomClient::Disconnect() {
    if (!transport_) return;
    transport_->Close();
    closing_.push_back(std::move(transport_));
    {
        std::lock_guard<std::mutex> lock(inMu_);
        incoming_.push_back({generation_, Json{{"ev", "disconnected"}, {"reason", "client"}}});
    }
    state_ = ClientState::Disconnected;
    players_.clear();
    localActor_ = master_ = -1;
}

bool RoomClient::IsConnected() const {
    return transport_ && state_ != ClientState::Disconnected && state_ != ClientState::PeerCreated;
}

bool RoomClient::IsConnectedAndReady() const {
    return transport_ && (state_ == ClientState::ConnectedToMaster || state_ == ClientState::JoinedLobby ||
                          state_ == ClientState::Joined);
}

std::string RoomClient::CloudRegion() const { return transport_ ? transport_->Region() : ""; }

void RoomClient::Send(const Json& request) {
    if (!transport_) return;
    // Every request counts as a sign of life and puts off the next ping.
    lastSent_ = now_ ? now_() : 0;
    transport_->Send(request);
}

// Outside a connection the name is only stored, and goes out with the next hello.
void RoomClient::SetNickName(const std::string& nickname) {
    nickname_ = nickname.substr(0, Limits::kMaxNicknameLength);
    if (IsConnected()) Send(Json{{"op", "nick"}, {"nick", nickname_}});
}

void RoomClient::SetLocalPlayerProperties(const Props& changes) {
    if (!changes.is_object()) return;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // A null value removes the key: with {a:1, b:2} held, the change {b:null, c:3} leaves
        // {a:1, c:3}.
        if (it.value().is_null()) localProps_.erase(it.key());
        else localProps_[it.key()] = it.value();
    }
    Props sent = changes;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        if (it.value().is_null()) sent.erase(it.key());
    // Updates the player's own entry in the room too, so PlayerList and GetPlayer show the change
    // without waiting for the service.
    if (auto me = players_.find(localActor_); InRoom() && me != players_.end()) me->second.props = localProps_;
    if (IsConnected() && !sent.empty()) Send(Json{{"op", "props"}, {"props", sent}});
}

bool RoomClient::JoinRandomRoom(const Props& expected, int maxPlayers) {
    if (state_ != ClientState::JoinedLobby && state_ != ClientState::ConnectedToMaster) {
        Log::Warning("[Rooms] A random join needs a connection outside a room.");
        return false;
    }
    // Set before the answer is known, so a second join or create is refused until this one
    // succeeds or fails. A failure brings the earlier state back through BackToLobbyState.
    state_ = ClientState::Joining;
    Send(Json{{"op", "random"}, {"expected", expected}, {"max", maxPlayers}});
    return true;
}

bool RoomClient::CreateRoom(const std::string& name, const CreateOptions& o, const Props& roomProps) {
    if (state_ != ClientState::JoinedLobby && state_ != ClientState::ConnectedToMaster) {
        Log::Warning("[Rooms] Creating a room needs a connection outside a room.");
        return false;
    }
    state_ = ClientState::Joining;
    Json req{{"op", "create"}, {"name", name}, {"props", roomProps},
             {"options", {{"max", o.maxPlayers}, {"open", o.isOpen}, {"visible", o.isVisible}, {"lobby", o.lobbyProps}}}};
    // With orJoin the service may answer with an existing room: "joined" then comes without
    // "created", and only OnJoinedRoom is called.
    if (o.joinOpenMatch.is_object() && !o.joinOpenMatch.empty()) req["orJoin"] = o.joinOpenMatch;
    Send(req);
    return true;
}

bool RoomClient::JoinRoom(const std::string& name) {
    if (state_ != ClientState::JoinedLobby && state_ != ClientState::ConnectedToMaster) {
        Log::Warning("[Rooms] Joining a room needs a connection outside a room.");
        return false;
    }
    state_ = ClientState::Joining;
    Send(Json{{"op", "join"}, {"name", name}});
    return true;
}

// Leaving still counts as being in the room, so the room and its players stay readable until the
// service confirms with "left".
bool RoomClient::LeaveRoom(bool) {
    if (state_ != ClientState::Joined) return false;
    state_ = ClientState::Leaving;
    Send(Json{{"op", "leave"}});
    return true;
}

std::optional<RoomInfo> RoomClient::CurrentRoom() const {
    if (!InRoom()) return std::nullopt;
    RoomInfo r = room_;
    // The stored room keeps the count from the moment of joining; the player table follows
    // arrivals and departures.
    r.playerCount = static_cast<int>(players_.size());
    return r;
}

std::vector<PlayerInfo> RoomClient::PlayerList() const {
    std::vector<PlayerInfo> list;
    if (!InRoom()) return list;
    for (auto& [actor, p] : players_) list.push_back(p);
    return list;
}

std::optional<PlayerInfo> RoomClient::GetPlayer(int actorNumber) const {
    if (!InRoom()) return std::nullopt;
    auto it = players_.find(actorNumber);
    if (it == players_.end()) return std::nullopt;
    return it->second;
}

void RoomClient::CloseRoom() {
    if (!InRoom()) return;
    // The local copy is closed at once; a later "room" event overwrites it with the service's
    // value.
    room_.isOpen = false;
    Send(Json{{"op", "close"}});
}

void RoomClient::RpcAll(const std::string& name, const std::vector<int32_t>& args) {
    if (!InRoom()) {
        Log::Warning("[Rooms] A remote call outside a room: " + name);
        return;
    }
    Send(Json{{"op", "rpc"}, {"name", name}, {"args", args}});
    // A copy, because a target may call Disconnect, which resets localActor_ to -1 while later
    // targets still need the sender.
    const int me = localActor_;
    ForEach([&](RoomCallbacks* t) { t->OnRpc(name, args, me); });
}

// The lobby can be confirmed while a join is under way. The state then stays Joining and only
// lobbyJoined_ records it, so a failed join ends in JoinedLobby rather than ConnectedToMaster.
void RoomClient::BackToLobbyState() {
    state_ = lobbyJoined_ ? ClientState::JoinedLobby : ClientState::ConnectedToMaster;
}

void RoomClient::Pump() {
    if (transport_) {
        transport_->Tick();
        // With the last request at 10.0 and a heartbeat of 2 seconds, the first pump at 12.0 or
        // later sends a ping. Without a clock no pings are sent.
        if (now_ && IsConnected() && now_() - lastSent_ >= heartbeatSeconds) Send(Json{{"op", "ping"}});
    }
    std::deque<Incoming> batch;
    {
        std::lock_guard<std::mutex> lock(inMu_);
        // Taking the whole queue lets the callbacks run without the lock, which Disconnect needs
        // when a callback calls it. Events arriving meanwhile wait for the next pump.
        batch.swap(incoming_);
    }
    for (Incoming& in : batch) {
        // Compared for each event, since a callback earlier in the batch may have reconnected.
        const bool current = in.generation == generation_;
        const std::string ev = in.event.value("ev", "");
        // Only a loss that came from the transport is torn down here; Disconnect did that itself
        // before it queued the reason "client".
        if (ev == "disconnected") {
            // The end of an older connection is reported, but does not undo a newer one.
            if (current && transport_ && in.event.value("reason", "") != "client") {
                transport_->Close();
                closing_.push_back(std::move(transport_));
                state_ = ClientState::Disconnected;
                players_.clear();
            }
            std::string reason = in.event.value("reason", "");
            ForEach([&](RoomCallbacks* t) { t->OnDisconnected(reason); });
            continue;
        }
        if (!current || !transport_) continue;
        Apply(in.event);
    }
    // Destroyed only now, after the callbacks, which may themselves have added a transport by
    // disconnecting.
    closing_.clear();
}

void RoomClient::Apply(const Json& e) {
    const std::string ev = e.value("ev", "");
    if (ev == "connected") {
        userId_ = e.value("session", "");
        state_ = ClientState::ConnectedToMaster;
        ForEach([](RoomCallbacks* t) { t->OnConnectedToMaster(); });
        if (autoJoinLobby) Send(Json{{"op", "lobby"}});
    } else if (ev == "joined_lobby") {
        lobbyJoined_ = true;
        // If a join was requested before the lobby answered, the state is Joining and must stay
        // so.
        if (state_ == ClientState::ConnectedToMaster) state_ = ClientState::JoinedLobby;
        ForEach([](RoomCallbacks* t) { t->OnJoinedLobby(); });
    } else if (ev == "lobby") {
        std::vector<RoomInfo> list;
        if (auto r = e.find("rooms"); r != e.end() && r->is_array())
            for (const Json& j : *r)
                if (auto info = RoomInfoFromJson(j)) list.push_back(std::move(*info));
        // Each event replaces the whole list; entries that cannot be read are left out.
        rooms_ = std::move(list);
        ForEach([this](RoomCallbacks* t) { t->OnRoomListUpdate(rooms_); });
    } else if (ev == "joined") {
        auto info = e.contains("room") ? RoomInfoFromJson(e["room"]) : std::nullopt;
        if (!info) return;
        room_ = *info;
        players_.clear();
        if (auto ps = e.find("players"); ps != e.end() && ps->is_array())
            for (const Json& j : *ps)
                if (auto p = PlayerInfoFromJson(j)) players_[p->actorNumber] = std::move(*p);
        localActor_ = e.value("actor", -1);
        master_ = e.value("master", -1);
        state_ = ClientState::Joined;
        // Entering a room ends the stay in the lobby, which is asked for again after leaving.
        lobbyJoined_ = false;
        // The creator gets OnCreatedRoom first and then OnJoinedRoom, both with the room and
        // players already filled in.
        if (e.value("created", false)) ForEach([](RoomCallbacks* t) { t->OnCreatedRoom(); });
        ForEach([](RoomCallbacks* t) { t->OnJoinedRoom(); });
    } else if (ev == "create_failed" || ev == "join_failed" || ev == "random_failed") {
        // A failure changes the state only while a join is pending.
        if (state_ == ClientState::Joining) BackToLobbyState();
        int code = e.value("code", 0);
        std::string msg = e.value("msg", ErrorMessage(code));
        if (ev == "create_failed") ForEach([&](RoomCallbacks* t) { t->OnCreateRoomFailed(code, msg); });
        else if (ev == "join_failed") ForEach([&](RoomCallbacks* t) { t->OnJoinRoomFailed(code, msg); });
        else ForEach([&](RoomCallbacks* t) { t->OnJoinRandomFailed(code, msg); });
    } else if (ev == "left") {
        players_.clear();
        localActor_ = master_ = -1;
        state_ = ClientState::ConnectedToMaster;
        ForEach([](RoomCallbacks* t) { t->OnLeftRoom(); });
        // The state is checked again because OnLeftRoom may already have started another join or
        // disconnected.
        if (autoJoinLobby && state_ == ClientState::ConnectedToMaster) Send(Json{{"op", "lobby"}});
    } else if (!InRoom() || state_ == ClientState::Leaving) {
        // Once the leave is asked for, the room's news is no longer this player's: an arrival
        // heard now would put a stranger beside the bots of a player who just left to meet them.
        if (ev == "error") {
            std::string msg = e.value("msg", "");
            Log::Warning("[Rooms] Refused: " + msg);
            ForEach([&](RoomCallbacks* t) { t->OnRequestRefused(msg); });
        }
    } else if (ev == "entered") {
        auto p = e.contains("player") ? PlayerInfoFromJson(e["player"]) : std::nullopt;
        // A player already in the table is not announced again.
        if (!p || players_.count(p->actorNumber)) return;
        players_[p->actorNumber] = *p;
        ForEach([&](RoomCallbacks* t) { t->OnPlayerEnteredRoom(*p); });
    } else if (ev == "left_player") {
        int actor = e.value("actor", -1);
        auto it = players_.find(actor);
        if (it == players_.end()) return;
        // Copied before the erase, so the callbacks can still be told who left.
        PlayerInfo gone = it->second;
        players_.erase(it);
        // If master 1 leaves and the event names 2, targets get OnPlayerLeftRoom for 1 and then
        // OnMasterClientSwitched for 2; MasterActorNumber already gives 2 in both. An event
        // without a master keeps the present one.
        int master = e.value("master", master_);
        bool switched = master != master_;
        master_ = master;
        ForEach([&](RoomCallbacks* t) { t->OnPlayerLeftRoom(gone); });
        if (switched)
            if (auto m = GetPlayer(master_)) ForEach([&](RoomCallbacks* t) { t->OnMasterClientSwitched(*m); });
    } else if (ev == "props") {
        auto it = players_.find(e.value("actor", -1));
        auto changes = e.find("props");
        if (it == players_.end() || changes == e.end() || !changes->is_object()) return;
        for (auto c = changes->begin(); c != changes->end(); ++c) it->second.props[c.key()] = c.value();
        // Targets get a copy, since a callback that disconnects empties the player table.
        PlayerInfo p = it->second;
        Props changed = *changes;
        ForEach([&](RoomCallbacks* t) { t->OnPlayerPropertiesUpdate(p, changed); });
    } else if (ev == "room") {
        if (auto open = e.find("open"); open != e.end() && open->is_boolean()) room_.isOpen = open->get<bool>();
    } else if (ev == "rpc") {
        std::string name = e.value("name", "");
        std::vector<int32_t> args;
        if (auto a = e.find("args"); a != e.end() && a->is_array())
            for (const Json& v : *a)
                if (v.is_number_integer()) args.push_back(v.get<int32_t>());
        int sender = e.value("sender", -1);
        ForEach([&](RoomCallbacks* t) { t->OnRpc(name, args, sender); });
    } else if (ev == "error") {
        std::string msg = e.value("msg", "");
        Log::Warning("[Rooms] Refused: " + msg);
        ForEach([&](RoomCallbacks* t) { t->OnRequestRefused(msg); });
    }
}

namespace {
std::unique_ptr<RoomClient> g_client;
RoomClient::TransportFactory g_factory;
}  // namespace

// The factory is read only when the client is made, so a transport must be chosen before, or
// through UseTransport, which forces a new client.
RoomClient& RoomNetwork::Client() {
    if (!g_client) g_client = std::make_unique<RoomClient>(g_factory, [] { return Time::realtimeSinceStartupAsDouble(); });
    return *g_client;
}

// References obtained from Client() end here, and callback targets have to be added again to the
// next client.
void RoomNetwork::UseTransport(RoomClient::TransportFactory factory) {
    g_client.reset();
    g_factory = std::move(factory);
}

void RoomNetwork::Reset() {
    // The client goes first, so its transport is closed before the service forgets its rooms. The
    // chosen factory stays.
    g_client.reset();
    EmbeddedRoomService::Reset();
}

}  // namespace eng::rooms
