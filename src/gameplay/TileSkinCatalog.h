#pragma once
// The tile skins of the game scene, in order (a skin's ID is its place in the list). Skin 0 is the
// board's own look; every other one is drawn by code the first time it is applied.
#include <vector>

#include "gameplay/ThemesInGameDataModel.h"

namespace Velmoor::Tambrel {

struct TileSkinCatalog {
    static constexpr int COUNT = 16;
    // The skin the seasonal event gives.
    static constexpr int EVENT_GIFT_SKIN = 15;

    static const std::vector<ThemesInGameDataModel>& All();
    // The skin of an ID, or skin 0 for an ID outside the list.
    static const ThemesInGameDataModel& Get(int id);
    static bool InRange(int id) { return id >= 0 && id < COUNT; }

    // Draws the skin's sprites and registers its effect templates, once per process.
    static void EnsureArt(int id);
    // The pictures of the skin buttons (all skins), once per process.
    static void EnsurePreviews();
};

}  // namespace Velmoor::Tambrel
