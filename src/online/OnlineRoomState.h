#pragma once

namespace Velmoor::Tambrel {

// The waiting room of the online scene.
enum class OnlineRoomState { Idle = 0, CreatedRoom = 1, WaitingToStart = 2, PlayGane = 3 };

}  // namespace Velmoor::Tambrel
