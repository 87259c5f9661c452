// The coin, diamond, life and level boards, opened from the top bar.
#include "../progression/ResultTestSupport.h"

#include "core/EventDispatcher.h"
#include "core/LifeManager.h"
#include "core/ScriptLocalization.h"
#include "home/UIPopUpBoards.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"

using namespace result_test;

namespace {

struct BoardsFixture : ResultFixture {
    void SetUp() override {
        ResultFixture::SetUp();
        OpenBarScene();
    }
    void Open(int board) {
        bar()->ShowPopUp(board);
        Seconds(0.5f);
    }
    void Close(const std::string& name) {
        ui->Click(name + "/Panel/ButtonClose");
        Frames();
    }
    int CoinListeners() { return EventDispatcher::Instance()->ListenerCount(EventID::CoinChanged); }
};

}  // namespace

TEST_F(BoardsFixture, BoardsLifeShowsFullEnergyOrTheCountdown) {
    Open(UIUserDisplay::BOARD_LIFE);
    const std::string board = "UI_PopUp_Life/Panel";
    EXPECT_EQ(ui->GetText(board + "/TextDescription"), UIPopUpLife::FULL_ENERGY);
    EXPECT_EQ(ui->GetText(board + "/TextTimeCountDown"), "");
    Close("UI_PopUp_Life");

    profile()->SetLife(14);
    LifeManager::Instance()->secondRemaining = 185;
    Open(UIUserDisplay::BOARD_LIFE);
    Seconds(0.6f);  // the board's first second
    EXPECT_EQ(ui->GetText(board + "/TextTimeCountDown"), "03 : 05");
    // Below full lives the description keeps what it last showed.
    EXPECT_EQ(ui->GetText(board + "/TextDescription"), UIPopUpLife::FULL_ENERGY);
}

TEST_F(BoardsFixture, BoardsCoinListensOnlyWhileShown) {
    int base = CoinListeners();
    for (int i = 0; i < 3; ++i) {
        ui->Click("TopBar/Bar/ButtonCoin");
        Seconds(0.5f);
        ASSERT_TRUE(Shown("UI_PopUp_Coin"));
        EXPECT_EQ(CoinListeners(), base + 1);
        Close("UI_PopUp_Coin");
        EXPECT_FALSE(Shown("UI_PopUp_Coin"));
        EXPECT_EQ(CoinListeners(), base);
    }
}

TEST_F(BoardsFixture, BoardsCoinShowsTheOldBalanceUntilTheCountUpEnds) {
    profile()->SetCoin(100);
    Open(UIUserDisplay::BOARD_COIN);
    EXPECT_EQ(ui->GetText("UI_PopUp_Coin/Panel/Coin/Text"), "100");
    profile()->AddCoin(60);
    Frames(5);
    EXPECT_EQ(ui->GetText("UI_PopUp_Coin/Panel/Coin/Text"), "100");
    Seconds(1);
    EXPECT_EQ(ui->GetText("UI_PopUp_Coin/Panel/Coin/Text"), "160");
}

TEST_F(BoardsFixture, BoardsDiamondFollowsTheBalance) {
    profile()->SetDiamond(4);
    Open(UIUserDisplay::BOARD_DIAMOND);
    EXPECT_EQ(ui->GetText("UI_PopUp_Diamond/Panel/Diamond/Text"), "4");
    auto* board = eng::FindObjectsOfType<UIPopUpDiamond>().front();
    board->OnTakeDiamond(3);
    // The board shows what the running count shows, not yet the new balance.
    EXPECT_EQ(ui->GetText("UI_PopUp_Diamond/Panel/Diamond/Text"), std::to_string(profile()->ShownDiamond()));
    EXPECT_NE(ui->GetText("UI_PopUp_Diamond/Panel/Diamond/Text"), "7");
    EXPECT_EQ(record().diamond, 7);
    Seconds(1);
    EXPECT_EQ(ui->GetText("UI_PopUp_Diamond/Panel/Diamond/Text"), "7");
}

TEST_F(BoardsFixture, BoardsLevelShowsTheNextLevelAndItsRewards) {
    GameManager::Instance()->SetConfigUserLevelItems(
        {{1, 100, 10, 1, 1, {}}, {2, 200, 25, 2, 1, {101, 999, 103, 104, 105}}});
    record().level = 1;
    record().currentEXP = 50;
    ui->Click("TopBar/Bar/ButtonLevel");
    Seconds(0.5f);
    const std::string board = "UI_PopUp_Level/Panel";
    EXPECT_EQ(ui->GetText(board + "/TextLevel"), "1");
    EXPECT_EQ(ui->GetText(board + "/TextLevelPercent"), "50/200");
    auto* slider = eng::FindObjectsOfType<UIPopUpLevel>().front()->sliderLevelProcess.Get();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(ui->GetText(board + "/CoinReward/Text"), "25");
    // Three of five ids are shown; an id the catalogue lacks leaves its label as it was.
    EXPECT_EQ(ui->GetText(board + "/TextSongReward0"), "Morning Bell");
    EXPECT_EQ(ui->GetText(board + "/TextSongReward1"), "");
    EXPECT_EQ(ui->GetText(board + "/TextSongReward2"), "Lantern");
}

// No mini-game exists yet: the button says so on a notice and the player is back on the board
// when it closes, by its button or the back key; the scene never changes.
TEST_F(BoardsFixture, BoardsMiniGameButtonOpensANoticeThePlayerCanLeave) {
    struct Case {
        int board;
        std::string name;
        bool byBack;
    } cases[] = {{UIUserDisplay::BOARD_COIN, "UI_PopUp_Coin", false},
                 {UIUserDisplay::BOARD_DIAMOND, "UI_PopUp_Diamond", true},
                 {UIUserDisplay::BOARD_LIFE, "UI_PopUp_Life", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.board);
        ASSERT_TRUE(Shown(c.name));
        EXPECT_TRUE(ui->Click(c.name + "/Panel/ButtonMinigame"));
        Seconds(0.5f);
        ASSERT_TRUE(Shown("UI_PopUp_Notification"));
        EXPECT_EQ(ui->GetText("UI_PopUp_Notification/TextDescription"), ScriptLocalization::Get("MINI_GAMES_SOON"));
        if (c.byBack) ui->PressBack();
        else ui->Click("UI_PopUp_Notification/ButtonOk");
        Seconds(0.5f);
        EXPECT_FALSE(Shown("UI_PopUp_Notification"));
        EXPECT_TRUE(Shown(c.name));
        EXPECT_EQ(eng::SceneManager::GetActiveScene()->buildIndex(), SceneIDs::MenuHome);
        Close(c.name);
        EXPECT_FALSE(Shown(c.name));
    }
}

// The countdown is on the board from its first frame, not only after a second.
TEST_F(BoardsFixture, BoardsLifeShowsTheTimeAtOnce) {
    profile()->SetLife(14);
    LifeManager::Instance()->secondRemaining = 185;
    bar()->ShowPopUp(UIUserDisplay::BOARD_LIFE);
    Frames();
    EXPECT_EQ(ui->GetText("UI_PopUp_Life/Panel/TextTimeCountDown"), "03 : 05");
}
