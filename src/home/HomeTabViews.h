#pragma once
// The contents of the home tabs other than the feed and the song lists: achievements, online and
// settings. Each builds under its tab's root (a node that fills the tab); the screen that fills a
// tab is called from its function. A tab whose screen is not built yet shows what it will hold,
// with a way to play.
namespace eng {
class GameObject;
}

namespace Velmoor::Tambrel {

struct HomeTabViews {
    static void BuildAchievementTab(eng::GameObject* root);
    static void BuildOnlineTab(eng::GameObject* root);
    static void BuildSettingTab(eng::GameObject* root);

    // A "coming soon" panel: a big glyph, a title, a line of text and a button to the song list.
    static eng::GameObject* BuildPlaceholder(eng::GameObject* root, const char* icon, const char* titleTerm, const char* textTerm);
};

}  // namespace Velmoor::Tambrel
