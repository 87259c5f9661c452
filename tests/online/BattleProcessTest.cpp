// Two game processes, each connected to a different server process over one Redis, play a battle
// with nobody at the controls: they meet in one room, count down together, play the same song and
// see each other's scores.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "../support/ServerFixture.h"
#include "tambrel/BuildPaths.h"

using tambrel_test::ChildProcess;
using tambrel_test::ServerStack;

namespace {

struct Summary {
    std::string room, song, opponents;
    int players = 0, score = -1;
};

bool Parse(const std::string& line, Summary& out) {
    static const std::regex re(R"(battle room=(\S+) song=(\d+) players=(\d+) score=(\d+) opponents=(.*))");
    std::smatch m;
    if (!std::regex_search(line, m, re)) return false;
    out.room = m[1];
    out.song = m[2];
    out.players = std::stoi(m[3]);
    out.score = std::stoi(m[4]);
    out.opponents = m[5];
    return true;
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
                                                    stack.Url(i), "--battle", "4"},
                           std::vector<std::string>{}, dir + "/game" + std::to_string(i) + ".log");
    }
    // Matchmaking, the 15 s countdown, the game's own countdown and 4 s of play.
    std::vector<Summary> seen(2);
    for (size_t i = 0; i < 2; ++i) {
        std::string line = games[i].ReadLine(std::chrono::seconds(90));
        EXPECT_TRUE(Parse(line, seen[i])) << "game " << i << " printed '" << line << "'\n" << stack.ServerLog(i);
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
}

}  // namespace
