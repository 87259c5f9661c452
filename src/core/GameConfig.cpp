/*
 * Finds a level's experience and reward row by scanning the table in order; the first match wins.
 */
#include "core/GameConfig.h"

namespace Velmoor::Tambrel {

ConfigUserLevelItem FindConfigUserByLevel(const std::vector<ConfigUserLevelItem>& table, int level) {
    if (level <= 0) level = 1;
    for (const auto& row : table)
        if (row.level == level) return row;
    return ConfigUserLevelItem::Fallback(level);
}

}  // namespace Velmoor::Tambrel
