/*
 * Handles the presses of the home board and feed cards by playing the button sound and passing the
 * work on to the menu controller or the online board. Popups go through OpenPopUpOrNotice, so a
 * template that is not registered ends in the "coming soon" notice.
 */
#include "home/UIBoardHomeController.h"

#include "core/UIPopUp.h"
#include "home/UIMenuHomeController.h"
#include "online/UIBoardOnlineController.h"
#include "progression/SongListSceneController.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

void UIBoardHomeController::OnDestroy() {
    if (s_instance == this) s_instance.Reset();
}

void UIBoardHomeController::OnButtonLeaderboard() {
    SoundManager::Instance()->PlayButtonSound();
    UIMenuHomeController::OpenPopUpOrNotice(LEADERBOARD_TEMPLATE, PopUpAppearType::None, 0.4f, {}, true, true);
}

void UIBoardHomeController::OnButtonWheelForturn() {
    SoundManager::Instance()->PlayButtonSound();
    UIMenuHomeController::OpenPopUpOrNotice(WHEEL_TEMPLATE, PopUpAppearType::ScaleFromButton, 0.4f, {}, false, true);
}

void UIBoardHomeController::OnButtonDailyReward() {
    SoundManager::Instance()->PlayButtonSound();
    if (auto* home = UIMenuHomeController::Instance()) home->ShowDailyReward();
}

void UIBoardHomeController::OnButtonUploadSong() {
    SoundManager::Instance()->PlayButtonSound();
    auto* home = UIMenuHomeController::Instance();
    if (!home) return;
    // The order matters: the music tab is brought up first, then its song list is switched, then
    // the upload popup opens on top. The true arguments to the menu mute its click, which has
    // already been played here.
    home->ChangeTabView(UIMenuHomeController::TAB_MUSIC, true);
    if (auto* lists = SongListSceneController::Instance()) lists->OnChangeListSong(2, true);
    home->OnButtonUploadSong(true);
}

void UIBoardHomeController::OnButtonThemes() {
    SoundManager::Instance()->PlayButtonSound();
    UIMenuHomeController::OpenPopUpOrNotice(THEMES_TEMPLATE, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, false, true);
}

void UIBoardHomeController::OnButtonOnlineBattle() {
    SoundManager::Instance()->PlayButtonSound();
    UIBoardOnlineController::OpenBattle(true);
}

}  // namespace Velmoor::Tambrel
