// The room service across processes: a private Redis, two server processes, clients of the game's
// own room client connected to different processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "../support/ServerFixture.h"
#include "platform/sdk/rooms/RemoteRoomTransport.h"
#include "platform/sdk/rooms/RoomClient.h"

using namespace eng::rooms;
using tambrel_test::ServerStack;

namespace {

// Seconds on the steady clock, which a change of the system time does not move. The starting point
// is arbitrary, so the value is good for differences and not as a time of day.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A client and the record of what it was told, for one player. It registers its own address as the
// callback target, so it must not move afterwards; the fixture keeps each one behind a unique_ptr
// for that reason.
struct Remote : RoomCallbacks {
    RoomClient client;
    std::vector<std::string> refused, rpcs, failures;
    int masterSwitches = 0;
    void OnCreateRoomFailed(int code, const std::string&) override { failures.push_back("create " + std::to_string(code)); }
    void OnJoinRoomFailed(int code, const std::string&) override { failures.push_back("join " + std::to_string(code)); }
    void OnJoinRandomFailed(int code, const std::string&) override { failures.push_back("random " + std::to_string(code)); }
    // The url is copied into the lambda, so the client can make its transport after the
    // constructor's argument is gone. Registration waits for the body, when the vectors that the
    // callbacks write to exist.
    explicit Remote(const std::string& url) : client([url] { return MakeRemoteRoomTransport(url); }, &Now) {
        client.AddCallbackTarget(this);
        // Well inside the shortest time-out a test server is given.
        client.heartbeatSeconds = 0.25;
    }
    void OnRequestRefused(const std::string& m) override { refused.push_back(m); }
    // The arguments are dropped, so a recorded line tells who called what but not with which
    // values: chat messages 0 and 5 from actor 2 both read "ChatMessage from 2".
    void OnRpc(const std::string& name, const std::vector<int32_t>&, int sender) override {
        rpcs.push_back(name + " from " + std::to_string(sender));
    }
    void OnMasterClientSwitched(const PlayerInfo&) override { ++masterSwitches; }
};

// Valid either way: a bet of 2 is allowed in random and in custom rooms, and song 3 is below the
// 20 battle songs the servers are started with.
Props BattleRoom(bool random) {
    return Props{{"is_random_match", random}, {"song_id", 3}, {"room_description", "Join and fight!"}, {"diamond", 2}};
}

// Names the four properties BattleRoom sets. The player limit stays at its default, which the
// rules accept; a test that wants a refusal sets maxPlayers itself.
CreateOptions Options() {
    CreateOptions o;
    o.lobbyProps = {"is_random_match", "song_id", "room_description", "diamond"};
    return o;
}

struct RoomServerBase : ::testing::Test {
    // Declared before peers, so it is destroyed after them: the clients go while the server
    // processes they talk to are still there.
    ServerStack stack;
    explicit RoomServerBase(std::vector<std::string> serverArgs) : stack(2, std::move(serverArgs)) {}
    std::vector<std::unique_ptr<Remote>> peers;

