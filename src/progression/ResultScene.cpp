/*
 * Builds the result screen in code: registers the templates it needs, lays out the widgets under
 * one canvas, and hands each widget the screen must change later to a GameResultController. The
 * controller's node stays inactive while its fields are filled and is switched on as the last
 * step. From then on the controller drives the texts, star and crown effects, reward panel,
 * suggested song and buttons; nothing here decides what they show. Two local helpers build the
 * parts that repeat, the icon effects and the bottom buttons.
 */
#include "progression/ResultScene.h"

#include "core/CameraController.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/TopBarView.h"
#include "home/UIUserDisplay.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UiBuild.h"
#include "progression/FXEndGame.h"
#include "progression/GameResultController.h"
#include "progression/UIPopUpBonus.h"
#include "progression/UIPopUpFreeGiftGameResult.h"
#include "progression/UISongListItem.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {

// Three grey slots and the three lit icons over them.
FXEndGame* BuildEffect(eng::GameObject* parent, const std::string& name, const std::string& lit, const std::string& slot) {
    // The caller gets the component with both of its arrays filled, slot i and lit icon i
    // belonging together.
    eng::GameObject* root = Node(parent, name);
    eng::RectTransform::Of(root)->Place({0.5f, 0.7f}, {720, 220});
    auto* fx = root->AddComponent<FXEndGame>();
    for (int i = 0; i < 3; ++i) {
        // Centres the three slots: i = 0, 1, 2 gives x = -230, 0, 230. With slots 190 wide that
        // leaves 40 between them, and the row spans 650 of the root's 720.
        float x = (static_cast<float>(i) - 1) * 230;
        float y = i == 1 ? 30.0f : 0.0f;  // the middle one stands a little higher
        // The slot starts with alpha 0, so it stays unseen until its colour is changed.
        eng::Image* grey = AddImage(root, "Slot" + std::to_string(i), slot, {1, 1, 1, 0});
        grey->raycastTarget = false;
        grey->rectTransform()->sizeDelta = {190, 190};
        grey->rectTransform()->SetAnchoredPosition({x, y});
        fx->starGray[static_cast<size_t>(i)] = grey;
        // The lit icon is a child stretched over its slot, so it follows the slot's place and
        // size. It starts inactive, and activating the object stored in starFX is what brings it
        // up.
        eng::Image* shine = AddImage(grey->gameObject(), "Lit", lit, Palette::Accent);
        shine->raycastTarget = false;
        shine->rectTransform()->Stretch();
        shine->gameObject()->SetActive(false);
        fx->starFX[static_cast<size_t>(i)] = shine->gameObject();
    }
    return fx;
}

// Makes a button placed from the bottom centre of its parent, with an icon at the left and an
// empty label. The play icon is only a default: the caller may replace the sprite, as the home
// button does.
eng::Button* FunctionButton(eng::GameObject* parent, const std::string& name, eng::Vec2 at, eng::Vec2 size) {
    eng::Button* button = AddButton(parent, name, "", size);
    eng::RectTransform::Of(button->gameObject())->Place({0.5f, 0}, size, at);
    eng::Image* icon = AddImage(button->gameObject(), "Icon", "icon_play", Palette::Text);
    icon->raycastTarget = false;
    icon->rectTransform()->Place({0, 0.5f}, {64, 64}, {28, 0});
    // The label beside the icon, made smaller where it would not fit.
    auto* label = button->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
    // The left inset of 100 keeps the label clear of the icon, which ends at 28 + 64 = 92.
    label->rectTransform()->Stretch(100, 8, 16, 8);
    label->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 24;
    label->resizeTextMaxSize = 48;
    return button;
}

}  // namespace

