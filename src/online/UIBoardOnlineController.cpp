/*
 * Guards and starts an online battle from the home screen. Both board buttons go through
 * OpenBattle, which runs the checks, records the kind of match in a static field of
 * OnlineSceneController and then loads the online scene. That static field is how the choice
 * crosses the scene change. The battle tip does not open a battle itself; it asks the home screen
 * to switch tabs through a shared callback.
 */
#include "online/UIBoardOnlineController.h"

#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/UIUserDisplay.h"
#include "online/OnlineSceneController.h"
#include "platform/engine/Log.h"
#include "platform/host/Network.h"
#include "platform/ui/UiBuild.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

// The checks stop at the first failure, so a player who is offline and short of diamonds gets just
// the network notice. Without a popup manager or user display on screen, the refusal goes to the
// log instead.
bool UIBoardOnlineController::CanOpenBattle() {
    if (!eng::Network::IsReachable()) {
        if (UIPopUpManager* popups = UIPopUpManager::Instance())
            popups->CreateNotificationPopUp(ScriptLocalization::CONNECTION(), ScriptLocalization::NO_NETWORK_AVAILABLE());
        else eng::Log::Error("[Battle] No network available.");
        return false;
    }
    // Holding exactly the bet is enough: with a bet of 10, 10 diamonds pass and 9 do not. This is
    // a comparison alone; nothing is deducted here.
    if (ProfileManager::Instance()->Diamond() < GameManager::GameConfig().BetDiamondNormal) {
        if (UIUserDisplay* top = UIUserDisplay::Instance()) top->PopUpCantBoughtSong(3);
        else eng::Log::Error("[Battle] Not enough diamonds for a battle.");
        return false;
    }
    return true;
}

bool UIBoardOnlineController::OpenBattle(bool randomMatch) {
    if (!CanOpenBattle()) return false;
    // Set before the load, so the value is in place when the online scene starts, and after the
    // checks, so a refused attempt leaves the previous choice unchanged.
    OnlineSceneController::isAutoFindMatch = randomMatch;
    SceneHelper::LoadScene(SceneIDs::OnlineScene, nullptr, false);
    return true;
}

void UIBoardOnlineController::OnButtonFindMatch() {
    if (SoundManager::HasInstance()) SoundManager::Instance()->PlayButtonSound();
    // The result can be dropped: on a refusal CanOpenBattle has already told the player or written
    // to the log.
    OpenBattle(true);
}

void UIBoardOnlineController::OnButtonCustomMatch() {
    if (SoundManager::HasInstance()) SoundManager::Instance()->PlayButtonSound();
    OpenBattle(false);
}

void UITipBattleOnline::OnButtonFight() {
    // Calling an empty std::function throws, so the button does nothing until the callback has
    // been filled in.
    if (changeTabView) changeTabView(2, true);
}

UIBoardOnlineController* UIBoardOnlineController::Build(eng::GameObject* parent) {
    eng::Image* panel = AddPanel(parent, "BoardOnline", {960, 620}, Palette::Panel);
    eng::GameObject* go = panel->gameObject();
    auto* board = go->AddComponent<UIBoardOnlineController>();
    eng::Image* icon = AddImage(go, "Icon", "icon_trophy", Palette::Accent);
    icon->rectTransform()->Place({0.5f, 1}, {130, 130}, {0, -100});
    icon->raycastTarget = false;
    eng::Text* title = Localize(AddText(go, "Title", "", 64), "ONLINE_BATTLE");
    title->fontStyle = eng::FontStyle::Bold;
    title->rectTransform()->Place({0.5f, 1}, {800, 90}, {0, -220});
    eng::Text* line = Localize(AddText(go, "Text", "", 36, Palette::TextMuted), "BATTLE_BOARD_TEXT");
    line->rectTransform()->Place({0.5f, 1}, {860, 60}, {0, -300});
    eng::Button* random = Localize(AddButton(go, "ButtonFindMatch", "", {400, 130}), "BATTLE_QUICK_MATCH");
    eng::RectTransform::Of(random->gameObject())->Place({0.5f, 0}, {400, 130}, {-215, 110});
    random->onClick.AddListener(eng::Callback<>::Of(board, &UIBoardOnlineController::OnButtonFindMatch));
    eng::Button* custom = Localize(AddButton(go, "ButtonCustomMatch", "", {400, 130}, Palette::PanelLight), "BATTLE_ROOMS");
    // The buttons mirror each other about the panel's centre: 400 wide at -215 and 215, they cover
    // -415 to -15 and 15 to 415, leaving a gap of 30.
    eng::RectTransform::Of(custom->gameObject())->Place({0.5f, 0}, {400, 130}, {215, 110});
    custom->onClick.AddListener(eng::Callback<>::Of(board, &UIBoardOnlineController::OnButtonCustomMatch));
    return board;
}

}  // namespace Velmoor::Tambrel