    // The returned reference stays good when later players are added, since growing the vector
    // moves the pointers and not the players. The nickname counts from one, so the first player
    // added is "P1". A failed connection is reported by EXPECT and the test goes on, because
    // ASSERT cannot be used in a function that returns a value.
    Remote& Add(size_t server) {
        peers.push_back(std::make_unique<Remote>(stack.Url(server)));
        Remote& r = *peers.back();
        r.client.SetNickName("P" + std::to_string(peers.size()));
        r.client.ConnectUsingSettings("2.0");
        EXPECT_TRUE(Until([&] { return r.client.InLobby(); })) << stack.ServerLog(server);
        return r;
    }
    // Pumps every client until the condition holds; bounded to 10 s.
    bool Until(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            // All clients are pumped before the condition is asked, so a condition that looks at
            // two players sees both after the same round.
            for (auto& p : peers) p->client.Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // For showing that something does not happen, where there is no condition to wait for. The
    // clients go on pumping for the given time, so a message that should not have been sent has a
    // chance to arrive and spoil the check that follows.
    void Settle(int ms = 200) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& p : peers) p->client.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

struct RoomServerTest : RoomServerBase {
    // Twenty battle songs make 19 the last valid song_id and 20 the first refused one, which the
    // creation test uses as its two edges.
    RoomServerTest() : RoomServerBase({"--battle-songs", "20"}) {}
};

// Actor numbers follow the order of entry: a creates the room and is 1, b joins from the other
// process and is 2. c stays in the lobby and sees the room through the list alone.
TEST_F(RoomServerTest, PlayersOnTwoProcessesMeetPlayAndAreChecked) {
    Remote& a = Add(0);
    Remote& b = Add(1);
    Remote& c = Add(1);
    a.client.CreateRoom("17", Options(), BattleRoom(true));
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); })) << stack.ServerLog(0);
    b.client.JoinRandomRoom(Props{{"is_random_match", true}}, 4);
    // Waits for both ends. b being in the room does not yet mean that a, on the other process, has
    // heard of it, and the later checks read b's properties through a.
    ASSERT_TRUE(Until([&] { return b.client.InRoom() && a.client.PlayerCount() == 2; })) << stack.ServerLog(1);
    EXPECT_EQ(b.client.CurrentRoom()->name, "17");
    EXPECT_EQ(b.client.GetPlayer(1)->nickname, "P1");
    // The lobby on the other process lists the room with its count.
    ASSERT_TRUE(Until([&] { return c.client.RoomList().size() == 1 && c.client.RoomList()[0].playerCount == 2; }));

    // Properties travel both ways; a forged one is refused and changes nothing.
    b.client.SetLocalPlayerProperties(Props{{"player_score", 30}});
    ASSERT_TRUE(Until([&] { return PropInt(a.client.GetPlayer(2)->props, "player_score") == 30; }));
    b.client.SetLocalPlayerProperties(Props{{"player_score", 5}});
    ASSERT_TRUE(Until([&] { return !b.refused.empty(); }));
    // The refusal reaches b, but the value is read at a. Without this pause the check for 30 could
    // pass merely because a wrongly forwarded 5 was still on its way.
    Settle();
    EXPECT_EQ(PropInt(a.client.GetPlayer(2)->props, "player_score"), 30);

    // Only the master starts the game.
    b.client.RpcAll("OnPlayOnlineGame");
    // The count is cumulative: the refused score was the first, the refused start is the second.
    ASSERT_TRUE(Until([&] { return b.refused.size() >= 2; }));
    Settle();
    EXPECT_TRUE(a.rpcs.empty());
    a.client.RpcAll("TimeWaitingPlay", {4});
    auto heard = [](const Remote& r, const std::string& line) {
        return std::find(r.rpcs.begin(), r.rpcs.end(), line) != r.rpcs.end();
    };
    EXPECT_TRUE(Until([&] { return heard(b, "TimeWaitingPlay from 1"); }));

    // The master leaves: the other process's player takes over.
    a.client.Disconnect();
    // With a gone, actor 2 is the lowest left and becomes master. The player count is awaited too,
    // so the switch is counted after b has dropped a from its list.
    ASSERT_TRUE(Until([&] { return b.client.IsMasterClient() && b.client.PlayerCount() == 1; }));
    EXPECT_EQ(b.masterSwitches, 1);
}

// Two ways into a custom room are tried. A random join asks for is_random_match true and must miss
// it, while a join by name works until the master's start closes the room.
TEST_F(RoomServerTest, AStartedRoomIsClosedAndACustomRoomIsNotFoundByRandomJoin) {
    Remote& a = Add(0);
    Remote& b = Add(1);
    Remote& c = Add(0);
    a.client.CreateRoom("3", Options(), BattleRoom(false));
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }));
    b.client.JoinRandomRoom(Props{{"is_random_match", true}}, 4);
    // b has to be back in the lobby before it can ask again, this time by name.
    ASSERT_TRUE(Until([&] { return b.client.State() == ClientState::JoinedLobby && !b.client.InRoom(); }));
    b.client.JoinRoom("3");
    ASSERT_TRUE(Until([&] { return b.client.InRoom(); }));
    a.client.RpcAll("OnPlayOnlineGame");
    ASSERT_TRUE(Until([&] { return !b.rpcs.empty(); }));
    EXPECT_EQ(b.rpcs[0], "OnPlayOnlineGame from 1");
    // c sits on the master's process but outside the room, so it learns of the closing from the
    // lobby list. Joining before the list shows it could race with the start.
    ASSERT_TRUE(Until([&] { return !c.client.RoomList().empty() && !c.client.RoomList()[0].isOpen; }));
    c.client.JoinRoom("3");
    int code = 0;
    struct Fail : RoomCallbacks {
        int* code;
        void OnJoinRoomFailed(int c, const std::string&) override { *code = c; }
    } fail;
    fail.code = &code;
    // Added after the request and still in time, because callbacks are delivered by Pump and the
    // next pump is inside Until.
    c.client.AddCallbackTarget(&fail);
    ASSERT_TRUE(Until([&] { return code != 0; }));
    EXPECT_EQ(code, GameClosed);
    // fail is a local and dies before the fixture's clients do, so the client must drop its
    // pointer to it first.
    c.client.RemoveCallbackTarget(&fail);
}

}  // namespace

