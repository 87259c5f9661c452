/*
 * Builds the whole home screen in code: canvas, background, effect, five tab pages, tab bar, top
 * bar and popup layer. Build registers the templates before it creates any object, then hands the
 * widgets to UIMenuHomeController, which stays inactive until its fields are filled. The page
 * builders work alike on a smaller scale, adding a controller to the page and filling it as the
 * widgets appear. Button listeners hold an eng::Ref to their controller and test it on each click.
 * A plain index ties a button to its page or list, so tables and order of creation must stay in
 * step.
 */
#include "progression/WheelOfFortuneManager.h"
#include "progression/UIPopUpDailyReward.h"
#include "home/HomeScene.h"

#include "core/CameraController.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/HomeCards.h"
#include "home/HomeTabViews.h"
#include "home/ParticleController.h"
#include "progression/HomeThemes.h"
#include "progression/UIThemesSelected.h"
#include "home/ScrollHomeController.h"
#include "home/TopBarView.h"
#include "home/UIBoardHomeController.h"
#include "home/UIMenuHomeController.h"
#include "home/UIPopUpEventHalloween.h"
#include "home/UIPopUpLanguage.h"
#include "home/UIPopUpNotificationMinigame.h"
#include "home/UIPopUpQuitGame.h"
#include "home/UIPopUpRateUs.h"
#include "home/UIPopUpUpdateGame.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/UiBuild.h"
#include "progression/SongListSceneController.h"
#include "progression/UILeaderboard.h"
#include "progression/UISongList.h"
#include "progression/UISongListItem.h"
#include "progression/UISongUploadItem.h"
#include "songs/Browser.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {

// Height kept free above the tab pages. With kTabBar below, a page is 400 shorter than the canvas:
// a canvas 1930 high leaves 1530 for the page.
constexpr float kTopBar = 200;
constexpr float kTabBar = 200;

// The text is created empty; the LocalizedText on the same object gets the term and supplies the
// words. Change the wording through the term, not by writing to the returned text.
eng::Text* Localized(eng::GameObject* parent, const std::string& name, const char* term, int size, eng::Color color,
                     eng::TextAnchor anchor = eng::TextAnchor::MiddleCenter) {
    eng::Text* text = AddText(parent, name, "", size, color, anchor);
    text->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(term);
    return text;
}

// A round button of the board with a glyph and a small label under it.
eng::Button* BoardButton(eng::GameObject* parent, const std::string& name, const char* icon, const char* term, float x,
                         eng::Color color) {
    eng::Button* b = AddButton(parent, name, "", {150, 150}, Palette::Panel, "circle");
    eng::RectTransform::Of(b->gameObject())->Place({0.5f, 0.5f}, {150, 150}, {x, 18});
    // The button comes with its own Text child. It is hidden because the caption sits below the
    // circle as a separate Label.
    b->gameObject()->FindChild("Text")->SetActive(false);
    eng::Image* glyph = AddImage(b->gameObject(), "Icon", icon, color);
    // Glyph and label give up raycasts, so that a press on them reaches the button.
    glyph->raycastTarget = false;
    glyph->rectTransform()->sizeDelta = {84, 84};
    eng::Text* label = Localized(b->gameObject(), "Label", term, 30, Palette::TextMuted);
    label->raycastTarget = false;
    // Overflow keeps the caption on one line; best fit then shrinks a long translation from 27
    // down to 20 instead of wrapping it.
    label->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 20;
    label->resizeTextMaxSize = 27;
    // In the 230 high strip the circle ends 58 above the bottom edge and this box spans 8 to 52,
    // so both fit inside. Its width of 190 against the 200 step between buttons keeps neighbouring
    // boxes 10 apart.
    label->rectTransform()->Place({0.5f, 0}, {190, 44}, {0, -50});
    return b;
}

