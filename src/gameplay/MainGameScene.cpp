/*
 * Puts the gameplay scene together and fills the function slots of GameplayBridge, through which
 * the tiles and the scene flow reach the HUD, the popups, the ads and the other scenes. Build
 * connects the slots and registers the popup templates, then makes the popup canvas, the banner
 * layout, the board and the HUD in that order. The slots look their singletons up when they are
 * called, so they can be filled before those objects exist. The banner slots share
 * s_bannerResizer, which BuildBannerLayout sets.
 */
#include "gameplay/MainGameScene.h"

#include "core/GameManager.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "core/UIPopUpManager.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/TambrelGamePlay.h"
#include "gameplay/ThemesInGameController.h"
#include "gameplay/UIMainGameController.h"
#include "gameplay/UIMainGameView.h"
#include "gameplay/UIPopUpContinue.h"
#include "gameplay/UITip0.h"
#include "gameplay/UIPopupQuestionEndlessMode.h"
#include "home/UIPopUpBoards.h"
#include "platform/ui/UiBuild.h"
#include "core/GameConfig.h"
#include "platform/render/Screen.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "services/AdsController.h"
#include "services/GameAnalyser.h"
#include "services/UIBannerAutoResize.h"
#include "songs/SongUploader.h"

namespace Velmoor::Tambrel {

namespace {
// The tip popup of the scene, shown with one of its two tips.
UITip0* OpenTip() {
    // Gives null without a popup manager, when the popup cannot be created or when it carries no
    // UITip0, so both tip slots test the result before using it.
    auto* popups = UIPopUpManager::Instance();
    eng::GameObject* tip = popups ? popups->CreatePopUp(UITip0::TEMPLATE, PopUpAppearType::None, 0.4f, {}, false, false) : nullptr;
    return tip ? tip->GetComponent<UITip0>() : nullptr;
}

// Until BuildBannerLayout has set it, the default ResizeBoard slot does nothing and both default
// offset slots answer 0.
eng::Ref<UIBannerAutoResize> s_bannerResizer;

// The banner's areas at the top and the bottom of the game screen, over the board; the first
// game of a new player has none.
void BuildBannerLayout() {
    // MainGameSceneManager::OnGameStarted sets this flag once play begins, so the layout first
    // appears the next time the scene is built.
    if (eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME, 0) == 0) return;
    eng::GameObject* root = eng::ui::MakeCanvas("BannerLayout", 5);
    auto* resizer = root->AddComponent<UIBannerAutoResize>();
    resizer->m_mainCanvas = root->GetComponent<eng::Canvas>();
    // y serves as anchor and pivot at once: 1 pins the area to the top edge and lets it grow
    // downwards, 0 pins it to the bottom edge and lets it grow upwards. The area spans the full
    // width and starts with no height.
    auto edge = [root](const char* name, float y) {
        auto* rt = eng::ui::Node(root, name)->GetComponent<eng::RectTransform>();
        rt->SetAnchors({0, y}, {1, y});
        rt->pivot = {0.5f, y};
        rt->sizeDelta = {0, 0};
        rt->SetAnchoredPosition({0, 0});
        return rt;
    };
    resizer->m_topAd = edge("TopAd", 1);
    resizer->m_bottomAd = edge("BottomAd", 0);
    auto* board = eng::ui::Node(root, "Board")->GetComponent<eng::RectTransform>();
    board->Stretch();
    resizer->m_boardResizer = board;
    root->AddComponent<UIBannerController>()->m_boardResizer.push_back(resizer);
    s_bannerResizer = resizer;
}

// An area's height in pixels of a 1920 high reference screen.
float ReferenceHeight(const eng::Ref<eng::RectTransform>& area) {
    UIBannerAutoResize* resizer = s_bannerResizer.Get();
    eng::RectTransform* rt = area.Get();
    if (!resizer || !rt || eng::Screen::height() <= 0) return 0;
    // The area's share of the banner height turns units into pixels, and the screen height turns
    // those into reference pixels. An area as tall as the banner, with a 150 pixel banner on a
    // 2400 pixel high screen, gives 150 x 1920 / 2400 = 120.
    const float units = rt->sizeDelta.y;
    const float h = resizer->BannerHeightUnits();
    // The negated test turns NaN away along with zero and negative heights before the division.
    if (!(h > 0)) return 0;
    const float pixels = units / h * static_cast<float>(AdsController::Instance()->GetBannerHeight());
    return pixels * 1920.0f / static_cast<float>(eng::Screen::height());
}
}  // namespace

