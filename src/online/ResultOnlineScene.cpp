/*
 * Assembles the online result screen in code: templates first, then a canvas with a gradient
 * background, the result screen, the top bar and the popup layer. ResultGameOnlineController is
 * the hub: it is handed the song row, the parent for the result rows and the cup template, and
 * both buttons call its methods. Registration has to come first, because the song row is
 * instantiated from a registered template.
 */
#include "online/ResultOnlineScene.h"

#include "core/CameraController.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/TopBarView.h"
#include "online/PhotonNetworkHelper.h"
#include "online/ResultGameOnlineController.h"
#include "online/UIPopupOnlineResultCup.h"
#include "online/UIResultOnlineItem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "progression/UISongListItem.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void ResultOnlineScene::Build(eng::Scene&) {
    CameraController::UpdateRatios();
    PhotonNetworkHelper::Instance();
    TopBarView::RegisterTemplates();
    UISongListItem::RegisterTemplate();
    UIResultOnlineItem::RegisterTemplate();
    UIPopupOnlineResultCup::RegisterTemplate();

    eng::GameObject* canvas = MakeCanvas("Canvas");
    auto* background = AddImage(canvas, "Background", "white", Palette::BackgroundTop);
    background->gradientBottom = Palette::BackgroundBottom;
    background->rectTransform()->Stretch();

    eng::GameObject* screen = Node(canvas, "ResultOnline");
    eng::RectTransform::Of(screen)->Stretch();
    // Kept inactive while the controller's fields and the buttons are set up; the last step of
    // Build turns it on, once the top bar and the popup layer are in place.
    screen->SetActive(false);
    auto* result = screen->AddComponent<ResultGameOnlineController>();

    eng::Text* title = AddText(screen, "TextTitle", ScriptLocalization::Get("BATTLE_RESULT"), 72, Palette::Accent);
    title->fontStyle = eng::FontStyle::Bold;
    title->rectTransform()->Place({0.5f, 0.83f}, {960, 110});

    eng::GameObject* song = eng::Templates::Instantiate(UISongListItem::TEMPLATE, screen);
    eng::RectTransform::Of(song)->Place({0.5f, 0.74f}, {960, UISongListItem::ROW_HEIGHT - 20});
    result->currentSong = song->GetComponent<UISongListItem>();

    eng::GameObject* rows = Node(screen, "Rows");
    eng::RectTransform::Of(rows)->Place({0.5f, 0.645f}, {960, 4 * UIResultOnlineItem::ROW_HEIGHT}, {0, 0});
    // A pivot y of 1 puts the box's top edge on the anchor, so the rows area hangs down from 0.645
    // of the screen height, with room for four rows.
    eng::RectTransform::Of(rows)->pivot = {0.5f, 1};
    result->itemParent = rows;
    result->objCup = UIPopupOnlineResultCup::TEMPLATE;

    eng::Button* home = AddButton(screen, "ButtonExit", "", {220, 150}, Palette::PanelLight);
    eng::RectTransform::Of(home->gameObject())->Place({0.5f, 0}, {220, 150}, {-250, 170});
    eng::Image* homeIcon = AddImage(home->gameObject(), "Icon", "icon_home", Palette::Text);
    homeIcon->raycastTarget = false;
    homeIcon->rectTransform()->sizeDelta = {72, 72};
    home->onClick.AddListener(eng::Callback<>::Of(result, &ResultGameOnlineController::OnExitButton));
    eng::Button* next = AddButton(screen, "ButtonContinue", ScriptLocalization::Get("PLAY_AGAIN"), {440, 170});
    // Horizontally the two buttons stay apart: exit covers -360 to -140 (centre -250, width 220)
    // and this one -90 to 350 (centre 130, width 440), a gap of 50.
    eng::RectTransform::Of(next->gameObject())->Place({0.5f, 0}, {440, 170}, {130, 170});
    next->onClick.AddListener(eng::Callback<>::Of(result, &ResultGameOnlineController::OnContinueButton));

    TopBarView::Build(canvas);
    UIPopUpManager::AddTo(canvas);
    screen->SetActive(true);
}

}  // namespace Velmoor::Tambrel