// Splits the page by height: the board strip takes the top 230 and the feed starts at 240, which
// leaves a gap of 10. A change to the strip's height needs the same change in the top margin given
// to ScrollView.
void BuildHomeTab(eng::GameObject* view) {
    auto* board = view->AddComponent<UIBoardHomeController>();
    eng::GameObject* strip = Node(view, "Board");
    // Anchored to both top corners, so the strip follows the page's width; the sizeDelta x of 0
    // means exactly that width, and only the height is fixed.
    eng::RectTransform::Of(strip)->anchorMin = {0, 1};
    eng::RectTransform::Of(strip)->anchorMax = {1, 1};
    eng::RectTransform::Of(strip)->pivot = {0.5f, 1};
    eng::RectTransform::Of(strip)->sizeDelta = {0, 230};
    eng::RectTransform::Of(strip)->SetAnchoredPosition({0, 0});
    eng::Ref<UIBoardHomeController> ref(board);
    struct Entry {
        const char* name;
        const char* icon;
        const char* term;
        void (UIBoardHomeController::*action)();
        eng::Color color;
    };
    // Adding a row here is enough to wire a new button, since the member pointer lets one listener
    // body serve all rows. The placing below, however, is centred for five.
    const Entry entries[] = {
        {"ButtonDailyReward", "icon_gift", "DAILY_REWARD", &UIBoardHomeController::OnButtonDailyReward, Palette::Accent},
        {"ButtonWheel", "icon_star", "LUCKY_WHEEL", &UIBoardHomeController::OnButtonWheelForturn, Palette::Accent},
        {"ButtonLeaderboard", "icon_trophy", "LEADERBOARD", &UIBoardHomeController::OnButtonLeaderboard, Palette::Accent},
        {"ButtonUploadSong", "icon_plus", "UPLOAD", &UIBoardHomeController::OnButtonUploadSong, Palette::Positive},
        {"ButtonThemes", "icon_theme", "THEMES", &UIBoardHomeController::OnButtonThemes, Palette::Accent},
    };
    const int count = static_cast<int>(std::size(entries));
    for (int i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        // Steps of 200 centred on the strip: entry 0 lands at -400, entry 2 at 0 and entry 4 at
        // 400. A sixth would land at 600 and leave the row off centre.
        eng::Button* b = BoardButton(strip, e.name, e.icon, e.term, -400.0f + 200.0f * static_cast<float>(i), e.color);
        // The member pointer is copied into the capture, because the table is a local that is gone
        // by the time a click arrives. Capturing the entry by reference would dangle.
        b->onClick.AddListener([ref, action = e.action] {
            if (auto* x = ref.Get()) (x->*action)();
        });
    }

    eng::GameObject* feedView = HomeScene::ScrollView(view, "Feed", 0, 0, 0, 240);
    auto* feed = feedView->AddComponent<ScrollHomeController>();
    // The path relies on the child names given in ScrollView; renaming either node there breaks
    // this lookup.
    feed->m_Content = eng::RectTransform::Of(feedView->FindChild("Viewport/Content"));
    feed->padding = 24;
    feed->m_sprBGFirstSong = eng::SpriteLibrary::Get("rounded");
}

