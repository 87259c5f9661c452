// The online result on a manual clock: the end of a match as a table of cases, bot matches
// (rows, pot, ties, the cup after leaving the room), real matches through the in-process room
// service (opponents still playing, opponents leaving), the pot paid once and the record on leaving.
#include <gtest/gtest.h>

#include <memory>

#include "../core/FlowTestSupport.h"
#include "../support/CaseNames.h"
#include "core/ProfileManager.h"
#include "home/UIPopUpBoards.h"
#include "gameplay/CounterGame.h"
#include "gameplay/TambrelGamePlay.h"
#include "online/OnlineSceneController.h"
#include "online/PhotonNetworkHelper.h"
#include "online/ResultGameOnlineController.h"
#include "online/ResultOnlineScene.h"
#include "online/UIPopupOnlineResultCup.h"
#include "online/UIResultOnlineItem.h"
#include "platform/engine/Time.h"
#include "platform/sdk/rooms/EmbeddedRoomService.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "rules/rooms/BattleRoomRules.h"

namespace {

using namespace flow_test;
using namespace eng::rooms;
using Result = ResultGameOnlineController;

// ---- The end of a match ----------------------------------------------------------------------

struct EndCase {
    std::string name;
    // Each row is a score and whether that player is out. The rows must already stand highest
    // score first, because the first one is taken as the leader.
    std::vector<Result::RowState> sorted;
    bool ended;
};
// Googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// EndCase. A failure then prints the case name instead of the raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class MatchEndTest : public ::testing::TestWithParam<EndCase> {};

// The cases pin the rule that a match is over once each row behind the first is out, whatever the
// first row does. With 50 out and 40 still playing the match goes on, since the 40 can still pass
// the 50. An empty list is no finished match.
TEST_P(MatchEndTest, EndsOnlyWhenNobodyOrOnlyTheLeaderStillPlays) {
    EXPECT_EQ(Result::MatchEnded(GetParam().sorted), GetParam().ended);
}

// Googletest accepts only unique parameter names made of letters, digits and underscores, so a new
// case needs a name of its own without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchEndTest,
    ::testing::Values(EndCase{"AllLost", {{50, true}, {40, true}, {10, true}}, true},
                      EndCase{"AllButTheLeaderLost", {{50, false}, {40, true}, {10, true}}, true},
                      EndCase{"AllButOneLostWhoTrailsTheLeader", {{50, true}, {40, false}, {10, true}}, false},
                      EndCase{"LocalLostWhileTwoPlay", {{50, false}, {40, false}, {10, true}}, false},
                      EndCase{"NobodyLost", {{50, false}, {40, false}}, false},
                      EndCase{"EveryOpponentLeftAndCountsLost", {{30, true}, {20, true}, {10, true}, {5, true}}, true},
                      EndCase{"NoRows", {}, false}),
    testnames::ByName());

// ---- The scene ---------------------------------------------------------------------------------

void SetScore(int score) {
    // The clear comes first because AddValue adds to the counter. Without it, a test that sets 30
    // and later 40 would play its second round with 70.
    CounterGame::Clear();
    CounterGame::AddValue(KeyCounter::Score, score);
}

// Puts the result scene in the state a finished game leaves behind, without playing one. A test
// sets the player's score, then adds opponents through Bots or RoomWith, and only then opens the
// scene. Much of the state is static, so SetUp and TearDown both reset it to keep one test out of
// the next.
struct OnlineResultTest : FlowFixture {
    void SetUp() override {
        FlowFixture::SetUp();
        RoomNetwork::Reset();
        EmbeddedRoomService::Reset();
        // The rules go in after the service has been reset, so that the reset cannot touch them.
        EmbeddedRoomService::SetRules(std::make_shared<BattleRoomRules>(10));
        OnlineSceneController::ResetStatics();
        PhotonNetworkHelper::ResetStatics();
        eng::SceneManager::RegisterScene(SceneIDs::OnlineScene, "OnlineScene", [](eng::Scene&) {});
        eng::SceneManager::RegisterScene(SceneIDs::ResultGameOnline, "ResultGameOnline", &ResultOnlineScene::Build);
        // The tests compare absolute numbers against this start, for example 10 + 6 = 16 after a
        // won pot, so a change here changes their expected values.
        ProfileManager::Instance()->SetDiamond(10);
        ProfileManager::Instance()->SetWinCount(0);
        ProfileManager::Instance()->SetLoseCount(0);
        TambrelGamePlay::IsEndGame = true;
        // The bots ask for the player's score through this static hook. It reads the counter on
        // each call, so a score set later in the test counts too.
        OnlineBot::PlayerScore = [] { return CounterGame::GetValue(KeyCounter::Score); };
    }
    void TearDown() override {
        // The other clients are destroyed while the room network they talk through is still in
        // place, and only then is the network reset.
        others.clear();
        OnlineBot::PlayerScore = nullptr;
        TambrelGamePlay::IsEndGame = false;
        CounterGame::Clear();
        RoomNetwork::Reset();
        OnlineSceneController::ResetStatics();
        FlowFixture::TearDown();
    }

