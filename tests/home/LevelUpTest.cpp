// The level-up popup opened by the result screen's experience fly-in: what it shows, and that it
// pays once, and twice only after a watched video.
#include "../services/AdsTestSupport.h"
#include "core/ScriptLocalization.h"
#include "../progression/ResultTestSupport.h"

#include "home/LevelUpReward.h"
#include "home/UIPopUpLevelUp.h"
#include "platform/ui/Text.h"

using namespace result_test;
using Step = GameResultController::Step;

namespace {

// Levels 3 and 4 each need 100; levels 4 and 5 give 40 and 50 coins, 4 and 5 diamonds.
std::vector<ConfigUserLevelItem> ClimbLevels() {
    return {{3, 100, 30, 3, 1, {}}, {4, 100, 40, 4, 1, {}}, {5, 100000, 50, 5, 1, {}}};
}

struct LevelUpFixture : ResultFixture {
    const std::string popup = "UI_PopUp_LevelUp";

    // A first play with 3 stars and score 100: 463 experience, 10 coins.
    void PlayToLevelUp(int fromLevel) {
        GameManager::Instance()->SetConfigUserLevelItems(ClimbLevels());
        record().level = fromLevel;
        record().currentEXP = 0;
        record().coin = 0;
        record().diamond = 0;
        Game("Morning Bell", 100, 3);
        OpenResult();
        ASSERT_TRUE(StepUntil([&] { return Shown(popup); }));
        Frames();  // the popup's start
    }
    UIPopUpLevelUp* levelUp() {
        auto found = eng::FindObjectsOfType<UIPopUpLevelUp>(true);
        return found.empty() ? nullptr : found.front();
    }
};

}  // namespace

TEST_F(LevelUpFixture, LevelUpRewardSumsTheRowsOfTheLevelsReached) {
    GameManager::Instance()->SetConfigUserLevelItems(ClimbLevels());
    LevelUpReward reward = LevelUpReward::Of({4, 5});
    EXPECT_EQ(reward.coin, 90);
    EXPECT_EQ(reward.diamond, 9);
    ASSERT_EQ(reward.songs.size(), 2u);
    ASSERT_EQ(reward.songs[0].songs.size(), 1u);
    EXPECT_EQ(reward.songs[0].songs[0]->Name, "Old Mill");
    EXPECT_EQ(reward.songs[1].songs[0]->Name, "Far Shore");
    // A level the table lacks pays the fallback row.
    LevelUpReward far = LevelUpReward::Of({40});
    EXPECT_EQ(far.coin, 1000);
    EXPECT_EQ(far.diamond, 6);
}

TEST_F(LevelUpFixture, LevelUpClimbOfTwoLevelsShowsBothAndOffersTheVideo) {
    ads_test::UseAds(true);
    PlayToLevelUp(3);
    EXPECT_EQ(record().level, 5);
    EXPECT_EQ(GameManager::Instance()->ListLevelUp(), (std::vector<int>{4, 5}));
    EXPECT_EQ(ui->GetText(popup + "/Panel/Normal/Coin/Text"), "90");
    EXPECT_EQ(ui->GetText(popup + "/Panel/Normal/Diamond/Text"), "9");
    EXPECT_EQ(ui->GetText(popup + "/Panel/DoubleReward/Coin/Text"), "90");
    auto* list = eng::GameObject::Find("Canvas/PopUps/Container/" + popup + "/Panel/ListSongReward/Content");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 2u);
    auto rowName = [&](size_t i) {
        auto* name = list->GetChild(i)->FindChild("TextSongName");
        return name ? name->GetComponent<eng::Text>()->text : std::string();
    };
    EXPECT_EQ(rowName(0), "Old Mill");
    EXPECT_EQ(rowName(1), "Far Shore");

    // The close button does nothing before the reward is taken. The reward was paid (and
    // saved) when the levels were reached: the popup only shows it.
    ui->Click(popup + "/Panel/ButtonClose");
    EXPECT_TRUE(Shown(popup));
    EXPECT_EQ(record().diamond, 9);
    EXPECT_EQ(profile_test::Stored()->diamond, 9);

    int coinsBefore = record().coin;
    ui->Click(popup + "/Panel/Normal/ButtonReceive");
    EXPECT_EQ(record().coin, coinsBefore);
    EXPECT_EQ(record().diamond, 9);
    EXPECT_TRUE(Shown(popup)) << "level 5 with a video ready offers the double";
    EXPECT_FALSE(Shown(popup + "/Panel/Normal"));
    Seconds(0.6f);
    EXPECT_TRUE(Shown(popup + "/Panel/DoubleReward"));
    ui->Click(popup + "/Panel/DoubleReward/ButtonReceiveDouble");
    Frames(3);  // the video plays and its outcome comes back through the dispatcher
    EXPECT_EQ(record().coin, coinsBefore + 90);
    EXPECT_EQ(record().diamond, 18);
    EXPECT_FALSE(Shown(popup));
    ui->PressBack();
    Frames();
    EXPECT_EQ(record().diamond, 18);
}