// Stacks three bands from the top: the search field from 16 to 126, the tab buttons from 146 to
// 242, and the lists from 260 down to the page's bottom. The controller is added first, and its
// colours and lists are filled in as the widgets are made.
void BuildMusicTab(eng::GameObject* view) {
    auto* lists = view->AddComponent<SongListSceneController>();
    lists->colorBtnNormal = Palette::PanelDark;
    lists->colorBtnActive = Palette::Accent;
    lists->colorTextNormal = Palette::TextMuted;
    lists->colorTextActive = Palette::Background;

    // The search field along the top.
    eng::Image* field = AddPanel(view, "Search", {980, 110}, Palette::PanelDark);
    field->rectTransform()->Place({0.5f, 1}, {980, 110}, {0, -16});
    eng::Image* glass = AddImage(field->gameObject(), "Icon", "icon_search", Palette::TextMuted);
    glass->raycastTarget = false;
    glass->rectTransform()->Place({0, 0.5f}, {56, 56}, {30, 0});
    auto* input = field->gameObject()->AddComponent<eng::InputField>();
    eng::Text* typed = AddText(field->gameObject(), "Text", "", 42, Palette::Text, eng::TextAnchor::MiddleLeft);
    typed->raycastTarget = false;
    // The left margin of 110 clears the magnifier, which spans 30 to 86. The placeholder below
    // uses the same margins, so that hint and typed text begin at the same spot.
    typed->rectTransform()->Stretch(110, 10, 30, 10);
    eng::Text* hint = Localized(field->gameObject(), "Placeholder", "SEARCH_SONG", 42, Palette::TextMuted, eng::TextAnchor::MiddleLeft);
    hint->raycastTarget = false;
    hint->rectTransform()->Stretch(110, 10, 30, 10);
    input->textComponent = typed;
    input->placeholder = hint;
    input->characterLimit = 40;
    // Shared by the search listener and the tab listeners below; each gets its own copy of the
    // reference.
    eng::Ref<SongListSceneController> ref(lists);
    input->onValueChanged.AddListener([ref](const std::string& text) {
        if (auto* x = ref.Get()) x->OnSearchSong(text);
    });
    lists->inputSearch = input;

    // The list tabs. The home cards open index 2, the uploaded songs.
    struct Tab {
        const char* name;
        const char* term;
        SongListType type;
    };
    // The row's position is the index passed to OnButtonChangeListSong, and also the position in
    // btnChangeTab and songList. Inserting a row shifts the later ones, including the uploads at
    // index 2, and the loop's count of 5 has to follow the table.
    const Tab tabs[] = {{"TabLevel", "LIST_LEVELS", SongListType::Normal},
                        {"TabPremium", "LIST_PREMIUM", SongListType::Predium},
                        {"TabUpload", "LIST_MY_SONGS", SongListType::Upload},
                        {"TabFavorite", "LIST_FAVORITES", SongListType::Favorite},
                        {"TabAll", "LIST_ALL", SongListType::AllSongs}};
    eng::GameObject* row = Node(view, "ListTabs");
    eng::RectTransform::Of(row)->Place({0.5f, 1}, {1000, 96}, {0, -146});
    eng::GameObject* lists_root = Node(view, "Lists");
    eng::RectTransform::Of(lists_root)->Stretch(0, 0, 0, 260);
    for (int i = 0; i < 5; ++i) {
        eng::Button* b = AddButton(row, tabs[i].name, "", {190, 84}, Palette::PanelDark, "pill");
        // Buttons 190 wide at a step of 199 leave gaps of 9: the first spans 5 to 195 and the last
        // 801 to 991, inside the row's 1000.
        eng::RectTransform::Of(b->gameObject())->Place({0, 0.5f}, {190, 84}, {5.0f + 199.0f * static_cast<float>(i), 0});
        auto* label = b->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
        label->fontSize = 32;
        label->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
        label->resizeTextForBestFit = true;
        label->resizeTextMinSize = 20;
        label->resizeTextMaxSize = 32;
        label->rectTransform()->Stretch(10, 4, 10, 4);
        label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(tabs[i].term);
        b->onClick.AddListener([ref, i] {
            if (auto* x = ref.Get()) x->OnButtonChangeListSong(i);
        });
        lists->btnChangeTab.push_back(b);

        eng::GameObject* listView = HomeScene::ScrollView(lists_root, tabs[i].name, 0, 0, 0, 0);
        // Skips the three letters of "Tab", so "TabLevel" names its list "ListLevel". Each name in
        // the table must therefore start with a prefix of that length.
        listView->SetName(std::string("List") + (tabs[i].name + 3));
        auto* loop = listView->AddComponent<eng::LoopListView>();
        loop->itemSpacing = 20;
        loop->paddingStart = 10;
        loop->paddingEnd = 60;
        // The upload tab needs the derived list component; the conditional converts it to the base
        // pointer, so the lines below treat both kinds alike.
        UISongList* list = tabs[i].type == SongListType::Upload ? listView->AddComponent<UISongUploadList>()
                                                                : listView->AddComponent<UISongList>();
        list->songListType = tabs[i].type;
        list->mLoopListView = loop;
        // One button and one list are added per pass, which keeps songList[i] the list of
        // btnChangeTab[i].
        lists->songList.push_back(list);
    }
}