    // A bot match: the bots' scores and whether each is out.
    void Bots(std::vector<std::pair<int, bool>> bots) {
        OnlineSceneController::isFakeBot = true;
        // Bot ids start at 1 because id 0 marks the player's own row.
        int id = 1;
        for (auto [score, out] : bots) {
            auto bot = std::make_shared<OnlineBot>("Bot" + std::to_string(id), true);
            bot->ID = id++;
            // A bot goes out when its score reaches its target, so the target must be set before
            // the score. {70, true} gets target 70 and is out as soon as SetScore(70) runs, while
            // {40, false} gets 100000 and stays in.
            bot->TargetScore = out ? score : 100000;
            bot->SetScore(score);
            ASSERT_EQ(bot->IsDie, out);
            // Bots are appended, so a test that sets up more than one match has to clear BotList
            // in between.
            OnlineSceneController::BotList.push_back(bot);
        }
    }

    Result* Scene() { return Result::Instance(); }
    void OpenResult() {
        Open(SceneIDs::ResultGameOnline);
        ASSERT_TRUE(Scene());
    }
    void Tick() {
        // 31 frames are about 0.517 s, enough to cross one half-second step of the scene. The
        // other clients are pumped only afterwards, so a change they make can take one Tick to go
        // out and a second one to show in the result.
        for (int i = 0; i < 31; ++i) Frames();  // a little over half a second at 60 frames a second
        for (auto& o : others) o->Pump();
    }
    std::vector<UIResultOnlineItem*> RowsOnScreen() {
        std::vector<UIResultOnlineItem*> rows;
        // Reads the rows in child order, which is the order on screen. The list includes the
        // placeholder rows, unlike listItem, which holds participants only.
        eng::GameObject* parent = Scene()->itemParent.Get();
        for (size_t i = 0; i < parent->childCount(); ++i) rows.push_back(parent->GetChild(i)->GetComponent<UIResultOnlineItem>());
        return rows;
    }
    UIPopupOnlineResultCup* Cup() {
        // A popup that exists but is hidden counts as none, so a non-null result means the cup is
        // really on screen.
        for (auto* c : eng::FindObjectsOfType<UIPopupOnlineResultCup>())
            if (c->gameObject()->activeInHierarchy()) return c;
        return nullptr;
    }

    // Real matches: this client and others in one room of the in-process service.
    std::vector<std::unique_ptr<RoomClient>> others;
    void Connect(RoomClient& c, const std::string& nick) {
        c.SetNickName(nick);
        c.ConnectUsingSettings(GameConfig::GAME_VERSION);
    }
    void PumpAll() {
        // Delivers room messages without running a frame, so a match can be set up while the scene
        // clock stands still.
        PhotonNetworkHelper::Network().Pump();
        for (auto& o : others) o->Pump();
    }
    RoomClient& Local() { return PhotonNetworkHelper::Network(); }
    // Puts this client and the given number of opponents into one room. Connecting, creating and
    // joining each finish only when the clients are pumped, hence the pump after each step. The
    // room must exist before the others join it by name.
    void RoomWith(int opponents) {
        Connect(Local(), "Me");
        PumpAll();
        Local().CreateRoom("r1", CreateOptions{},
                           Props{{"is_random_match", false}, {"song_id", 0}, {"room_description", "R"}, {"diamond", 2}});
        PumpAll();
        ASSERT_TRUE(Local().InRoom());
        for (int i = 0; i < opponents; ++i) {
            // The opponents read the engine's clock, the same one the manual frames drive, so
            // their timing follows the test and not the real time.
            others.push_back(std::make_unique<RoomClient>(nullptr, [] { return eng::Time::realtimeSinceStartupAsDouble(); }));
            Connect(*others.back(), "Other" + std::to_string(i + 1));
            PumpAll();
            others.back()->JoinRoom("r1");
            PumpAll();
            ASSERT_TRUE(others.back()->InRoom());
        }
        PumpAll();
        PhotonNetworkHelper::isConnectToMaster = true;
        OnlineSceneController::CurrentDiamond = 2;
        for (const PlayerInfo& p : Local().PlayerList()) {
            PlayerSync s;
            s.SetUp(p.actorNumber, p.nickname, 0, 0, 0, false, "", 1);
            OnlineSceneController::playerSyncList.push_back(s);
        }
    }
    static void Publish(RoomClient& c, int score, bool lost) {
        // Score and out flag travel in one call, so nobody sees a new score with an old flag. The
        // others learn of it only after a pump.
        c.SetLocalPlayerProperties(Props{{"player_score", score}, {"player_lose", lost}});
    }
};

