/*
 * Runs a theme picker: an endless carousel of theme pictures with a large preview and an apply
 * button. Awake loads the themes and starts the list, whose callback maps unbounded item indices
 * onto the themes with Wrap. Scrolling and MovePanel both lead to OnListViewSnapTargetChanged,
 * which scales the pictures and stores the middle theme in currentThemeSeleted. OnButtonApply
 * reads that field and either changes the theme or hands the change to the event gift popup.
 */
#include "progression/UIThemesSelected.h"

#include "core/GameConfig.h"
#include "core/GameEventManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "platform/engine/Log.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiBuild.h"
#include "progression/HomeThemes.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {

constexpr float kItemWidth = 240, kViewWidth = 1040;

eng::GameObject* BuildItem(eng::GameObject* parent) {
    eng::GameObject* root = Node(parent, UIThemesSelected::THEMES_BUTTON);
    eng::RectTransform::Of(root)->sizeDelta = {kItemWidth, 300};
    auto* item = root->AddComponent<UIThemesItem>();
    eng::GameObject* icon = Node(root, "Icon");
    // The picture sits in its own Icon node so that it can be scaled without changing the item's
    // 240 width in the list. It is 200 wide at full size and 150 at the 0.75 scale used beside the
    // middle.
    eng::RectTransform::Of(icon)->Place({0.5f, 0.5f}, {200, 300});
    eng::Button* button = AddButton(icon, "Button", "", {200, 300}, Palette::Text, "white");
    eng::RectTransform::Of(button->gameObject())->Stretch();
    button->gameObject()->FindChild("Text")->SetActive(false);
    // Alpha 0 hides the button's own image, while the picture on top has raycastTarget off, so
    // taps are left to the button.
    button->GetComponent<eng::Image>()->color = {1, 1, 1, 0};
    eng::Image* picture = AddImage(button->gameObject(), "Image", "", Palette::Text);
    picture->raycastTarget = false;
    picture->rectTransform()->Stretch(0, 0, 0, 0);
    item->imgIcon = picture;
    item->icon = icon;
    button->onClick.AddListener([item = eng::Ref<UIThemesItem>(item)] {
        if (auto* x = item.Get()) x->OnButtonClicked();
    });
    return root;
}

