// The result screen's bonus popup (gift tiles of the game) and its free-gift offer.
#include "../services/AdsTestSupport.h"
#include "ResultTestSupport.h"

#include "core/ScriptLocalization.h"
#include "platform/ui/Animator.h"
#include "platform/engine/Time.h"
#include "progression/UIPopUpBonus.h"
#include "progression/UIPopUpFreeGiftGameResult.h"

using namespace result_test;
using Step = GameResultController::Step;

namespace {

// Opens the result screen after games with gift tiles, or with a free gift due, and checks which
// popup appears, what it pays and when it goes. Gifts, play counters and ad state are set before
// OpenResult, because the screen acts on them as it opens. With gifts the sequence stops at
// Step::WaitBonus until the bonus popup has closed, and Finish can then reach Done. Payments are
// read from the profile record, while the top bar may lag behind it until the fly-ins land.
UIPopUpBonus* Bonus() {
    auto found = eng::FindObjectsOfType<UIPopUpBonus>(true);
    return found.empty() ? nullptr : found.front();
}

}  // namespace

TEST_F(ResultFixture, ResultBonusOnlyWithGiftsAndTheSequenceWaitsForIt) {
    NoLevelUp();
    Game("Morning Bell", 40, 1, 0, 0);
    OpenResult();
    EXPECT_FALSE(result()->isShowingBonus);
    EXPECT_EQ(Bonus(), nullptr);
    Finish();

    Game("Morning Bell", 40, 1, 0, 4);
    // Cleared before OpenResult, which already credits the game's own coins (a score of 40 brings
    // 4), so the totals below can be exact.
    record().coin = record().diamond = 0;
    record().life = 3;
    OpenResult();
    Frames();
    ASSERT_NE(Bonus(), nullptr);
    EXPECT_TRUE(result()->isShowingBonus);
    EXPECT_TRUE(Shown("UI_PopUp_Bonus"));
    Seconds(2);
    EXPECT_EQ(result()->step(), Step::WaitBonus);
    UIPopUpBonus* bonus = Bonus();
    EXPECT_EQ(bonus->numberGift, 4);
    EXPECT_EQ(ui->GetText("UI_PopUp_Bonus/Panel/ButtonGift/TextQuality"), "4");
    // The popup's amounts are checked as ranges: four gifts give 40 to 116 coins, which is 10 to
    // 29 for each gift on average.
    EXPECT_GE(bonus->numberCoin, 40);
    EXPECT_LE(bonus->numberCoin, 4 * 29);
    EXPECT_LE(bonus->numberHeart, 8);
    EXPECT_LE(bonus->numberDiamond, 2);
    EXPECT_EQ(ui->GetText("UI_PopUp_Bonus/Panel/Coin/Text"), "+" + std::to_string(bonus->numberCoin));

    // The back key cannot close it before the gift is open.
    ui->PressBack();
    EXPECT_TRUE(Shown("UI_PopUp_Bonus"));

    ui->ClickAt({540, 300});  // a tap anywhere opens the gift
    EXPECT_TRUE(bonus->takeReward);
    auto* animator = bonus->giftObject->GetComponent<eng::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->currentState(), UIPopUpBonus::GIFT_OPENING);
    ui->ClickAt({540, 300});  // and a second tap does not open it again
    // The game's own 4 coins were credited when the screen opened.
    Seconds(0.8f);
    EXPECT_EQ(record().coin, 4);
    Seconds(0.3f);
    EXPECT_TRUE(bonus->canClosePopUp);
    EXPECT_EQ(record().coin, 4 + bonus->numberCoin);
    EXPECT_EQ(record().diamond, bonus->numberDiamond);
    EXPECT_EQ(record().life, 3 + bonus->numberHeart);
    // The popup became closable between 0.8 and 1.1 s after the tap, so its 5 s end between 5.8
    // and 6.1 s. This check falls at 5.6 s and the next at 6.2 s, one on each side.
    Seconds(4.5f);
    EXPECT_TRUE(Shown("UI_PopUp_Bonus"));
    Seconds(0.6f);
    EXPECT_FALSE(Shown("UI_PopUp_Bonus")) << "closes by itself after 5 s";
    EXPECT_FALSE(result()->isShowingBonus);
    Finish();
    EXPECT_EQ(record().coin, bonus->numberCoin + 4) << "and the game's coins came after it";
}

TEST_F(ResultFixture, ResultBonusOfTwoGiftsHasNoDiamondsAndClosesAtATap) {
    NoLevelUp();
    Game("Morning Bell", 40, 1, 0, 2);
    OpenResult();
    Frames();
    UIPopUpBonus* bonus = Bonus();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->numberDiamond, 0);
    ui->Click("UI_PopUp_Bonus/Panel/ButtonGift");
    // Long enough for the opening to end. Before canClosePopUp is set a tap would not close the
    // popup, and after it a tap ends the 5 s wait early.
    Seconds(1.2f);
    ASSERT_TRUE(bonus->canClosePopUp);
    ui->ClickAt({540, 300});
    EXPECT_FALSE(Shown("UI_PopUp_Bonus"));
    EXPECT_TRUE(RunTo(Step::Done));
}