TEST_F(OnlineResultTest, BotMatchOfTwoBotsPaysThreeBetsToTheWinnerAndShowsTheBetOnTheOthers) {
    SetScore(90);
    Bots({{40, true}, {70, true}});
    OpenResult();
    auto rows = RowsOnScreen();
    ASSERT_EQ(rows.size(), 4u) << "rows are padded to four";
    EXPECT_EQ(Scene()->listItem.size(), 3u) << "the placeholder is no participant";
    // The bots were added as 40, then 70, so this order shows the sort by score: 90, 70, 40.
    EXPECT_EQ(rows[0]->Name, "You");
    EXPECT_EQ(rows[1]->Name, "Bot2");
    EXPECT_EQ(rows[2]->Name, "Bot1");
    EXPECT_EQ(rows[3]->txtIndex->text, "4");
    EXPECT_EQ(rows[3]->txtName->text, "");
    EXPECT_FALSE(rows[3]->avatar->gameObject()->activeInHierarchy()) << "a free place shows no player's picture";
    EXPECT_TRUE(rows[0]->avatar->gameObject()->activeInHierarchy());
    // Without a social picture the player's own row shows the guest picture of the cards.
    EXPECT_EQ(rows[0]->avatar->sprite, OnlineSceneController::LocalAvatar());
    Tick();
    ASSERT_TRUE(Scene()->isEndGame);
    // The pot holds the bet of each participant, the winner's own included. It follows the
    // configured bet, whereas the "- 2" on the losing rows below is written out and holds only for
    // a bet of 2.
    const int pot = 3 * GameManager::GameConfig().BetDiamondNormal;
    EXPECT_EQ(Scene()->Pot(), pot);
    EXPECT_EQ(ProfileManager::Instance()->Diamond(), 10 + pot);
    // The row pointers were taken before the Tick, so these checks also rely on a refresh updating
    // the rows in place.
    EXPECT_EQ(rows[0]->txtDiamond->text, "+ " + std::to_string(pot));
    EXPECT_EQ(rows[1]->txtDiamond->text, "- 2");
    EXPECT_EQ(rows[2]->txtDiamond->text, "- 2");
    EXPECT_TRUE(rows[1]->imgDie->gameObject()->activeSelf());
    ASSERT_TRUE(Cup());
    EXPECT_EQ(Cup()->txtPlace->text, "1st");
    // The index counts from zero, so 0 belongs to the text "1st".
    EXPECT_EQ(Cup()->shownIndex, 0);
}

TEST_F(OnlineResultTest, ATieWithTheBestBotPaysThePlayerAndCountsAWin) {
    SetScore(70);
    Bots({{70, true}, {20, true}});
    OpenResult();
    Tick();
    ASSERT_TRUE(Scene()->isEndGame);
    EXPECT_EQ(Scene()->paidPot, Scene()->Pot());
    // The stable sort keeps the player ahead of the bot with the same score.
    EXPECT_EQ(Scene()->listItem[0]->Name, "You");
    EXPECT_EQ(Scene()->listItem[0]->txtDiamond->text, "+ " + std::to_string(Scene()->Pot()));
    ASSERT_TRUE(Cup());
    Cup()->ClosePopUp();
    Frames();
    EXPECT_TRUE(ui->Click("Canvas/ResultOnline/ButtonExit"));
    EXPECT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MenuHome; }));
    // The win is checked after the exit to the menu, because the record is written on leaving and
    // not when the pot is paid.
    EXPECT_EQ(ProfileManager::Instance()->WinCount(), 1);
    EXPECT_EQ(ProfileManager::Instance()->LoseCount(), 0);
}

