#pragma once
// What the levels reached by one experience award give: the coins and diamonds of their rows of
// the level table and the level songs that unlock at exactly those levels.
#include <vector>

#include "songs/SongDataModel.h"

namespace Velmoor::Tambrel {

struct LevelUpReward {
    int coin = 0;
    int diamond = 0;
    // Per level, in the order of the levels, the songs it unlocks.
    struct LevelSongs {
        int level = 0;
        SongList songs;
    };
    std::vector<LevelSongs> songs;

    // The reward of the levels, from the game manager's level table (the fallback row for a level
    // it lacks) and its catalogue. A row's lives are not part of it.
    static LevelUpReward Of(const std::vector<int>& levels);
    // Pays coins and diamonds through the profile's count-ups.
    void Pay() const;
};

}  // namespace Velmoor::Tambrel
