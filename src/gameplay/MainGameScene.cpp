#include "gameplay/MainGameScene.h"

#include "core/GameManager.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "core/UIPopUpManager.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/UIMainGameController.h"
#include "gameplay/UIMainGameView.h"
#include "gameplay/UIPopUpContinue.h"
#include "gameplay/UITip0.h"
#include "gameplay/UIPopupQuestionEndlessMode.h"
#include "home/UIPopUpBoards.h"
#include "platform/ui/UiBuild.h"
#include "services/AdsController.h"
#include "songs/SongUploader.h"

namespace Velmoor::Tambrel {

namespace {
// The tip popup of the scene, shown with one of its two tips.
UITip0* OpenTip() {
    auto* popups = UIPopUpManager::Instance();
    eng::GameObject* tip = popups ? popups->CreatePopUp(UITip0::TEMPLATE, PopUpAppearType::None, 0.4f, {}, false, false) : nullptr;
    return tip ? tip->GetComponent<UITip0>() : nullptr;
}
}  // namespace

void MainGameScene::ConnectBridge() {
    SongUploader::ConnectPlayback();
    GameplayBridge::ClearBackKeyStack = [] { GameManager::Instance()->ClearButtonBackAction(); };
    // While a notice or the endless question is open the start tile waits.
    GameplayBridge::IsShowingNotification = [] {
        auto* popups = UIPopUpManager::Instance();
        return (popups && popups->isShowNotifi) || UIPopupQuestionEndlessMode::IsShowing();
    };
    GameplayBridge::HasVideoRewarded = [] { return AdsController::HasVideoRewawrded(); };
    GameplayBridge::HasRewardedVideoAnswer = [] { return AdsController::HasRewardedVideoAnswer(); };
    auto& display = GameplayBridge::display;
    display.OffStatusBar = [] {
        if (auto* d = UIMainGameController::Instance()) d->OffStatusBar();
    };
    display.DisplayStart = [](const std::string& content) {
        if (auto* d = UIMainGameController::Instance()) d->DisplayStart(content);
    };
    display.OffTextStart = [] {
        if (auto* d = UIMainGameController::Instance()) d->OffTextStart();
    };
    display.UpdatePlayerScore = [] {
        if (auto* d = UIMainGameController::Instance()) d->UpdatePlayerScore();
    };
    display.ProcessShowStar = [](bool forceShowStar) {
        if (auto* d = UIMainGameController::Instance()) d->ProcessShowStar(forceShowStar);
    };
    display.TakeBonusBox = [](eng::Vec3 worldPos) {
        if (auto* d = UIMainGameController::Instance()) d->TakeBonusBox(worldPos);
    };
    auto& handOff = GameplayBridge::handOff;
    handOff.ContinueOffered = [] {
        auto* popups = UIPopUpManager::Instance();
        return popups && popups->CreatePopUp(UIPopUpContinue::TEMPLATE, PopUpAppearType::None, 0.4f, {}, false, true) != nullptr;
    };
    handOff.Result = [] { SceneHelper::LoadScene(SceneIDs::ResultGame, nullptr, false); };
    handOff.OnlineResult = [] { SceneHelper::LoadScene(SceneIDs::ResultGameOnline, nullptr, false); };
    handOff.FirstTip = [] {
        if (auto* tip = OpenTip()) tip->FirstTip();
    };
    handOff.EndlessQuestion = [] { UIPopupQuestionEndlessMode::Offer(); };
    handOff.TutorialTip = [] {
        if (auto* tip = OpenTip()) tip->SecondsTip();
    };
}

void MainGameScene::Build(eng::Scene& scene) {
    ConnectBridge();
    UIPopUpContinue::RegisterTemplate();
    UITip0::RegisterTemplate();
    UIPopupQuestionEndlessMode::RegisterTemplate();
    // The diamond board: the continue offer opens it when diamonds are short.
    BoardTemplates::Register();
    // The popup layer first: the scene flow may open a popup before its first frame.
    UIPopUpManager::AddTo(eng::ui::MakeCanvas("Canvas", 10));
    BuildMainGameScene(scene);
    BuildInGameDisplay();
}

}  // namespace Velmoor::Tambrel
