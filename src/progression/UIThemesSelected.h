#pragma once
// The home theme picker: a snapping carousel of the themes with a large picture of the one in
// the middle, and a button that applies it.
#include <string>

#include "core/UIPopUp.h"
#include "progression/ThemesManager.h"

namespace eng {
class Image;
class LoopListItem;
class LoopListView;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIThemesSelected;

// One button of the carousel.
class UIThemesItem : public eng::Component {
public:
    int Index = 0;  // its item index in the carousel (any integer: the carousel has no end)
    ThemesDataModel Themes;
    UIThemesSelected* UIThemesController = nullptr;
    eng::Ref<eng::Image> imgIcon;
    eng::Ref<eng::GameObject> icon;  // the part that is scaled
    eng::Ref<eng::Text> txtName;

    void SetUp(const ThemesDataModel& themes);
    void OnButtonClicked();
};

class UIThemesSelected : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_Themes";
    static inline const std::string THEMES_BUTTON = "Btn_Themes_Icon";
    static void RegisterTemplate();

    eng::Ref<eng::LoopListView> mLoopListView;
    eng::Ref<eng::Image> imgCurrentTheme;
    eng::Ref<eng::Text> txtCurrentTheme;
    // The theme under the snap point.
    ThemesDataModel currentThemeSeleted;

    void Awake() override;
    void OnEnable() override;

    void MovePanel(int index);
    eng::LoopListItem* OnGetItemByIndex(eng::LoopListView& view, int index);
    void OnIconTargetChanged(eng::LoopListView& view, eng::LoopListItem* item);
    void OnListViewSnapTargetChanged(eng::LoopListView& view, int targetIndex);
    void OnButtonApply();

    // i mod n, never negative.
    static int Wrap(int i, int n) { return n <= 0 ? 0 : ((i % n) + n) % n; }

private:
    int ThemeCount() const;
};

}  // namespace Velmoor::Tambrel
