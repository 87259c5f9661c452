#include "home/HomeScene.h"

#include "core/UIPopUpManager.h"
#include "home/TopBarView.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

namespace ui = eng::ui;

void HomeScene::Build(eng::Scene&) {
    eng::GameObject* canvas = ui::MakeCanvas("Canvas");
    eng::Image* background = ui::AddImage(canvas, "Background", "white", ui::Palette::BackgroundTop);
    background->gradientBottom = ui::Palette::BackgroundBottom;
    background->rectTransform()->Stretch();
    eng::Text* title = ui::AddText(canvas, "Title", "Orlenne", 110, ui::Palette::Text);
    title->fontStyle = eng::FontStyle::Bold;
    title->rectTransform()->Place({0.5f, 0.6f}, {900, 160});
    TopBarView::Build(canvas);
    UIPopUpManager::AddTo(canvas);
}

}  // namespace Velmoor::Tambrel
