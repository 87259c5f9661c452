// The leaderboards as players meet them, against the real server and Redis: three signed-in
// players, the order by crowns (ties by id), each one's place, the friends tab, the cached list
// while the server is down, the home cards; and the online board by wins.
#include <gtest/gtest.h>

#include <thread>

#include "../core/FlowTestSupport.h"
#include "../server/ServerApi.h"
#include "../support/ServerFixture.h"
#include "core/EventDispatcher.h"
#include "core/LoadingScreen.h"
#include "core/UIPopUpManager.h"
#include "online/UIPopupLeaderboardOnline.h"
#include "platform/engine/Dispatcher.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "progression/UILeaderboard.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"

namespace {

using namespace Velmoor::Tambrel;

// The unique_ptr makes a Player move-only. Each player has a client of their own, through which
// their rows are written.
struct Player {
    std::string uid, name;
    std::unique_ptr<tambrel_test::Api> api;
};

struct Leaderboards : flow_test::FlowFixture {
    // Null until StartWithPlayers runs. One test never starts a server, which is why TearDown
    // checks it.
    std::unique_ptr<tambrel_test::ServerStack> stack;
    std::vector<Player> others;
    std::string me;

    void SetUp() override {
        FlowFixture::SetUp();
        Reset();
        // The builder runs at each load of the scene, so opening MenuHome again gives a new canvas
        // with a new popup manager.
        eng::SceneManager::RegisterScene(SceneIDs::MenuHome, "Home", [](eng::Scene&) {
            eng::GameObject* canvas = eng::ui::MakeCanvas("Canvas");
            UIPopUpManager::AddTo(canvas);
        });
        Open(SceneIDs::MenuHome);
        UILeaderboardController::RegisterTemplate();
        UIPopupLeaderboardOnline::RegisterTemplate();
    }
    void TearDown() override {
        // Order matters here: pending database work, then the store, then queued callbacks are
        // finished while the fixture's state still exists. Only then are the statics reset and the
        // server stack destroyed.
        if (stack) eng::OnlineServices::Database().Flush();
        LeaderboardStore::Flush();
        eng::Dispatcher::Drain();
        Reset();
        stack.reset();
        FlowFixture::TearDown();
    }
    // These values are static and outlive a fixture, so they are cleared on both sides of a test.
    // Otherwise a rank or list from one test could satisfy a wait in the next.
    static void Reset() {
        eng::OnlineServices::SetServerUrl("");
        FirebaseController::SetCurrentUser(std::nullopt);
        FacebookController::SetUserID("");
        UILeaderboardViewController::indexRank = -1;
        UILeaderboardController::listAllUserScores.reset();
        LeaderboardStore::Forget();
    }
    // Up to 15 s of real time: the server's answers are slow when the machine is busy.
    bool Wait(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // The sleep gives the server real time, and Frames() runs the game so that it can act on
        // the answers. Sleeping alone would never advance the game.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frames();
        }
        // The condition is evaluated once more, so a result that arrives in the last frame still
        // counts. done may therefore be called again after it has returned true and should have no
        // side effects.
        return done();
    }
    // The game signs in as a guest of the server; two more players sign up beside it.
    void StartWithPlayers() {
        // The steps depend on each other: the server gives the url, the controllers initialize
        // against it, the social login yields the access token, and that token signs in to the
        // cloud. The ASSERT macros require a function returning void, so success is not reported
        // by a return value.
        stack = std::make_unique<tambrel_test::ServerStack>();
        eng::OnlineServices::SetServerUrl(stack->Url(0));
        FirebaseController::Instance()->Initialize();
        FacebookController::Instance()->Initialize();
        ASSERT_TRUE(Wait([] { return FirebaseController::Instance()->IsInitialized() && FacebookController::Instance()->IsInitialized(); }));
        bool loggedIn = false;
        eng::OnlineServices::Social().LogIn([&](const eng::SocialResult&) { loggedIn = true; });
        ASSERT_TRUE(Wait([&] { return loggedIn; }));
        ASSERT_TRUE(eng::OnlineServices::Social().IsLoggedIn());
        me = eng::OnlineServices::Social().UserId();
        // The same id is given to FacebookController and to the cloud user below; the tests look
        // for the player's own row under it.
        FacebookController::SetUserID(me);
        bool signedIn = false;
        eng::OnlineServices::Auth().SignInWithToken(eng::OnlineServices::Social().AccessToken(),
                                                    [&](eng::CloudSignInStatus, const std::string&) { signedIn = true; });
        ASSERT_TRUE(Wait([&] { return signedIn; }));
        ASSERT_NE(eng::OnlineServices::Auth().CurrentUser(), nullptr);
        // This name is what the first test expects to see drawn on the player's own row.
        FirebaseController::SetCurrentUser(CloudUser{me, "Me"});
        for (const char* name : {"alice", "bobby"}) {
            Player p;
            p.name = name;
            p.api = std::make_unique<tambrel_test::Api>(stack->Url(0));
            auto r = p.api->SignUp(name);
            ASSERT_EQ(r.status, 201) << r.raw;
            // The uid comes from the server's answer, so tests can't assume that alice's is lower
            // than bobby's.
            p.uid = r.body["uid"];
            others.push_back(std::move(p));
        }
    }
    // The row is stored under the player's uid and repeats it as Id, and it is sent through that
    // player's own client.
    void WriteScore(Player& p, int crown, int star) {
        nlohmann::json row = {{"Id", p.uid}, {"Name", p.name}, {"Crown", crown}, {"Star", star}, {"Level", 4}};
        auto r = p.api->Put("/v1/db/Leaders/" + p.uid, row.dump());
        ASSERT_EQ(r.status, 200) << r.raw;
    }
    void WriteOnline(Player& p, int win) {
        nlohmann::json row = {{"Name", p.name}, {"UserID", p.uid}, {"Win", win}, {"Lose", 1}, {"Level", 4}};
        auto r = p.api->Put("/v1/db/LeadersOnline/" + p.uid, row.dump());
        ASSERT_EQ(r.status, 200) << r.raw;
    }
    static void GiveCrowns(int crowns) {
        // The whole list is replaced by a single song, so the player's crown total is exactly the
        // argument, whatever the profile held before.
        ProfileManager::GetUserDataModel().listHightScore = {SongItemModel{"song", 100, 3, crowns}};
    }
    UILeaderboardController* OpenBoard() {
        eng::GameObject* o = UIPopUpManager::Instance()->CreatePopUp(UILeaderboardController::TEMPLATE, PopUpAppearType::None);
        return o ? o->GetComponent<UILeaderboardController>() : nullptr;
    }
    // Reads the rows the view was given, in order, whether or not the list view has drawn them
    // yet; DrawnNames reads the drawn items instead.
    static std::vector<std::string> Ids(const UILeaderboardViewController& v) {
        std::vector<std::string> ids;
        for (const auto& r : v.shown) ids.push_back(r.id);
        return ids;
    }
    // The names the list view draws, top first.
    static std::vector<std::string> DrawnNames(UILeaderboardViewController& v) {
        std::vector<std::string> names;
        for (eng::LoopListItem* item : v.mLoopListView->ShownItems())
            names.push_back(item->gameObject()->GetComponent<UILeaderboardUser>()->txtName->text);
        return names;
    }
    // Compares the localization term and not the displayed text, so the check does not depend on
    // the language.
    static std::string EmptyTerm(UILeaderboardViewController& v) {
        return v.txtEmpty->gameObject()->GetComponent<eng::LocalizedText>()->term;
    }
    // Missing and inactive rows are left out, so the size of the result is the number of rows a
    // player would see.
    static std::vector<std::string> CardRanks(UIHomeLeaderboard& card) {
        std::vector<std::string> ranks;
        for (auto& row : card.userList)
            if (row && row->gameObject()->activeSelf()) ranks.push_back(row->txtIndex->text);
        return ranks;
    }
};

