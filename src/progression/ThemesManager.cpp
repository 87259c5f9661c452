/*
 * Keeps the current home theme, restores it from the preferences at start and posts an event
 * whenever it is set. Initialize loads just the named default themes, while LoadAllThemes replaces
 * that short list with the full table when something needs it. The picker passes a theme and the
 * event gift an index; both ways save the index and then post. The tile skin methods are static
 * and separate: ownership lives in the user's profile, the chosen skin in the preferences.
 */
#include "progression/ThemesManager.h"

#include <algorithm>

#include "core/EventDispatcher.h"
#include "core/GameConfig.h"
#include "core/ProfileManager.h"
#include "gameplay/TileSkinCatalog.h"
#include "platform/engine/Log.h"
#include "platform/storage/Prefs.h"
#include "progression/HomeThemes.h"
#include "services/GameAnalyser.h"

namespace Velmoor::Tambrel {

const ThemesDataModel* ThemesManager::Load(const std::string& path) {
    const std::string prefix = THEMES_DATA_PATH + "/";
    // Matches only at position 0. "Themes/Themes_Winter" passes and leaves "Themes_Winter" to be
    // compared with the table's names; a bare "Themes_Winter" gives null.
    if (path.rfind(prefix, 0) != 0) return nullptr;
    const std::string name = path.substr(prefix.size());
    for (const ThemesDataModel& t : HomeThemes::All())
        if (t.name == name) return &t;
    return nullptr;
}

void ThemesManager::Initialize() {
    if (isInit) return;
    isInit = true;
    themesDataModels.clear();
    for (const std::string& name : THEMES_NAME)
        if (const ThemesDataModel* t = Load(THEMES_DATA_PATH + "/" + name)) themesDataModels.push_back(*t);
    // Makes sure the list has an entry before front() is called on it below.
    if (themesDataModels.empty()) {
        eng::Log::Error("[Themes] The theme '" + THEMES_NAME.front() + "' is missing; the first theme is used");
        themesDataModels.push_back(HomeThemes::All().front());
    }
    CurrentThemes = themesDataModels.front();
    // The player's own choice comes back at the next start; a stored index the table does not
    // have (an older or a damaged save) is theme 0.
    if (eng::Prefs::HasKey(PlayerPrefDefine::CURRENT_THEMES)) {
        // The saved number is a position in the full table, not in themesDataModels, which holds
        // only the default themes at this point.
        const int saved = eng::Prefs::GetInt(PlayerPrefDefine::CURRENT_THEMES, 0);
        const auto& all = HomeThemes::All();
        if (saved < 0 || saved >= static_cast<int>(all.size()))
            eng::Log::Warning("[Themes] The saved home theme " + std::to_string(saved) + " does not exist; theme 0 is used");
        CurrentThemes = all[static_cast<size_t>(saved >= 0 && saved < static_cast<int>(all.size()) ? saved : 0)];
    }
    Post();
}

void ThemesManager::LoadAllThemes() {
    if (isLoadAllThemes) return;
    isLoadAllThemes = true;
    std::vector<ThemesDataModel> all = HomeThemes::All();
    // Sorted because ChangeThemes(int) takes its argument as a position in this list; themes with
    // equal indices keep their table order.
    std::stable_sort(all.begin(), all.end(), [](const ThemesDataModel& a, const ThemesDataModel& b) { return a.index < b.index; });
    themesDataModels = std::move(all);
}

void ThemesManager::Post() { EventDispatcher::Instance()->PostEvent(EventID::ChangeThemes, CurrentThemes); }

void ThemesManager::ChangeThemes() { Post(); }

void ThemesManager::ChangeThemes(const ThemesDataModel& themes) {
    // Equality looks at index and name alone, so a theme that differs only in colours or pictures
    // counts as the current one.
    if (themes == CurrentThemes) return;
    GameAnalyser::Instance()->ChangeThemesHome(themes.index);
    CurrentThemes = themes;
    eng::Prefs::SetInt(PlayerPrefDefine::CURRENT_THEMES, themes.index);
    Post();
}

void ThemesManager::ChangeThemes(int index) {
    // Without this the list may still hold only the default theme, and a gift index such as 9
    // would fail the range check.
    LoadAllThemes();
    // Theme 0 cannot be chosen this way. Index 9 needs at least ten themes in the list.
    if (index < 1 || index >= static_cast<int>(themesDataModels.size())) return;
    CurrentThemes = themesDataModels[static_cast<size_t>(index)];
    eng::Prefs::SetInt(PlayerPrefDefine::CURRENT_THEMES, index);
    Post();
}

void ThemesManager::ResetForTests() {
    isInit = false;
    isLoadAllThemes = false;
    themesDataModels.clear();
    // The saved preference stays, so the next Initialize restores the same choice unless a test
    // removes that key.
    CurrentThemes = {};
}

// ---- tile skins

bool ThemesManager::OwnsTileSkin(int id) {
    // The range check comes first, since the catalogue is then read by this id.
    if (!TileSkinCatalog::InRange(id)) return false;
    if (TileSkinCatalog::Get(id).IsFree) return true;
    const auto& bought = ProfileManager::Instance()->ListThemesBought();
    return std::find(bought.begin(), bought.end(), id) != bought.end();
}

void ThemesManager::GiveTileSkin(int id) {
    if (!TileSkinCatalog::InRange(id)) {
        eng::Log::Warning("[Themes] No tile skin " + std::to_string(id) + " to give");
        return;
    }
    // Works on a copy, which is handed back whole; an id already in it is not added twice.
    std::vector<int> bought = ProfileManager::Instance()->ListThemesBought();
    if (std::find(bought.begin(), bought.end(), id) == bought.end()) bought.push_back(id);
    ProfileManager::Instance()->SetListThemesBought(std::move(bought));
}

void ThemesManager::SetTileSkin(int id) {
    // An id outside the catalogue is saved as 0 instead of being refused, so it replaces the
    // earlier choice.
    eng::Prefs::SetInt(PlayerPrefDefine::CURENT_THEMES_INGAME, TileSkinCatalog::InRange(id) ? id : 0);
}

int ThemesManager::SavedTileSkin() {
    // The key is tested first so that -1, nothing saved, can be told from a saved skin 0.
    if (!eng::Prefs::HasKey(PlayerPrefDefine::CURENT_THEMES_INGAME)) return -1;
    return eng::Prefs::GetInt(PlayerPrefDefine::CURENT_THEMES_INGAME, 0);
}

}  // namespace Velmoor::Tambrel
