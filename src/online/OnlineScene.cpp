/*
 * Builds the object tree of the online scene in code and wires it to one OnlineSceneController.
 * The controller is created first, because the buttons bind to its methods and the views are
 * stored in its fields as they are made. The waiting room and the room list are siblings under one
 * root, and both are built hidden; the controller decides later which one shows. The top bar and
 * the popup manager are added to the canvas last, outside that root, so switching views does not
 * touch them.
 */
#include "online/OnlineScene.h"

#include "core/UIPopUpManager.h"
#include "home/TopBarView.h"
#include "online/CustomRoomController.h"
#include "online/OnlineSceneController.h"
#include "online/PhotonNetworkHelper.h"
#include "online/UIPlayerInformationList.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void OnlineScene::Build(eng::Scene&) {
    // The result is dropped; the call is made for its effect alone, before anything else in the
    // scene is built.
    PhotonNetworkHelper::Instance();
    eng::GameObject* canvas = MakeCanvas("Canvas");
    eng::Image* background = AddImage(canvas, "Background", "white", Palette::BackgroundTop);
    background->gradientBottom = Palette::BackgroundBottom;
    background->rectTransform()->Stretch();

    eng::GameObject* root = Node(canvas, "Online");
    eng::RectTransform::Of(root)->Stretch();
    auto* scene = root->AddComponent<OnlineSceneController>();

    eng::Button* back = AddButton(root, "ButtonExit", "", {120, 120}, Palette::PanelLight, "circle");
    // The shared top bar covers the top of the screen: this scene's own top row starts below it.
    const float top = -TopBarView::kHeight;
    // Anchored to the top left corner with y pointing up, so top - 30 lies 30 units below the
    // shared bar.
    eng::RectTransform::Of(back->gameObject())->Place({0, 1}, {120, 120}, {60, top - 30});
    eng::Image* backIcon = AddImage(back->gameObject(), "Icon", "icon_back", Palette::Text);
    backIcon->rectTransform()->sizeDelta = {64, 64};
    // The icon covers part of the button; without this it could take the touch meant for the
    // button beneath.
    backIcon->raycastTarget = false;
    back->onClick.AddListener(eng::Callback<>::Of(scene, &OnlineSceneController::OnButtonExit));
    eng::Button* home = AddButton(root, "ButtonHome", "", {120, 120}, Palette::PanelLight, "circle");
    eng::RectTransform::Of(home->gameObject())->Place({1, 1}, {120, 120}, {-60, top - 30});
    eng::Image* homeIcon = AddImage(home->gameObject(), "Icon", "icon_home", Palette::Text);
    homeIcon->rectTransform()->sizeDelta = {64, 64};
    homeIcon->raycastTarget = false;
    home->onClick.AddListener(eng::Callback<>::Of(scene, &OnlineSceneController::OnButtonHome));

    // The waiting room: the room number, the cards, the countdown or the elapsed time.
    eng::GameObject* waiting = Node(root, "PlayerWaiting");
    eng::RectTransform::Of(waiting)->Stretch();
    // Parent of both battle views, so hiding it hides the room number, the cards and the times
    // together.
    scene->playerWaitingScene = waiting;
    eng::Text* roomLabel = Localize(AddText(waiting, "TextRoomLabel", "", 40, Palette::TextMuted), "ROOM_LABEL");
    roomLabel->rectTransform()->Place({0.5f, 1}, {600, 60}, {0, top - 30});
    scene->txtRoomId = AddText(waiting, "TextRoomId", "", 72, Palette::Accent);
    scene->txtRoomId->fontStyle = eng::FontStyle::Bold;
    scene->txtRoomId->rectTransform()->Place({0.5f, 1}, {600, 100}, {0, top - 90});
    scene->uIPlayerInformationList = UIPlayerInformationList::Build(waiting);

    eng::GameObject* randomView = Node(waiting, "RandomBattle");
    eng::RectTransform::Of(randomView)->Stretch();
    // RandomBattle and CustomBattle fill the same area, and UpdateUI turns on one of the two by
    // the kind of match.
    scene->randomBattleScene = randomView;
    eng::Text* finding = Localize(AddText(randomView, "TextFinding", "", 48), "LOOKING_FOR_PLAYERS");
    finding->rectTransform()->Place({0.5f, 0}, {1000, 80}, {0, 420});
    scene->txtFinding = finding;
    scene->txtCountDown = AddText(randomView, "TextCountDown", "", 56, Palette::Accent);
    scene->txtCountDown->fontStyle = eng::FontStyle::Bold;
    scene->txtCountDown->rectTransform()->Place({0.5f, 0}, {1000, 90}, {0, 320});
    // A child of the waiting room and not of RandomBattle, so custom rooms show the elapsed time
    // too. In a random match ShowWaiting swaps it for the countdown.
    scene->txtElapsed = AddText(waiting, "TextElapsed", "00 : 00", 48, Palette::TextMuted);
    scene->txtElapsed->rectTransform()->Place({0.5f, 0}, {600, 80}, {0, 220});

    eng::GameObject* customView = Node(waiting, "CustomBattle");
    eng::RectTransform::Of(customView)->Stretch();
    scene->customBattleScene = customView;
    eng::Button* play = Localize(AddButton(customView, "ButtonPlayGame", "", {460, 140}), "PLAY");
    eng::RectTransform::Of(play->gameObject())->Place({0.5f, 0}, {460, 140}, {0, 360});
    play->onClick.AddListener(eng::Callback<>::Of(scene, &OnlineSceneController::OnButtonPlayGame));
    // Stays hidden until OnJoinedRoom, so no empty cards show while the room is being joined.
    waiting->SetActive(false);

    CustomRoomController* rooms = CustomRoomController::Build(root);
    scene->customRoomScene = rooms->gameObject();
    // Start shows the list through UpdateUI when the player did not ask for a random match.
    rooms->gameObject()->SetActive(false);

    TopBarView::Build(canvas);
    UIPopUpManager::AddTo(canvas);
}

}  // namespace Velmoor::Tambrel
