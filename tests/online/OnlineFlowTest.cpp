// The online scene in process on a manual clock: the embedded room service, the waiting room's
// timers, the bots, the countdown, the bet, the custom rooms' checks and rows.
#include <cstdio>
#include <gtest/gtest.h>

#include <memory>

#include "../core/FlowTestSupport.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "platform/ui/Selectable.h"
#include "core/UIPopUpNotification.h"
#include "online/CustomRoomController.h"
#include "online/OnlineScene.h"
#include "online/OnlineSceneController.h"
#include "online/PhotonNetworkHelper.h"
#include "platform/sdk/rooms/EmbeddedRoomService.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace {

using namespace flow_test;
using namespace eng::rooms;

// Records what another player (a second client in this process) hears.
struct Other : RoomCallbacks {
    // The second client reads the engine's clock, so its timers advance with the test's frames and
    // not with real time.
    RoomClient client{nullptr, [] { return eng::Time::realtimeSinceStartupAsDouble(); }};
    std::vector<int> waiting;
    int starts = 0;
    // The client keeps a pointer to this object, so an Other must not move in memory; the fixture
    // holds each one by unique_ptr.
    Other() { client.AddCallbackTarget(this); }
    void OnRpc(const std::string& name, const std::vector<int32_t>& args, int) override {
        // The seconds are the first argument, so a call without arguments is skipped before
        // args[0] is read.
        if (name == "TimeWaitingPlay" && !args.empty()) waiting.push_back(args[0]);
        if (name == "OnPlayOnlineGame") ++starts;
    }
};

// The room service, the scene controller and the network helper keep static state, which is why
// the fixture resets them both before and after each test. Other players are extra clients in the
// same process, stepped by hand alongside the game's frames.
struct OnlineFlowTest : FlowFixture {
    void SetUp() override {
        FlowFixture::SetUp();
        RoomNetwork::Reset();
        OnlineSceneController::ResetStatics();
        PhotonNetworkHelper::ResetStatics();
        // The override keeps the result independent of whether the machine running the tests has a
        // network.
        eng::Network::SetReachableOverride(true);
        eng::SceneManager::RegisterScene(SceneIDs::OnlineScene, "OnlineScene", &OnlineScene::Build);
        StoreDataModel store;
        for (int i = 0; i < 6; ++i) {
            auto s = std::make_shared<SongDataModel>();
            s->ID = 500 + i;
            s->Name = "Song" + std::to_string(i);
            // Songs 500 to 505 exist, and 500 alone runs at 3 tiles per second against 7 for the
            // rest, so a battle may pick any of them but 500.
            s->TilePerSecond.assign(SongDataModel::SpeedCount, i == 0 ? 3.0f : 7.0f);  // the first is too slow
            store.listAllSongs.push_back(s);
        }
        GameManager::Instance()->SetStoreData(store);
        // The later balances start from this 30: a random match with a bet of 2 leaves 28, a
        // custom room with a bet of 5 leaves 25.
        ProfileManager::Instance()->SetDiamond(30);
    }
    void TearDown() override {
        // The extra clients go first, while the service they are connected to still exists.
        others.clear();
        RoomNetwork::Reset();
        OnlineSceneController::ResetStatics();
        PhotonNetworkHelper::ResetStatics();
        FlowFixture::TearDown();
    }
    std::vector<std::unique_ptr<Other>> others;
    // The reference stays valid when more players are added, because the vector moves pointers and
    // not the objects. Connecting is merely begun here; callers step some time before they create
    // or join a room.
    Other& AddOther() {
        others.push_back(std::make_unique<Other>());
        Other& o = *others.back();
        o.client.SetNickName("Other" + std::to_string(others.size()));
        o.client.ConnectUsingSettings(GameConfig::GAME_VERSION);
        return o;
    }
    // The game's frames do not drive these clients, so a join or leave requested on one of them
    // moves on only when it is pumped.
    void PumpOthers() {
        for (auto& o : others) o->client.Pump();
    }
    // One second is 60 frames, and after each frame the other players are pumped once.
    // Seconds(0.5f) makes 30 such steps, which keeps both sides of a room in step; Frames() alone
    // would advance only the game.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) {
            Frames();
            PumpOthers();
        }
    }
    OnlineSceneController* Scene() { return OnlineSceneController::Instance(); }
    void OpenOnline(bool random) {
        // The flag is set before the scene opens because it decides the path taken there: true
        // enters a random match, false shows the list of custom rooms.
        OnlineSceneController::isAutoFindMatch = random;
        Open(SceneIDs::OnlineScene);
        Seconds(0.2f);
    }
    std::string Notice() {
        // The first popup with a description wins. A test that expects a new notice must close the
        // old ones first, or it may read a stale text; with none open the result is empty.
        for (auto* n : eng::FindObjectsOfType<UIPopUpNotification>())
            if (n->txtDescription) return n->txtDescription->text;
        return "";
    }
    std::string CountDown() { return Scene()->txtCountDown->text; }
};