TEST_F(Leaderboards, AllPlayersFriendsCacheAndHomeCard) {
    StartWithPlayers();
    WriteScore(others[0], 5, 10);  // alice and bobby tie on crowns: the lower id comes first
    // The stars differ, 10 against 20, yet must not influence the order of two players with equal
    // crowns.
    WriteScore(others[1], 5, 20);
    GiveCrowns(2);
    FacebookController::Instance()->InviteFriend("alice");
    // The invitation has to reach the server before the board is opened, since the friends tab is
    // expected to contain alice. Her own friend list is polled as proof.
    ASSERT_TRUE(Wait([&] { return others[0].api->Get("/v1/friends").raw.find(me) != std::string::npos; }));

    // The home card, shown before anything was read, has only the player's "?".
    eng::GameObject* cardObject = UIHomeLeaderboard::Build(eng::GameObject::Find("Canvas"), 980);
    auto* card = cardObject->GetComponent<UIHomeLeaderboard>();
    ASSERT_TRUE(Wait([&] { return CardRanks(*card).size() == 1; }));
    EXPECT_EQ(CardRanks(*card), (std::vector<std::string>{"?"}));

    UILeaderboardController* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    UILeaderboardViewController& total = *board->leaderboardTotal;
    ASSERT_TRUE(Wait([&] { return total.shown.size() == 3; })) << total.shown.size();
    // Sorting the two uids here gives the expected tie order without knowing which player got the
    // lower one.
    const std::string first = std::min(others[0].uid, others[1].uid), second = std::max(others[0].uid, others[1].uid);
    EXPECT_EQ(Ids(total), (std::vector<std::string>{first, second, me}));
    // The list is already filled; the extra frames let the list view create the items that
    // DrawnNames reads.
    Frames(2);
    ASSERT_GE(DrawnNames(total).size(), 3u);
    EXPECT_EQ(DrawnNames(total)[2], "Me") << "the game's own row carries its cloud name";
    EXPECT_EQ(total.userScore->txtIndex->text, "3");
    // indexRank counts from 0 and the label from 1, so third place is 2 here and "3" on screen.
    EXPECT_EQ(UILeaderboardViewController::indexRank, 2);

    // The friends tab lists the player and alice only.
    UILeaderboardViewController& friends = *board->leaderboardFriends;
    ASSERT_TRUE(Wait([&] { return friends.shown.size() == 2; })) << friends.shown.size();
    EXPECT_EQ(Ids(friends), (std::vector<std::string>{others[0].uid, me}));
    board->OnButtonChangeView(1);
    Frames(2);
    EXPECT_TRUE(friends.gameObject()->activeSelf());
    EXPECT_FALSE(total.gameObject()->activeSelf());

    // The card took the list the popup read; then each player's place, reading the cache as each of them.
    ASSERT_TRUE(Wait([&] { return CardRanks(*card).size() == 3; }));
    EXPECT_EQ(card->userList[2]->txtIndex->text, "3");
    // With only three players, all of them fit on the card whichever one is looking, so the ranks
    // stay 1, 2, 3. The top row shows 5 crowns each time.
    for (const std::string& uid : {first, second, me}) {
        SCOPED_TRACE(uid);
        FacebookController::SetUserID(uid);
        card->DisplayUserRanking();
        ASSERT_TRUE(Wait([&] { return CardRanks(*card).size() == 3; }));
        EXPECT_EQ(CardRanks(*card), (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(card->userList[0]->txtCrown->text, "5");
    }
    // The loop left the id of another player behind only if me were not last; setting it again
    // keeps the rest independent of the loop's order.
    FacebookController::SetUserID(me);

    // The popup object asks the cloud once; a new scene's popup with the server down shows the
    // cached list, read back from the store.
    board->ClosePopUp(false);
    OpenBoard();
    Frames(5);
    stack->StopServer(0);
    // Flush comes before Forget: the list has to be written out before the copy in memory is
    // dropped, or there would be nothing to read back.
    LeaderboardStore::Flush();
    LeaderboardStore::Forget();
    UILeaderboardViewController::indexRank = -1;
    Open(SceneIDs::MenuHome);
    UILeaderboardController* again = OpenBoard();
    ASSERT_NE(again, nullptr);
    // Waiting for three rows alone could succeed before the failed read has returned. The log
    // entry makes sure the cached list is still there after the failure.
    ASSERT_TRUE(Wait([&] { return again->leaderboardTotal->shown.size() == 3 && log.Contains("Get faulted"); }));
    EXPECT_EQ(Ids(*again->leaderboardTotal), (std::vector<std::string>{first, second, me}));
    EXPECT_EQ(again->leaderboardTotal->userScore->txtIndex->text, "3");
}

TEST_F(Leaderboards, FriendWithoutARowShowsLevelOne) {
    StartWithPlayers();
    UILeaderboardController* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    // The friend ids are passed in directly, so no real friendship is needed. The list must then
    // hold two rows, the unknown friend and the player.
    board->leaderboardFriends->GetLeaderboardFriends(std::vector<std::string>{"ghost"});
    auto& shown = board->leaderboardFriends->shown;
    ASSERT_EQ(shown.size(), 2u);
    auto ghost = std::find_if(shown.begin(), shown.end(), [](const auto& r) { return r.id == "ghost"; });
    ASSERT_NE(ghost, shown.end());
    EXPECT_EQ(ghost->name, "");
    EXPECT_EQ(ghost->a, 0);
    EXPECT_EQ(ghost->c, 1);
}

TEST_F(Leaderboards, AnEmptyBoardShowsAtOnceWithoutWaitingForTheOverlay) {
    StartWithPlayers();
    FirebaseController::SetCurrentUser(std::nullopt);  // no own row is written before the read
    UILeaderboardController* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(LoadingScreen::Instance()->isLoading);
    // Before the overlay's own time-out (in game time).
    const int frames = static_cast<int>(LoadingScreen::MAX_TIME_LOADING * 60) - 10;
    // Frames advance game time while the sleep gives the server real time to answer. The limit
    // stays 10 frames below the overlay's time-out at 60 frames a second, so an overlay that only
    // closes by itself fails the test.
    for (int i = 0; i < frames && LoadingScreen::Instance()->isLoading; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Frames();
    }
    EXPECT_FALSE(LoadingScreen::Instance()->isLoading);
    UILeaderboardViewController& total = *board->leaderboardTotal;
    EXPECT_TRUE(total.shown.empty());
    EXPECT_TRUE(total.txtEmpty->gameObject()->activeSelf());
    EXPECT_EQ(EmptyTerm(total), "LEADERBOARD_EMPTY");

    // A read that fails says so rather than that nobody plays.
    board->ClosePopUp(false);
    // The server is stopped before the scene is reopened, so the new popup's read must fail. With
    // no cached rows either, the text must change from the empty term to the unavailable one.
    stack->StopServer(0);
    Open(SceneIDs::MenuHome);
    UILeaderboardController* again = OpenBoard();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(Wait([&] { return log.Contains("Get faulted"); }));
    Frames(2);
    EXPECT_TRUE(again->leaderboardTotal->shown.empty());
    EXPECT_EQ(EmptyTerm(*again->leaderboardTotal), "LEADERBOARD_UNAVAILABLE");
}

TEST_F(Leaderboards, OnlineBoardByWinsWithTheHomeWidget) {
    StartWithPlayers();
    WriteOnline(others[0], 9);
    WriteOnline(others[1], 3);
    // No row is written for the player by hand; the board has to take these 5 wins from the
    // profile and place them between 9 and 3.
    ProfileManager::Instance()->SetWinCount(5);

    eng::GameObject* o = UIPopUpManager::Instance()->CreatePopUp(UIPopupLeaderboardOnline::TEMPLATE, PopUpAppearType::None);
    ASSERT_NE(o, nullptr);
    auto* popup = o->GetComponent<UIPopupLeaderboardOnline>();
    UILeaderboardViewController& view = *popup->view;
    ASSERT_TRUE(Wait([&] { return view.shown.size() == 3; })) << view.shown.size();
    std::vector<int> wins;
    for (auto& r : view.shown) wins.push_back(r.a);
    EXPECT_EQ(wins, (std::vector<int>{9, 5, 3}));
    EXPECT_EQ(view.shown[1].id, me);
    // place counts from 1, unlike indexRank of the crowns board.
    EXPECT_EQ(popup->place, 2);
    EXPECT_EQ(view.userScore->txtIndex->text, "2");
    EXPECT_EQ(view.userScore->txtCrown->text, "5");

    // Shown again, the same popup object redraws without asking the cloud.
    popup->ClosePopUp(false);
    // With the server down, another cloud read would log "Get faulted". The absence of that entry
    // below shows that the popup redrew from what it had.
    stack->StopServer(0);
    UIPopUpManager::Instance()->CreatePopUp(UIPopupLeaderboardOnline::TEMPLATE, PopUpAppearType::None);
    Frames(10);
    EXPECT_EQ(view.shown.size(), 3u);
    EXPECT_FALSE(log.Contains("Get faulted"));

    // The home widget reads the cache: the player in the middle, with both neighbours.
    auto* widget = UIHomeLeaderboardOnlineController::Build(eng::GameObject::Find("Canvas"), 960);
    Frames(1);
    ASSERT_TRUE(Wait([&] { return widget->userList[2]->gameObject()->activeSelf(); }));
    EXPECT_EQ(widget->userList[0]->txtRank->text, "1");
    EXPECT_EQ(widget->userList[1]->txtRank->text, "2");
    EXPECT_EQ(widget->userList[2]->txtRank->text, "3");
    // The label is searched and not compared whole, so it may hold other text around the number.
    EXPECT_NE(widget->userList[1]->txtWin->text.find("5"), std::string::npos);
}

TEST_F(Leaderboards, HomeWidgetWithoutTheCacheShowsTheProfilesWins) {
    // No server is started and nothing is cached; an id and a win count are all the widget has. It
    // shows one row, with "?" for the unknown rank.
    FacebookController::SetUserID("someone");
    ProfileManager::Instance()->SetWinCount(4);
    auto* widget = UIHomeLeaderboardOnlineController::Build(eng::GameObject::Find("Canvas"), 960);
    ASSERT_TRUE(Wait([&] { return widget->userList[0]->gameObject()->activeSelf(); }));
    EXPECT_EQ(widget->userList[0]->txtRank->text, "?");
    EXPECT_NE(widget->userList[0]->txtWin->text.find("4"), std::string::npos);
    EXPECT_FALSE(widget->userList[1]->gameObject()->activeSelf());
}

TEST_F(Leaderboards, HomeCardShowsTheLoginUntilSignedIn) {
    eng::GameObject* cardObject = UIHomeLeaderboard::Build(eng::GameObject::Find("Canvas"), 980);
    Frames(2);
    auto* card = cardObject->GetComponent<UIHomeLeaderboard>();
    EXPECT_TRUE(card->facebook->activeSelf());
    EXPECT_FALSE(card->userContainer->activeSelf());

    // Signing in tells the card, which then shows the player's place ("?" before any list).
    StartWithPlayers();
    // The test posts the event itself, after the sign-in is complete, so the card finds a user
    // when it reacts.
    EventDispatcher::Instance()->PostEvent(EventID::FacebookIsLoggedIn, {});
    ASSERT_TRUE(Wait([&] { return CardRanks(*card).size() == 1; }));
    EXPECT_FALSE(card->facebook->activeSelf());
    EXPECT_EQ(CardRanks(*card), (std::vector<std::string>{"?"}));
}

}  // namespace