void ResultScene::Build(eng::Scene&) {
    CameraController::UpdateRatios();
    // Registration has to come before the first use of a template: the song row is instantiated
    // further down, and the popups are known to the controller only by their template names.
    TopBarView::RegisterTemplates();
    UISongListItem::RegisterTemplate();
    UIPopUpBonus::RegisterTemplate();
    UIPopUpFreeGiftGameResult::RegisterTemplate();

    eng::GameObject* canvas = MakeCanvas("Canvas");
    auto* background = AddImage(canvas, "Background", "white", Palette::BackgroundTop);
    background->gradientBottom = Palette::BackgroundBottom;
    background->rectTransform()->Stretch();

    eng::GameObject* screen = Node(canvas, "Result");
    eng::RectTransform::Of(screen)->Stretch();
    // Inactive before the component is added, so that the controller does not wake up while its
    // references are still empty.
    screen->SetActive(false);
    auto* result = screen->AddComponent<GameResultController>();

    eng::Text* songName = AddText(screen, "TextSongName", "", 64);
    songName->fontStyle = eng::FontStyle::Bold;
    // One line: a long title shrinks, and is cut only when even the smallest size is too wide.
    songName->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    songName->resizeTextForBestFit = true;
    songName->resizeTextMinSize = 40;
    songName->resizeTextMaxSize = 64;
    songName->rectTransform()->Place({0.5f, 0.82f}, {960, 110});
    result->txtSongName = songName;

    // Stars and crowns are built at the same place, so only one of the two should be active at a
    // time; the stars are the default. The crowns use one sprite for slot and lit icon, which then
    // differ by colour alone.
    result->StarFX = BuildEffect(screen, "StarFX", "icon_star", "icon_star_outline");
    FXEndGame* crowns = BuildEffect(screen, "CrownFX", "icon_crown", "icon_crown");
    crowns->gameObject()->SetActive(false);
    result->CrownFX = crowns;

    eng::Text* score = AddText(screen, "TextScore", "0", 180, Palette::Text);
    score->fontStyle = eng::FontStyle::Bold;
    score->rectTransform()->Place({0.5f, 0.58f}, {900, 220});
    result->txtScore = score;
    eng::Text* newBest = AddText(screen, "TextNewBestScore", "", 56, Palette::Accent);
    newBest->fontStyle = eng::FontStyle::Bold;
    newBest->rectTransform()->Place({0.5f, 0.51f}, {900, 90});
    // Hidden twice, by zero scale and by being inactive: whoever shows this text must both
    // activate it and bring its scale up.
    newBest->gameObject()->localScale = {0, 0, 0};
    newBest->gameObject()->SetActive(false);
    result->txtNewBestScore = newBest;
    eng::Text* best = AddText(screen, "TextBestScore", "", 48, Palette::TextMuted);
    // Same position and size as the new best text, so showing both would draw one over the other.
    best->rectTransform()->Place({0.5f, 0.51f}, {900, 90});
    best->gameObject()->SetActive(false);
    result->txtBestScore = best;

    eng::Image* rewards = AddPanel(screen, "RewardsEndGame", {760, 130}, Palette::PanelDark);
    // Inside the 760 wide panel the XP icon takes 40 to 120 and its text 130 to 370, the coin icon
    // 420 to 500 and its text 510 to 730. A wider text needs the parts after it moved too.
    rewards->rectTransform()->Place({0.5f, 0.44f}, {760, 130});
    eng::Image* xpIcon = AddImage(rewards->gameObject(), "IconExp", "icon_star", Palette::Accent);
    xpIcon->rectTransform()->Place({0, 0.5f}, {80, 80}, {40, 0});
    eng::Text* xp = AddText(rewards->gameObject(), "TextExpAdded", "+0 XP", 48, Palette::Text, eng::TextAnchor::MiddleLeft);
    xp->rectTransform()->Place({0, 0.5f}, {240, 90}, {130, 0});
    result->txtExpAdded = xp;
    eng::Image* coinIcon = AddImage(rewards->gameObject(), "IconCoin", "icon_coin", Palette::Accent);
    coinIcon->rectTransform()->Place({0, 0.5f}, {80, 80}, {420, 0});
    eng::Text* coins = AddText(rewards->gameObject(), "TextCoinAdded", "+0", 48, Palette::Text, eng::TextAnchor::MiddleLeft);
    coins->rectTransform()->Place({0, 0.5f}, {220, 90}, {510, 0});
    result->txtCoinAdded = coins;
    result->m_rewardsEndGame = rewards->gameObject();

    eng::GameObject* suggestion = eng::Templates::Instantiate(UISongListItem::TEMPLATE, screen);
    eng::RectTransform::Of(suggestion)->Place({0.5f, 0.3f}, {960, UISongListItem::ROW_HEIGHT - 20});
    result->m_songItem = suggestion->GetComponent<UISongListItem>();

    // Offsets are from the bottom centre. The three buttons span -470 to -250, -200 to 240 and 260
    // to 500, so a change of one width or offset can make neighbours overlap.
    result->btnHome = FunctionButton(screen, "ButtonHome", {-360, 140}, {220, 150});
    result->btnHome->gameObject()->GetComponent<eng::Image>()->color = Palette::PanelLight;
    result->btnHome->gameObject()->FindChild("Icon")->GetComponent<eng::Image>()->SetSprite("icon_home");
    // The home button's label stays empty, so its icon moves from the left edge to the middle.
    result->btnHome->gameObject()->FindChild("Icon")->GetComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {72, 72});
    result->btnMainFunction = FunctionButton(screen, "ButtonMainFunction", {20, 140}, {440, 170});
    result->btnAnotherFunction = FunctionButton(screen, "ButtonAnotherFunction", {380, 140}, {240, 150});

    const std::string next = ScriptLocalization::Get("NEXT");
    const std::string replay = ScriptLocalization::Get("REPLAY");
    // Each entry is a state's name, icon, colour and label. The labels are looked up once, here,
    // so a later change of language does not reach them until the scene is built again.
    result->m_mainButtonSprite = {{{"replay", "icon_back", Palette::Accent, replay}, {"next", "icon_play", Palette::Accent, next}}};
    // Only this button has a locked state; it keeps the word for "next" and differs by its lock
    // icon and darker colour.
    result->m_anotherButtonSprite = {{{"replay", "icon_back", Palette::PanelLight, replay},
                                      {"next", "icon_play", Palette::PanelLight, next},
                                      {"next_locked", "icon_lock", Palette::PanelDark, next}}};
    result->m_popupFreeDiamond = UIPopUpFreeGiftGameResult::TEMPLATE;
    result->m_popupBonus = UIPopUpBonus::TEMPLATE;

    result->btnHome->onClick.AddListener(eng::Callback<>::Of(result, &GameResultController::OnHomeButton));
    result->btnMainFunction->onClick.AddListener(eng::Callback<>::Of(result, &GameResultController::OnButtonMainFunction));
    result->btnAnotherFunction->onClick.AddListener(eng::Callback<>::Of(result, &GameResultController::OnButtonAnotherFunction));

    // Added to the canvas after the result node, so that the bar and then the popups lie above the
    // screen.
    TopBarView::Build(canvas);
    UIPopUpManager::AddTo(canvas);
    screen->SetActive(true);
}

}  // namespace Velmoor::Tambrel