TEST_F(OnlineFlowTest, AlonePlayerGetsBotsThenTheCountdownThenTheGameWithOneBet) {
    OpenOnline(true);
    ASSERT_TRUE(Scene());
    ASSERT_TRUE(PhotonNetworkHelper::Network().InRoom()) << "alone, the player waits in a new random room";
    EXPECT_EQ(Scene()->roomState, OnlineRoomState::CreatedRoom);
    // The wait is drawn anew between 20 and 30 seconds, so the test reads it and steps relative to
    // it.
    const float wait = Scene()->TimeToCreateBot;
    EXPECT_GE(wait, 20.0f);
    EXPECT_LE(wait, 30.0f);
    // With 0.2 s already spent in OpenOnline, a wait of 24 s is checked at about 23.7 s, when no
    // bot may exist yet, and again at about 24.7 s, when they must.
    Seconds(wait - 0.5f);
    EXPECT_TRUE(OnlineSceneController::BotList.empty());
    // The clock runs while the player waits alone (to the second, give or take the frame it began).
    int minutes = -1, seconds = -1;
    ASSERT_EQ(std::sscanf(Scene()->txtElapsed->text.c_str(), "%d : %d", &minutes, &seconds), 2);
    EXPECT_NEAR(minutes * 60 + seconds, wait - 0.5f, 1.01f);
    Seconds(1.0f);
    ASSERT_TRUE(OnlineSceneController::isFakeBot);
    EXPECT_GE(OnlineSceneController::BotList.size(), 2u);
    EXPECT_LE(OnlineSceneController::BotList.size(), 3u);
    EXPECT_EQ(Scene()->roomState, OnlineRoomState::WaitingToStart);
    EXPECT_FALSE(PhotonNetworkHelper::Network().InRoom()) << "the player left the room for the bots";
    EXPECT_FALSE(Scene()->txtFinding->gameObject()->activeSelf()) << "nobody is looked for any more";
    EXPECT_TRUE(Scene()->txtCountDown->gameObject()->activeSelf());
    for (auto& bot : OnlineSceneController::BotList) {
        EXPECT_GE(bot->Win, 0);
        EXPECT_LE(bot->Win, 548);
        EXPECT_EQ(bot->Name.find('\r'), std::string::npos);
        EXPECT_NE(bot->Name.find(' '), std::string::npos);
    }
    // The countdown reads 15 down to 0; the game starts the frame after 0 has shown.
    std::vector<std::string> seen;
    // A text is recorded only when it differs from the last one, so the 60 frames of each second
    // leave one entry, and 15 down to 0 gives 16. The limit of 16 s ends the loop if the game does
    // not start. The scene is checked each time, as its controller may be gone once the game
    // begins.
    for (int i = 0; i < 60 * 16 && GameManager::PlayMode != PlayMode::Online; ++i) {
        Frames();
        if (Scene() && (seen.empty() || seen.back() != CountDown())) seen.push_back(CountDown());
    }
    ASSERT_EQ(seen.size(), 16u);
    EXPECT_EQ(seen.front(), "Game will start after: 15");
    EXPECT_EQ(seen.back(), "Game will start after: 0");
    EXPECT_EQ(GameManager::PlayMode, PlayMode::Online);
    ASSERT_TRUE(GameManager::CurrentSong());
    EXPECT_NE(GameManager::CurrentSong()->ID, 500) << "battle songs start fast enough";
    EXPECT_EQ(ProfileManager::Instance()->Diamond(), 28);
    // A second start (a repeated call) takes no second bet.
    if (Scene()) Scene()->PlayOnlineMode();
    EXPECT_EQ(ProfileManager::Instance()->Diamond(), 28);
}