// Fills the controller's button, label, icon and marker arrays, one slot per tab, and so has to
// run before the controller is activated. The table needs a row for each index below TAB_COUNT.
void BuildTabBar(eng::GameObject* canvas, UIMenuHomeController* home) {
    eng::Image* bar = AddImage(canvas, "TabBar", "white", Palette::PanelDark);
    auto* rt = bar->rectTransform();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 0};
    rt->sizeDelta = {0, kTabBar};
    rt->SetAnchoredPosition({0, 0});
    struct Entry {
        const char* icon;
        const char* term;
    };
    const Entry entries[] = {{"icon_home", "TAB_HOME"},
                             {"icon_notes", "TAB_SONGS"},
                             {"icon_trophy", "TAB_ACHIEVEMENTS"},
                             {"icon_user", "TAB_ONLINE"},
                             {"icon_gear", "TAB_SETTINGS"}};
    eng::Ref<UIMenuHomeController> ref(home);
    for (int i = 0; i < UIMenuHomeController::TAB_COUNT; ++i) {
        auto idx = static_cast<size_t>(i);
        eng::Button* b = AddButton(bar->gameObject(), "ButtonTab" + std::to_string(i), "", {216, kTabBar}, {1, 1, 1, 0}, "white");
        // Anchors give each button a fifth of the bar: tab 2 spans 0.4 to 0.6 of its width. The
        // zero sizeDelta then cancels the 216 passed to AddButton, so the five fill the bar at any
        // width.
        eng::RectTransform::Of(b->gameObject())->anchorMin = {0.2f * static_cast<float>(i), 0};
        eng::RectTransform::Of(b->gameObject())->anchorMax = {0.2f * static_cast<float>(i + 1), 1};
        eng::RectTransform::Of(b->gameObject())->sizeDelta = {0, 0};
        eng::RectTransform::Of(b->gameObject())->SetAnchoredPosition({0, 0});
        eng::Image* marker = AddImage(b->gameObject(), "Marker", "pill", Palette::Accent);
        marker->raycastTarget = false;
        // Set after creation, because the palette colour brings its own alpha; the marker should
        // only tint the bar behind the icon.
        marker->color.a = 0.22f;
        marker->rectTransform()->Place({0.5f, 0.5f}, {180, 170});
        // Markers start hidden, so none is lit before the controller has chosen a tab.
        marker->gameObject()->SetActive(false);
        eng::Image* icon = AddImage(b->gameObject(), "Icon", entries[i].icon, Palette::TextMuted);
        icon->raycastTarget = false;
        icon->rectTransform()->Place({0.5f, 0.5f}, {80, 80}, {0, 22});
        auto* label = b->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
        label->fontSize = 30;
        label->fontStyle = eng::FontStyle::Bold;
        label->resizeTextForBestFit = true;
        label->resizeTextMinSize = 18;
        label->resizeTextMaxSize = 30;
        label->rectTransform()->Place({0.5f, 0.5f}, {200, 44}, {0, -48});
        label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(entries[i].term);
        // Text came with the button, before marker and icon were added; moving it to the end keeps
        // the marker from covering it.
        b->gameObject()->FindChild("Text")->SetAsLastSibling();
        b->onClick.AddListener([ref, i] {
            if (auto* x = ref.Get()) x->OnButtonChangeTabView(i);
        });
        home->btnChangeTabView[idx] = b;
        home->txtButtonName[idx] = label;
        home->imgButtonIcon[idx] = icon;
        home->objButtonMarker[idx] = marker->gameObject();
    }
    home->colorActive = Palette::Accent;
    home->colorNormal = Palette::TextMuted;
}

}  // namespace

// Nests view, viewport and content, and connects them through a ScrollRect that moves only
// vertically. The margins come in the order left, bottom, right, top, so the feed's 240 is its top
// inset. The child names are part of the contract, since callers look the content up by path.
eng::GameObject* HomeScene::ScrollView(eng::GameObject* parent, const char* name, float left, float bottom, float right,
                                       float top) {
    eng::GameObject* view = Node(parent, name);
    eng::RectTransform::Of(view)->Stretch(left, bottom, right, top);
    eng::GameObject* viewport = Node(view, "Viewport");
    eng::RectTransform::Of(viewport)->Stretch();
    viewport->AddComponent<eng::RectMask2D>();
    viewport->AddComponent<eng::Image>()->color = {1, 1, 1, 0};  // takes drags between the rows
    eng::GameObject* content = Node(viewport, "Content");
    auto* c = eng::RectTransform::Of(content);
    // Pinned to the viewport's top edge with the pivot there as well, so that rows grow downwards
    // and the first one stays in place. The height starts at 0 and is not set here.
    c->anchorMin = {0, 1};
    c->anchorMax = {1, 1};
    c->pivot = {0.5f, 1};
    c->sizeDelta = {0, 0};
    c->SetAnchoredPosition({0, 0});
    auto* sr = view->AddComponent<eng::ScrollRect>();
    sr->viewport = eng::RectTransform::Of(viewport);
    sr->content = c;
    sr->horizontal = false;
    sr->vertical = true;
    return view;
}

