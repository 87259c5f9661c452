// A whole round: a game played until its first star and then lost, the result screen it leads
// to, and Replay back into the game.
#include "ResultTestSupport.h"

#include "gameplay/AutoPlayer.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/MainGameScene.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/host/Network.h"
#include "platform/storage/Prefs.h"
#include "progression/FXEndGame.h"

using namespace result_test;
using Step = GameResultController::Step;

namespace {

// Runs the real game scene inside the result fixture, with an automatic player in place of touch
// input.
struct ResultFlowFixture : ResultFixture {
    eng::Ref<AutoPlayer> player;

    void SetUp() override {
        ResultFixture::SetUp();
        eng::SceneManager::RegisterScene(SceneIDs::MainGame, "MainGame", &MainGameScene::Build);
        // The hook runs at every scene load, so a replayed game gets a new AutoPlayer too. Other
        // scenes are ignored by their index.
        eng::SceneManager::AddSceneLoaded([this](eng::Scene& s) {
            if (s.buildIndex() != SceneIDs::MainGame) return;
            player = eng::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
        });
        // The configuration is replaced first and the single switch set afterwards; in the other
        // order the reset would overwrite it.
        GameManager::RemoteConfigData() = RemoteConfigDataModel{};
        GameManager::RemoteConfigData().RewardedContinueForceShow = false;
        eng::Network::SetReachableOverride(false);
        eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME, 1);
        TambrelGamePlay::IsTutorialFirstGame = false;
        TambrelGamePlay::IsNotShowAdsFirstTime = false;
        NoLevelUp();
    }
    void TearDown() override {
        GameplayBridge::Reset();
        ResultFixture::TearDown();
    }
    // Plays until the first star, then lets the tiles pass until the game is lost.
    void PlayToFirstStarAndLose() {
        ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MainGame; }, 10));
        ASSERT_TRUE(StepUntil([] { return CounterGame::GetValue(KeyCounter::Star) >= 1; }, 120));
        // Without the automatic player the tiles go unplayed and the game is lost. The reference
        // is checked because the object may already be gone.
        if (auto* p = player.Get()) eng::GameObject::Destroy(p->gameObject());
        ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::ResultGame; }, 30));
    }
};

}  // namespace

TEST_F(ResultFlowFixture, ResultFlowALostGameLeadsToTheResultAndReplay) {
    // Known starting values make the later checks exact: each start costs one life, so 5 becomes 4
    // after the first game and 3 after the replay.
    record().life = 5;
    record().coin = 0;
    GameManager::Instance()->PlaySong(GameManager::Instance()->StoreData().GetSongInformationByName("Morning Bell"));
    PlayToFirstStarAndLose();
    int score = CounterGame::GetValue(KeyCounter::Score);
    ASSERT_GT(score, 0);
    EXPECT_EQ(CounterGame::GetValue(KeyCounter::Star), 1);
    Finish();
    EXPECT_GT(TambrelGamePlay::lastNumTileConsumed, 0);
    // The achievement total equals this one game's tiles because nothing was counted before it.
    EXPECT_EQ(AchievementHelper::Instance()->GetPropertyValue(AchievementHelper::HIT_TILE), TambrelGamePlay::lastNumTileConsumed);
    EXPECT_EQ(ui->GetText("Result/TextScore"), std::to_string(score));
    auto* stars = eng::GameObject::Find("Canvas/Result/StarFX")->GetComponent<FXEndGame>();
    EXPECT_EQ(stars->LitCount(), 1);
    EXPECT_TRUE(Shown("Result/TextNewBestScore"));
    // The first result of a song adds one entry, which is why the new-best text is shown as well.
    ASSERT_EQ(record().listHightScore.size(), 1u);
    EXPECT_EQ(record().listHightScore[0].itemName, "Morning Bell");
    EXPECT_EQ(record().listHightScore[0].highestScore, score);
    // Integer division drops the remainder: a score of 57 would earn 5 coins.
    EXPECT_EQ(record().coin, score / 10);
    EXPECT_EQ(record().life, 4);

    // Not passed: the main button replays the same song.
    EXPECT_EQ(result()->MainLook(), "replay");
    ui->Click("Result/ButtonMainFunction");
    // Replay must lead to the game scene with the same song, without another call to PlaySong
    // here.
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MainGame; }, 10));
    EXPECT_EQ(GameManager::CurrentSong()->Name, "Morning Bell");
    EXPECT_EQ(record().life, 3);
}
