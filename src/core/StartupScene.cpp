/*
 * Builds the start-up scene in code: first the canvas with its background, splash and loading bar,
 * then a separate object with the initialiser. The canvas and the bar's fill are handed to the
 * initialiser, which is why they are built before it.
 */
#include "core/StartupScene.h"

#include "core/GameConfig.h"
#include "core/GameInitializer.h"
#include "core/QuitOnEscapeOrBack.h"
#include "core/SplashScreenController.h"
#include "core/UIPopupGameTerm.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

namespace ui = eng::ui;

void StartupScene::Build(eng::Scene&) {
    // Registers the game-term popup's template before the initialiser exists, so it is in place
    // for whatever the initialiser starts.
    UIPopupGameTerm::RegisterTemplate();
    eng::GameObject* canvas = ui::MakeCanvas("Canvas");

    eng::Image* background = ui::AddImage(canvas, "Background", "white", ui::Palette::BackgroundTop);
    background->gradientBottom = ui::Palette::BackgroundBottom;
    background->rectTransform()->Stretch();

    // The splash node is the parent of the icon and the title, so the two are placed within it and
    // move with it.
    eng::GameObject* splash = ui::Node(canvas, "Splash");
    splash->AddComponent<SplashScreenController>();
    eng::RectTransform::Of(splash)->Place({0.5f, 0.56f}, {900, 700});
    eng::Image* icon = ui::AddImage(splash, "Icon", "icon_notes", ui::Palette::Accent);
    icon->rectTransform()->Place({0.5f, 0.72f}, {300, 300});
    eng::Text* title = ui::AddText(splash, "Title", GameConfig::GAME_NAME, 120, ui::Palette::Text);
    title->fontStyle = eng::FontStyle::Bold;
    title->rectTransform()->Place({0.5f, 0.3f}, {900, 170});

    eng::Image* track = ui::AddImage(canvas, "LoadingBar", "pill", ui::Palette::PanelDark);
    track->rectTransform()->Place({0.5f, 0.16f}, {720, 36});
    eng::Image* fill = ui::AddImage(track->gameObject(), "Fill", "white", ui::Palette::Accent);
    fill->rectTransform()->Stretch(10, 8, 10, 8);
    // A filled image shows only the fillAmount share of its width, so progress is drawn by
    // changing one number from 0 to 1 without resizing the bar. It starts empty.
    fill->type = eng::Image::Type::Filled;
    fill->fillMethod = eng::Image::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->fillAmount = 0;

    eng::GameObject* root = eng::GameObject::Create("GameInitializer");
    auto* initializer = root->AddComponent<GameInitializer>();
    // These fields are assigned only after AddComponent returns, so the initialiser's constructor
    // can't rely on them.
    initializer->IsDebug = IsDebug;
    initializer->m_canvas = canvas;
    initializer->m_loadingBar = fill;
    // Sits on the same object as the initialiser, so the back key is handled for as long as that
    // object lives.
    root->AddComponent<QuitOnEscapeOrBack>();
}

}  // namespace Velmoor::Tambrel