TEST_F(OnlineFlowTest, ASecondPlayerStopsTheBotTimerAndTheMasterCountsDownForBoth) {
    OpenOnline(true);
    // Ten seconds stay below the shortest bot wait of 20, yet they move the timer far enough that
    // its return to under 1.0 further down proves a reset.
    Seconds(10);
    Other& o = AddOther();
    Seconds(0.2f);
    // The filter names the property that marks a random room, so the client enters the room the
    // game is already waiting in.
    o.client.JoinRandomRoom(Props{{"is_random_match", true}}, 4);
    Seconds(0.5f);
    ASSERT_TRUE(o.client.InRoom());
    EXPECT_EQ(Scene()->roomState, OnlineRoomState::WaitingToStart);
    EXPECT_EQ(OnlineSceneController::playerSyncList.size(), 2u);
    EXPECT_FALSE(Scene()->txtFinding->gameObject()->activeSelf());
    EXPECT_EQ(CountDown(), OnlineSceneController::GAME_START_AFTER + "15");
    // The other leaves: alone again, the bot timer starts from 0.
    o.client.LeaveRoom();
    Seconds(0.5f);
    EXPECT_EQ(Scene()->roomState, OnlineRoomState::CreatedRoom);
    EXPECT_LT(Scene()->countTimeWaitToCreateBot, 1.0f);
    EXPECT_TRUE(Scene()->txtFinding->gameObject()->activeSelf()) << "looking for players again";
    EXPECT_FALSE(Scene()->txtCountDown->gameObject()->activeSelf());
    o.client.JoinRandomRoom(Props{{"is_random_match", true}}, 4);
    Seconds(0.5f);
    ASSERT_TRUE(o.client.InRoom());
    const std::string room = o.client.CurrentRoom()->name;
    // The countdown takes 15 s and began within the last half second, so 16 s reach past its end.
    Seconds(16);
    EXPECT_EQ(GameManager::PlayMode, PlayMode::Online);
    EXPECT_EQ(o.starts, 1);
    ASSERT_FALSE(o.waiting.empty());
    // The master sends the seconds gone by, counting up to 15, while the text on screen counts
    // down from 15.
    EXPECT_EQ(o.waiting.back(), 15);
    // The list holds values from both stays in the room. The order survives because the first stay
    // lasted half a second; a first stay of several seconds would put larger values ahead of the
    // second run's small ones.
    EXPECT_TRUE(std::is_sorted(o.waiting.begin(), o.waiting.end()));
    EXPECT_TRUE(OnlineSceneController::BotList.empty());
    EXPECT_FALSE(o.client.CurrentRoom()->isOpen) << "a started random room takes no newcomer";
    // Both play the room's song.
    auto song = OnlineSceneController::SongOfRoom(o.client.CurrentRoom()->props);
    ASSERT_TRUE(song);
    EXPECT_EQ(GameManager::CurrentSong(), song);
    EXPECT_EQ(ProfileManager::Instance()->Diamond(), 28);
}

TEST_F(OnlineFlowTest, JoinChecksRunInTheOrderDiamondsClosedFull) {
    OpenOnline(false);
    // Builds a custom room with the given bet and guests. The short waits between the calls let
    // each client finish connecting, creating or joining before the next request depends on it.
    auto host = [&](const std::string& name, int bet, int extra, bool close) {
        Other& h = AddOther();
        Seconds(0.1f);
        CreateOptions options;
        // The bet is among the lobby properties because the player who checks it is still outside
        // the room.
        options.lobbyProps = {"is_random_match", "song_id", "room_description", "diamond"};
        h.client.CreateRoom(name, options,
                            Props{{"is_random_match", false}, {"song_id", 1}, {"room_description", "R"}, {"diamond", bet}});
        Seconds(0.1f);
        for (int i = 0; i < extra; ++i) {
            Other& g = AddOther();
            Seconds(0.1f);
            g.client.JoinRoom(name);
            Seconds(0.1f);
        }
        // Closing comes after the guests have joined, as a closed room takes no newcomer.
        if (close) h.client.CloseRoom();
        Seconds(0.2f);
    };
    // With 10 diamonds a bet of 20 is too high and a bet of 5 is not. Room 1 fails all three
    // checks, room 2 the last two and room 3 the last one, so each notice tells which check comes
    // first. A host and three guests make the four that fill a room.
    ProfileManager::Instance()->SetDiamond(10);
    host("1", 20, 3, true);  // too rich, closed and full
    host("2", 5, 3, true);   // closed and full
    host("3", 5, 3, false);  // full
    struct Case {
        std::string room, notice;
    };
    const std::vector<Case> cases = {
        {"", ScriptLocalization::ROOM_NOT_VALID()},
        {"1", ScriptLocalization::NOT_ENOUGHT_DIAMOND()},
        {"2", ScriptLocalization::ROOM_IS_PLAYING()},
        {"3", ScriptLocalization::ROOM_FULL()},
    };
    for (const Case& c : cases) {
        // Notice() returns the first popup it finds, so the previous case's notice is closed and
        // given time to go before the next join.
        for (auto* n : eng::FindObjectsOfType<UIPopUpNotification>()) n->ClosePopUp(false);
        Seconds(0.6f);
        Scene()->JoinRoom(c.room);
        Seconds(0.6f);
        EXPECT_EQ(Notice(), c.notice) << "room '" << c.room << "'";
        EXPECT_FALSE(PhotonNetworkHelper::Network().InRoom());
    }
    // A number no listed room has still goes to the service; its refusal is shown.
    for (auto* n : eng::FindObjectsOfType<UIPopUpNotification>()) n->ClosePopUp(false);
    Seconds(0.6f);
    Scene()->JoinRoom("999");
    Seconds(0.6f);
    EXPECT_EQ(Notice(), ErrorMessage(GameDoesNotExist));
}