eng::GameObject* Build(eng::GameObject* parent) {
    eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_Themes");
    auto* picker = root->AddComponent<UIThemesSelected>();
    eng::Image* panel = PopUpLook::Panel(root, {1040, 1640}, ScriptLocalization::Get("THEMES"));
    eng::GameObject* p = panel->gameObject();
    picker->btnClosePopUp = PopUpLook::CloseButton(p);

    // The large picture of the theme in the middle of the carousel.
    eng::Image* frame = AddImage(p, "PreviewFrame", "rounded_large", Palette::PanelDark);
    frame->raycastTarget = false;
    frame->rectTransform()->Place({0.5f, 1}, {500, 740}, {0, -190});
    eng::Image* preview = AddImage(frame->gameObject(), "ImageCurrentTheme", "", Palette::Text);
    preview->raycastTarget = false;
    preview->rectTransform()->Stretch(10, 10, 10, 10);
    picker->imgCurrentTheme = preview;
    eng::Text* name = AddText(p, "TextThemeName", "", 52, Palette::Text);
    name->fontStyle = eng::FontStyle::Bold;
    name->raycastTarget = false;
    name->rectTransform()->Place({0.5f, 1}, {900, 80}, {0, -950});
    picker->txtCurrentTheme = name;

    // The carousel: a horizontal view with no end, snapping to its middle.
    eng::GameObject* view = Node(p, "ListThemes");
    eng::RectTransform::Of(view)->Place({0.5f, 0}, {kViewWidth, 330}, {0, 250});
    eng::GameObject* viewport = Node(view, "Viewport");
    eng::RectTransform::Of(viewport)->Stretch();
    viewport->AddComponent<eng::RectMask2D>();
    viewport->AddComponent<eng::Image>()->color = {1, 1, 1, 0};
    eng::GameObject* content = Node(viewport, "Content");
    auto* c = eng::RectTransform::Of(content);
    c->anchorMin = {0, 0};
    c->anchorMax = {0, 1};
    c->pivot = {0, 0.5f};
    c->sizeDelta = {0, 0};
    c->SetAnchoredPosition({0, 0});
    auto* sr = view->AddComponent<eng::ScrollRect>();
    sr->viewport = eng::RectTransform::Of(viewport);
    sr->content = c;
    sr->horizontal = true;
    sr->vertical = false;
    auto* list = view->AddComponent<eng::LoopListView>();
    list->arrangement = eng::LoopListView::Arrangement::LeftToRight;
    list->itemSnapEnable = true;
    list->AddTemplate(UIThemesSelected::THEMES_BUTTON, BuildItem);
    picker->mLoopListView = list;
    // The snap point.
    eng::Image* marker = AddImage(p, "SnapMarker", "icon_play", Palette::Accent);
    marker->raycastTarget = false;
    marker->rectTransform()->Place({0.5f, 0}, {56, 56}, {0, 590});
    marker->gameObject()->localEulerAngles = {0, 0, -90};

    eng::Button* apply = AddButton(p, "ButtonApply", ScriptLocalization::Get("APPLY"), {460, 130}, Palette::Accent);
    eng::RectTransform::Of(apply->gameObject())->Place({0.5f, 0}, {460, 130}, {0, 80});
    apply->onClick.AddListener(eng::Callback<>::Of(picker, &UIThemesSelected::OnButtonApply));
    return root;
}

}  // namespace

void UIThemesItem::SetUp(const ThemesDataModel& themes) {
    Themes = themes;
    if (auto* img = imgIcon.Get()) img->SetSprite(themes.IconBG);
}

void UIThemesItem::OnButtonClicked() {
    // Index is the raw list index, not the theme's position, so the tapped copy itself moves to
    // the middle. With 5 themes, tapping item 7 moves to 7, though it shows theme 2.
    if (UIThemesController) UIThemesController->MovePanel(Index);
}

void UIThemesSelected::RegisterTemplate() {
    if (!eng::Templates::Has(TEMPLATE)) eng::Templates::Register(TEMPLATE, Build);
}

int UIThemesSelected::ThemeCount() const {
    auto* manager = ThemesManager::Instance();
    return static_cast<int>(manager->themesDataModels.size());
}

// Themes are loaded before InitListView because its callback reads themesDataModels. The snap
// listener is also added first, so a change raised during the set-up would reach it. The count -1
// gives the list no end.
void UIThemesSelected::Awake() {
    HomeThemes::RegisterIcons();
    ThemesManager::Instance()->LoadAllThemes();
    eng::LoopListView* list = mLoopListView.Get();
    if (!list) return;
    list->onSnapNearestChanged.AddListener([this](eng::LoopListView& v, eng::LoopListItem* item) { OnIconTargetChanged(v, item); });
    list->InitListView(-1, [this](eng::LoopListView& v, int index) { return OnGetItemByIndex(v, index); });
}

void UIThemesSelected::OnEnable() {
    UIPopUp::OnEnable();
    // The current theme's index is used as a list index, so it has to equal the theme's place in
    // themesDataModels.
    MovePanel(ThemesManager::Instance()->CurrentThemes.index);
}

