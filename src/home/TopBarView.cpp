/*
 * Builds the top bar node by node and wires it to a UIUserDisplay component on its root. Build
 * registers the popup templates, creates the root switched off, stores each widget the display
 * needs in its fields as it goes, then connects the clicks and switches the root on last. The
 * helpers above it make the repeated pieces: counter pills, side panels and the small effect
 * icons.
 */
#include "home/TopBarView.h"

#include "core/ScriptLocalization.h"
#include "home/UIPopUpBoards.h"
#include "home/UIPopUpLevelUp.h"
#include "home/UIUserDisplay.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {

constexpr float kBarHeight = TopBarView::kHeight;

// A rounded counter with an icon at its left and a value; the whole pill is a button.
eng::Button* Counter(eng::GameObject* bar, const std::string& name, const std::string& icon, eng::Color iconColor,
                     float x, float width, eng::Ref<eng::Text>& value) {
    eng::Button* pill = AddButton(bar, name, "", {width, 100}, Palette::PanelDark, "pill");
    eng::RectTransform::Of(pill->gameObject())->Place({0, 0.5f}, {width, 100}, {x, 0});
    // The button brings its own "Text" label, which would sit over the icon and the value. The
    // child is looked up by that name and used unchecked, so AddButton has to create it.
    pill->gameObject()->FindChild("Text")->SetActive(false);
    eng::Image* image = AddImage(pill->gameObject(), "Icon", icon, iconColor);
    // The icon and the value stay out of hit testing, so a press on them reaches the pill.
    image->raycastTarget = false;
    image->rectTransform()->Place({0, 0.5f}, {72, 72}, {10, 0});
    eng::Text* text = AddText(pill->gameObject(), "Value", "0", 44, Palette::Text, eng::TextAnchor::MiddleRight);
    text->fontStyle = eng::FontStyle::Bold;
    text->raycastTarget = false;
    // A count stays on one line: a long one shrinks rather than wrapping its last digits.
    text->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 22;
    text->resizeTextMaxSize = 44;
    // The 96 taken off leaves room for the icon and the margins: a pill of 200 gives the value
    // 104, the diamonds' 150 only 54, which is where the shrinking matters most.
    text->rectTransform()->Place({1, 0.5f}, {width - 96, 80}, {-16, 0});
    // The reference is a field of the display, such as txtCoin, so it is bound here and needs no
    // lookup by name later.
    value = text;
    return pill;
}

// Makes an empty panel with a title, parked at hiddenX and switched off. The position comes from
// UIUserDisplay's own constants, so the place where the panel waits and the one the display knows
// cannot drift apart.
eng::GameObject* SidePanel(eng::GameObject* root, const std::string& name, const std::string& title, float hiddenX) {
    eng::Image* panel = AddPanel(root, name, {810, 1500}, Palette::Panel);
    eng::GameObject* go = panel->gameObject();
    go->localPosition = {hiddenX, -120, 0};
    auto* label = AddText(go, "TextTitle", title, 60);
    label->fontStyle = eng::FontStyle::Bold;
    label->rectTransform()->Place({0.5f, 1}, {700, 110}, {0, -60});
    go->SetActive(false);
    return go;
}

// A hidden icon that takes no clicks, since it may lie over the bar's buttons when the display
// shows it.
eng::GameObject* Effect(eng::GameObject* root, const std::string& name, const std::string& icon, eng::Color color) {
    eng::Image* image = AddImage(root, name, icon, color);
    image->raycastTarget = false;
    image->rectTransform()->sizeDelta = {96, 96};
    image->gameObject()->SetActive(false);
    return image->gameObject();
}

}  // namespace

void TopBarView::RegisterTemplates() {
    BoardTemplates::Register();
    UIPopUpLevelUp::RegisterTemplate();
}