TEST_F(OnlineFlowTest, RoomRowsShowTheirStatus) {
    OpenOnline(false);
    // The row is built on its own and fed with hand-made room data, so neither a list nor the room
    // service takes part.
    eng::GameObject* row = RoomInfoItem::BuildRow(eng::GameObject::Create("Rows"));
    auto* item = row->GetComponent<RoomInfoItem>();
    auto room = [](bool random, int count, bool open) {
        RoomInfo r;
        r.name = "42";
        r.playerCount = count;
        r.isOpen = open;
        r.props = Props{{"is_random_match", random}, {"room_description", "Hi"}, {"diamond", 5}};
        return r;
    };
    struct Case {
        RoomInfo room;
        std::string status;
        bool join;
    };
    const std::vector<Case> cases = {
        {room(true, 1, true), "Is Playing", false},
        {room(false, 2, true), "Joined: 2/4", true},
        {room(false, 4, true), "Full", true},
        {room(false, 3, false), "Is Playing", false},
    };
    // The same row is reused for all cases, so UpdateView has to switch the join button on as well
    // as off. A full room keeps its button; a random or closed one loses it, even with places
    // left.
    for (const Case& c : cases) {
        item->UpdateView(c.room);
        EXPECT_EQ(item->txtStatus->text, c.status);
        EXPECT_EQ(item->btnJoinRoom->gameObject()->activeSelf(), c.join) << c.status;
        EXPECT_EQ(item->txtBet->text, "5");
        EXPECT_EQ(item->txtName->text, "Hi");
    }
}

TEST_F(OnlineFlowTest, CustomHostStartsOnlyWithCompanyAndGuestsCannotStart) {
    OpenOnline(false);
    Scene()->CreateRoom("", 5);
    Seconds(0.5f);
    ASSERT_TRUE(PhotonNetworkHelper::Network().InRoom());
    EXPECT_EQ(PropInt(PhotonNetworkHelper::Network().CurrentRoom()->props, "diamond"), 5);
    Scene()->OnButtonPlayGame();
    Seconds(0.6f);
    EXPECT_EQ(Notice(), ScriptLocalization::NEED_PLAYER_TO_START());
    // The refused start left the player in the room, so it has to be left before another one can
    // be created.
    Scene()->OnButtonExit();
    Seconds(0.5f);
    // Forty letters of three bytes each, as the popup's field allows: cut to fit, not refused.
    std::string typed;
    for (int i = 0; i < 40; ++i) typed += "\xE1\xBB\x87";
    Scene()->CreateRoom(typed, 5);
    Seconds(0.5f);
    ASSERT_TRUE(PhotonNetworkHelper::Network().InRoom()) << Notice();
    const std::string shown = PropText(PhotonNetworkHelper::Network().CurrentRoom()->props, "room_description").value_or("");
    // Of the 120 bytes typed 63 remain, which is 21 whole letters of 3 bytes. A cut at 64 would
    // end in the first byte of the next letter and leave broken text.
    EXPECT_EQ(shown, typed.substr(0, 63));
    Other& guest = AddOther();
    Seconds(0.2f);
    guest.client.JoinRoom(PhotonNetworkHelper::Network().CurrentRoom()->name);
    Seconds(0.5f);
    Scene()->OnButtonPlayGame();
    Seconds(0.5f);
    EXPECT_EQ(guest.starts, 1);
    // 30 less 5: the start refused for lack of company took nothing, and the one that succeeded
    // took the bet once.
    EXPECT_EQ(ProfileManager::Instance()->Diamond(), 25) << "a custom room takes its own bet";
}

