// The room service's rules through its client, over the in-process authority: the same rules the
// server enforces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rules/rooms/BattleRoomRules.h"
#include "platform/sdk/rooms/EmbeddedRoomService.h"
#include "platform/sdk/rooms/RoomClient.h"

using namespace eng::rooms;
using Velmoor::Tambrel::BattleRoomRules;

namespace {

// Records every callback as a line.
struct Recorder : RoomCallbacks {
    std::vector<std::string> lines;
    std::vector<RoomInfo> rooms;
    void OnConnectedToMaster() override { lines.push_back("connected"); }
    void OnJoinedLobby() override { lines.push_back("lobby"); }
    // Kept apart from lines, so that a lobby update arriving in the same pump does not disturb the
    // tests that compare lines exactly.
    void OnRoomListUpdate(const std::vector<RoomInfo>& r) override { rooms = r; }
    void OnJoinRandomFailed(int code, const std::string&) override { lines.push_back("random_failed " + std::to_string(code)); }
    void OnCreateRoomFailed(int code, const std::string&) override { lines.push_back("create_failed " + std::to_string(code)); }
    void OnCreatedRoom() override { lines.push_back("created"); }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnJoinRoomFailed(int code, const std::string&) override { lines.push_back("join_failed " + std::to_string(code)); }
    void OnPlayerEnteredRoom(const PlayerInfo& p) override { lines.push_back("entered " + std::to_string(p.actorNumber)); }
    void OnPlayerLeftRoom(const PlayerInfo& p) override { lines.push_back("left " + std::to_string(p.actorNumber)); }
    void OnLeftRoom() override { lines.push_back("left_room"); }
    void OnMasterClientSwitched(const PlayerInfo& p) override { lines.push_back("master " + std::to_string(p.actorNumber)); }
    // Writes the first argument alone, and nothing when there is none: "rpc TimeWaitingPlay 3 from
    // 1", but "rpc OnPlayOnlineGame from 1". The number at the end is the sender's actor.
    void OnRpc(const std::string& name, const std::vector<int32_t>& args, int sender) override {
        lines.push_back("rpc " + name + (args.empty() ? "" : " " + std::to_string(args[0])) + " from " + std::to_string(sender));
    }
    void OnRequestRefused(const std::string&) override { lines.push_back("refused"); }
    // Matches a whole line, so the actor or the code has to be part of the text asked for.
    bool Has(const std::string& l) const { return std::find(lines.begin(), lines.end(), l) != lines.end(); }
};

struct Peer {
    double* clock;
    RoomClient client;
    Recorder rec;
    // With a null transport factory the client talks to the in-process service. The clock is read
    // through the pointer on each call, so a test moves time for the service and all its clients
    // by changing one number. The recorder is registered in the body, when it has been built.
    explicit Peer(double* c) : clock(c), client(nullptr, [c] { return *c; }) { client.AddCallbackTarget(&rec); }
};

Props BattleRoom(bool random, int bet = 2, int song = 1) {
    return Props{{"is_random_match", random}, {"song_id", song}, {"room_description", "Join and fight!"}, {"diamond", bet}};
}

CreateOptions Options() {
    CreateOptions o;
    o.lobbyProps = {"is_random_match", "song_id", "room_description", "diamond"};
    return o;
}

// The service is shared by the whole process, so each test has to set it up and put it back.
// Nothing here waits for real time: messages move when a test pumps and time passes when it
// changes now.
struct RoomServiceTest : ::testing::Test {
    double now = 0;
    std::vector<std::unique_ptr<Peer>> peers;

