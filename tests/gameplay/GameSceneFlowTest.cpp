/*
 * Follows a game scene from opening to leaving: the first-play tutorial, the wait for a rewarded
 * video, the choice between offering a continue and ending, and the way to the result or back
 * home. The fixture records each loaded scene and counts OnGameOver events, so tests can tell an
 * end that happens once from one that is repeated. A test sets static flags and remote
 * configuration first, opens the scene, then steps frames until the state it wants is reached.
 */
#include <gtest/gtest.h>

#include "../core/FlowTestSupport.h"
#include "core/LoadingScreen.h"
#include "core/UIPopUpManager.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/MainGameScene.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/TambrelGamePlay.h"
#include "gameplay/UIPopUpContinue.h"
#include "services/GameAnalyser.h"

using namespace flow_test;

namespace {

struct GameSceneFlow : FlowFixture {
    std::vector<int> scenes;  // every scene that was loaded, in order

    void SetUp() override {
        FlowFixture::SetUp();
        eng::SceneManager::RegisterScene(SceneIDs::MainGame, "MainGame", &MainGameScene::Build);
        eng::SceneManager::AddSceneLoaded([this](eng::Scene& s) { scenes.push_back(s.buildIndex()); });
        EventDispatcher::Instance()->RegisterListener(EventID::OnGameOver,
                                                      EventCallback::Lambda([this](const EventParam&) { ++gameOvers; }));
        // Both flags are static and some tests change them, so they are cleared before and after
        // each test.
        TambrelGamePlay::IsTutorialFirstGame = false;
        TambrelGamePlay::IsNotShowAdsFirstTime = false;
        PrepareOfflineGame();
    }
    void TearDown() override {
        GameplayBridge::Reset();
        TambrelGamePlay::IsTutorialFirstGame = false;
        TambrelGamePlay::IsNotShowAdsFirstTime = false;
        FlowFixture::TearDown();
    }
    TambrelGamePlay& Game() { return *TambrelGamePlay::Instance(); }
    MainGameSceneManager& Manager() { return *MainGameSceneManager::Instance(); }
    // Aims at the middle of the start tile, half its height above its position. After a continue
    // the same tap serves to resume the game.
    void TapStart() {
        NoteStart* start = Game().noteStart;
        eng::Vec3 p = start->gameObject()->WorldPosition();
        ui->TapWorld(1, {p.x, p.y + start->heightInUnit / 2, 0});
    }
    int gameOvers = 0;
    // Starts the game and lets the first tile leave the board, until the loss is posted.
    void LoseByMissing() {
        // Remembered before the tap, so that only a loss from this round ends the wait.
        int before = gameOvers;
        TapStart();
        ASSERT_TRUE(StepUntil([&] { return gameOvers > before; }, 30));
    }
    bool ContinueShown() { return ui->IsActive("Canvas/PopUps/Container/UI_PopUp_Continue"); }
    bool TipShown(int text) { return ui->IsActive("Canvas/PopUps/Container/UI_Tip0/TextTip" + std::to_string(text)); }
    // Covers the whole log since the test began; tests that loop over several games compare two
    // counts.
    int EndSongs() {
        int n = 0;
        for (auto& e : GameAnalyser::Instance()->LoggedEvents()) n += e.name == "end_song";
        return n;
    }
};

}  // namespace

// Percent rounds to the nearest whole number and sends halves to the even neighbour: 73 of 200 is
// 36.5 and gives 36, 75 of 200 is 37.5 and gives 38. PercentGroup gives the next multiple of ten
// strictly above, so 36 falls in 40, while 100 falls in 110. Zero tiles must give 0 instead of a
// division by zero, and several passes may exceed 100.
TEST(GameScenePercent, NearestWholeNumberWithHalvesToEven) {
    struct Case {
        int consumed, tiles, percent, group;
    } cases[] = {
        {73, 200, 36, 40},  // 36.5
        {75, 200, 38, 40},  // 37.5
        {1, 3, 33, 40},
        {2, 3, 67, 70},
        {0, 0, 0, 10},
        {450, 200, 225, 230},  // more than one pass
        {200, 200, 100, 110},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.consumed) + "/" + std::to_string(c.tiles));
        int percent = MainGameSceneManager::Percent(c.consumed, c.tiles);
        EXPECT_EQ(percent, c.percent);
        EXPECT_EQ(MainGameSceneManager::PercentGroup(percent), c.group);
    }
}

