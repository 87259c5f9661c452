/*
 * Fills the achievement, online and setting pages, mostly by calling the Build function of the
 * screen that owns the content. Only the online page is laid out here, as a fixed column whose
 * offsets depend on the heights above them. Buttons reach other screens through the Instance of
 * their controller at the time of the click, and do nothing when there is none.
 */
#include "home/HomeTabViews.h"

#include "home/UIBoardHomeController.h"
#include "home/UIMenuHomeController.h"
#include "home/UISettingViewController.h"
#include "online/UIBoardOnlineController.h"
#include "online/UIPopupLeaderboardOnline.h"
#include "platform/ui/UiBuild.h"
#include "progression/UIAchievementController.h"
#include "services/UIFacebook.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {

eng::Text* Localized(eng::GameObject* parent, const std::string& name, const char* term, int size, eng::Color color) {
    eng::Text* text = AddText(parent, name, "", size, color);
    text->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(term);
    return text;
}

// A wide button with a glyph and a localised label.
eng::Button* WideButton(eng::GameObject* parent, const std::string& name, const char* icon, const char* term, eng::Color color) {
    eng::Button* button = AddButton(parent, name, "", {620, 130}, color);
    eng::Image* glyph = AddImage(button->gameObject(), "Icon", icon, Palette::Text);
    glyph->raycastTarget = false;
    // The glyph spans 40 to 104 from the left, and the label's left margin of 110 starts just
    // after it. A larger glyph needs a larger margin.
    glyph->rectTransform()->Place({0, 0.5f}, {64, 64}, {40, 0});
    auto* label = button->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
    label->rectTransform()->Stretch(110, 8, 30, 8);
    label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(term);
    return button;
}

void ToSongs() {
    // Looked up on each click instead of being captured, so the button holds no pointer to a
    // controller that may be gone.
    if (auto* home = UIMenuHomeController::Instance()) home->ChangeTabView(UIMenuHomeController::TAB_MUSIC, false);
}

}  // namespace

// Hangs halo, title and text from the panel's top and the button from its bottom. From the top the
// halo covers 60 to 320, the title 360 to 460 and the text 470 to 650; in a panel 900 high the
// button begins at 710, which leaves 60 free for a taller text.
eng::GameObject* HomeTabViews::BuildPlaceholder(eng::GameObject* root, const char* icon, const char* titleTerm,
                                                const char* textTerm) {
    eng::Image* panel = AddPanel(root, "Placeholder", {960, 900}, Palette::Panel);
    panel->rectTransform()->Place({0.5f, 0.55f}, {960, 900});
    eng::GameObject* p = panel->gameObject();
    eng::Image* halo = AddImage(p, "Halo", "circle", Palette::PanelDark);
    halo->raycastTarget = false;
    halo->rectTransform()->Place({0.5f, 1}, {260, 260}, {0, -60});
    eng::Image* glyph = AddImage(halo->gameObject(), "Icon", icon, Palette::Accent);
    glyph->raycastTarget = false;
    glyph->rectTransform()->sizeDelta = {160, 160};
    eng::Text* title = Localized(p, "TextTitle", titleTerm, 64, Palette::Text);
    title->fontStyle = eng::FontStyle::Bold;
    title->rectTransform()->Place({0.5f, 1}, {880, 100}, {0, -360});
    eng::Text* text = Localized(p, "TextDescription", textTerm, 40, Palette::TextMuted);
    text->rectTransform()->Place({0.5f, 1}, {820, 180}, {0, -470});
    eng::Button* play = WideButton(p, "ButtonPlay", "icon_play", "PLAY_A_SONG", Palette::Accent);
    eng::RectTransform::Of(play->gameObject())->Place({0.5f, 0}, {620, 130}, {0, 60});
    play->onClick.AddListener([] { ToSongs(); });
    return p;
}

void HomeTabViews::BuildAchievementTab(eng::GameObject* root) { UIAchievementController::Build(root); }

void HomeTabViews::BuildOnlineTab(eng::GameObject* root) {
    // One column from the top: the battle board, the battle ranking, the account card, then the
    // leaderboard button; 30 apart, so that the shortest screen (1530 reference units between the
    // bars) holds them all.
    UIBoardOnlineController* battle = UIBoardOnlineController::Build(root);
    // Each offset is the one above plus that item's height plus 30: 30 + 620 + 30 = 680, 680 + 330
    // + 30 = 1040, 1040 + 300 + 30 = 1370. The button ends at 1500, and the last 30 make 1530.
    // Changing one height moves everything below it.
    eng::RectTransform::Of(battle->gameObject())->Place({0.5f, 1}, {960, 620}, {0, -30});
    UIHomeLeaderboardOnlineController* ranking = UIHomeLeaderboardOnlineController::Build(root, 960);
    eng::RectTransform::Of(ranking->gameObject())->Place({0.5f, 1}, {960, 330}, {0, -680});
    UIFacebook* account = UIFacebook::Build(root);
    eng::RectTransform::Of(account->gameObject())->Place({0.5f, 1}, {960, 300}, {0, -1040});
    eng::Button* board = WideButton(root, "ButtonLeaderboard", "icon_trophy", "LEADERBOARD", Palette::PanelLight);
    eng::RectTransform::Of(board->gameObject())->Place({0.5f, 1}, {620, 130}, {0, -1370});
    // Goes through the home tab's board, so that both leaderboard buttons share one way of opening
    // it.
    board->onClick.AddListener([] {
        if (auto* b = UIBoardHomeController::Instance()) b->OnButtonLeaderboard();
    });
}

void HomeTabViews::BuildSettingTab(eng::GameObject* root) {
    UISettingViewController::Build(root);
}

}  // namespace Velmoor::Tambrel