namespace {

// With joinOpenMatch set, a create first looks for an open room that matches and makes a new one
// when there is none. Looking and making have to be one step across processes: otherwise both
// would find nothing and sit alone in "100" and "200".
TEST_F(RoomServerTest, TwoSeekersWhoBothFoundNothingStillMeet) {
    Remote& a = Add(0);
    Remote& b = Add(1);
    CreateOptions o = Options();
    o.joinOpenMatch = Props{{"is_random_match", true}};
    // Both random joins failed a moment ago; both now create at once, on different processes.
    a.client.CreateRoom("100", o, BattleRoom(true));
    b.client.CreateRoom("200", o, BattleRoom(true));
    ASSERT_TRUE(Until([&] { return a.client.InRoom() && b.client.InRoom(); }));
    ASSERT_TRUE(Until([&] { return a.client.PlayerCount() == 2 && b.client.PlayerCount() == 2; }));
    // Which name wins depends on who came first, so the test asks only that both have the same
    // one.
    EXPECT_EQ(a.client.CurrentRoom()->name, b.client.CurrentRoom()->name);
}

}  // namespace

namespace {

bool Heard(const Remote& r, const std::string& line) {
    return std::find(r.rpcs.begin(), r.rpcs.end(), line) != r.rpcs.end();
}

// Refused rooms come first, then the accepted ones at the edges: song 19 of 20 and a description
// of exactly 64 bytes, for each of the four custom bets.
TEST_F(RoomServerTest, TheServerValidatesRoomsAtCreation) {
    Remote& a = Add(0);
    // The values are taken as Json so that a case can pass the wrong type, such as the bet "2". A
    // null description leaves the key out altogether instead of storing a null.
    auto room = [](bool random, Json bet, Json song, Json description) {
        Props p{{"is_random_match", random}, {"song_id", song}, {"diamond", bet}};
        if (!description.is_null()) p["room_description"] = description;
        return p;
    };
    struct Case {
        const char* what;
        Props props;
        int maxPlayers;
    };
    // Each case breaks one rule and keeps the others, so a refusal can be traced to that rule.
    // Keep it so when adding one: the code is -3 in all of them and would not tell which rule was
    // hit.
    const std::vector<Case> refused = {
        {"a random room betting 5", room(true, 5, 3, "Join and fight!"), 4},
        {"a custom bet outside 2, 5, 10, 20", room(false, 7, 3, "x"), 4},
        {"a song past the battle songs", room(false, 2, 20, "x"), 4},
        {"a negative song", room(false, 2, -1, "x"), 4},
        {"a bet given as text", room(false, "2", 3, "x"), 4},
        {"no description", room(false, 2, 3, nullptr), 4},
        {"a description past 64 bytes", room(false, 2, 3, std::string(65, 'x')), 4},
        {"a room of 3", room(false, 2, 3, "x"), 3},
    };
    for (const Case& c : refused) {
        // Cleared for each case, or the failure of the case before would satisfy the wait at once
        // and be read as this one's.
        a.failures.clear();
        CreateOptions o = Options();
        o.maxPlayers = c.maxPlayers;
        a.client.CreateRoom("9", o, c.props);
        ASSERT_TRUE(Until([&] { return !a.failures.empty(); })) << c.what;
        EXPECT_EQ(a.failures[0], "create -3") << c.what;
        EXPECT_FALSE(a.client.InRoom()) << c.what;
    }
    for (int bet : {2, 5, 10, 20}) {
        a.client.CreateRoom("9", Options(), room(false, bet, 19, std::string(64, 'x')));
        ASSERT_TRUE(Until([&] { return a.client.InRoom(); })) << "bet " << bet;
        // The name "9" is used again for the next bet. Leaving empties the room, and the next
        // create counts on the name being free by the time the client is back in the lobby.
        a.client.LeaveRoom();
        ASSERT_TRUE(Until([&] { return a.client.InLobby(); }));
    }
}

// b sends through the ordinary client first. A bare transport then joins as a third player to send
// requests the client has no call for. Results are read at another player than the sender, since
// that is where a bad value would do harm.
TEST_F(RoomServerTest, TheServerChecksWhatAPeerSendsInARoom) {
    Remote& a = Add(0);
    Remote& b = Add(1);
    a.client.CreateRoom("5", Options(), BattleRoom(true));
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }));
    b.client.JoinRoom("5");
    ASSERT_TRUE(Until([&] { return b.client.InRoom() && a.client.PlayerCount() == 2; }));
    // Builds a condition for Until. n is copied because the inner lambda outlives this call, while
    // r refers to a player the fixture keeps. The number is a running total for the player, so
    // each use counts the refusals before it.
    auto refusals = [](const Remote& r, size_t n) { return [&r, n] { return r.refused.size() >= n; }; };

    // The countdown is the master's alone.
    b.client.RpcAll("TimeWaitingPlay", {14});
    ASSERT_TRUE(Until(refusals(b, 1)));

    // Chat: an index outside the table is refused; a burst gets through only in part.
    b.client.RpcAll("ChatMessage", {99});
    b.client.RpcAll("ChatMessage", {-1});
    ASSERT_TRUE(Until(refusals(b, 3)));
    // Indexes 0 to 5 are all in range, so a refusal here is due to the pace. How many get through
    // depends on timing; the test asks for at least one heard by a and one refusal beyond the
    // three before.
    for (int i = 0; i < 6; ++i) b.client.RpcAll("ChatMessage", {i});
    ASSERT_TRUE(Until([&] { return Heard(a, "ChatMessage from 2"); }));
    ASSERT_TRUE(Until(refusals(b, 4)));

    // A score never falls and freezes once lost; a lost game stays lost.
    auto propsOfB = [&] { return a.client.GetPlayer(2)->props; };
    // Score and loss come in one request, and the 12 is accepted with it: the freeze holds for
    // what is sent afterwards.
    b.client.SetLocalPlayerProperties(Props{{"player_score", 12}, {"player_lose", true}});
    ASSERT_TRUE(Until([&] { return PropBool(propsOfB(), "player_lose") == true; }));
    // The burst above left a number of refusals that is not fixed, so the next two are counted
    // from here.
    const size_t before = b.refused.size();
    b.client.SetLocalPlayerProperties(Props{{"player_score", 40}});
    b.client.SetLocalPlayerProperties(Props{{"player_lose", false}});
    ASSERT_TRUE(Until(refusals(b, before + 2)));
    // Only the sender's own table is written, whatever actor a request names.
    b.client.SetLocalPlayerProperties(Props{{"win", 7}});
    // The win count may still change after a loss. It is sent after the two refused requests, so
    // its arrival at a also marks the point where the score and the loss can be read.
    ASSERT_TRUE(Until([&] { return PropInt(propsOfB(), "win") == 7; }));
    EXPECT_EQ(PropInt(propsOfB(), "player_score"), 12);
    EXPECT_EQ(PropBool(propsOfB(), "player_lose"), true);
    EXPECT_FALSE(Heard(a, "TimeWaitingPlay from 2"));

    // The room's properties are fixed: there is no request that changes them.
    auto raw = MakeRemoteRoomTransport(stack.Url(1));
    // Guards heard, which the transport's handler writes and the test reads, possibly on different
    // threads. rawHeard takes the lock itself and must not be called with it held, as std::mutex
    // is not recursive.
    std::mutex mu;
    std::vector<Json> heard;
    raw->Open([&](const Json& e) {
        std::lock_guard<std::mutex> lock(mu);
        heard.push_back(e);
    });
    auto rawHeard = [&](const std::string& ev) {
        std::lock_guard<std::mutex> lock(mu);
        return std::any_of(heard.begin(), heard.end(), [&](const Json& e) { return e.value("ev", "") == ev; });
    };
    // The version has to be that of the other clients, "2.0", or the room would not be found; the
    // hello must come before the join.
    raw->Send(Json{{"op", "hello"}, {"version", "2.0"}, {"nick", "Raw"}, {"props", Props::object()}});
    raw->Send(Json{{"op", "join"}, {"name", "5"}});
    ASSERT_TRUE(Until([&] { return rawHeard("joined") && a.client.PlayerCount() == 3; }));
    // Names actor 1, but the sender is actor 3. The request is not refused: the 99 lands in the
    // sender's own table, and player 1's stays as it was.
    raw->Send(Json{{"op", "props"}, {"actor", 1}, {"props", {{"win", 99}}}});
    raw->Send(Json{{"op", "room_props"}, {"props", {{"diamond", 20}}}});
    raw->Send(Json{{"op", "rpc"}, {"name", "ChatMessage"}, {"args", {"1"}}});
    ASSERT_TRUE(Until([&] {
        std::lock_guard<std::mutex> lock(mu);
        // Two errors are expected, one for the unknown "room_props" and one for an rpc argument
        // given as text. The props request before them is valid and adds none.
        return std::count_if(heard.begin(), heard.end(), [](const Json& e) { return e.value("ev", "") == "error"; }) >= 2;
    }));
    ASSERT_TRUE(Until([&] { return PropInt(a.client.GetPlayer(3)->props, "win") == 99; }));
    Settle();
    EXPECT_NE(PropInt(b.client.GetPlayer(1)->props, "win"), 99);
    EXPECT_EQ(PropInt(b.client.CurrentRoom()->props, "diamond"), 2);
    // Closed before the end of the scope, because the handler writes to mu and heard, which are
    // declared after raw and so destroyed before it.
    raw->Close();
}