TEST_F(GameSceneFlow, TheVeryFirstPlayArmsTheTutorialAndShowsTheFirstTip) {
    eng::Prefs::DeleteKey(PlayerPrefDefine::FIRST_TIME_PLAY_GAME);
    GameManager::RemoteConfigData().FirstTimeShowContinue = false;
    Open(SceneIDs::MainGame);
    // The flag waits for the first tap: a player who leaves first meets the tutorial again.
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME, 0), 0);
    EXPECT_TRUE(TambrelGamePlay::IsTutorialFirstGame);
    EXPECT_TRUE(TambrelGamePlay::IsNotShowAdsFirstTime);
    EXPECT_FALSE(Game().listTilesData.empty());
    // The tip is looked for after a frame, not directly after the scene has opened.
    Frames();
    EXPECT_TRUE(TipShown(0));
    EXPECT_FALSE(TipShown(1));
    // The hand points at the start tile.
    eng::Vec3 start = Game().noteStart->gameObject()->WorldPosition();
    // The first tip's hand aims at the tile's own position, its bottom centre, without the half
    // height that the tap adds.
    eng::Vec2 startOnScreen = ui->WorldToScreen({start.x, start.y, 0});
    eng::Vec2 hand = ui->ScreenCenter("Canvas/PopUps/Container/UI_Tip0/Hand");
    EXPECT_NEAR(hand.x, startOnScreen.x, 2);
    EXPECT_NEAR(hand.y, startOnScreen.y, 2);
    // The tap on the start tile closes the tip and starts the game.
    TapStart();
    EXPECT_FALSE(ui->IsActive("Canvas/PopUps/Container/UI_Tip0"));
    EXPECT_EQ(Game().CurrentGameStage, GameStage::Playing);
    // The stored flag is checked one frame after the tap; up to then a player who leaves is still
    // treated as new.
    Frames();
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME), 1);
}

TEST_F(GameSceneFlow, AFirstPlayThatIsABattleShowsNoStartTileTip) {
    eng::Prefs::DeleteKey(PlayerPrefDefine::FIRST_TIME_PLAY_GAME);
    // The play mode is static, so it is set back to Normal at the end. The checks in between are
    // EXPECTs, which don't leave the test early, so that line is reached.
    GameRun::playMode = PlayMode::Online;
    Open(SceneIDs::MainGame);
    Frames();
    EXPECT_FALSE(ui->IsActive("Canvas/PopUps/Container/UI_Tip0"));
    EXPECT_FALSE(TambrelGamePlay::IsTutorialFirstGame);
    GameRun::playMode = PlayMode::Normal;
}

// Opening the game may hold the start behind an overlay while a video could still arrive. Only the
// last case really waits: there is a network, but no video and no answer yet, so the full two
// seconds pass. In the others the outcome is already known and the start is immediate.
TEST_F(GameSceneFlow, TheStartWaitsForARewardedVideoOnlyUntilTheAdProviderAnswersAndAtMostTwoSeconds) {
    struct Case {
        const char* name;
        bool network, videoReady, answerPending;
        double least, most;  // seconds the overlay stays
    } cases[] = {
        {"no network", false, false, true, 0, 0.05},
        {"video ready", true, true, true, 0, 0.05},
        {"the provider has none to show", true, false, false, 0, 0.05},
        {"the provider has not answered", true, false, true, 2.0, 2.1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Network::SetReachableOverride(c.network);
        // The last argument tells whether the provider has answered. A ready video implies an
        // answer, so only "no network" and "has not answered" pass false here.
        ads_test::UseAds(c.videoReady, false, c.videoReady || !c.answerPending);
        Open(SceneIDs::MainGame);
        double start = clock().Seconds();
        ASSERT_TRUE(StepUntil([&] { return !Manager().IsWaiting(); }, 5));
        double waited = clock().Seconds() - start;
        EXPECT_GE(waited, c.least);
        EXPECT_LE(waited, c.most);
        EXPECT_FALSE(LoadingScreen::Instance()->isLoading);
    }
}

TEST_F(GameSceneFlow, TheFirstGameLostBeforeAnyTileContinuesForFreeWithTheSecondTip) {
    eng::Prefs::DeleteKey(PlayerPrefDefine::FIRST_TIME_PLAY_GAME);
    Open(SceneIDs::MainGame);
    Frames();
    LoseByMissing();
    // The stage is already Continue although no popup was shown and nothing was paid; the second
    // tip takes the place of the offer.
    EXPECT_EQ(Game().CurrentGameStage, GameStage::Continue);
    EXPECT_TRUE(TipShown(1));
    EXPECT_FALSE(ContinueShown());
    EXPECT_EQ(ActiveScene(), SceneIDs::MainGame);
}

// An offer needs either the forcing setting or a ready video. The last case has both and still
// gets none, because the flag left by the tutorial game overrides them for one loss.
TEST_F(GameSceneFlow, TheContinueDecision) {
    struct Case {
        const char* name;
        bool firstTimeShowContinue, forceShow, videoReady, notShowFirst;
        bool offered;
    } cases[] = {
        {"forced by remote configuration", true, true, false, false, true},
        {"a video is ready", true, false, true, false, true},
        {"no video, not forced", true, false, false, false, false},
        {"first loss after the tutorial game", false, true, true, true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::RemoteConfigData().RewardedContinueForceShow = c.forceShow;
        ads_test::UseAds(c.videoReady);
        TambrelGamePlay::IsNotShowAdsFirstTime = c.notShowFirst;
        // Plenty of diamonds in every case, which shows that being able to pay does not bring up
        // an offer by itself.
        ProfileManager::Instance()->SetDiamond(50);
        Open(SceneIDs::MainGame);
        Frames();
        int endsBefore = EndSongs();
        LoseByMissing();
        EXPECT_EQ(ContinueShown(), c.offered);
        // An ended game is on its way to the result through the loading scene.
        EXPECT_EQ(EndSongs() - endsBefore, c.offered ? 0 : 1);
        EXPECT_EQ(ActiveScene(), c.offered ? SceneIDs::MainGame : SceneIDs::LoadingScene);
        // A loss uses the flag up, so it has to be set again for each case before the scene opens.
        EXPECT_FALSE(TambrelGamePlay::IsNotShowAdsFirstTime);
    }
}

// Runs a step once inside a frame, as the game's own callers do.
struct RunOnce : eng::Component {
    std::function<void()> step;
    void Update() override {
        if (auto s = std::exchange(step, nullptr)) s();
    }
};

TEST_F(GameSceneFlow, ALostGameEndsOnceAndGoesToTheResultThroughTheLoadingScene) {
    GameManager::RemoteConfigData().RewardedContinueForceShow = true;
    Open(SceneIDs::MainGame);
    Frames();
    LoseByMissing();
    ASSERT_TRUE(ContinueShown());
    // The offer's countdown closes it and ends the game; in the same frame the end is asked for
    // again and the loss is posted again.
    auto* once = eng::GameObject::Create("Once")->AddComponent<RunOnce>();
    // Four requests reach the game in one frame: the close at the end of the countdown, a direct
    // EndGame, another close and another posted loss. Just the first may take effect.
    once->step = [] {
        auto* popup = UIPopUpManager::Instance()->FindPopUp("UI_PopUp_Continue")->GetComponent<UIPopUpContinue>();
        popup->countdownTime = UIPopUpContinue::timeClose;
        popup->ClosePopUp(true, false);
        MainGameSceneManager::Instance()->EndGame();
        popup->ClosePopUp(true, false);
        EventDispatcher::Instance()->PostEvent(EventID::OnGameOver);
    };
    Frames();
    EXPECT_EQ(EndSongs(), 1);
    EXPECT_TRUE(log.Contains("End Game Percent: "));
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::ResultGame; }, 5));
    // Each ending would load the loading scene again, so a count of one shows that the repeated
    // requests started no second change of scene.
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), SceneIDs::LoadingScene), 1);
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), SceneIDs::ResultGame), 1);
}

