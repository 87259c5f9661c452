#pragma once
// The few things the profile and the lives read from managers of other areas: the save setting,
// the game configuration, the level table, the game reload and the achievement report.
// Kept in one place so that each is one call.
#include <string>

#include "core/GameConfig.h"
#include "platform/storage/SaveStore.h"

namespace Velmoor::Tambrel::ProfileLinks {

// The save setting of every encrypted local file.
const eng::SaveSetting& SaveSetting();
// The loaded game configuration, or null while none is loaded.
const GameConfigDataModel* GameConfigData();
// The level-table row of a level (0 or less counts as 1; a missing row gives the fallback row).
ConfigUserLevelItem ConfigUserByLevel(int level);
// After an account sync: achievements set up again, the home scene loaded.
void ReloadGame();
// Progress of the "unlock a song" achievement, saved at once.
void LogUnlockSongAchievement();

}  // namespace Velmoor::Tambrel::ProfileLinks

namespace Velmoor::Tambrel::ProfileLinks {
// Until the game manager is in: the configuration and level table the profile reads.
void UseGameConfig(const GameConfigDataModel* config, std::vector<ConfigUserLevelItem> levels);
}  // namespace Velmoor::Tambrel::ProfileLinks
