// The gameplay scene: the song's tiles built at its start, and where a lost game goes.
#include "GameplayTestSupport.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "gameplay/MainGameSceneManager.h"
#include "platform/engine/Scene.h"
#include "platform/storage/DataFolder.h"

namespace gptest {

// Replaces the hand-offs of the scene flow with counters, so a test sees where a lost game was
// sent without opening another screen. SetUp leaves ContinueOffered alone; the test that wants an
// offer installs it.
class GameplaySceneFlow : public GameplayFixture {
protected:
    // The scene flow writes the first-play preference.
    eng::ScopedDataFolder folder;
    MainGameSceneManager* flow = nullptr;
    int results = 0, offers = 0, tips = 0, onlineResults = 0;
    void SetUp() override {
        GameplayFixture::SetUp();
        GameplayBridge::handOff.Result = [this] { ++results; };
        GameplayBridge::handOff.TutorialTip = [this] { ++tips; };
        GameplayBridge::handOff.OnlineResult = [this] { ++onlineResults; };
    }
    // The scene flow of a board whose song the test loads itself.
    void AddFlow(bool loadOnStart = false) {
        flow = b.game->gameObject()->AddComponent<MainGameSceneManager>();
        // Must be set before the next frame is stepped, because the flow acts on it when it
        // starts.
        flow->loadOnStart = loadOnStart;
    }
    // Taps only the start tile and lets the first song tile fall past the miss line. The loop ends
    // at GameOver or after 3000 frames (50 s). The further 1.5 s let the flow react, so the stage
    // on return can already be another one, such as Continue.
    void LoseFirstTile() {
        TapStart();
        for (int i = 0; i < 3000 && stage() != GameStage::GameOver; ++i) engine.StepFrames(1);
        engine.StepSeconds(1.5f);
    }
};

TEST_F(GameplaySceneFlow, TheSceneBuildsTheTilesOfABuiltInSong) {
    // The song data has to be loaded before the store can be asked for a song by id.
    GameManager::Instance()->LoadSongDataModel();
    GameRun::CurrentSong = GameManager::Instance()->StoreData().GetSongInformationByStoreID(100001);
    ASSERT_TRUE(GameRun::CurrentSong);
    AddFlow(true);
    engine.StepFrames(1);
    ASSERT_TRUE(flow->loaded);
    EXPECT_EQ(stage(), GameStage::Initialized);
    EXPECT_GT(game().listTilesData.size(), 30u);
    EXPECT_EQ(game().listNoteActive.size(), 10u);
    // A tile is 4.8 units high, so tiles per second times 4.8 gives units per second: 2 would give
    // 9.6.
    EXPECT_FLOAT_EQ(b.speed->baseRunSpeed, GameRun::CurrentSong->TilePerSecond[0] * 4.8f);
    EXPECT_FALSE(LevelLoader::LevelData.SongData->listView.empty());
}

TEST_F(GameplaySceneFlow, ALostGameEndsAtOnceWithoutAContinueOffer) {
    Load(Normals(20));
    AddFlow();
    LoseFirstTile();
    EXPECT_EQ(results, 1);
    EXPECT_EQ(offers, 0);
}

TEST_F(GameplaySceneFlow, TheContinueOfferIsHandedOverAndAContinuePlaysOn) {
    GameplayBridge::handOff.ContinueOffered = [this] {
        ++offers;
        // True tells the flow that the offer was taken over, so it holds the result back;
        // `results` is still 0 below.
        return true;
    };
    Load(Normals(20));
    AddFlow();
    LoseFirstTile();
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(results, 0);
    game().ContinueGame();
    NoteSimple* next = game().FirstClickable();
    // Continuing puts the next tile half a tile above the bottom of the screen, at -9.6 + 2.4 =
    // -7.2, where it can be tapped at once.
    EXPECT_NEAR(next->GetBottomPosition(), game().ScreenBottom() + 2.4f, 1e-3);
    Tap(Centre(next));
    EXPECT_EQ(stage(), GameStage::Playing);
    EXPECT_EQ(Score(), 1);
    // Remote configuration no longer forces the offer and no video is ready: the game ends.
    GameManager::RemoteConfigData().RewardedContinueForceShow = false;
    GameplayBridge::HasVideoRewarded = [] { return false; };
    // No tile is tapped from here on, so the game is lost a second time. The offer count stays at
    // 1 and the result is handed over instead.
    for (int i = 0; i < 3000 && stage() != GameStage::GameOver; ++i) engine.StepFrames(1);
    engine.StepSeconds(1.5f);
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(results, 1);
}

TEST_F(GameplaySceneFlow, TheFirstGameLostBeforeAnyPressContinuesFreeWithTheTip) {
    // Set before Load and the loss. Only a press clears it, which the last check of this test
    // confirms.
    TambrelGamePlay::IsTutorialFirstGame = true;
    Load(Normals(20));
    AddFlow();
    LoseFirstTile();
    EXPECT_EQ(tips, 1);
    // LoseFirstTile waited for GameOver, so the flow itself moved the stage on to Continue when it
    // gave the tip.
    EXPECT_EQ(stage(), GameStage::Continue);
    EXPECT_EQ(results, 0);
    Tap(Centre(game().FirstClickable()));
    EXPECT_EQ(stage(), GameStage::Playing);
    EXPECT_FALSE(TambrelGamePlay::IsTutorialFirstGame);
}

TEST_F(GameplaySceneFlow, PercentOfTheSongHalvesToEven) {
    // 73 of 200 is 36.5 and goes down to the even 36; 75 of 200 is 37.5 and goes up to the even
    // 38.
    EXPECT_EQ(MainGameSceneManager::Percent(73, 200), 36);
    EXPECT_EQ(MainGameSceneManager::Percent(75, 200), 38);
    // Repeated passes count, so the result may exceed 100: 450 tiles of a 150-tile song are 300
    // percent.
    EXPECT_EQ(MainGameSceneManager::Percent(450, 150), 300);
    // A song without tiles gives 0 rather than a division by zero.
    EXPECT_EQ(MainGameSceneManager::Percent(5, 0), 0);
}

TEST(GameplayAppOption, AutoplayTakesASongId) {
    using Velmoor::Tambrel::AppOptions;
    AppOptions o = AppOptions::Parse({"--headless", "--autoplay", "100001"});
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_EQ(o.autoplay, 100001);
    // The whole text must be a positive number: "12ab" is refused although it begins with digits,
    // and so are zero and the empty text.
    for (const char* bad : {"x", "-3", "0", "12ab", ""}) EXPECT_FALSE(AppOptions::Parse({"--autoplay", bad}).error.empty()) << bad;
    EXPECT_FALSE(AppOptions::Parse({"--autoplay"}).error.empty());
    std::string help = AppOptions::Usage();
    EXPECT_NE(help.find("Developer options"), std::string::npos);
    EXPECT_NE(help.find("--autoplay ID"), std::string::npos);
}

}  // namespace gptest