TEST_F(OnlineFlowTest, TheBackKeyLeavesACreatedRoomForTheListThenGoesHomeAndTheListsExitGoesHome) {
    Open(SceneIDs::MenuHome);
    OpenOnline(false);
    Scene()->CreateRoom("", 2);
    Seconds(0.5f);
    ASSERT_TRUE(PhotonNetworkHelper::Network().InRoom());
    // The same key does two things here: inside a room it leaves the room and stays in the online
    // scene, and on the list it closes the scene.
    ui->PressBack();
    Seconds(0.5f);
    EXPECT_FALSE(PhotonNetworkHelper::Network().InRoom());
    EXPECT_EQ(ActiveScene(), SceneIDs::OnlineScene);
    EXPECT_TRUE(Scene()->customRoomScene->activeSelf()) << "the room list again";
    ui->PressBack();
    Seconds(3);
    EXPECT_EQ(ActiveScene(), SceneIDs::MenuHome);

    // On the list, the exit button has no room to leave: it leads home, not nowhere.
    OpenOnline(false);
    Seconds(0.5f);
    ASSERT_TRUE(ui->Click("Canvas/Online/ButtonExit"));
    Seconds(3);
    EXPECT_EQ(ActiveScene(), SceneIDs::MenuHome);
}

TEST_F(OnlineFlowTest, NameListsDropEmptyEntriesAndCarriageReturns) {
    // Split at the line feeds, this gives "Ann\r", "\r", "Bo", an empty entry and "Cy". The
    // carriage return must go before the test for emptiness, or the second entry would survive as
    // a blank name.
    EXPECT_EQ(OnlineSceneController::SplitNames("Ann\r\n\r\nBo\n\nCy"), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
    EXPECT_TRUE(OnlineSceneController::SplitNames("").empty());
    // A room's song: its own id first, then its position when that lies in the list.
    const SongList& all = GameManager::Instance()->StoreData().listAllSongs;
    // Ids start at 500, so key 503 is the song at index 3. It wins over song_id 1, which would
    // have given all[1].
    EXPECT_EQ(OnlineSceneController::SongOfRoom(Props{{"song_id", 1}, {"song_key", 503}}), all[3]);
    EXPECT_EQ(OnlineSceneController::SongOfRoom(Props{{"song_id", 2}}), all[2]);
    // Six songs are stored, so position 99 lies outside the list and yields no song.
    EXPECT_EQ(OnlineSceneController::SongOfRoom(Props{{"song_id", 99}}), nullptr);
    // A position sent as text is not converted; it counts as no song.
    EXPECT_EQ(OnlineSceneController::SongOfRoom(Props{{"song_id", "2"}}), nullptr);
}

}  // namespace

TEST_F(OnlineFlowTest, TheWaitingRoomsTopRowAndCardsLeaveEachOtherRoom) {
    OpenOnline(true);
    Seconds(0.5f);
    // A missing object is reported here, and the empty rectangle returned for it keeps the test
    // running to the other checks.
    auto rect = [](const char* path) {
        eng::GameObject* go = eng::GameObject::Find(path);
        EXPECT_TRUE(go) << path;
        return go ? eng::RectTransform::Of(go)->screenRect() : eng::Rect{};
    };
    const eng::Rect bar = rect("Canvas/TopBar/Bar");
    // An empty rectangle overlaps nothing, so without this stop a bar of no size would let all the
    // overlap checks below pass.
    ASSERT_FALSE(bar.Empty());
    for (const char* below : {"Canvas/Online/ButtonExit", "Canvas/Online/ButtonHome",
                              "Canvas/Online/PlayerWaiting/TextRoomLabel", "Canvas/Online/PlayerWaiting/TextRoomId"})
        EXPECT_TRUE(bar.Intersect(rect(below)).Empty()) << below << " is under the top bar";
    // The player's own card (the others are laid out alike).
    const eng::Rect avatar = rect("Canvas/Online/PlayerWaiting/PlayerCards/Card0/AvatarFrame");
    EXPECT_TRUE(avatar.Intersect(rect("Canvas/Online/PlayerWaiting/PlayerCards/Card0/TextName")).Empty())
        << "the name covers the picture";
}