// Runs on each Build, so every call in the list has to bear being repeated; ParticleController,
// for one, returns at once when its template is already registered.
void HomeScene::RegisterTemplates() {
    TopBarView::RegisterTemplates();
    UISongListItem::RegisterTemplate();
    UISongUploadItem::RegisterTemplates();
    Browser::RegisterTemplate();
    HomeCards::RegisterTemplates();
    ParticleController::RegisterTemplates();
    HomeThemes::RegisterArt();
    UIThemesSelected::RegisterTemplate();
    UIPopUpQuitGame::RegisterTemplate();
    UIPopUpDailyReward::RegisterTemplate();
    WheelOfFortuneManager::RegisterTemplate();
    UIPopUpEventHalloween::RegisterTemplate();
    UIPopUpRateUs::RegisterTemplate();
    UIPopUpUpdateGame::RegisterTemplate();
    UIPopupUpdate::RegisterTemplate();
    UIPopUpNotificationMinigame::RegisterTemplate();
    UIPopUpLanguage::RegisterTemplate();
    UILeaderboardController::RegisterTemplate();
}

void HomeScene::Build(eng::Scene&) {
    CameraController::UpdateRatios();
    // Has to come before the objects below: the particle controller, for example, makes its effect
    // from a registered template when it starts.
    RegisterTemplates();

    eng::GameObject* canvas = MakeCanvas("Canvas");
    eng::Image* background = AddImage(canvas, "Background", "white", Palette::BackgroundTop);
    background->gradientBottom = Palette::BackgroundBottom;
    background->rectTransform()->Stretch();
    // The palette colours set above stay in place unless the themes manager both exists and has
    // finished initialising.
    if (ThemesManager::HasInstance() && ThemesManager::Instance()->IsInitialized()) {
        background->color = ThemesManager::Instance()->CurrentThemes.backgroundTop;
        background->gradientBottom = ThemesManager::Instance()->CurrentThemes.backgroundBottom;
    }

    eng::GameObject* particles = Node(canvas, "Particles");
    eng::RectTransform::Of(particles)->Stretch();
    particles->AddComponent<ParticleController>();

    eng::GameObject* tabs = Node(canvas, "Home");
    // The margins keep the pages between the two bars, so a page's own layout can start at its
    // edges.
    eng::RectTransform::Of(tabs)->Stretch(0, kTabBar, 0, kTopBar);
    const char* names[] = {"TabHome", "TabMusic", "TabAchievement", "TabOnline", "TabSetting"};
    // The position in views is the tab index used by the tab bar and by ChangeTabView. The names,
    // the builders called below and the bar's table must all keep this order.
    std::array<eng::GameObject*, UIMenuHomeController::TAB_COUNT> views{};
    for (int i = 0; i < UIMenuHomeController::TAB_COUNT; ++i) {
        views[static_cast<size_t>(i)] = Node(tabs, names[i]);
        eng::RectTransform::Of(views[static_cast<size_t>(i)])->Stretch();
    }
    BuildHomeTab(views[0]);
    BuildMusicTab(views[1]);
    HomeTabViews::BuildAchievementTab(views[2]);
    HomeTabViews::BuildOnlineTab(views[3]);
    HomeTabViews::BuildSettingTab(views[4]);

    // Added before it wakes: the controller shows the tab of the run and hides the others.
    eng::GameObject* controller = Node(canvas, "MenuHome");
    controller->SetActive(false);
    auto* home = controller->AddComponent<UIMenuHomeController>();
    for (size_t i = 0; i < views.size(); ++i) home->tabView[i] = views[i];
    home->imgBackground = background;
    home->defaultSongMusicDetail = eng::SpriteLibrary::Get("icon_notes");
    // Needs the controller's object to exist but still be inactive, as it writes straight into its
    // arrays.
    BuildTabBar(canvas, home);

    TopBarView::Build(canvas);
    UIPopUpManager::AddTo(canvas);
    // Last on purpose: once active, the controller can rely on its pages, tab buttons, top bar and
    // popup layer all being there.
    controller->SetActive(true);
}

}  // namespace Velmoor::Tambrel
