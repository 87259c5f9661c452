#pragma once
// The room service of the shared server: asks the server (its HTTP address) where its room
// WebSocket listens, then talks to it there. Events arrive on the connection's own thread.
#include <memory>
#include <string>

#include "platform/sdk/rooms/RoomClient.h"

namespace eng::rooms {

std::unique_ptr<RoomTransport> MakeRemoteRoomTransport(const std::string& serverUrl);

}  // namespace eng::rooms