void MainGameScene::ConnectBridge() {
    SongUploader::ConnectPlayback();
    GameplayBridge::ClearBackKeyStack = [] { GameManager::Instance()->ClearButtonBackAction(); };
    // While a notice or the endless question is open the start tile waits.
    GameplayBridge::OnChangeThemesInGame = [](int skinId) { GameAnalyser::Instance()->OnChangeThemesInGame(skinId); };
    GameplayBridge::IsShowingNotification = [] {
        auto* popups = UIPopUpManager::Instance();
        return (popups && popups->isShowNotifi) || UIPopupQuestionEndlessMode::IsShowing();
    };
    GameplayBridge::IsPressOnMenu = [](float x, float y) {
        // Climbs from the object under the point through its parents, so a hit on a child of the
        // chooser or of one of the two popups counts as well.
        for (eng::GameObject* g = eng::EventSystem::Get().Raycast({x, y}); g; g = g->parent())
            if (g->GetComponent<ThemesInGameController>() || g->GetComponent<UIPopUpBuyThemesInGame>() || g->GetComponent<UIPopUpCoin>())
                return true;
        return false;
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
    // The banner layout of this scene, unless a test has put its own in the slots.
    auto& banner = GameplayBridge::banner;
    if (!banner.ResizeBoard)
        banner.ResizeBoard = [] {
            if (auto* resizer = s_bannerResizer.Get()) resizer->ResizeBoard();
        };
    if (!banner.BottomAreaTopOffset)
        banner.BottomAreaTopOffset = [] {
            auto* resizer = s_bannerResizer.Get();
            return resizer ? ReferenceHeight(resizer->m_bottomAd) : 0.0f;
        };
    if (!banner.TopAreaBottomOffset)
        banner.TopAreaBottomOffset = [] {
            auto* resizer = s_bannerResizer.Get();
            // Negative because it is measured downwards from the top: an area 120 high gives -120,
            // where the bottom slot gives 120.
            return resizer ? -ReferenceHeight(resizer->m_topAd) : 0.0f;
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

void MainGameScene::Build(eng::Scene&) {
    // The slots come first, so that the components built below find them filled from their first
    // callback on.
    ConnectBridge();
    UIPopUpContinue::RegisterTemplate();
    UITip0::RegisterTemplate();
    UIPopupQuestionEndlessMode::RegisterTemplate();
    // The diamond board: the continue offer opens it when diamonds are short.
    BoardTemplates::Register();
    // The popup layer first: the scene flow may open a popup before its first frame.
    UIPopUpManager::AddTo(eng::ui::MakeCanvas("Canvas", 10));
    BuildBannerLayout();
    GameplayBoard board = BuildGameplayBoard();
    // Sits on the board's own object; the song is loaded later, in this component's Start.
    board.game->gameObject()->AddComponent<MainGameSceneManager>();
    UIMainGameController* hud = BuildInGameDisplay();
    // The chooser hangs under the HUD's object, so the HUD has to exist first. The HUD is then
    // given the chooser, both as its theme panel and in its bottom resize list.
    ThemesInGameController* skins = ThemesInGameController::Build(hud->gameObject(), board.backgrounds);
    hud->themesUISlected = skins->gameObject();
    hud->m_objBottomNeedResize.push_back(skins->gameObject());
}

}  // namespace Velmoor::Tambrel