UIUserDisplay* TopBarView::Build(eng::GameObject* canvas) {
    // Comes first so that the paths put into boardPrefabs and uiLevelUpPopUp below are registered
    // before a click can ask for them.
    RegisterTemplates();
    eng::GameObject* root = Node(canvas, "TopBar");
    eng::RectTransform::Of(root)->Stretch();
    // Stays off until the fields and listeners are set, so the display is not shown half wired.
    root->SetActive(false);
    auto* display = root->AddComponent<UIUserDisplay>();

    eng::Image* barImage = AddImage(root, "Bar", "white", Palette::PanelDark);
    barImage->gradientBottom = Palette::Background;
    barImage->rectTransform()->Place({0.5f, 1}, {1080, kBarHeight});
    eng::GameObject* bar = barImage->gameObject();

    // Picture and the achievement badge.
    eng::Button* profileButton = AddButton(bar, "ButtonProfile", "", {130, 130}, Palette::PanelLight, "circle");
    // Along the 1080 wide bar the items start at 16, 160, 392, 604 and 816 with widths 130, 220,
    // 200, 200 and 150, and the settings button takes 90 at the right end. The gaps are only 12 to
    // 14, so widening one item means moving its neighbours.
    eng::RectTransform::Of(profileButton->gameObject())->Place({0, 0.5f}, {130, 130}, {16, 0});
    profileButton->gameObject()->FindChild("Text")->SetActive(false);
    AddImage(profileButton->gameObject(), "IconUser", "icon_user", Palette::TextMuted)->rectTransform()->sizeDelta = {80, 80};
    // Added after IconUser and larger than it, so the picture covers the plain icon while it is
    // active.
    eng::Image* avatar = AddImage(profileButton->gameObject(), "Avatar", "circle");
    avatar->rectTransform()->sizeDelta = {120, 120};
    display->imgAvatar = avatar->gameObject();
    eng::Image* badge = AddImage(profileButton->gameObject(), "NotifyAchievement", "circle", Palette::Negative);
    badge->rectTransform()->Place({1, 1}, {36, 36});
    badge->gameObject()->SetActive(false);
    display->objNotifyAchievement = badge->gameObject();

    // Level and experience.
    eng::Button* level = AddButton(bar, "ButtonLevel", "", {220, 120}, Palette::PanelDark, "pill");
    eng::RectTransform::Of(level->gameObject())->Place({0, 0.5f}, {220, 120}, {160, 0});
    level->gameObject()->FindChild("Text")->SetActive(false);
    eng::Image* star = AddImage(level->gameObject(), "Icon", "icon_star", Palette::Accent);
    star->raycastTarget = false;
    star->rectTransform()->Place({0, 0.5f}, {96, 96}, {6, 8});
    display->levelObj = star->gameObject();
    // The number is a child of the star, so it follows the star when levelObj is moved or scaled.
    eng::Text* levelText = AddText(star->gameObject(), "TextLevel", "1", 36, Palette::PanelDark);
    levelText->fontStyle = eng::FontStyle::Bold;
    levelText->raycastTarget = false;
    display->txtLevel = levelText;
    eng::Image* track = AddImage(level->gameObject(), "ExpBar", "pill", Palette::PanelLight);
    track->raycastTarget = false;
    track->rectTransform()->Place({1, 0.5f}, {110, 26}, {-12, 0});
    eng::Image* fill = AddImage(track->gameObject(), "ImageExp", "pill", Palette::Positive);
    fill->raycastTarget = false;
    fill->rectTransform()->Stretch();
    // The fill spans the whole track and is cropped horizontally, so progress changes the filled
    // share and leaves the rectangle, with its rounded shape, alone.
    fill->type = eng::Image::Type::Filled;
    fill->fillMethod = eng::Image::FillMethod::Horizontal;
    display->m_imgExp = fill;

    // Lives, coins, diamonds.
    eng::Button* life = Counter(bar, "ButtonLife", "icon_heart", Palette::Negative, 392, 200, display->txtLife);
    eng::Text* countdown = AddText(life->gameObject(), "TextTimeCountDown", "", 30, Palette::TextMuted);
    countdown->raycastTarget = false;
    // Hangs below the pill's lower edge, outside its rectangle, and starts hidden with no text.
    countdown->rectTransform()->Place({0.5f, 0}, {200, 40}, {0, -42});
    countdown->gameObject()->SetActive(false);
    display->txtTimeCoundDown = countdown;
    eng::Button* coin = Counter(bar, "ButtonCoin", "icon_coin", Palette::Accent, 604, 200, display->txtCoin);
    // Relies on the child name "Icon" given in Counter; renaming it there would leave coinObj and
    // diamondObj empty.
    display->coinObj = coin->gameObject()->FindChild("Icon");
    eng::Button* diamond = Counter(bar, "ButtonDiamond", "icon_diamond", Palette::Positive, 816, 150, display->txtDiamond);
    display->diamondObj = diamond->gameObject()->FindChild("Icon");

    eng::Button* setting = AddButton(bar, "ButtonSetting", "", {90, 90}, Palette::PanelLight, "circle");
    eng::RectTransform::Of(setting->gameObject())->Place({1, 0.5f}, {90, 90}, {-12, 0});
    setting->gameObject()->FindChild("Text")->SetActive(false);
    AddImage(setting->gameObject(), "Icon", "icon_gear", Palette::Text)->rectTransform()->sizeDelta = {56, 56};

    // The bar's own dim layer and the two side panels.
    eng::Image* dim = AddDimBackground(root, "ImageBlack");
    eng::Button* dimButton = dim->gameObject()->AddComponent<eng::Button>();
    dimButton->transition = eng::Selectable::Transition::None;
    dimButton->playClickSound = false;
    dim->gameObject()->SetActive(false);
    display->imgBlack = dim->gameObject();
    display->profile = SidePanel(root, "ProfilePanel", ScriptLocalization::Get("PROFILE"), UIUserDisplay::PROFILE_HIDDEN_X);
    display->objSetting = SidePanel(root, "SettingPanel", ScriptLocalization::Get("SETTINGS"), UIUserDisplay::SETTING_HIDDEN_X);

    display->effectExpAdded = Effect(root, "EffectExp", "icon_star", Palette::Accent);
    display->effectCoinAdded = Effect(root, "EffectCoin", "icon_coin", Palette::Accent);
    display->effectDiamondAdded = Effect(root, "EffectDiamond", "icon_diamond", Palette::Positive);

    // Links the board ids to template paths. The listeners below pass the same ids to ShowPopUp,
    // so a new board needs an entry here as well as a listener.
    display->boardPrefabs = {{UIUserDisplay::BOARD_LIFE, BoardTemplates::LIFE},
                             {UIUserDisplay::BOARD_COIN, BoardTemplates::COIN},
                             {UIUserDisplay::BOARD_DIAMOND, BoardTemplates::DIAMOND},
                             {UIUserDisplay::BOARD_LEVEL, BoardTemplates::LEVEL}};
    display->uiLevelUpPopUp = UIPopUpLevelUp::TEMPLATE;

    // The listeners keep a Ref and look it up at each press, so a click after the display is gone
    // does nothing.
    eng::Ref<UIUserDisplay> ref = display;
    auto board = [ref](int index) {
        return [ref, index] {
            if (auto* d = ref.Get()) d->ShowPopUp(index);
        };
    };
    life->onClick.AddListener(board(UIUserDisplay::BOARD_LIFE));
    coin->onClick.AddListener(board(UIUserDisplay::BOARD_COIN));
    diamond->onClick.AddListener(board(UIUserDisplay::BOARD_DIAMOND));
    level->onClick.AddListener(board(UIUserDisplay::BOARD_LEVEL));
    profileButton->onClick.AddListener(eng::Callback<>::Of(display, &UIUserDisplay::OnButtonProfile));
    setting->onClick.AddListener(eng::Callback<>::Of(display, &UIUserDisplay::OnButtonSetting));
    dimButton->onClick.AddListener(eng::Callback<>::Of(display, &UIUserDisplay::OffBoard));

    root->SetActive(true);
    return display;
}

}  // namespace Velmoor::Tambrel