eng::LoopListItem* UIThemesSelected::OnGetItemByIndex(eng::LoopListView& view, int index) {
    eng::LoopListItem* item = view.NewListViewItem(THEMES_BUTTON);
    if (!item) return nullptr;
    auto* button = item->GetComponent<UIThemesItem>();
    // Done once per item object: the controller stays the same when the item is reused, while
    // index and theme are set again on each request.
    if (!item->IsInitHandlerCalled) {
        item->IsInitHandlerCalled = true;
        if (button) button->UIThemesController = this;
    }
    const int n = ThemeCount();
    // With no themes the item is returned unfilled, and Wrap is not called here with a count of
    // zero.
    if (button && n > 0) {
        button->Index = index;
        button->SetUp(ThemesManager::Instance()->themesDataModels[static_cast<size_t>(Wrap(index, n))]);
    }
    return item;
}

void UIThemesSelected::OnIconTargetChanged(eng::LoopListView& view, eng::LoopListItem* item) {
    if (!item) return;
    OnListViewSnapTargetChanged(view, Wrap(item->ItemIndex, ThemeCount()));
}

// targetIndex is a theme position, used just when the list reports no nearest item. With 2 themes
// and item 6 nearest, items 4, 6 and 8 show theme 0, yet only 6 becomes large. In the fallback
// every shown copy of the theme grows; they hold the same theme, so it does not matter which one
// is stored last.
void UIThemesSelected::OnListViewSnapTargetChanged(eng::LoopListView& view, int targetIndex) {
    const std::optional<int> nearest = view.CurSnapNearestItemIndex();
    for (eng::LoopListItem* shown : view.ShownItems()) {
        auto* button = shown->GetComponent<UIThemesItem>();
        if (!button) continue;
        eng::GameObject* icon = button->icon.Get();
        // The one under the snap point; other items of the same theme further out stay small.
        const bool target = nearest ? shown->ItemIndex == *nearest : Wrap(shown->ItemIndex, ThemeCount()) == targetIndex;
        if (icon) icon->localScale = target ? eng::Vec3{1, 1, 1} : eng::Vec3{0.75f, 0.75f, 1};
        if (target) {
            currentThemeSeleted = button->Themes;
            if (auto* img = imgCurrentTheme.Get()) img->SetSprite(button->Themes.IconBG);
            if (auto* t = txtCurrentTheme.Get()) t->text = button->Themes.title;
        }
    }
}

void UIThemesSelected::MovePanel(int index) {
    eng::LoopListView* list = mLoopListView.Get();
    if (!list) return;
    const std::optional<int> nearest = list->CurSnapNearestItemIndex();
    // Compares list indices, not themes, so another copy of the middle theme still causes a move.
    if (nearest && *nearest == index) return;
    // The offset (1040 - 240) / 2 = 400 leaves 400 on either side of the item, which centres it.
    // The snap is finished at once so that the nearest item is settled before the call below reads
    // it.
    list->MovePanelToItemIndex(index, (kViewWidth - kItemWidth) / 2);
    list->FinishSnapImmediately();
    // The same theme may already be the nearest (a move by whole turns of the carousel).
    OnListViewSnapTargetChanged(*list, Wrap(index, ThemeCount()));
}

void UIThemesSelected::OnButtonApply() {
    // The lambda holds its own copy of the theme, so it can run after the popup has closed without
    // touching this object.
    const ThemesDataModel chosen = currentThemeSeleted;
    auto apply = [chosen] { ThemesManager::Instance()->ChangeThemes(chosen); };
    // A missing preference reads as 0, the same as a gift not yet taken. Once the gift is taken,
    // or with no event, the seasonal theme is applied directly like the others.
    const bool giftPending = chosen.index == ThemesManager::EVENT_GIFT_THEME && GameEventManager::Instance()->HasEvent() &&
                             eng::Prefs::GetInt(PlayerPrefDefine::EVENT_HALLOWEEN_TAKE_GIFT, 0) == 0;
    ClosePopUp(true);
    if (giftPending) {
        // The seasonal theme comes with the event gift, which applies it when it is taken.
        if (auto* popups = UIPopUpManager::Instance()) popups->CreatePopUpHalloween(apply);
        return;
    }
    apply();
}

}  // namespace Velmoor::Tambrel