// A table is checked when its player enters a room and not when it connects: each refused player
// reaches the lobby and then fails, by name and by random join alike.
TEST_F(RoomServerTest, APlayerEntersARoomWithSaneValuesAndAGameNotYetBegun) {
    Remote& a = Add(0);
    a.client.CreateRoom("6", Options(), BattleRoom(true));
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }));
    const std::vector<std::pair<const char*, Props>> refused = {
        {"a score brought in", Props{{"player_score", 900}}},
        {"a game already lost", Props{{"player_lose", true}}},
        {"no such guest avatar", Props{{"avatar_default_index", 99}}},
        {"a negative win count", Props{{"win", -3}}},
    };
    for (const auto& [what, table] : refused) {
        // Not through Add, which connects at once. The table has to be set first so that the
        // player brings it along when it connects.
        peers.push_back(std::make_unique<Remote>(stack.Url(1)));
        Remote& c = *peers.back();
        c.client.SetLocalPlayerProperties(table);
        c.client.ConnectUsingSettings("2.0");
        ASSERT_TRUE(Until([&] { return c.client.InLobby(); }));
        c.client.JoinRoom("6");
        ASSERT_TRUE(Until([&] { return !c.failures.empty(); })) << what;
        EXPECT_EQ(c.failures[0], "join -3") << what;
        c.client.JoinRandomRoom(Props{{"is_random_match", true}}, 4);
        ASSERT_TRUE(Until([&] { return c.failures.size() == 2; })) << what;
        // The room is open and matches, so the -3 comes from the table. A search that found
        // nothing would give a different code.
        EXPECT_EQ(c.failures[1], "random -3") << what;
        c.client.Disconnect();
    }
    Settle();
    EXPECT_EQ(a.client.PlayerCount(), 1);
    Remote& fine = Add(1);
    // The same keys with values of a game not yet begun are accepted, so it was the values above
    // that were refused and not the presence of the keys.
    fine.client.SetLocalPlayerProperties(Props{{"player_score", 0}, {"player_lose", false}, {"win", 3}});
    fine.client.JoinRoom("6");
    EXPECT_TRUE(Until([&] { return a.client.PlayerCount() == 2; }));
}