    void SetUp() override {
        EmbeddedRoomService::Reset();
        EmbeddedRoomService::SetClock([this] { return now; });
        // Fifty songs, so song_id runs from 0 to 49; the creation test uses 50 as the first one
        // refused.
        EmbeddedRoomService::SetRules(std::make_shared<BattleRoomRules>(50));
    }
    void TearDown() override {
        // The clients go first, while the service still has its rules and its clock. The clock has
        // to be taken away before the fixture ends, because its lambda reads the fixture's now.
        peers.clear();
        EmbeddedRoomService::SetRules(nullptr);
        EmbeddedRoomService::SetClock(nullptr);
        EmbeddedRoomService::Reset();
    }
    // Returns with the player in the lobby: connecting takes one pump and entering the lobby
    // another, and Pump does three rounds. The other players are pumped too, so a test that must
    // hold their messages back cannot call this in between.
    Peer& Add(const std::string& version = "2.0") {
        peers.push_back(std::make_unique<Peer>(&now));
        Peer& p = *peers.back();
        p.client.SetNickName("P" + std::to_string(peers.size()));
        p.client.ConnectUsingSettings(version);
        Pump();
        return p;
    }
    // Players are pumped in the order they were added. What a later one causes may reach an
    // earlier one only in the next round, hence several rounds by default.
    void Pump(int rounds = 3) {
        for (int i = 0; i < rounds; ++i)
            for (auto& p : peers) p->client.Pump();
    }
};

// Each pump is done by hand, without Add or the fixture's Pump, to see what one of them brings:
// "connected" in the first and the lobby in the second. The lines are checked before each pump to
// show that the call itself delivered nothing.
TEST_F(RoomServiceTest, CallbacksComeFromThePumpNeverInsideTheCall) {
    peers.push_back(std::make_unique<Peer>(&now));
    Peer& a = *peers.back();
    a.client.ConnectUsingSettings("2.0");
    EXPECT_TRUE(a.rec.lines.empty());
    a.client.Pump();
    EXPECT_EQ(a.rec.lines, (std::vector<std::string>{"connected"}));
    a.client.Pump();
    EXPECT_TRUE(a.rec.Has("lobby"));
    a.rec.lines.clear();
    a.client.JoinRandomRoom(Props{{"is_random_match", true}}, 4);
    EXPECT_TRUE(a.rec.lines.empty());
    a.client.Pump();
    EXPECT_EQ(a.rec.lines, (std::vector<std::string>{"random_failed 32760"}));
}

// The custom room "7" is open and has space throughout, so c's failure and b's landing in "8" both
// come from the is_random_match filter.
TEST_F(RoomServiceTest, TwoSeekersMeetInTheRandomRoomButNeverInACustomOne) {
    Peer& a = Add();
    Peer& b = Add();
    Peer& c = Add();
    ASSERT_TRUE(a.client.CreateRoom("7", Options(), BattleRoom(false, 5)));
    Pump();
    ASSERT_TRUE(a.client.InRoom());
    c.client.JoinRandomRoom(Props{{"is_random_match", true}}, 4);
    Pump();
    EXPECT_TRUE(c.rec.Has("random_failed 32760")) << "a custom room is never found by random matchmaking";
    c.client.CreateRoom("8", Options(), BattleRoom(true));
    Pump();
    b.client.JoinRandomRoom(Props{{"is_random_match", true}}, 4);
    Pump();
    ASSERT_TRUE(b.client.InRoom());
    EXPECT_EQ(b.client.CurrentRoom()->name, "8");
    EXPECT_EQ(b.client.PlayerCount(), 2);
    // Numbers are given per room: c created "8" and is 1, so b is 2 there although it connected
    // before c.
    EXPECT_EQ(b.client.LocalActorNumber(), 2);
    EXPECT_FALSE(b.client.IsMasterClient());
    EXPECT_TRUE(c.client.IsMasterClient());
    EXPECT_TRUE(c.rec.Has("entered 2"));
    // The newcomer's properties are there when it is announced, the room's when joining.
    EXPECT_EQ(PropInt(b.client.CurrentRoom()->props, "diamond"), 2);
    // "P2" is b's place among the players added and happens to equal its actor number; the two are
    // counted separately.
    EXPECT_EQ(c.client.GetPlayer(2)->nickname, "P2");
}

// One player, late, is turned away for four reasons in turn and gets a code for each: 32758 for no
// such room, 32764 for a closed one, 32765 for a full one and 32766 for a name already taken. It
// stays outside throughout, so an earlier attempt does not affect the next.
TEST_F(RoomServiceTest, JoinFailuresGiveTheirCodes) {
    Peer& host = Add();
    host.client.CreateRoom("5", Options(), BattleRoom(false, 10));
    Pump();
    Peer& late = Add();
    late.client.JoinRoom("404");
    Pump();
    EXPECT_TRUE(late.rec.Has("join_failed 32758"));
    host.client.CloseRoom();
    Pump();
    late.client.JoinRoom("5");
    Pump();
    EXPECT_TRUE(late.rec.Has("join_failed 32764"));
    // Full: four players in an open room.
    Peer& h2 = Add();
    h2.client.CreateRoom("6", Options(), BattleRoom(false, 2));
    Pump();
    // The creator counts as one, so three more fill the room of four. The references from Add are
    // not kept; the fixture holds the players, and they stay in the room.
    for (int i = 0; i < 3; ++i) {
        Add().client.JoinRoom("6");
        Pump();
    }
    late.client.JoinRoom("6");
    Pump();
    EXPECT_TRUE(late.rec.Has("join_failed 32765"));
    // A taken name.
    late.client.CreateRoom("6", Options(), BattleRoom(false, 2));
    Pump();
    EXPECT_TRUE(late.rec.Has("create_failed 32766"));
    // The lobby lists full and closed rooms with their properties.
    ASSERT_EQ(late.client.RoomList().size(), 2u);
    // The order of the list is not relied on: the room is told by its name, "5" being the closed
    // one and the other the full one.
    for (const RoomInfo& r : late.client.RoomList()) {
        if (r.name == "5") {
            EXPECT_FALSE(r.isOpen);
        } else {
            EXPECT_EQ(r.playerCount, 4);
        }
        // The bet is there because Options names it among the lobby properties.
        EXPECT_TRUE(PropInt(r.props, "diamond").has_value());
    }
}

// The actors are a 1, b 2 and c 3. When 1 leaves, 2 takes over, and when 2 disconnects, 3 does.
// b's join is pumped through before c asks, which fixes their order.
TEST_F(RoomServiceTest, MasterSuccessionGoesToTheLowestActor) {
    Peer& a = Add();
    a.client.CreateRoom("1", Options(), BattleRoom(true));
    Pump();
    Peer& b = Add();
    Peer& c = Add();
    b.client.JoinRoom("1");
    Pump();
    c.client.JoinRoom("1");
    Pump();
    a.client.LeaveRoom();
    Pump();
    EXPECT_TRUE(a.rec.Has("left_room"));
    EXPECT_FALSE(a.client.InRoom());
    // Outside a room there is no actor number, and -1 stands for that.
    EXPECT_EQ(a.client.LocalActorNumber(), -1);
    EXPECT_TRUE(b.client.IsMasterClient());
    EXPECT_TRUE(c.rec.Has("master 2"));
    EXPECT_EQ(c.client.PlayerCount(), 2);
    EXPECT_FALSE(c.client.GetPlayer(1).has_value()) << "lookups exclude the leaver";
    // The leaver is back in the lobby, and a leave outside a room does nothing.
    EXPECT_TRUE(a.client.InLobby());
    EXPECT_FALSE(a.client.LeaveRoom());
    // A disconnect counts as a leave.
    b.client.Disconnect();
    Pump();
    EXPECT_TRUE(c.client.IsMasterClient());
}

TEST_F(RoomServiceTest, RemoteCallsRunAtOnceForTheSenderAndOnceForTheOthers) {
    Peer& a = Add();
    a.client.CreateRoom("1", Options(), BattleRoom(true));
    Pump();
    Peer& b = Add();
    b.client.JoinRoom("1");
    Pump();
    a.client.RpcAll("TimeWaitingPlay", {3});
    // Checked before the next pump: the sender's own call has run inside RpcAll, without a trip to
    // the authority.
    EXPECT_TRUE(a.rec.Has("rpc TimeWaitingPlay 3 from 1"));
    Pump();
    // Still one after the pump. Were the authority to send the call back to its sender as well, a
    // would have run it twice.
    EXPECT_EQ(std::count(a.rec.lines.begin(), a.rec.lines.end(), "rpc TimeWaitingPlay 3 from 1"), 1);
    EXPECT_EQ(std::count(b.rec.lines.begin(), b.rec.lines.end(), "rpc TimeWaitingPlay 3 from 1"), 1);
}

// Most checks read a's record and not b's: a sender runs its own call at once, so b's lines hold
// even the calls that were refused.
TEST_F(RoomServiceTest, TheRulesRefuseWhatAPeerMayNotSend) {
    Peer& a = Add();
    a.client.CreateRoom("1", Options(), BattleRoom(true));
    Pump();
    Peer& b = Add();
    b.client.JoinRoom("1");
    Pump();
    // A non-master cannot count down or start; the master can, and the start closes the room.
    b.rec.lines.clear();
    b.client.RpcAll("OnPlayOnlineGame");
    Pump();
    EXPECT_FALSE(a.rec.Has("rpc OnPlayOnlineGame from 2"));
    EXPECT_TRUE(b.rec.Has("refused"));
    b.client.RpcAll("TimeWaitingPlay", {14});
    Pump();
    EXPECT_FALSE(a.rec.Has("rpc TimeWaitingPlay 14 from 2"));
    // Chat indexes in range only, and not twice within the interval.
    b.client.RpcAll("ChatMessage", {99});
    // The clock stands still for these three. The refused 99 does not start the interval, so 1
    // goes through, and 2 is then too soon. After a second has passed, the same 2 is accepted.
    b.client.RpcAll("ChatMessage", {1});
    b.client.RpcAll("ChatMessage", {2});
    Pump();
    EXPECT_FALSE(a.rec.Has("rpc ChatMessage 99 from 2"));
    EXPECT_TRUE(a.rec.Has("rpc ChatMessage 1 from 2"));
    EXPECT_FALSE(a.rec.Has("rpc ChatMessage 2 from 2"));
    now += 1;
    b.client.RpcAll("ChatMessage", {2});
    Pump();
    EXPECT_TRUE(a.rec.Has("rpc ChatMessage 2 from 2"));

    // Scores never fall, and freeze once lost.
    auto scoreOfB = [&] { return PropInt(a.client.GetPlayer(2)->props, "player_score"); };
    b.client.SetLocalPlayerProperties(Props{{"player_score", 10}});
    Pump();
    EXPECT_EQ(scoreOfB(), 10);
    b.client.SetLocalPlayerProperties(Props{{"player_score", 4}});
    Pump();
    EXPECT_EQ(scoreOfB(), 10);
    // The score was 10, so 12 is a rise and is accepted together with the loss. The 40 and the
    // false that follow meet a player who has lost and are both refused, leaving 12 and true.
    b.client.SetLocalPlayerProperties(Props{{"player_score", 12}, {"player_lose", true}});
    b.client.SetLocalPlayerProperties(Props{{"player_score", 40}});
    b.client.SetLocalPlayerProperties(Props{{"player_lose", false}});
    Pump();
    EXPECT_EQ(scoreOfB(), 12);
    EXPECT_EQ(PropBool(a.client.GetPlayer(2)->props, "player_lose"), true);
    // Lost before any score was published: no score comes after.
    Peer& c = Add();
    c.client.JoinRoom("1");
    Pump();
    c.client.SetLocalPlayerProperties(Props{{"player_lose", true}});
    c.client.SetLocalPlayerProperties(Props{{"player_score", 50}});
    Pump();
    EXPECT_EQ(PropBool(a.client.GetPlayer(3)->props, "player_lose"), true);
    // The score is absent and not 0: the refused 50 must not leave an entry behind.
    EXPECT_EQ(PropInt(a.client.GetPlayer(3)->props, "player_score"), std::nullopt);

    a.client.RpcAll("OnPlayOnlineGame");
    Pump();
    EXPECT_TRUE(b.rec.Has("rpc OnPlayOnlineGame from 1"));
    // Nobody called CloseRoom. The master's accepted start closed the room, and b, who is not the
    // master, sees it in its own copy.
    EXPECT_FALSE(b.client.CurrentRoom()->isOpen);
}

TEST_F(RoomServiceTest, RoomPropertiesAreValidatedAtCreation) {
    Peer& a = Add();
    struct Case {
        const char* what;
        Props props;
    };
    std::vector<Case> cases = {
        {"a random room betting 5", BattleRoom(true, 5)},
        {"a custom bet outside the table", BattleRoom(false, 7)},
        {"a song past the catalogue", BattleRoom(false, 2, 50)},
        {"a negative song", BattleRoom(false, 2, -1)},
        {"a text bet", Props{{"is_random_match", false}, {"song_id", 1}, {"room_description", "x"}, {"diamond", "2"}}},
        {"no description", Props{{"is_random_match", false}, {"song_id", 1}, {"diamond", 2}}},
        {"a long description", Props{{"is_random_match", false}, {"song_id", 1}, {"room_description", std::string(65, 'x')}, {"diamond", 2}}},
    };
    for (const Case& c : cases) {
        // Each case fails with the same line, so the record is cleared or the case before would
        // make this check pass.
        a.rec.lines.clear();
        a.client.CreateRoom("1", Options(), c.props);
        Pump();
        EXPECT_TRUE(a.rec.Has("create_failed -3")) << c.what;
        EXPECT_FALSE(a.client.InRoom()) << c.what;
    }
    CreateOptions five = Options();
    // The properties are valid here, so the refusal comes from the player limit alone.
    five.maxPlayers = 3;
    a.client.CreateRoom("1", five, BattleRoom(false));
    Pump();
    EXPECT_FALSE(a.client.InRoom()) << "a battle room holds four";
}

// Rooms are kept apart by version. To b the room "1" does not exist: it gets the same 32758 as for
// a name nobody uses, and its lobby list stays empty.
TEST_F(RoomServiceTest, VersionsNeverMeetAndAReconnectDuringADisconnectWorks) {
    Peer& a = Add("2.0");
    Peer& b = Add("3.0");
    a.client.CreateRoom("1", Options(), BattleRoom(true));
    Pump();
    b.client.JoinRoom("1");
    Pump();
    EXPECT_TRUE(b.rec.Has("join_failed 32758"));
    EXPECT_TRUE(b.client.RoomList().empty());

    a.client.Disconnect();
    // No pump comes between the two calls, so the new connection is asked for before the old one
    // has been seen off. The client must end up in the lobby and not be thrown out by the late end
    // of the first connection.
    a.client.ConnectUsingSettings("2.0");
    Pump();
    EXPECT_TRUE(a.client.IsConnectedAndReady());
    EXPECT_TRUE(a.client.InLobby());
}

TEST_F(RoomServiceTest, ASilentPlayerIsTimedOut) {
    Peer& a = Add();
    a.client.CreateRoom("1", Options(), BattleRoom(true));
    Pump();
    Peer& b = Add();
    b.client.JoinRoom("1");
    Pump();
    // b stops talking (no pumps, no keep-alive); a keeps pumping.
    for (int i = 0; i < 30; ++i) {
        // Thirty steps of 0.5 s make 15 s of silence for b. a is pumped at each step, so it is
        // never silent for longer than half a second and is kept. The fixture's Pump would serve b
        // too and spoil the test.
        now += 0.5;
        a.client.Pump();
    }
    EXPECT_EQ(a.client.PlayerCount(), 1);
    EXPECT_TRUE(a.rec.Has("left 2"));
}

TEST_F(RoomServiceTest, NoNewsOfTheRoomAfterTheLeaveIsAskedFor) {
    Peer& a = Add();
    a.client.CreateRoom("1", Options(), BattleRoom(true));
    Pump();
    // a gives up waiting for company (the bots come) in the same moment b arrives.
    Peer& b = Add();
    b.client.JoinRoom("1");
    // Both requests are made before anyone pumps, b's join ahead of a's leave. The join is
    // therefore news for a at a moment when it has already asked to go, and the client has to hold
    // it back.
    ASSERT_TRUE(a.client.LeaveRoom());
    // Drops what came before, so the "left_room" found below was delivered by the pump, after the
    // leave was asked for.
    a.rec.lines.clear();
    Pump();
    // The join still succeeds for b, although the room's creator is leaving.
    EXPECT_TRUE(b.client.InRoom());
    EXPECT_FALSE(a.rec.Has("entered 2"));
    EXPECT_TRUE(a.rec.Has("left_room"));
    EXPECT_FALSE(a.client.InRoom());
}

}  // namespace
