#pragma once
// The rules of the room service, written once: the embedded service runs them in process and the
// server runs them for its connections. A session is one client connection; its requests come in
// through Handle, its events go out through the sink it was opened with (from any thread: a sink
// only queues). Rooms of different client versions never meet.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rules/rooms/RoomProtocol.h"
#include "rules/rooms/RoomStore.h"

namespace eng::rooms {

// What a game allows in its rooms. The defaults allow everything the protocol's limits allow.
class RoomRules {
public:
    virtual ~RoomRules() = default;
    // Room properties at creation. Returns an error text, empty when accepted.
    virtual std::string CheckCreate(const Props& roomProps, const RoomOptions& options) const;
    // A change of the sender's own properties; `changes` may be trimmed. Error text or empty.
    virtual std::string CheckPlayerProps(const Props& current, Props& changes) const;
    // The table a player brings into a room (set before joining). Error text or empty.
    virtual std::string CheckEntryProps(const Props& table) const;
    // A remote call. Error text or empty.
    virtual std::string CheckRpc(const std::string& name, const Json& args, bool senderIsMaster,
                                 int playerCount) const;
    // Seconds a sender must leave between two calls of this name (0: no limit).
    virtual double RpcMinInterval(const std::string& name) const;
    // The call starts the room's game: the room closes to newcomers.
    virtual bool RpcClosesRoom(const std::string& name) const;
};

class RoomAuthority {
public:
    using Sink = std::function<void(const Json& event)>;
    struct Settings {
        double presenceTtl = 10;        // a session silent this long is timed out
        std::string processId = "p";    // prefix of this process's session ids
        std::function<void(const std::string&)> log;  // notable events (time-outs)
    };

    RoomAuthority(RoomStore& store, std::shared_ptr<const RoomRules> rules, std::function<double()> now,
                  Settings settings);
    RoomAuthority(RoomStore& store, std::shared_ptr<const RoomRules> rules, std::function<double()> now);
    ~RoomAuthority();

    // A new connection; its first request must be "hello".
    std::string Open(Sink sink);
    // The connection is gone: its player leaves its room.
    void Close(const std::string& session);
    // One request of a session (already parsed JSON).
    void Handle(const std::string& session, const Json& request);
    // Presence marks renewed, stale members of any process removed, lobby lists pushed when the
    // room list changed. Called often (every frame in process, a few times a second on a server).
    void Tick();

    size_t SessionCount() const;

private:
    // Locking: `op` lets one request (or the close) of a session run at a time, store calls
    // included; the table lock `mu_` guards the session table, the room membership and the
    // fields marked "table" below, and is never held across a store call, so that one slow
    // round trip holds up neither the other sessions nor the delivery of room events.
    struct Session {
        std::mutex op;
        Sink sink;  // thread-safe: it only queues
        // Under `op`.
        bool hello = false;
        std::string version;
        std::string nickname;
        Props props = Props::object();
        std::map<std::string, double> lastRpc;
        // Written under `op` and the table lock, read under either.
        std::string room;     // store name (version prefix + room name), empty outside a room
        int actor = -1;
        int64_t joinSeq = 0;
        bool closed = false;
        // Table.
        bool inLobby = false;
        double lastSeen = 0;
        bool joining = false;
        // Room events heard while this session's join was in flight: those after its snapshot
        // follow the "joined" reply.
        std::vector<std::pair<std::string, Json>> heardWhileJoining;
    };
    using SessionPtr = std::shared_ptr<Session>;

    void OnRoomEvent(const std::string& room, const Json& event);
    void Send(Session& s, Json event);
    void Fail(Session& s, const char* op, int code, const std::string& msg);
    void HandleLocked(const std::string& id, const SessionPtr& sp, const Json& request);
    void BeginJoin(const SessionPtr& s);
    void EndJoin(Session& s);
    void Entered(const std::string& id, Session& s, const std::string& room, const StoreResult& r, bool created);
    void Deliver(Session& s, const std::string& room, const Json& event);
    void LeaveCurrent(const std::string& id, Session& s);
    void CloseSession(const std::string& id, const SessionPtr& s);
    void PushLobby(const std::vector<SessionPtr>& sessions);
    std::string Prefix(const Session& s) const { return s.version + "|"; }
    SessionPtr Find(const std::string& id) const;
    void Log(const std::string& line) const;

    RoomStore& store_;
    std::shared_ptr<const RoomRules> rules_;
    std::function<double()> now_;
    Settings settings_;
    mutable std::mutex mu_;
    std::map<std::string, SessionPtr> sessions_;
    std::map<std::string, std::set<std::string>> roomSessions_;  // store room -> local sessions
    std::set<Session*> joining_;                                  // sessions whose join is in flight
    uint64_t nextSession_ = 1;
    bool lobbyDirty_ = false;
    std::mutex lobbyMu_;
    std::mutex tickMu_;  // one tick at a time
    double lastTouch_ = -1e9;
};

}  // namespace eng::rooms
