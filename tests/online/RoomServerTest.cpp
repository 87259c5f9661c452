// The room service across processes: a private Redis, two server processes, clients of the game's
// own room client connected to different processes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "../support/ServerFixture.h"
#include "platform/sdk/rooms/RemoteRoomTransport.h"
#include "platform/sdk/rooms/RoomClient.h"

using namespace eng::rooms;
using tambrel_test::ServerStack;

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Remote : RoomCallbacks {
    RoomClient client;
    std::vector<std::string> refused, rpcs;
    int masterSwitches = 0;
    explicit Remote(const std::string& url) : client([url] { return MakeRemoteRoomTransport(url); }, &Now) {
        client.AddCallbackTarget(this);
    }
    void OnRequestRefused(const std::string& m) override { refused.push_back(m); }
    void OnRpc(const std::string& name, const std::vector<int32_t>&, int sender) override {
        rpcs.push_back(name + " from " + std::to_string(sender));
    }
    void OnMasterClientSwitched(const PlayerInfo&) override { ++masterSwitches; }
};

Props BattleRoom(bool random) {
    return Props{{"is_random_match", random}, {"song_id", 3}, {"room_description", "Join and fight!"}, {"diamond", 2}};
}

CreateOptions Options() {
    CreateOptions o;
    o.lobbyProps = {"is_random_match", "song_id", "room_description", "diamond"};
    return o;
}

struct RoomServerTest : ::testing::Test {
    ServerStack stack{2, {"--battle-songs", "20"}};
    std::vector<std::unique_ptr<Remote>> peers;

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
            for (auto& p : peers) p->client.Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void Settle(int ms = 200) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& p : peers) p->client.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(RoomServerTest, PlayersOnTwoProcessesMeetPlayAndAreChecked) {
    Remote& a = Add(0);
    Remote& b = Add(1);
    Remote& c = Add(1);
    a.client.CreateRoom("17", Options(), BattleRoom(true));
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); })) << stack.ServerLog(0);
    b.client.JoinRandomRoom(Props{{"is_random_match", true}}, 4);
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
    Settle();
    EXPECT_EQ(PropInt(a.client.GetPlayer(2)->props, "player_score"), 30);

    // Only the master starts the game.
    b.client.RpcAll("OnPlayOnlineGame");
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
    ASSERT_TRUE(Until([&] { return b.client.IsMasterClient() && b.client.PlayerCount() == 1; }));
    EXPECT_EQ(b.masterSwitches, 1);
}

TEST_F(RoomServerTest, AStartedRoomIsClosedAndACustomRoomIsNotFoundByRandomJoin) {
    Remote& a = Add(0);
    Remote& b = Add(1);
    Remote& c = Add(0);
    a.client.CreateRoom("3", Options(), BattleRoom(false));
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }));
    b.client.JoinRandomRoom(Props{{"is_random_match", true}}, 4);
    ASSERT_TRUE(Until([&] { return b.client.State() == ClientState::JoinedLobby && !b.client.InRoom(); }));
    b.client.JoinRoom("3");
    ASSERT_TRUE(Until([&] { return b.client.InRoom(); }));
    a.client.RpcAll("OnPlayOnlineGame");
    ASSERT_TRUE(Until([&] { return !b.rpcs.empty(); }));
    EXPECT_EQ(b.rpcs[0], "OnPlayOnlineGame from 1");
    ASSERT_TRUE(Until([&] { return !c.client.RoomList().empty() && !c.client.RoomList()[0].isOpen; }));
    c.client.JoinRoom("3");
    int code = 0;
    struct Fail : RoomCallbacks {
        int* code;
        void OnJoinRoomFailed(int c, const std::string&) override { *code = c; }
    } fail;
    fail.code = &code;
    c.client.AddCallbackTarget(&fail);
    ASSERT_TRUE(Until([&] { return code != 0; }));
    EXPECT_EQ(code, GameClosed);
    c.client.RemoveCallbackTarget(&fail);
}

}  // namespace

namespace {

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
    EXPECT_EQ(a.client.CurrentRoom()->name, b.client.CurrentRoom()->name);
}

}  // namespace
