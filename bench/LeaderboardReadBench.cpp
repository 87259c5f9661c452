// The all-players leaderboard read with 100,000 rows in Redis: the server's answer alone, the
// client's parse alone (the ordered answer into the snapshot, and the snapshot into rows), and
// the whole road from the request to the rows the popup shows. The main thread's own share (the
// two hand-overs through the dispatcher) is reported as the counter main_ms.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "../tests/support/ServerFixture.h"
#include "platform/engine/Dispatcher.h"
#include "platform/sdk/RealtimeDatabase.h"
#include "platform/sdk/ServerClient.h"
#include "progression/LeaderboardRows.h"

namespace {

using namespace Velmoor::Tambrel;
constexpr int kRows = 100000;

void AppendCommand(std::string& out, const std::vector<std::string>& args) {
    out += "*" + std::to_string(args.size()) + "\r\n";
    for (const auto& a : args) out += "$" + std::to_string(a.size()) + "\r\n" + a + "\r\n";
}

struct Board {
    tambrel_test::ServerStack stack{1};
    std::string token, uid;
    bool ok = false;
    int writes = 0;

    // A write under the board's root, so that the next read builds its answer afresh.
    bool Touch() {
        httplib::Client c(stack.Url(0));
        nlohmann::json row = {{"Id", uid}, {"Name", "reader"}, {"Crown", 1 + writes++ % 100}, {"Star", 1}, {"Level", 1}};
        auto r = c.Put("/v1/db/Leaders/" + uid, {{"Authorization", "Bearer " + token}}, row.dump(), "application/json");
        return r && r->status == 200;
    }

