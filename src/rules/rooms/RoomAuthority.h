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
    struct Session {
        Sink sink;
        bool hello = false;
        std::string version;
        std::string nickname;
        Props props = Props::object();
        std::string room;     // store name (version prefix + room name), empty outside a room
        int actor = -1;
        int64_t joinSeq = 0;
        bool inLobby = false;
        std::map<std::string, double> lastRpc;
        double lastSeen = 0;
    };

    void OnRoomEvent(const std::string& room, const Json& event);
    void Send(Session& s, Json event);
    void Fail(Session& s, const char* op, int code, const std::string& msg);
    void Entered(const std::string& id, Session& s, const StoreResult& r, bool created);
    void LeaveCurrent(const std::string& id, Session& s);
    void PushLobby(Session& s);
    std::string Prefix(const Session& s) const { return s.version + "|"; }
    Session* Find(const std::string& id);

    RoomStore& store_;
    std::shared_ptr<const RoomRules> rules_;
    std::function<double()> now_;
    Settings settings_;
    mutable std::recursive_mutex mu_;
    std::map<std::string, Session> sessions_;
    std::map<std::string, std::set<std::string>> roomSessions_;  // store room -> local sessions
    uint64_t nextSession_ = 1;
    bool lobbyDirty_ = false;
    std::mutex lobbyMu_;
    double lastTouch_ = -1e9;
};

}  // namespace eng::rooms