TEST_F(GameSceneFlow, AContinueForDiamondsResumesTheGameAndTheNextLossOffersAgain) {
    GameManager::RemoteConfigData().RewardedContinueForceShow = true;
    GameManager::RemoteConfigData().AdsContinueStyle = 0;  // the offer waits for a button
    // Three diamonds pay the first price of 1 and leave 2, just the price of the next offer.
    ProfileManager::Instance()->SetDiamond(3);
    Open(SceneIDs::MainGame);
    Frames();
    LoseByMissing();
    ASSERT_TRUE(ui->Click("Canvas/PopUps/Container/UI_PopUp_Continue/Panel/ButtonRevive"));
    EXPECT_EQ(ProfileManager::Instance()->Diamond(), 2);
    EXPECT_FALSE(ContinueShown());
    EXPECT_EQ(Game().CurrentGameStage, GameStage::Continue);
    // An end noted at the loss would block the later one, so a bought continue must leave the game
    // open.
    EXPECT_FALSE(Manager().HasEnded());
    // Back to the game with one tap; the next loss offers again, now for 2.
    TapStart();
    ASSERT_TRUE(StepUntil([&] { return ContinueShown(); }, 30));
    EXPECT_EQ(ui->GetText("Canvas/PopUps/Container/UI_PopUp_Continue/Panel/ButtonRevive/TextCost"), "2");
    ui->PressBack();  // closing the offer by the back key ends the game
    // Two losses and one continue still make one game, with a single end logged.
    EXPECT_EQ(EndSongs(), 1);
    EXPECT_EQ(ActiveScene(), SceneIDs::LoadingScene);
}

TEST_F(GameSceneFlow, TheBackKeyLeavesTheGameForHome) {
    // With the stack emptied at every scene load, as in the running game.
    GameManager::Instance()->Initialize();
    // Comes after Initialize, so the game runs on default settings whatever that call put into the
    // configuration.
    GameManager::RemoteConfigData() = RemoteConfigDataModel{};
    Open(SceneIDs::MainGame);
    Frames();
    // No offer is open here, so the key leaves the game itself instead of closing a popup.
    ui->PressBack();
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MenuHome; }, 5));
}
