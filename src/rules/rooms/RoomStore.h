#pragma once
// Where the rooms live. Every method is one atomic step; the room authority makes the rules and
// the store keeps the state (in process, or in Redis so that several server processes share it).
// Each change of a room also publishes its event to the room's subscribers, numbered by the
// room's sequence so that a member joining mid-stream can drop what its snapshot already holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/rooms/RoomProtocol.h"

namespace eng::rooms {

struct RoomOptions {
    int maxPlayers = 4;
    bool isOpen = true;
    bool isVisible = true;
    std::vector<std::string> lobbyProps;  // room properties listed in the lobby
};

// What a new member brings.
struct NewMember {
    std::string session;  // the connection that owns the player
    std::string nickname;
    Props props = Props::object();
};

// A room as a member sees it right after joining.
struct RoomSnapshot {
    RoomInfo info;              // all room properties, not only the listed ones
    std::vector<PlayerInfo> players;  // ascending actor number
    int masterActor = -1;
    int localActor = -1;
    int64_t seq = 0;            // the last event already contained in this snapshot
};

struct StoreResult {
    int code = Ok;
    std::optional<RoomSnapshot> snapshot;
};

struct LeaveResult {
    bool wasMember = false;
    bool roomRemoved = false;
    int newMaster = -1;  // -1 when the master did not change
};

// A member record for sweeping: which session holds which actor of which room.
struct MemberRef {
    std::string room;
    int actor = -1;
    std::string session;
};

class RoomStore {
public:
    virtual ~RoomStore() = default;

    // Create-if-free; the creator becomes actor 1 and master. Publishes nothing (nobody else is in).
    virtual StoreResult Create(const std::string& room, const RoomOptions& options, const Props& roomProps,
                               const NewMember& creator) = 0;
    // In one step: the oldest open room that JoinRandom would find, else a new room as Create
    // makes it. Two seekers that both found nothing still meet.
    virtual StoreResult CreateOrJoin(const std::string& prefix, const Props& expected, const std::string& room,
                                     const RoomOptions& options, const Props& roomProps, const NewMember& creator) = 0;
    // Join against the open flag and the capacity; publishes "entered".
    virtual StoreResult Join(const std::string& room, const NewMember& member) = 0;
    // The first open, visible, not full room whose properties include `expected` (rooms of the
    // given prefix only, the client's version) and whose maximum is `maxPlayers`; publishes
    // "entered".
    virtual StoreResult JoinRandom(const std::string& prefix, const Props& expected, int maxPlayers,
                                   const NewMember& member) = 0;
    // Removes the actor; the lowest remaining actor becomes master when the master left.
    // Publishes "left_player" (and the new master in it). An empty room is removed.
    virtual LeaveResult Leave(const std::string& room, int actor) = 0;
    // The member's property table, or nullopt when it is not a member.
    virtual std::optional<Props> PlayerProps(const std::string& room, int actor) = 0;
    // The member's table becomes `merged` (its table with `changes` applied, as the one session
    // that writes it holds it); publishes "props" with the changes. False when not a member.
    virtual bool SetPlayerProps(const std::string& room, int actor, const Props& changes, const Props& merged) = 0;
    // The current master and player count, or nullopt when the room does not exist.
    struct RoomState {
        int masterActor = -1;
        int playerCount = 0;
        bool isOpen = true;
    };
    virtual std::optional<RoomState> State(const std::string& room) = 0;
    // Closes (or reopens) the room; publishes "room".
    virtual bool SetOpen(const std::string& room, bool open) = 0;
    // Publishes an event to the room's members (remote calls).
    virtual void Publish(const std::string& room, const Json& event) = 0;
    // Visible rooms whose names start with the prefix, with their listed properties.
    virtual std::vector<RoomInfo> List(const std::string& prefix, size_t max) = 0;

    // The events of every room reach this handler, on any thread, in each room's order.
    using EventHandler = std::function<void(const std::string& room, const Json& event)>;
    virtual void SetEventHandler(EventHandler handler) = 0;
    // Something in the list of rooms changed (any process). The handler may run on any thread.
    virtual void SetLobbyHandler(std::function<void()> handler) = 0;

    // Presence: a session is alive while its mark is fresh.
    virtual void Touch(const std::string& session, double ttlSeconds) = 0;
    // Several marks at once (one round trip where the store is remote).
    virtual void TouchAll(const std::vector<std::string>& sessions, double ttlSeconds) {
        for (const std::string& s : sessions) Touch(s, ttlSeconds);
    }
    virtual void Forget(const std::string& session) = 0;
    // Members whose session's mark has lapsed.
    virtual std::vector<MemberRef> StaleMembers() = 0;
};

// The embedded store: everything in this process, behind one lock.
std::unique_ptr<RoomStore> MakeMemoryRoomStore(std::function<double()> now);

}  // namespace eng::rooms
