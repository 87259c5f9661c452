// Two game processes, each connected to a different server process over one Redis, play a battle
// with nobody at the controls: they meet in one room, count down together, play the same song and
// see each other's scores.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <unistd.h>

#include "../server/ServerApi.h"
#include "../support/ServerFixture.h"
#include "tambrel/BuildPaths.h"

using tambrel_test::ChildProcess;
using tambrel_test::ServerStack;

namespace {

struct Summary {
    std::string room, song, opponents, uid;
    int players = 0, score = -1;
    // The online result: the match ended, the place, the pot, what was paid, the counts after
    // leaving, whether the online record was saved.
    int ended = 0, place = 0, pot = 0, paid = -1, wins = -1, losses = -1, saved = 0;
};

bool Parse(const std::string& line, Summary& out) {
    static const std::regex re(
        R"(battle room=(\S+) song=(\d+) players=(\d+) score=(\d+) opponents=(\S*) ended=(\d) place=(\d+) pot=(\d+) )"
        R"(paid=(\d+) wins=(\d+) losses=(\d+) saved=(\d) uid=(\S*))");
    std::smatch m;
    if (!std::regex_search(line, m, re)) return false;
    out.room = m[1];
    out.song = m[2];
    out.players = std::stoi(m[3]);
    out.score = std::stoi(m[4]);
    out.opponents = m[5];
    out.ended = std::stoi(m[6]);
    out.place = std::stoi(m[7]);
    out.pot = std::stoi(m[8]);
    out.paid = std::stoi(m[9]);
    out.wins = std::stoi(m[10]);
    out.losses = std::stoi(m[11]);
    out.saved = std::stoi(m[12]);
    out.uid = m[13];
    return true;
}

// The last lines of a game's log, for a failure's message.
std::string GameLog(const std::string& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
}

// The online record of a uid as one server process lists it ("LeadersOnline" ordered by wins).
nlohmann::json OnlineRow(const std::string& url, const std::string& uid) {
    tambrel_test::Api api(url);
    static int reader = 0;
    if (api.SignUp("reader" + std::to_string(getpid()) + "_" + std::to_string(++reader)).status != 201) return {};
    auto r = api.Get("/v1/db/LeadersOnline?orderBy=Win");
    if (r.status != 200 || !r.body.is_object() || !r.body.contains("children")) return {};
    for (const auto& child : r.body["children"])
        if (child.value("key", "") == uid) return child["value"];
    return {};
}

TEST(BattleProcessTest, TwoGamesOnTwoServerProcessesPlayOneBattle) {
    ServerStack stack(2);
    char pattern[] = "/tmp/tambrel-battle-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const std::string dir = pattern;
    std::vector<ChildProcess> games;
    for (size_t i = 0; i < 2; ++i) {
        std::string data = dir + "/game" + std::to_string(i);
        std::filesystem::create_directories(data);
        games.emplace_back(std::vector<std::string>{TAMBREL_BINARY, "--headless", "--data-dir", data, "--server-url",
                                                    stack.Url(i), "--battle", i == 0 ? "4" : "7"},
                           std::vector<std::string>{}, dir + "/game" + std::to_string(i) + ".log");
    }
    // Matchmaking, the 15 s countdown, the game's own countdown and 4 s of play.
    std::vector<Summary> seen(2);
    for (size_t i = 0; i < 2; ++i) {
        std::string line = games[i].ReadLine(std::chrono::seconds(120));
        EXPECT_TRUE(Parse(line, seen[i])) << "game " << i << " printed '" << line << "'\n"
                                          << stack.ServerLog(i) << "\n" << GameLog(dir + "/game" + std::to_string(i) + ".log");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    ASSERT_EQ(seen[0].players, 2) << "they met: " << seen[0].opponents;
    EXPECT_EQ(seen[1].players, 2);
    EXPECT_EQ(seen[0].room, seen[1].room);
    EXPECT_EQ(seen[0].song, seen[1].song);
    EXPECT_GT(seen[0].score, 0);
    EXPECT_GT(seen[1].score, 0);
    // Each saw the other's score, published as it played.
    for (size_t i = 0; i < 2; ++i) {
        auto colon = seen[i].opponents.rfind(':');
        ASSERT_NE(colon, std::string::npos) << seen[i].opponents;
        EXPECT_GT(std::stoi(seen[i].opponents.substr(colon + 1)), 0) << seen[i].opponents;
    }
    // The one who played longer scored more: one winner, paid the pot of both bets once; the
    // other paid nothing. Each counted its win or loss and saved it for the online leaderboard.
    const int pot = 2 * 2;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("game " + std::to_string(i));
        EXPECT_EQ(seen[i].ended, 1);
        EXPECT_EQ(seen[i].pot, pot);
        EXPECT_EQ(seen[i].saved, 1);
        EXPECT_FALSE(seen[i].uid.empty());
    }
    ASSERT_GT(seen[1].score, seen[0].score);
    EXPECT_EQ(seen[1].paid, pot);
    EXPECT_EQ(seen[1].place, 1);
    EXPECT_EQ(seen[0].paid, 0);
    EXPECT_EQ(seen[0].place, 2);
    EXPECT_EQ(seen[1].wins, 1);
    EXPECT_EQ(seen[1].losses, 0);
    EXPECT_EQ(seen[0].wins, 0);
    EXPECT_EQ(seen[0].losses, 1);
    for (size_t server = 0; server < 2; ++server) {
        SCOPED_TRACE("read from server " + std::to_string(server));
        nlohmann::json winner = OnlineRow(stack.Url(server), seen[1].uid);
        nlohmann::json loser = OnlineRow(stack.Url(server), seen[0].uid);
        ASSERT_TRUE(winner.is_object()) << winner.dump();
        ASSERT_TRUE(loser.is_object()) << loser.dump();
        EXPECT_EQ(winner.value("Win", -1), 1);
        EXPECT_EQ(winner.value("Lose", -1), 0);
        EXPECT_EQ(loser.value("Win", -1), 0);
        EXPECT_EQ(loser.value("Lose", -1), 1);
    }
}

}  // namespace
