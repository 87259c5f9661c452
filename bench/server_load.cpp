// Load on the shared server over loopback: N simulated players, each on its own keep-alive
// connection, alternately writing its leaderboard row and reading the whole ordered board, against
// one and against two server processes sharing one Redis (players spread over the processes).
// Each run is a fixed number of requests with a per-request time-out. Reports requests per
// second and p50/p99 latency.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "../tests/support/ServerFixture.h"

namespace {

// Brings up the servers, signs the players up one after another, and only then starts the clock
// and gives each player a thread with its own client. The threads share the read-only roster and
// an atomic failure count, and each fills a latency list of its own. Once all are joined, the
// lists are merged and sorted for the percentiles, and the wall time of the whole burst becomes
// the iteration's manual time.
constexpr int RequestsPerPlayer = 400;

void BM_LeaderboardLoad(benchmark::State& state) {
    const int processes = static_cast<int>(state.range(0));
    const int players = static_cast<int>(state.range(1));
    // Each player sends 200 writes in a burst, 6,400 for 32 players, far below the write limit
    // passed here.
    tambrel_test::ServerStack stack(processes,
                                    {"--db-writes-per-minute", "100000000", "--logins-per-minute", "100000"}, 64);
    struct Player {
        std::string uid, token;
        int server = 0;
    };
    std::vector<Player> roster(static_cast<size_t>(players));
    for (int i = 0; i < players; ++i) {
        httplib::Client c(stack.Url(static_cast<size_t>(i % processes)));
        auto r = c.Post("/v1/accounts/register",
                        nlohmann::json{{"name", "bench_" + std::to_string(i)}, {"password", "bench password"}}.dump(),
                        "application/json");
        // The result is tested first because a failed connection leaves no response to read a
        // status from.
        if (!r || r->status != 201) {
            state.SkipWithError("sign-up failed");
            return;
        }
        auto j = nlohmann::json::parse(r->body);
        // A player stays on the process that signed it up: with two processes, even players use
        // server 0 and odd ones server 1.
        roster[static_cast<size_t>(i)] = {j["uid"], j["token"], i % processes};
    }
    for (auto _ : state) {
        // Sized before the threads start and not resized while they run, so each thread's
        // reference to its own list stays valid without a lock.
        std::vector<std::vector<double>> latencies(static_cast<size_t>(players));
        std::atomic<int> failures{0};
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int i = 0; i < players; ++i) {
            // The index is captured by value because the loop changes it while earlier threads are
            // still running.
            threads.emplace_back([&, i] {
                const Player& p = roster[static_cast<size_t>(i)];
                httplib::Client c(stack.Url(static_cast<size_t>(p.server)));
                c.set_keep_alive(true);
                c.set_tcp_nodelay(true);
                c.set_connection_timeout(5, 0);
                c.set_read_timeout(5, 0);
                httplib::Headers auth{{"Authorization", "Bearer " + p.token}};
                auto& lat = latencies[static_cast<size_t>(i)];
                lat.reserve(RequestsPerPlayer);
                for (int n = 0; n < RequestsPerPlayer; ++n) {
                    auto t0 = std::chrono::steady_clock::now();
                    nlohmann::json row{{"Id", p.uid}, {"Name", "b"}, {"Crown", n}, {"Star", 1}, {"Level", 1}};
                    httplib::Result r = n % 2 == 0
                                            ? c.Put(("/v1/db/Leaders/" + p.uid).c_str(), auth, row.dump(), "application/json")
                                            : c.Get("/v1/db/Leaders?orderBy=Crown", auth);
                    if (!r || r->status != 200) {
                        ++failures;
                        std::fprintf(stderr, "request failed: %s\n",
                                     r ? std::to_string(r->status).c_str() : httplib::to_string(r.error()).c_str());
                    }
                    // Failed requests are timed too, so a read time-out adds about 5000 ms to the
                    // tail and still counts towards the request rate.
                    lat.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                }
            });
        }
        for (auto& t : threads) t.join();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        std::vector<double> all;
        for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
        std::sort(all.begin(), all.end());
        state.counters["rps"] = static_cast<double>(all.size()) / seconds;
        state.counters["p50_ms"] = all[all.size() / 2];
        // With 32 players there are 12,800 samples, so this reads index 12,672 of the sorted list.
        state.counters["p99_ms"] = all[all.size() * 99 / 100];
        state.counters["failed"] = failures.load();
    }
}

BENCHMARK(BM_LeaderboardLoad)
    ->ArgNames({"processes", "players"})
    ->Args({1, 32})
    ->Args({2, 32})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
