#pragma once
// The room service inside the game process: the room authority over the in-memory store. Alone,
// the player finds nobody (a random join fails and the game brings its bots); several clients in
// one process (tests) meet in its rooms exactly as they would on the server.
#include <functional>
#include <memory>

#include "rules/rooms/RoomAuthority.h"
#include "platform/sdk/rooms/RoomClient.h"

namespace eng::rooms {

class EmbeddedRoomService {
public:
    // The game's rules, run here as the server runs them.
    static void SetRules(std::shared_ptr<const RoomRules> rules);
    // Where the service's time comes from (default: the engine's real time since start-up).
    static void SetClock(std::function<double()> now);
    static std::unique_ptr<RoomTransport> MakeTransport();
    // Forgets every room and session.
    static void Reset();
};

}  // namespace eng::rooms