TEST_F(OnlineResultTest, BotsPlayOnUntilTheyAreOutAndTheCupShowsThePlaceOutsideTheRoom) {
    SetScore(10);
    Bots({{0, false}, {0, false}, {0, false}});
    // Bots() gives a playing bot an unreachable target, so lower ones are set afterwards. The
    // first two drop out at 30 and 40, which leaves the third alone in the lead, far from its
    // 5000.
    OnlineSceneController::BotList[0]->TargetScore = 30;
    OnlineSceneController::BotList[1]->TargetScore = 40;
    OnlineSceneController::BotList[2]->TargetScore = 5000;
    // Outside a room the actor number is -1 while the player's row has id 0, so the place cannot
    // be looked up by actor number.
    ASSERT_EQ(Local().LocalActorNumber(), -1) << "a bot match plays outside any room";
    OpenResult();
    Tick();
    EXPECT_FALSE(Scene()->isEndGame);
    EXPECT_GT(OnlineSceneController::BotList[0]->Score(), 0) << "bots score every half second";
    // The limit turns a match that never ends into a failed check instead of a hang: 400 ticks of
    // 31 frames are a little under 207 s of game time.
    int ticks = 0;
    while (!Scene()->isEndGame && ticks++ < 400) Tick();
    ASSERT_TRUE(Scene()->isEndGame) << "the last bot leads and plays on: the match ends";
    EXPECT_FALSE(OnlineSceneController::BotList[2]->IsDie);
    EXPECT_EQ(Scene()->listItem[0]->ID, 3);
    EXPECT_EQ(Scene()->paidPot, 0);
    EXPECT_EQ(ProfileManager::Instance()->Diamond(), 10);
    ASSERT_TRUE(Cup()) << "the player's row (id 0) gives the place";
    EXPECT_EQ(Cup()->shownIndex, Scene()->placeShown);
    EXPECT_EQ(Scene()->listItem[static_cast<size_t>(Scene()->placeShown)]->ID, 0);
    const std::vector<std::string> places = {"1st", "2nd", "3rd", "4th"};
    EXPECT_EQ(Cup()->txtPlace->text, places[static_cast<size_t>(Scene()->placeShown)]);
    // The rows do not move once the match has ended.
    const int score = OnlineSceneController::BotList[2]->Score();
    Tick();
    EXPECT_EQ(OnlineSceneController::BotList[2]->Score(), score);
}

TEST_F(OnlineResultTest, ThePotIsPaidOnceWhenTheEndIsSeenTwice) {
    SetScore(50);
    Bots({{10, true}, {20, true}});
    OpenResult();
    Tick();
    ASSERT_TRUE(Scene()->isEndGame);
    const int paid = ProfileManager::Instance()->Diamond();
    Scene()->CheckResult();
    // Lowering the flag makes the scene find the end of the match a second time. The payment
    // therefore has to be remembered apart from isEndGame.
    Scene()->isEndGame = false;
    Tick();
    EXPECT_EQ(ProfileManager::Instance()->Diamond(), paid);
}

// No Tick runs between opening and leaving, and both bots still play, so the match has not ended
// and the 10 diamonds stay untouched. The record then compares the current scores: 30 against 40
// is a loss, 40 against 40 a win.
TEST_F(OnlineResultTest, LeavingAtOnceWithTheBackKeyRecordsFromTheScoresNowAndPaysNothing) {
    struct Case {
        int mine, best;
        int wins, losses;
    };
    for (const Case c : {Case{30, 40, 0, 1}, Case{40, 40, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.mine) + " against " + std::to_string(c.best));
        // Without this the bots of the first round would still be in the second one, because
        // Bots() only appends.
        OnlineSceneController::BotList.clear();
        ProfileManager::Instance()->SetWinCount(0);
        ProfileManager::Instance()->SetLoseCount(0);
        SetScore(c.mine);
        Bots({{c.best, false}, {1, false}});
        OpenResult();
        ui->PressBack();
        EXPECT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MenuHome; }));
        EXPECT_EQ(ProfileManager::Instance()->WinCount(), c.wins);
        EXPECT_EQ(ProfileManager::Instance()->LoseCount(), c.losses);
        EXPECT_EQ(ProfileManager::Instance()->Diamond(), 10);
    }
}

