/*
 * Gives the profile two plain functions: one writes a log line, the other does nothing.
 */
#include "core/ProfileLinks.h"

#include "platform/engine/Log.h"

namespace Velmoor::Tambrel::ProfileLinks {

void ReloadGame() { eng::Log::Info("[Profile] Game reload is not available yet"); }

void LogUnlockSongAchievement() {}

}  // namespace Velmoor::Tambrel::ProfileLinks