TEST_F(ResultFixture, ResultFreeGiftOfferFollowsItsPacing) {
    NoLevelUp();
    struct Case {
        const char* what;
        bool video, interstitial;
        int countBefore;
        float secondsSinceLast;
        bool offered;
        int countAfter;
    };
    // Opening the screen adds one to the count. The offer comes at the third screen, or earlier
    // once enough time has passed, and sets the count back to 0. When no video is ready or an
    // interstitial was shown, the count keeps growing (5 becomes 6), so the offer is not used up.
    const Case cases[] = {
        {"third screen", true, false, 2, 0, true, 0},
        {"second screen, soon after", true, false, 1, 10, false, 2},
        {"second screen, 2 minutes after", true, false, 1, 125, true, 0},
        {"no video", false, false, 5, 500, false, 6},
        {"interstitial at opening", true, true, 5, 500, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pacing that lets every interstitial through, so that only the network decides.
        RemoteConfigDataModel& remote = GameManager::RemoteConfigData();
        remote.FirstUserShowInterstitial = true;
        remote.TimeShowFirstInterstitial = remote.TimeShowInterstitial = remote.TimeShowRewardedVideo = 0;
        ads_test::UseAds(c.video, c.interstitial);
        GameResultController::CountGamePlayed = c.countBefore;
        // Moves the last offer's time back from the current clock, so 125 s can have passed
        // without stepping the engine that long.
        GameResultController::m_lastTimeCreate = eng::Time::realtimeSinceStartup() - c.secondsSinceLast;
        Game("Morning Bell", 40, 1);
        OpenResult();
        Finish();
        EXPECT_EQ(result()->isShowAds, c.interstitial);
        EXPECT_EQ(Shown("UI_PopUp_FreeGift_GameResult"), c.offered);
        EXPECT_EQ(GameResultController::CountGamePlayed, c.countAfter);
    }
}

TEST_F(ResultFixture, ResultFreeGiftPaysAfterTheVideoAndTheFlight) {
    NoLevelUp();
    ads_test::UseAds(true);
    GameResultController::CountGamePlayed = 2;
    record().coin = record().diamond = 0;
    // A score of 0 earns no coins, so the 200 coins and 2 diamonds below come from the free gift
    // alone.
    Game("Morning Bell", 0, 1);
    OpenResult();
    Finish();
    ASSERT_TRUE(Shown("UI_PopUp_FreeGift_GameResult"));
    Seconds(0.5f);
    ui->Click("UI_PopUp_FreeGift_GameResult/Panel/ButtonTakeRewards");
    Frames(3);
    EXPECT_FALSE(Shown("UI_PopUp_FreeGift_GameResult"));
    EXPECT_EQ(LoggedEvents(UIPopUpFreeGiftGameResult::VIEW_ADS_TO_DOUBLE_GAMEOVER), 1);
    // Paid when the video is watched; the fly-ins show it on the bar.
    EXPECT_EQ(record().coin, 200);
    EXPECT_EQ(record().diamond, 2);
    // The record already holds 200 here, but the bar still shows the old value until the flight
    // lands within the next 1.5 s.
    EXPECT_EQ(ui->GetText("TopBar/Bar/ButtonCoin/Value"), "0");
    Seconds(1.5f);
    EXPECT_EQ(ui->GetText("TopBar/Bar/ButtonCoin/Value"), "200");
}

TEST_F(ResultFixture, ResultFreeGiftWithoutVideoTellsThePlayer) {
    NoLevelUp();
    auto& ads = ads_test::UseAds(true);
    ads.Settings().autoClose = eng::sdk::HouseAdSettings::Auto::Skip;
    GameResultController::CountGamePlayed = 2;
    Game("Morning Bell", 0, 1);
    OpenResult();
    Finish();
    ASSERT_TRUE(Shown("UI_PopUp_FreeGift_GameResult"));
    // A video left before its end: the popup closes and says so; nothing is paid.
    ui->Click("UI_PopUp_FreeGift_GameResult/Panel/ButtonTakeRewards");
    Frames(3);
    EXPECT_FALSE(Shown("UI_PopUp_FreeGift_GameResult"));
    EXPECT_EQ(ui->GetText("UI_PopUp_Notification/TextTitle"), ScriptLocalization::FAILED());
    EXPECT_EQ(ui->GetText("UI_PopUp_Notification/TextDescription"), UIPopUpFreeGiftGameResult::FAILED_TEXT);
    Seconds(1);
    // Read a second after the popup closed, so a late payment would show up as well.
    EXPECT_EQ(record().coin, 0);
}
