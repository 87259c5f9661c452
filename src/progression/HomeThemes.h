#pragma once
// The built-in home themes: their table (the "Themes" folder), their pictures for the picker and
// their particle effects for the home screen, all drawn by code.
#include <vector>

#include "progression/ThemesManager.h"

namespace Velmoor::Tambrel {

struct HomeThemes {
    static constexpr int COUNT = 10;
    // Every theme, by index.
    static const std::vector<ThemesDataModel>& All();
    // Registers the particle sprites and the effect templates (once; again after the libraries
    // were cleared).
    static void RegisterArt();
    // The themes' pictures for the picker.
    static void RegisterIcons();
};

}  // namespace Velmoor::Tambrel