TEST_F(OnlineResultTest, RealMatchWaitsWhileTwoPlayAndEndsWhenTheLeaderIsTheLastOneIn) {
    RoomWith(2);
    SetScore(20);
    Publish(Local(), 20, true);
    // Sorted, the rows are 50 playing, 30 playing and 20 out. The second row is still in, so the
    // match waits until that player goes out with 35.
    Publish(*others[0], 50, false);
    Publish(*others[1], 30, false);
    PumpAll();
    OpenResult();
    Tick();
    EXPECT_FALSE(Scene()->isEndGame) << "the player is out, the two others still play";
    EXPECT_EQ(Scene()->listItem[0]->score, 50);
    Publish(*others[1], 35, true);
    Tick();
    Tick();
    ASSERT_TRUE(Scene()->isEndGame) << "the leader plays on alone";
    EXPECT_EQ(Scene()->Pot(), 3 * 2);
    EXPECT_EQ(Scene()->paidPot, 0);
    // The row of the remote winner shows the pot although paidPot is 0 here: the label tells who
    // won, while diamonds are added only to the local player's own profile.
    EXPECT_EQ(Scene()->listItem[0]->txtDiamond->text, "+ 6");
    EXPECT_EQ(Scene()->listItem[2]->txtDiamond->text, "- 2");
    ASSERT_TRUE(Cup());
    EXPECT_EQ(Cup()->txtPlace->text, "3rd");
    // Leaving the room takes a moment to complete, so two more frames run before the check.
    Frames(2);
    EXPECT_FALSE(Local().InRoom()) << "the room is left at the end";
}

TEST_F(OnlineResultTest, RealMatchEndsWhenEveryOpponentLeftAndTiesPayEveryTiedPlayer) {
    RoomWith(2);
    SetScore(60);
    Publish(Local(), 60, true);
    Publish(*others[0], 60, false);
    PumpAll();
    OpenResult();
    Tick();
    EXPECT_FALSE(Scene()->isEndGame);
    // The two who leave stay in the count, so the pot is still three bets of 2 and not one.
    others[0]->LeaveRoom();
    others[1]->LeaveRoom();
    Tick();
    Tick();
    ASSERT_TRUE(Scene()->isEndGame) << "those who left count as out";
    EXPECT_EQ(Scene()->paidPot, 6) << "a tie is the highest score";
    EXPECT_EQ(ProfileManager::Instance()->Diamond(), 16);
    EXPECT_EQ(Scene()->listItem[0]->txtDiamond->text, "+ 6");
    ASSERT_TRUE(Cup());
    Cup()->ClosePopUp();
    Frames();
    EXPECT_TRUE(ui->Click("Canvas/ResultOnline/ButtonContinue"));
    EXPECT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::OnlineScene; })) << "a new match of the same kind";
    // Continue records the win just as the exit button does.
    EXPECT_EQ(ProfileManager::Instance()->WinCount(), 1);
}

TEST_F(OnlineResultTest, ContinueAsksForTheBetLikeTheBattleBoard) {
    SetScore(10);
    Bots({{40, true}, {70, true}});
    OpenResult();
    Tick();
    ASSERT_TRUE(Scene()->isEndGame);
    ASSERT_TRUE(Cup());
    Cup()->ClosePopUp();
    Frames();
    // One diamond short of the bet, so the refusal is tested right at its limit.
    ProfileManager::Instance()->SetDiamond(GameManager::GameConfig().BetDiamondNormal - 1);
    EXPECT_TRUE(ui->Click("Canvas/ResultOnline/ButtonContinue"));
    Frames(30);
    EXPECT_EQ(ActiveScene(), SceneIDs::ResultGameOnline) << "no bet, no new match";
    const auto boards = eng::FindObjectsOfType<UIPopUpDiamond>();
    EXPECT_TRUE(!boards.empty() && boards.front()->gameObject()->activeInHierarchy()) << "the diamond board says what is missing";
    // The refused click has already recorded the loss. The exit below must therefore find it
    // counted and leave it at 1.
    EXPECT_EQ(ProfileManager::Instance()->LoseCount(), 1);
    ProfileManager::Instance()->SetDiamond(10);
    EXPECT_TRUE(ui->Click("Canvas/ResultOnline/ButtonExit"));
    EXPECT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MenuHome; }));
    EXPECT_EQ(ProfileManager::Instance()->LoseCount(), 1) << "the loss is counted once";
}

}  // namespace
