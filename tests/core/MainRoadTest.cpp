// The main road of the game in the headless app, driven as a player: the first launch plays the
// first song through the loading scene, the first loss of the install is forgiven with a tip, the
// next loss offers a continue and then goes to the result, and the back key leaves the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "StartupSupport.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/host/Network.h"

using namespace startup_test;
using namespace Velmoor::Tambrel;

namespace {

struct MainRoad : StartupFixture {
    std::vector<int> scenes;
    int gameOvers = 0;

    // A first launch with the consent already given and remote configuration in.
    void FirstLaunch() {
        eng::Prefs::SetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS, 1);
        eng::Network::SetReachableOverride(false);
        Boot();
        eng::SceneManager::AddSceneLoaded([this](eng::Scene& s) { scenes.push_back(s.buildIndex()); });
        ASSERT_TRUE(StepUntil([] { return GameInitializer::isInit; }, 1));
        FirebaseController::IsLoadConfigCompleted = true;
        EventDispatcher::Instance()->RegisterListener(EventID::OnGameOver,
                                                      EventCallback::Lambda([this](const EventParam&) { ++gameOvers; }));
    }
    TambrelGamePlay* Game() { return TambrelGamePlay::Instance(); }
    void TapStart() {
        NoteStart* start = Game()->noteStart;
        eng::Vec3 p = start->gameObject()->WorldPosition();
        ui->TapWorld(1, {p.x, p.y + start->heightInUnit / 2, 0});
    }
    // Plays on without touching until the game is lost.
    void WaitForLoss() {
        int before = gameOvers;
        ASSERT_TRUE(StepUntil([&] { return gameOvers > before; }, 30));
    }
    static std::string Popup(const std::string& name) { return "Canvas/PopUps/Container/" + name; }
};

}  // namespace

TEST_F(MainRoad, TheFirstLaunchPlaysTheFirstSongThroughTheLoadingScene) {
    FirstLaunch();
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::LoadingScene; }, 5));
    double loadingFrom = clock().Seconds();
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::MainGame; }, 5));
    // The first loading scene of the run stays two seconds.
    EXPECT_GE(clock().Seconds() - loadingFrom, 2.0 - 1.0 / 60);
    EXPECT_EQ(scenes, (std::vector<int>{SceneIDs::LoadingScene, SceneIDs::MainGame}));
    ASSERT_TRUE(GameManager::CurrentSong());
    EXPECT_EQ(GameManager::CurrentSong()->ID, GameConfig::FIRST_SONG_ID_PLAY);
    Frames();
    EXPECT_FALSE(Game()->listTilesData.empty());
    EXPECT_TRUE(ui->IsActive(Popup("UI_Tip0/TextTip0")));
}

TEST_F(MainRoad, AFirstSongIsLostTwiceThenTheResultAndHomeFollow) {
    FirstLaunch();
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::MainGame; }, 10));
    Frames();
    int lives = ProfileManager::Instance()->Life();

    // The first loss of the install is forgiven: the tip points at the tile and a tap plays on.
    TapStart();
    WaitForLoss();
    Frames();
    EXPECT_EQ(Game()->CurrentGameStage, GameStage::Continue);
    EXPECT_TRUE(ui->IsActive(Popup("UI_Tip0/TextTip1")));
    NoteSimple* next = Game()->GetNoteNeedTouch();
    ASSERT_NE(next, nullptr);
    eng::Vec3 p = next->gameObject()->WorldPosition();
    ui->TapWorld(2, {p.x, p.y + next->heightInUnit / 2, 0});
    EXPECT_FALSE(ui->IsActive(Popup("UI_Tip0")));

    // The next loss offers a continue (remote configuration forces it); its countdown runs out.
    WaitForLoss();
    Frames();
    ASSERT_TRUE(ui->IsActive(Popup("UI_PopUp_Continue")));
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::ResultGame; }, 10));
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), SceneIDs::LoadingScene), 2);
    EXPECT_EQ(ProfileManager::Instance()->Life(), lives);  // the play took its life before the game

    // Home from the result screen once its sequence has shown the button, through the loading scene.
    ASSERT_TRUE(StepUntil([&] { return ui->IsActive("Canvas/Result/ButtonHome") && ui->IsInteractable("Canvas/Result/ButtonHome"); }, 10));
    engine().StepSeconds(3);
    EXPECT_EQ(ui->GetText("Canvas/Result/TextSongName"), GameManager::CurrentSong()->Name);
    EXPECT_TRUE(ui->Click("Canvas/Result/ButtonHome"));
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::MenuHome; }, 5));
    EXPECT_EQ(scenes.back(), SceneIDs::MenuHome);
}

// Leaving the first board before its first tap costs nothing: the life comes back, and neither
// the first launch nor the tutorial counts as done, so the next launch plays the first song again.
TEST_F(MainRoad, TheBackKeyClosesTheTipThenLeavesTheUnplayedGameForFree) {
    FirstLaunch();
    const int lives = ProfileManager::Instance()->Life();
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::MainGame; }, 10));
    Frames();
    EXPECT_EQ(ProfileManager::Instance()->Life(), lives - 1);
    ASSERT_TRUE(ui->IsActive(Popup("UI_Tip0")));
    ui->PressBack();
    EXPECT_FALSE(ui->IsActive(Popup("UI_Tip0")));
    EXPECT_EQ(ActiveScene(), SceneIDs::MainGame);
    ui->PressBack();
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::MenuHome; }, 5));
    EXPECT_EQ(ProfileManager::Instance()->Life(), lives);
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_JOIN_GAME), 0);
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME), 0);
    // A second leave does not pay twice.
    EXPECT_FALSE(GameManager::Instance()->GiveBackPlayLife());
}

// Once the start tile is tapped the game is played: both first-time flags are set at that tap,
// and leaving afterwards keeps the life spent.
TEST_F(MainRoad, TheFirstTapMakesTheFirstGamePlayed) {
    FirstLaunch();
    const int lives = ProfileManager::Instance()->Life();
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::MainGame; }, 10));
    Frames();
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_JOIN_GAME), 0);
    TapStart();
    Frames();
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_JOIN_GAME), 1);
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME), 1);
    MainGameSceneManager::Instance()->OnLevaveGame();
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::MenuHome; }, 5));
    EXPECT_EQ(ProfileManager::Instance()->Life(), lives - 1);
}