struct RoomServerTimeoutTest : RoomServerBase {
    // Two seconds is eight of the clients' 0.25 s heartbeats, so a client that is pumped stays in
    // and one that is not drops out soon.
    RoomServerTimeoutTest() : RoomServerBase({"--battle-songs", "20", "--rooms-timeout", "2"}) {}
};

TEST_F(RoomServerTimeoutTest, ASilentPlayerIsTimedOutAndTheOtherProcessSeesItLeave) {
    Remote& a = Add(0);
    Remote& b = Add(1);
    a.client.CreateRoom("8", Options(), BattleRoom(true));
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }));
    b.client.JoinRoom("8");
    ASSERT_TRUE(Until([&] { return b.client.InRoom() && a.client.PlayerCount() == 2; }));
    // b goes silent (no pumps, so no keep-alive); a keeps talking.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Until would pump b as well and keep it alive, so a is pumped by hand. The 20 s limit leaves
    // ample room over the 2 s time-out; if it runs out, the count is still 2 and the next check
    // fails.
    while (a.client.PlayerCount() == 2 && std::chrono::steady_clock::now() < end) {
        a.client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(a.client.PlayerCount(), 1) << stack.ServerLog(1);
    EXPECT_TRUE(a.client.InRoom()) << "the talking player is kept";
    // The log is that of process 1, the one b was connected to, while a learned of the departure
    // on process 0.
    EXPECT_NE(stack.ServerLog(1).find("timed out"), std::string::npos);
}

}  // namespace