TEST_F(LevelUpFixture, LevelUpBelowLevelFiveClosesWhenTaken) {
    ads_test::UseAds(true);
    GameManager::Instance()->SetConfigUserLevelItems(ClimbLevels());
    // From level 3 with a need of 100 and then 100000 at level 4: one level.
    GameManager::Instance()->SetConfigUserLevelItems({{3, 100, 30, 3, 1, {}}, {4, 100000, 40, 4, 1, {}}});
    record().level = 3;
    Game("Morning Bell", 100, 3);
    OpenResult();
    ASSERT_TRUE(StepUntil([&] { return Shown("UI_PopUp_LevelUp"); }));
    Frames();
    EXPECT_EQ(record().level, 4);
    int coins = record().coin;
    EXPECT_EQ(record().diamond, 4) << "paid on the level-up";
    ui->Click("UI_PopUp_LevelUp/Panel/Normal/ButtonReceive");
    EXPECT_FALSE(Shown("UI_PopUp_LevelUp"));
    EXPECT_EQ(record().coin, coins);
    EXPECT_EQ(record().diamond, 4);
}

TEST_F(LevelUpFixture, LevelUpBackKeyTakesTheRewardOnce) {
    PlayToLevelUp(3);
    ui->PressBack();
    EXPECT_EQ(record().diamond, 9);
    EXPECT_TRUE(levelUp()->isTakeReward);
    EXPECT_FALSE(Shown(popup)) << "no video is ready: closed at once";
    for (int i = 0; i < 3; ++i) {
        levelUp()->OnBackKey();
        levelUp()->OnReceiveButton();
    }
    Frames();
    EXPECT_EQ(record().diamond, 9);
}

TEST_F(LevelUpFixture, LevelUpDoubleOnlyAfterAWatchedVideo) {
    ads_test::UseAds(true);
    PlayToLevelUp(3);
    ui->Click(popup + "/Panel/Normal/ButtonReceive");
    Seconds(0.6f);
    // The video is gone by the time the player asks for it: no second payment, the panel stays,
    // and after the wait for a video the player is told there is none.
    ads_test::UseAds(false);
    ui->Click(popup + "/Panel/DoubleReward/ButtonReceiveDouble");
    Seconds(6);
    EXPECT_EQ(record().diamond, 9);
    EXPECT_TRUE(Shown(popup + "/Panel/DoubleReward"));
    EXPECT_EQ(ui->GetText("UI_PopUp_Notification/TextDescription"), ScriptLocalization::NO_ADS_AVAILABLE());
    ui->Click("UI_PopUp_Notification/ButtonOk");
    Seconds(1);
    ui->Click(popup + "/Panel/ButtonClose");
    EXPECT_FALSE(Shown(popup));
    EXPECT_EQ(record().diamond, 9);
}

TEST_F(LevelUpFixture, LevelUpOpensOnceAndTheFreeGiftWaits) {
    ads_test::UseAds(true);
    GameResultController::CountGamePlayed = 5;
    PlayToLevelUp(3);
    ASSERT_TRUE(RunTo(Step::Done));
    EXPECT_EQ(eng::FindObjectsOfType<UIPopUpLevelUp>(true).size(), 1u);
    EXPECT_FALSE(Shown("UI_PopUp_FreeGift_GameResult"));
    EXPECT_EQ(GameResultController::CountGamePlayed, 5) << "not counted while the level-up popup is there";
}

TEST_F(LevelUpFixture, LevelUpLeavingWithTheRewardUntakenPaysIt) {
    PlayToLevelUp(3);
    ASSERT_TRUE(RunTo(Step::Done));
    // The home key sits on the back-key stack above the popup's own action.
    ui->PressBack();
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MenuHome; }, 5));
    EXPECT_EQ(record().diamond, 9);
    EXPECT_EQ(record().coin, 10 + 90);
}