    Board() {
        httplib::Client c(stack.Url(0));
        auto r = c.Post("/v1/accounts/register", nlohmann::json{{"name", "reader"}, {"password", "bench password"}}.dump(),
                        "application/json");
        if (!r || r->status != 201) return;
        token = nlohmann::json::parse(r->body)["token"];
        uid = nlohmann::json::parse(r->body)["uid"];
        std::string commands;
        for (int i = 0; i < kRows; ++i) {
            const std::string uid = "u" + std::to_string(1000000 + i) + "x";
            const int crown = (i * 7919) % 3000;
            nlohmann::json row = {{"Id", uid}, {"Name", "Player " + std::to_string(i)}, {"Crown", crown},
                                  {"Star", (i * 31) % 9000}, {"Level", 1 + i % 60}};
            AppendCommand(commands, {"SET", "db:{Leaders}/" + uid, row.dump()});
            AppendCommand(commands, {"ZADD", "dbidx:{Leaders}", std::to_string(crown), uid});
        }
        const std::string file = stack.Dir() + "/seed.resp";
        std::ofstream(file, std::ios::binary) << commands;
        const std::string cmd = "redis-cli -s " + stack.RedisSocket() + " --pipe < " + file + " > /dev/null";
        ok = std::system(cmd.c_str()) == 0;
    }
};

Board& TheBoard() {
    static Board board;
    return board;
}

// The server's answer, as the game's own client receives it (the text, not yet read).
void BM_ServerAnswer(benchmark::State& state) {
    Board& b = TheBoard();
    if (!b.ok) return state.SkipWithError("seeding failed");
    eng::ServerClient client(b.stack.Url(0));
    // The seeded rows have no kept answer yet: one untimed read builds it, so that a timed read
    // after a write is what a player's read after a changed row is.
    if (!client.GetRaw("/v1/db/Leaders?orderBy=Crown", b.token, 48u << 20).Ok()) return state.SkipWithError("read failed");
    size_t bytes = 0;
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            if (!b.Touch()) return state.SkipWithError("write failed");
            state.ResumeTiming();
        }
        eng::ServerReply r = client.GetRaw("/v1/db/Leaders?orderBy=Crown", b.token, 48u << 20);
        if (!r.Ok()) return state.SkipWithError("read failed");
        bytes = r.raw.size();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
// Argument 1: a write of one row before every read (the kept answer is patched); 0: reads alone
// (the kept answer as it is).
BENCHMARK(BM_ServerAnswer)->ArgName("afterWrite")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

// The request through the game's database client, to the rows the popup shows.
void BM_EndToEnd(benchmark::State& state) {
    Board& b = TheBoard();
    if (!b.ok) return state.SkipWithError("seeding failed");
    auto db = eng::MakeRemoteDatabase(b.stack.Url(0), [&] { return b.token; });
    if (!eng::ServerClient(b.stack.Url(0)).GetRaw("/v1/db/Leaders?orderBy=Crown", b.token, 48u << 20).Ok())
        return state.SkipWithError("read failed");
    double mainMs = 0;
    size_t rows = 0;
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            if (!b.Touch()) return state.SkipWithError("write failed");
            state.ResumeTiming();
        }
        std::shared_ptr<const eng::DbSnapshot> snapshot;
        db->GetOrderedByChildShared("Leaders", "Crown", [&](const eng::DbResult&, std::shared_ptr<const eng::DbSnapshot> s) {
            snapshot = std::move(s);
        });
        double slice = 0;
        while (!snapshot) {
            auto t0 = std::chrono::steady_clock::now();
            eng::Dispatcher::Drain();
            slice = std::max(slice, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ScoreRows parsed;
        LeaderboardStore::ParseScores(std::move(snapshot), [&](ScoreRows r) { parsed = std::move(r); });
        while (!parsed) {
            auto t0 = std::chrono::steady_clock::now();
            eng::Dispatcher::Drain();
            slice = std::max(slice, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        rows = parsed->size();
        mainMs = std::max(mainMs, slice);
        // The last reference goes on the main thread here, as it does when the popup takes a newer list.
        auto t0 = std::chrono::steady_clock::now();
        parsed.reset();
        mainMs = std::max(mainMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["main_ms"] = mainMs;
}
BENCHMARK(BM_EndToEnd)->ArgName("afterWrite")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

// The client's parse alone, on the worker: an answer of 100,000 rows, as the server writes it,
// into the snapshot, then into the shown list.
void BM_AnswerToRows(benchmark::State& state) {
    std::string answer = "{\"children\":[";
    for (int i = 0; i < kRows; ++i) {
        const std::string uid = "u" + std::to_string(1000000 + i) + "x";
        nlohmann::json row = {{"Id", uid}, {"Name", "Player " + std::to_string(i)}, {"Crown", i / 30}, {"Star", i % 9000}, {"Level", 1 + i % 60}};
        answer += (i ? ",{\"key\":" : "{\"key\":") + nlohmann::json(uid).dump() + ",\"value\":" + row.dump() + "}";
    }
    answer += "],\"exists\":true}";
    double snapshotMs = 0;
    size_t rows = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto snapshot = std::make_shared<eng::DbSnapshot>();
        if (!eng::ReadOrderedAnswer(answer, *snapshot)) return state.SkipWithError("answer not read");
        snapshotMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        rows = LeaderboardRows::ScoresFromSnapshot(*snapshot).size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["snapshot_ms"] = snapshotMs / static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(answer.size()) / 1e6;
}
BENCHMARK(BM_AnswerToRows)->Unit(benchmark::kMillisecond)->Iterations(10);

// The snapshot's rows into the shown list alone, from a made-up snapshot.
void BM_RowsFromSnapshot(benchmark::State& state) {
    eng::DbSnapshot s;
    s.exists = true;
    for (int i = 0; i < kRows; ++i) {
        const std::string uid = "u" + std::to_string(1000000 + i) + "x";
        nlohmann::json row = {{"Id", uid}, {"Name", "Player " + std::to_string(i)}, {"Crown", i / 30}, {"Star", i % 9000}, {"Level", 1 + i % 60}};
        s.children.push_back({true, uid, row.dump(), {}});
    }
    for (auto _ : state) benchmark::DoNotOptimize(LeaderboardRows::ScoresFromSnapshot(s));
}
BENCHMARK(BM_RowsFromSnapshot)->Unit(benchmark::kMillisecond)->Iterations(10);

// The cache of 100,000 rows as text and back (the home card's read).
void BM_CacheText(benchmark::State& state) {
    std::vector<UserScore> rows;
    for (int i = 0; i < kRows; ++i) rows.push_back({"u" + std::to_string(i), "Player " + std::to_string(i), i / 30, i % 9000, 1 + i % 60});
    for (auto _ : state) {
        auto text = LeaderboardRows::ScoresToJson(rows);
        benchmark::DoNotOptimize(LeaderboardRows::ScoresFromJson(text));
    }
}
BENCHMARK(BM_CacheText)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
