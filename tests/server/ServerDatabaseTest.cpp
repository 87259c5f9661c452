// The database over Redis with two server processes sharing it: rows written through one are
// read in the database order through the other, the access rules hold, a restart loses nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "../support/ServerFixture.h"
#include "ServerApi.h"

namespace {

using tambrel_test::Api;
using tambrel_test::ServerStack;

nlohmann::json Row(const std::string& uid, const std::string& name, int crown) {
    return {{"Id", uid}, {"Name", name}, {"Crown", crown}, {"Star", 3}, {"Level", 2}};
}

std::vector<std::string> Keys(const nlohmann::json& children) {
    std::vector<std::string> out;
    for (const auto& c : children) out.push_back(c["key"]);
    return out;
}

struct TwoPlayers : ::testing::Test {
    ServerStack stack{2};
    Api a{stack.Url(0)};
    Api b{stack.Url(1)};
    std::string ua, ub;
    void SetUp() override {
        auto ra = a.SignUp("Player_A");
        auto rb = b.SignUp("Player_B");
        ASSERT_EQ(ra.status, 201) << ra.raw;
        ASSERT_EQ(rb.status, 201) << rb.raw;
        ua = ra.body["uid"];
        ub = rb.body["uid"];
    }
    // redis-cli against the stack's Redis: what it prints, without the last line break.
    std::string Redis(const std::string& args) {
        std::string out;
        const std::string command = "redis-cli -s " + stack.RedisSocket() + " " + args;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[256];
            while (fgets(buf, sizeof buf, p)) out += buf;
            pclose(p);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
    // An ordered read's answer goes into Redis after its reader has it: waits until the kept
    // answer is stamped with the root's current generation.
    void WaitUntilKept() {
        for (int i = 0; i < 2000; ++i) {
            const std::string gen = Redis("GET 'dbgen:{Leaders}'");
            if (Redis("GET 'dbans:gen:{Leaders}?Crown'") == (gen.empty() ? "0" : gen)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "the ordered answer was never kept";
    }
    // Commands straight into Redis, binary-safe, as rows the server did not write.
    void Seed(const std::vector<std::vector<std::string>>& commands) {
        std::string text;
        for (const auto& c : commands) {
            text += "*" + std::to_string(c.size()) + "\r\n";
            for (const auto& a : c) text += "$" + std::to_string(a.size()) + "\r\n" + a + "\r\n";
        }
        const std::string file = stack.Dir() + "/seed.resp";
        std::ofstream(file, std::ios::binary) << text;
        ASSERT_EQ(std::system(("redis-cli -s " + stack.RedisSocket() + " --pipe < " + file + " >/dev/null").c_str()), 0);
    }
};

TEST_F(TwoPlayers, LeaderboardRowsReadInOrderFromEitherProcess) {
    ASSERT_EQ(a.Put("/v1/db/Leaders/" + ua, Row(ua, "A", 7).dump()).status, 200);
    ASSERT_EQ(b.Put("/v1/db/Leaders/" + ub, Row(ub, "B", 3).dump()).status, 200);
    for (Api* reader : {&a, &b}) {
        auto r = reader->Get("/v1/db/Leaders?orderBy=Crown");
        ASSERT_EQ(r.status, 200) << r.raw;
        EXPECT_EQ(Keys(r.body["children"]), (std::vector<std::string>{ub, ua}));
        EXPECT_EQ(r.body["children"][1]["value"]["Crown"], 7);
    }
    // A rewrite moves the row; equal crowns order by key.
    ASSERT_EQ(a.Put("/v1/db/Leaders/" + ua, Row(ua, "A", 3).dump()).status, 200);
    auto r = b.Get("/v1/db/Leaders?orderBy=Crown");
    std::vector<std::string> byKey{ua, ub};
    std::sort(byKey.begin(), byKey.end());
    EXPECT_EQ(Keys(r.body["children"]), byKey);
    EXPECT_EQ(b.Get("/v1/db/Leaders?orderBy=Star").status, 400) << "only the indexed child orders rows";
}

// The ordered answer is kept in Redis between reads; a write through either process must show in
// the next read through either, and a kept answer outlived by a write is never served.
TEST_F(TwoPlayers, AKeptOrderedAnswerNeverOutlivesAWriteToItsRoot) {
    Api aOnB{stack.Url(1)};  // player A through the other process
    aOnB.token = a.token;
    int crown = 1;
    for (Api* writer : {&a, &aOnB, &aOnB, &a}) {
        for (Api* reader : {&a, &b}) ASSERT_EQ(reader->Get("/v1/db/Leaders?orderBy=Crown").status, 200);
        ++crown;
        ASSERT_EQ(writer->Put("/v1/db/Leaders/" + ua, Row(ua, "A", crown).dump()).status, 200);
        for (Api* reader : {&b, &a, &b}) {
            auto r = reader->Get("/v1/db/Leaders?orderBy=Crown");
            ASSERT_EQ(r.status, 200) << r.raw;
            ASSERT_EQ(r.body["children"].size(), 1u);
            EXPECT_EQ(r.body["children"][0]["value"]["Crown"], crown);
        }
    }
    // A planted answer stamped with the current generation is what readers get (so the kept
    // answer is really used); one write to another row of the root retires it.
    const std::string planted = R"({"children":[{"key":"planted","value":{"Crown":1}}],"exists":true})";
    WaitUntilKept();
    ASSERT_EQ(Redis("SET 'dbans:text:{Leaders}?Crown' '" + planted + "'"), "OK");
    auto first = a.Get("/v1/db/Leaders?orderBy=Crown");
    EXPECT_EQ(first.body["children"][0]["key"], "planted");
    ASSERT_EQ(b.Put("/v1/db/Leaders/" + ub, Row(ub, "B", 0).dump()).status, 200);
    for (Api* reader : {&a, &b}) {
        auto r = reader->Get("/v1/db/Leaders?orderBy=Crown");
        EXPECT_EQ(Keys(r.body["children"]), (std::vector<std::string>{ub, ua}));
    }
}

// The game writes the player's own row before every leaderboard read: a write of the text already
// stored must leave the kept answer good, and any change must retire it.
TEST_F(TwoPlayers, ARewriteOfTheStoredRowKeepsTheKeptAnswer) {
    ASSERT_EQ(a.Put("/v1/db/Leaders/" + ua, Row(ua, "A", 3).dump()).status, 200);
    ASSERT_EQ(b.Put("/v1/db/Leaders/" + ub, Row(ub, "B", 5).dump()).status, 200);
    const std::string planted = R"({"children":[{"key":"planted","value":{"Crown":1}}],"exists":true})";
    const std::string respaced = R"({ "Star": 3, "Name": "A", "Level": 2, "Crown": 3, "Id": ")" + ua + R"(" })";
    Api aOnB{stack.Url(1)};  // player A through the other process
    aOnB.token = a.token;
    struct Case {
        const char* label;
        Api* writer;
        std::string body;
        bool changes;
    };
    const std::vector<Case> cases{
        {"the same row again", &a, Row(ua, "A", 3).dump(), false},
        {"the same row through the other process", &aOnB, Row(ua, "A", 3).dump(), false},
        {"the same row spaced and ordered otherwise", &a, respaced, false},
        {"a changed crown", &a, Row(ua, "A", 4).dump(), true},
        {"the first row again after the change", &a, Row(ua, "A", 3).dump(), true},
        {"that row once more", &a, Row(ua, "A", 3).dump(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(b.Get("/v1/db/Leaders?orderBy=Crown").status, 200);  // builds or keeps the answer
        WaitUntilKept();
        ASSERT_EQ(Redis("SET 'dbans:text:{Leaders}?Crown' '" + planted + "'"), "OK");
        const std::string before = Redis("GET 'dbgen:{Leaders}'");
        auto w = c.writer->Put("/v1/db/Leaders/" + ua, c.body);
        ASSERT_EQ(w.status, 200) << w.raw;
        EXPECT_EQ(w.body, nlohmann::json({{"ok", true}}));
        const std::string after = Redis("GET 'dbgen:{Leaders}'");
        auto r = b.Get("/v1/db/Leaders?orderBy=Crown");
        ASSERT_EQ(r.status, 200) << r.raw;
        if (c.changes) {
            EXPECT_EQ(std::stoll(after), std::stoll(before) + 1);
            ASSERT_EQ(r.body["children"].size(), 2u) << r.raw;
            EXPECT_EQ(r.body["children"][0]["key"], ua);
            EXPECT_EQ(r.body["children"][0]["value"], nlohmann::json::parse(c.body));
        } else {
            EXPECT_EQ(after, before);
            EXPECT_EQ(r.raw, planted) << "the kept answer was retired by a write that changed nothing";
        }
    }
    EXPECT_EQ(Redis("ZSCORE 'dbidx:{Leaders}' " + ua), "3");
}

// The answer is put together from the stored texts rather than dumped by the JSON library; its
// bytes must be the library's all the same, also for keys that need escaping or are not valid
// UTF-8, with a row whose node is gone left out, whether it is built afresh or served as kept.
TEST_F(TwoPlayers, TheOrderedAnswerIsTheJsonDumpOfItsRows) {
    const std::vector<std::string> keys{"u1000001x", "quote\"d", "back\\slash", "ctl\x01\tchar", "del\x7f",
                                        "caf\xc3\xa9",  "bad\xff",   "cut\xc3",        "gone"};
    std::vector<std::vector<std::string>> seed;
    nlohmann::json children = nlohmann::json::array();
    for (size_t i = 0; i < keys.size(); ++i) {
        seed.push_back({"ZADD", "dbidx:{Leaders}", std::to_string(i), keys[i]});
        if (keys[i] == "gone") continue;
        const nlohmann::json row = {{"Crown", i}, {"Name", "Player " + std::to_string(i)}};
        seed.push_back({"SET", "db:{Leaders}/" + keys[i], row.dump()});
        children.push_back({{"key", keys[i]}, {"value", row}});
    }
    Seed(seed);
    const std::string expected = nlohmann::json{{"children", children}, {"exists", true}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    EXPECT_EQ(a.Get("/v1/db/Leaders?orderBy=Crown").raw, expected) << "built afresh";
    WaitUntilKept();
    EXPECT_EQ(b.Get("/v1/db/Leaders?orderBy=Crown").raw, expected) << "served as kept";
}

// A read after a few writes patches the kept answer rather than building it from every row; what
// it serves must be, byte for byte, the answer built afresh from the rows as they stand.
struct PatchedAnswers : TwoPlayers {
    std::vector<std::unique_ptr<Api>> more;
    std::vector<Api*> players;
    std::vector<std::string> uids;
    void SetUp() override {
        TwoPlayers::SetUp();
        players = {&a, &b};
        uids = {ua, ub};
        for (const char* name : {"Player_C", "Player_D", "Player_E", "Player_F"}) {
            auto& api = more.emplace_back(std::make_unique<Api>(stack.Url(more.size() % 2)));
            auto r = api->SignUp(name);
            ASSERT_EQ(r.status, 201) << r.raw;
            players.push_back(api.get());
            uids.push_back(r.body["uid"]);
        }
    }
    void Write(size_t p, int crown) {
        const std::string name(1, static_cast<char>('A' + p));
        auto w = players[p]->Put("/v1/db/Leaders/" + uids[p], Row(uids[p], name, crown).dump());
        ASSERT_EQ(w.status, 200) << w.raw;
    }
    std::vector<std::string> Lines(const std::string& args) {
        std::vector<std::string> out;
        std::string text = Redis(args);
        for (size_t at = 0; !text.empty() && at <= text.size();) {
            const size_t end = std::min(text.find('\n', at), text.size());
            out.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }
    // The answer as the JSON library writes it from the index and the rows in Redis.
    std::string FromTheRows() {
        nlohmann::json children = nlohmann::json::array();
        const auto keys = Lines("ZRANGE 'dbidx:{Leaders}' 0 -1");
        if (!keys.empty()) {
            std::string mget = "MGET";
            for (const auto& k : keys) mget += " 'db:{Leaders}/" + k + "'";
            auto nodes = Lines(mget);
            EXPECT_LE(nodes.size(), keys.size());
            nodes.resize(keys.size());  // a missing last node's empty line went with the line breaks
            for (size_t i = 0; i < keys.size() && i < nodes.size(); ++i)
                if (!nodes[i].empty()) children.push_back({{"key", keys[i]}, {"value", nlohmann::json::parse(nodes[i])}});
        }
        return nlohmann::json{{"children", children}, {"exists", !children.empty()}}.dump();
    }
    void ForgetTheKeptAnswer() { Redis("DEL 'dbans:gen:{Leaders}?Crown' 'dbans:text:{Leaders}?Crown'"); }
    // Reads through either process, compares, and waits until the answer is kept for the next read.
    void ReadAndCompare(const std::string& label, int via) {
        auto r = (via % 2 ? b : a).Get("/v1/db/Leaders?orderBy=Crown");
        ASSERT_EQ(r.status, 200) << label << ": " << r.raw;
        const std::string expected = FromTheRows();
        ASSERT_EQ(r.raw, expected) << label;
        WaitUntilKept();
    }
    void SeedRows(int count) {
        std::vector<std::vector<std::string>> seed;
        for (int i = 0; i < count; ++i) {
            const std::string key = "s" + std::to_string(1000 + i) + "x";
            const int crown = i % 6;
            seed.push_back({"SET", "db:{Leaders}/" + key, Row(key, "Seeded " + std::to_string(i), crown).dump()});
            seed.push_back({"ZADD", "dbidx:{Leaders}", std::to_string(crown), key});
        }
        Seed(seed);
    }
};

TEST_F(PatchedAnswers, APatchedAnswerIsTheAnswerBuiltAfresh) {
    struct Step {
        const char* label;
        std::function<void()> act;
    };
    const std::vector<Step> steps{
        {"an empty board", [] {}},
        {"the first row on an empty board", [&] { Write(0, 3); }},
        {"rows seeded behind the server's back, built afresh",
         [&] {
             SeedRows(200);
             ForgetTheKeptAnswer();
         }},
        {"a new row among equal crowns", [&] { Write(1, 2); }},
        {"a crown up", [&] { Write(0, 5); }},
        {"a crown down to a tie with seeded rows", [&] { Write(0, 0); }},
        {"an unchanged rewrite", [&] { Write(0, 0); }},
        {"three rows in one go", [&] { Write(2, 4), Write(3, 4), Write(4, 1); }},
        {"the same row twice", [&] { Write(5, 3), Write(5, 1); }},
        {"to the top and to the bottom", [&] { Write(2, 100), Write(3, 0); }},
        {"a write the change log marks as not one row",
         [&] {
             Redis("SET 'db:{Leaders}/s1005x' '" + Row("s1005x", "Moved", 9).dump() + "'");
             Redis("ZADD 'dbidx:{Leaders}' 9 s1005x");
             Redis("RPUSH 'dbchg:{Leaders}' ''");
             Redis("INCR 'dbgen:{Leaders}'");
         }},
        {"writes the change log never saw",
         [&] {
             Redis("DEL 'dbchg:{Leaders}'");
             Redis("SET 'db:{Leaders}/s1006x' '" + Row("s1006x", "Unlogged", 8).dump() + "'");
             Redis("ZADD 'dbidx:{Leaders}' 8 s1006x");
             Redis("INCR 'dbgen:{Leaders}'");
             Write(1, 6);
         }},
        {"a changed row whose node is gone",
         [&] {
             Redis("DEL 'db:{Leaders}/" + uids[2] + "'");
             Redis("RPUSH 'dbchg:{Leaders}' " + uids[2]);
             Redis("INCR 'dbgen:{Leaders}'");
         }},
        {"more writes than a patch takes",
         [&] {
             for (int i = 0; i < 65; ++i) Write(i % 6, 10 + i);
         }},
        {"after the rebuild, one row again", [&] { Write(4, 2); }},
    };
    int via = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        step.act();
        ReadAndCompare(step.label, via++);
        if (HasFatalFailure()) return;
    }
    // Writes of random rows between reads, with crowns that often tie and rewrites that change nothing.
    std::mt19937 random(23);
    for (int round = 0; round < 60; ++round) {
        const int writes = 1 + static_cast<int>(random() % 3);
        for (int w = 0; w < writes; ++w) Write(random() % players.size(), static_cast<int>(random() % 6));
        ReadAndCompare("random round " + std::to_string(round), via++);
        if (HasFatalFailure()) return;
    }
    ForgetTheKeptAnswer();
    ReadAndCompare("built afresh at the end", via++);
}

// The patch really serves from the kept text: an edit planted in an unchanged row's entry stays
// after another row's write, and a rebuild drops it.
TEST_F(PatchedAnswers, AReadAfterOneWritePatchesTheKeptAnswer) {
    SeedRows(50);
    Write(0, 3);
    Write(1, 5);
    ReadAndCompare("the board", 0);
    const std::string kept = Redis("GET 'dbans:text:{Leaders}?Crown'");
    const std::string real = "\"Name\":\"B\"", planted = "\"Name\":\"planted\"";
    const size_t at = kept.find(real);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(Redis("SET 'dbans:text:{Leaders}?Crown' '" + std::string(kept).replace(at, real.size(), planted) + "'"), "OK");
    const std::string before = Redis("LLEN 'dbchg:{Leaders}'");
    Write(0, 7);
    EXPECT_EQ(std::stoll(Redis("LLEN 'dbchg:{Leaders}'")), std::stoll(before) + 1);
    auto r = b.Get("/v1/db/Leaders?orderBy=Crown");
    EXPECT_NE(r.raw.find(planted), std::string::npos) << "built afresh rather than patched";
    ASSERT_EQ(r.body["children"].back()["key"], ua);
    WaitUntilKept();
    ForgetTheKeptAnswer();
    ReadAndCompare("built afresh", 1);
}

// Writes through one process while the other reads: every answer holds each row once, in order,
// and once the writes stop the answer is the one built from the rows.
TEST_F(PatchedAnswers, ReadsAmongWritesStayWholeAndInOrder) {
    SeedRows(300);
    for (size_t p = 0; p < players.size(); ++p) Write(p, 1);
    ReadAndCompare("the board", 0);
    Api cOnB{stack.Url(1)}, dOnB{stack.Url(1)};
    cOnB.token = players[2]->token;
    dOnB.token = players[3]->token;
    std::thread writer([&] {
        for (int i = 0; i < 40; ++i) {
            Api& w = i % 2 ? dOnB : cOnB;
            const size_t p = i % 2 ? 3 : 2;
            w.Put("/v1/db/Leaders/" + uids[p], Row(uids[p], "W", i % 7).dump());
        }
    });
    for (int i = 0; i < 30; ++i) {
        auto r = a.Get("/v1/db/Leaders?orderBy=Crown");
        ASSERT_EQ(r.status, 200) << r.raw;
        const auto& children = r.body["children"];
        ASSERT_EQ(children.size(), 306u) << "read " << i;
        std::set<std::string> keys;
        for (size_t j = 0; j < children.size(); ++j) {
            keys.insert(children[j]["key"].get<std::string>());
            if (j == 0) continue;
            const auto& x = children[j - 1];
            const auto& y = children[j];
            ASSERT_TRUE(x["value"]["Crown"] < y["value"]["Crown"] ||
                        (x["value"]["Crown"] == y["value"]["Crown"] && x["key"] < y["key"]))
                << "read " << i << " at " << j;
        }
        EXPECT_EQ(keys.size(), children.size()) << "read " << i;
    }
    writer.join();
    ReadAndCompare("after the writes", 0);
}

TEST_F(TwoPlayers, OnlineRowsOrderByWins) {
    auto row = [](const std::string& uid, int win) {
        return nlohmann::json{{"Name", "n"}, {"UserID", uid}, {"Win", win}, {"Lose", 1}, {"Level", 4}}.dump();
    };
    ASSERT_EQ(a.Put("/v1/db/LeadersOnline/" + ua, row(ua, 1)).status, 200);
    ASSERT_EQ(b.Put("/v1/db/LeadersOnline/" + ub, row(ub, 9)).status, 200);
    auto r = a.Get("/v1/db/LeadersOnline?orderBy=Win");
    EXPECT_EQ(Keys(r.body["children"]), (std::vector<std::string>{ua, ub}));
}

TEST_F(TwoPlayers, NoPlayerWritesAnothersRowOrReadsAnothersRecord) {
    ASSERT_EQ(b.Put("/v1/db/Leaders/" + ub, Row(ub, "B", 5).dump()).status, 200);
    ASSERT_EQ(b.Put("/v1/db/User/" + ub, R"({"coin": 10})").status, 200);
    struct Case {
        const char* label;
        std::string path;
        std::string body;
        int status;
    };
    const std::vector<Case> writes{
        {"another's row", "/v1/db/Leaders/" + ub, Row(ub, "B", 999).dump(), 403},
        {"own path, another's id inside", "/v1/db/Leaders/" + ua, Row(ub, "B", 999).dump(), 400},
        {"negative crown", "/v1/db/Leaders/" + ua, Row(ua, "A", -1).dump(), 400},
        {"own row", "/v1/db/Leaders/" + ua, Row(ua, "A", 0).dump(), 200},
        {"another's user record", "/v1/db/User/" + ub, R"({"coin": 999999})", 403},
        {"the whole leaderboard", "/v1/db/Leaders", "{}", 403},
        {"song plays by a write", "/v1/db/SongRecord/5", R"({"ID": 5, "Play": 100})", 403},
        {"song chart", "/v1/db/SongChart", "{}", 403},
        {"path with a dot", "/v1/db/User/a.b", "{}", 400},
        {"not JSON", "/v1/db/User/" + ua, "{not json", 400},
    };
    for (const auto& c : writes) EXPECT_EQ(a.Put(c.path, c.body).status, c.status) << c.label;
    nlohmann::json big = Row(ua, "A", 1);
    big["Crown"] = 4294967296LL;
    EXPECT_EQ(a.Put("/v1/db/Leaders/" + ua, big.dump()).status, 400);

    EXPECT_EQ(a.Get("/v1/db/User/" + ub).status, 403);
    EXPECT_EQ(a.Get("/v1/db/User").status, 403) << "no listing of the user records";
    EXPECT_EQ(a.Get("/v1/db/feedback/dev1").status, 403);
    Api anonymous(stack.Url(0));
    EXPECT_EQ(anonymous.Get("/v1/db/Leaders?orderBy=Crown").status, 401);

    // Nothing of B's changed.
    auto row = b.Get("/v1/db/Leaders/" + ub);
    EXPECT_EQ(row.body["value"]["Crown"], 5);
    auto rec = b.Get("/v1/db/User/" + ub);
    EXPECT_EQ(rec.body["value"]["coin"], 10);
}

TEST_F(TwoPlayers, UserRecordSurvivesAServerRestart) {
    ASSERT_EQ(a.Put("/v1/db/User/" + ua, R"({"level": 12, "coin": 345})").status, 200);
    EXPECT_EQ(a.Get("/v1/db/User/" + ua).body["exists"], true);
    stack.RestartServer(0);
    Api again(stack.Url(0));
    again.token = a.token;
    auto r = again.Get("/v1/db/User/" + ua);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body["value"]["coin"], 345);
    EXPECT_EQ(again.Get("/v1/db/User/" + ua + "x").status, 403);
}

TEST_F(TwoPlayers, MissingNodesSongPlaysAndFeedback) {
    auto none = a.Get("/v1/db/User/" + ua);
    ASSERT_EQ(none.status, 200);
    EXPECT_EQ(none.body["exists"], false);
    auto empty = a.Get("/v1/db/Leaders?orderBy=Crown");
    EXPECT_EQ(empty.body["exists"], false);

    // Two players counting at once through two processes lose no play.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(a.Post("/v1/increment/SongRecord/7", nlohmann::json::object()).status, 200);
        ASSERT_EQ(b.Post("/v1/increment/SongRecord/7", nlohmann::json::object()).status, 200);
    }
    auto plays = a.Get("/v1/db/SongRecord/7");
    EXPECT_EQ(plays.body["value"]["Play"], 6);
    EXPECT_EQ(plays.body["value"]["ID"], 7);
    EXPECT_EQ(a.Post("/v1/increment/SongRecord/x1", nlohmann::json::object()).status, 400);

    const std::string review = R"({"Star": 4, "ContentReview": "nice", "DateString": "20261229"})";
    Api device(stack.Url(1));
    EXPECT_EQ(device.Put("/v1/db/feedback/device-1", review).status, 200);
    EXPECT_EQ(device.Put("/v1/db/feedback/device-1", R"({"Star": 9, "DateString": "20261229"})").status, 400);
    EXPECT_EQ(device.Put("/v1/db/feedback/device-1", R"({"Star": 3, "DateString": "2026-12-29"})").status, 400);
}

TEST(ServerDatabase, WritesAreRateLimitedPerPlayer) {
    ServerStack stack(1, {"--db-writes-per-minute", "3"});
    Api a(stack.Url(0));
    auto r = a.SignUp("Spammer");
    ASSERT_EQ(r.status, 201);
    const std::string uid = r.body["uid"];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.Put("/v1/db/User/" + uid, "{}").status, 200);
    EXPECT_EQ(a.Put("/v1/db/User/" + uid, "{}").status, 429);
    EXPECT_EQ(a.Get("/v1/db/User/" + uid).status, 200) << "reads are not counted";
}

}  // namespace
