#pragma once
// The home themes (the home screen's picture and particle effect) and the ownership of the tile
// skins of the game scene. The manager holds the current home theme and posts ChangeThemes, with
// the theme as its argument, whenever it changes.
#include <string>
#include <vector>

#include "core/SingletonMono.h"
#include "platform/engine/Math.h"

namespace Velmoor::Tambrel {

// One home theme, from the built-in "Themes" folder.
struct ThemesDataModel {
    int index = 0;
    std::string name;            // its asset name, "Themes_Winter"
    std::string title;           // shown in the picker
    std::string IconBG;          // its picture in the picker (a sprite name)
    std::string effectMenuHome;  // the home screen's particle effect (a template path)
    // The home screen's background, top to bottom.
    eng::Color backgroundTop{1, 1, 1, 1}, backgroundBottom{1, 1, 1, 1};
    bool operator==(const ThemesDataModel& o) const { return index == o.index && name == o.name; }
};

class ThemesManager : public SingletonMono<ThemesManager> {
public:
    static inline const std::string THEMES_DATA_PATH = "Themes";
    static inline const std::vector<std::string> THEMES_NAME{"Themes_Winter"};
    // What the seasonal event gives: this home theme and this tile skin.
    static constexpr int EVENT_GIFT_THEME = 9;
    static constexpr int EVENT_GIFT_TILE_SKIN = 15;

    std::vector<ThemesDataModel> themesDataModels;
    ThemesDataModel CurrentThemes;
    bool isInit = false;
    bool isLoadAllThemes = false;

    // Once per process: the saved theme ("CurrentThemes"), or "Themes_Winter" for a player who never
    // chose one; an index outside the table counts as theme 0. Posts ChangeThemes.
    void Initialize();
    bool IsInitialized() const { return isInit; }
    // Every theme of the folder, by index (once per process).
    void LoadAllThemes();
    // Posts the current theme again.
    void ChangeThemes();
    // The picker's choice: nothing when it is the current one; else logs, saves and posts.
    void ChangeThemes(const ThemesDataModel& themes);
    // By index, for the event gift: 1 up to the last theme; other indices change nothing.
    void ChangeThemes(int index);

    // A theme of the folder by its path ("Themes/Themes_Winter"), or none.
    static const ThemesDataModel* Load(const std::string& path);

    // ---- tile skins (the skin chooser of the game scene and the event gift use these) ----
    // Free skins and the bought ones (the user record's listThemesBought).
    static bool OwnsTileSkin(int id);
    // Adds a skin to the bought list and saves the user record (at once, also for a free skin or
    // one owned already: the list then stays as it is).
    static void GiveTileSkin(int id);
    // The skin the next game scene applies ("CurentThemesInGame"); an ID outside the table is 0.
    static void SetTileSkin(int id);
    // The saved skin, or -1 when none was saved.
    static int SavedTileSkin();

    // Run statics back to a fresh process (tests).
    void ResetForTests();

private:
    void Post();
};

}  // namespace Velmoor::Tambrel
