#include "core/ProfileLinks.h"

#include <optional>

namespace Velmoor::Tambrel::ProfileLinks {

namespace {
std::optional<GameConfigDataModel> s_config;
std::vector<ConfigUserLevelItem> s_levels;
}  // namespace

void UseGameConfig(const GameConfigDataModel* config, std::vector<ConfigUserLevelItem> levels) {
    if (config) s_config = *config;
    else s_config.reset();
    s_levels = std::move(levels);
}

const eng::SaveSetting& SaveSetting() {
    static const eng::SaveSetting setting;
    return setting;
}

const GameConfigDataModel* GameConfigData() { return s_config ? &*s_config : nullptr; }

ConfigUserLevelItem ConfigUserByLevel(int level) { return FindConfigUserByLevel(s_levels, level); }

void ReloadGame() {}

void LogUnlockSongAchievement() {}

}  // namespace Velmoor::Tambrel::ProfileLinks
