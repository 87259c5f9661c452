// Load on the room service over loopback: 1,000 simulated players, spread over two server
// processes sharing one Redis, each on its own WebSocket, join random rooms of 4 (a player whose
// random join finds no room creates one). Then in every full room one player changes its score
// property every 20 ms and the other three hear it: all rooms at the same instant (spread:0) or
// each at its own moment of the 20 ms (spread:1). Reports the time to fill every room, the events
// delivered per second and the p50/p99 delay of a property change to the other three.
// Bounded in count and time; loopback only.
#define ASIO_STANDALONE
#define _WEBSOCKETPP_CPP11_STL_
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "../tests/support/ServerFixture.h"

namespace {

using Json = nlohmann::json;
using Client = websocketpp::client<websocketpp::config::asio_client>;
using Clock = std::chrono::steady_clock;

// Each update also serves as the score it sends: k runs from 1 to 20, so a room name and a score
// together name exactly one change.
constexpr int kUpdatesPerRoom = 20;
constexpr int kClientThreads = 4;

// One simulated player; its index in `roster` is its number everywhere. The network threads and
// the benchmark's thread both touch these fields under `mu`, except `hdl`, which is set once while
// connecting and only read after that.
struct Player {
    websocketpp::connection_hdl hdl;
    bool open = false;
    std::string room;
    int actor = -1;
    int count = 0;       // players in its room as it knows
    bool failed = false; // a random join failed: it creates a room
    // True from the moment a random join or a create is queued until its answer arrives; the fill
    // loop counts these to limit how many requests are open.
    bool joining = false;
};

// Runs in phases on the benchmark's thread: connect everyone, fill the rooms, send timed score
// changes, shut down, then work out the figures. The handlers run on the client threads and only
// record what arrives; the phases learn of it by polling that shared state under `mu`.
void BM_RoomsLoad(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    const bool spread = state.range(1) != 0;
    const int processes = 2;
    tambrel_test::ServerStack stack(processes, {"--battle-songs", "100"}, 8);
    std::vector<std::string> wsUrls;
    for (int i = 0; i < processes; ++i) {
        httplib::Client c(stack.Url(static_cast<size_t>(i)));
        auto r = c.Get("/rooms");
        if (!r || r->status != 200) {
            state.SkipWithError("no room address");
            return;
        }
        // The index in this list is the process number, which is what lets the connect loop pick a
        // process with i % processes.
        wsUrls.push_back(Json::parse(r->body)["ws"].get<std::string>());
    }

    for (auto _ : state) {
        std::vector<Player> roster(static_cast<size_t>(players));
        std::mutex mu;
        // A connection handle is a weak pointer and has no operator<, so the map needs owner_less
        // to order it. The value is the player's index in `roster`.
        std::map<websocketpp::connection_hdl, int, std::owner_less<websocketpp::connection_hdl>> byHdl;
        std::atomic<long long> delivered{0};
        // Send times of each room's property changes, and the delays measured at the receivers.
        std::map<std::pair<std::string, int>, Clock::time_point> sent;
        // One entry for each receiver of each change, in milliseconds and in order of arrival;
        // guarded by `mu`.
        std::vector<double> delays;
        Client ws;
        ws.clear_access_channels(websocketpp::log::alevel::all);
        ws.clear_error_channels(websocketpp::log::elevel::all);
        ws.init_asio();
        // Turns off Nagle's algorithm on the client sockets: small frames held back for an
        // acknowledgement would otherwise add to the delays measured here.
        ws.set_socket_init_handler([](websocketpp::connection_hdl, asio::ip::tcp::socket& s) {
            asio::error_code ignored;
            s.set_option(asio::ip::tcp::no_delay(true), ignored);
        });
        // Takes no lock, so it can be called while handlers wait for `mu`. A send error is dropped
        // rather than thrown; the lost message then shows only as a wait that runs to its limit or
        // as fewer deliveries.
        auto send = [&](int i, const Json& j) {
            websocketpp::lib::error_code ec;
            ws.send(roster[static_cast<size_t>(i)].hdl, j.dump(), websocketpp::frame::opcode::text, ec);
        };
        ws.set_message_handler([&](websocketpp::connection_hdl h, Client::message_ptr m) {
            // Taken before parsing and before the lock, so that neither the JSON work nor waiting
            // for `mu` counts as delivery delay.
            auto now = Clock::now();
            // With exceptions off, bad text gives a discarded value, which is not an object and is
            // skipped on the next line.
            Json e = Json::parse(m->get_payload(), nullptr, false);
            if (!e.is_object()) return;
            std::lock_guard<std::mutex> lock(mu);
            auto it = byHdl.find(h);
            if (it == byHdl.end()) return;
            Player& p = roster[static_cast<size_t>(it->second)];
            const std::string ev = e.value("ev", "");
            ++delivered;
            if (ev == "joined") {
                p.room = e["room"].value("name", "");
                p.actor = e.value("actor", -1);
                // The list in the answer sets the starting number; later `entered` and
                // `left_player` events move it up and down.
                p.count = static_cast<int>(e["players"].size());
                p.joining = false;
            } else if (ev == "random_failed") {
                p.failed = true;
                p.joining = false;
            } else if (ev == "create_failed") {
                p.joining = false;
            } else if (ev == "entered") {
                ++p.count;
            } else if (ev == "left_player") {
                --p.count;
            } else if (ev == "props") {
                // The receiver's own room and the score find the send time. A change without a
                // score gives -1, which is never a key in `sent`, so it adds no delay.
                int score = e["props"].value("player_score", -1);
                auto s = sent.find({p.room, score});
                if (s != sent.end()) delays.push_back(std::chrono::duration<double, std::milli>(now - s->second).count());
            }
        });
        ws.set_open_handler([&](websocketpp::connection_hdl h) {
            std::lock_guard<std::mutex> lock(mu);
            auto it = byHdl.find(h);
            if (it != byHdl.end()) roster[static_cast<size_t>(it->second)].open = true;
        });
        // Several threads read the 1,000 connections, so that the players' side is not the queue measured.
        std::vector<std::thread> io;
        // Must come before the threads start: with no connection yet, run() would find no work and
        // return at once.
        ws.start_perpetual();
        for (int t = 0; t < kClientThreads; ++t) io.emplace_back([&] { ws.run(); });

        // Polls `done` until it holds or the limit passes, and returns false in the latter case.
        // `done` runs with `mu` held, so it may read the shared state but must not lock `mu`
        // itself. The sleep is outside the lock, to let the handlers make progress.
        auto waitFor = [&](const std::function<bool()>& done, std::chrono::seconds limit) {
            auto end = Clock::now() + limit;
            while (Clock::now() < end) {
                {
                    std::lock_guard<std::mutex> lock(mu);
                    if (done()) return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return false;
        };

        for (int i = 0; i < players; ++i) {
            websocketpp::lib::error_code ec;
            auto con = ws.get_connection(wsUrls[static_cast<size_t>(i % processes)], ec);
            // Held until the handle is in the map and the connection is started, so an open
            // handler on another thread cannot look the handle up too early and miss it.
            std::lock_guard<std::mutex> lock(mu);
            roster[static_cast<size_t>(i)].hdl = con->get_handle();
            byHdl[con->get_handle()] = i;
            ws.connect(con);
        }
        bool connected = waitFor([&] {
            return std::all_of(roster.begin(), roster.end(), [](const Player& p) { return p.open; });
        }, std::chrono::seconds(30));
        if (!connected) {
            // The threads must be stopped and joined before returning: destroying a joinable
            // std::thread ends the program, and the handlers refer to locals of this iteration.
            state.SkipWithError("not every player connected");
            ws.stop();
            for (auto& t : io) t.join();
            return;
        }
        for (int i = 0; i < players; ++i)
            send(i, Json{{"op", "hello"}, {"version", "bench"}, {"nick", "P" + std::to_string(i)}, {"props", Json::object()}});

        // Players arrive a few at a time, as they would, each one seeking a random room.
        const auto start = Clock::now();
        const Json battle{{"is_random_match", true}, {"song_id", 1}, {"room_description", "Join and fight!"}, {"diamond", 2}};
        // Limit on unanswered requests. A failed random join keeps its place for the create that
        // follows: with 8 open and 3 of them failed, the scan counts 5 joining and 3 creates, so
        // no new player starts in that pass.
        const int inFlight = 8;
        int next = 0;
        auto fillEnd = Clock::now() + std::chrono::seconds(120);
        while (Clock::now() < fillEnd) {
            std::vector<std::pair<int, Json>> out;
            int busy = 0;
            bool allIn = true;
            {
                // Messages are only gathered under the lock and sent after it is released, so the
                // handlers are not held up by the sending.
                std::lock_guard<std::mutex> lock(mu);
                for (int i = 0; i < next; ++i) {
                    Player& p = roster[static_cast<size_t>(i)];
                    if (p.joining) ++busy;
                    if (p.failed && !p.joining) {
                        p.failed = false;
                        p.joining = true;
                        out.push_back({i, Json{{"op", "create"}, {"name", "r" + std::to_string(i)}, {"props", battle},
                                               {"options", {{"max", 4}, {"lobby", {"is_random_match", "diamond"}}}},
                                               {"orJoin", {{"is_random_match", true}}}}});
                        ++busy;
                    }
                    if (p.room.empty()) allIn = false;
                }
                while (next < players && busy < inFlight) {
                    roster[static_cast<size_t>(next)].joining = true;
                    out.push_back({next, Json{{"op", "random"}, {"expected", {{"is_random_match", true}}}, {"max", 4}}});
                    ++next;
                    ++busy;
                }
                if (next == players && allIn) break;
            }
            for (auto& [i, j] : out) send(i, j);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double fillSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Every room full, as its members see it.
        waitFor([&] {
            // The last joiner's `entered` events may still be on their way to the others. If this
            // times out the run goes on, and the rooms are counted again below.
            return std::all_of(roster.begin(), roster.end(), [](const Player& p) { return p.count == 4; });
        }, std::chrono::seconds(10));
        std::map<std::string, int> firstOfRoom;
        int fullRooms = 0, rooms = 0;
        {
            std::lock_guard<std::mutex> lock(mu);
            std::map<std::string, int> size;
            for (int i = 0; i < players; ++i) {
                const Player& p = roster[static_cast<size_t>(i)];
                if (p.room.empty()) continue;
                // Players are scanned in ascending order, so the lowest index in each room becomes
                // its sender.
                if (!firstOfRoom.count(p.room)) firstOfRoom[p.room] = i;
                ++size[p.room];
            }
            rooms = static_cast<int>(size.size());
            for (auto& [r, n] : size) fullRooms += n == 4;
        }

        // Property changes: each room's first player raises its score every 20 ms, all rooms at
        // the same instant (the worst case) or each room at its own moment of the 20 ms.
        const long long before = delivered;
        const auto updStart = Clock::now();
        const auto period = std::chrono::milliseconds(20);
        for (int k = 1; k <= kUpdatesPerRoom; ++k) {
            // Counted from the common start and not from the last wake-up, so lateness does not
            // add up: round 3 begins 40 ms after `updStart`.
            const auto roundStart = updStart + (k - 1) * period;
            size_t n = 0;
            for (auto& [room, i] : firstOfRoom) {
                // Places room n at n/rooms of the period, in whole milliseconds. With 250 rooms, n
                // = 12 gives 240 / 250 = 0 ms, n = 13 gives 1 ms and n = 125 gives 10 ms.
                if (spread) std::this_thread::sleep_until(roundStart + period * n++ / firstOfRoom.size());
                {
                    std::lock_guard<std::mutex> lock(mu);
                    // Stored before sending; otherwise a fast delivery could reach the handler
                    // before its send time exists and go unmeasured.
                    sent[{room, k}] = Clock::now();
                }
                send(i, Json{{"op", "props"}, {"props", {{"player_score", k}}}});
            }
            std::this_thread::sleep_until(roundStart + period);
        }
        // Three listeners for each change: 250 full rooms give 250 * 3 * 20 = 15,000 delays.
        const size_t expected = static_cast<size_t>(fullRooms) * 3 * kUpdatesPerRoom;
        waitFor([&] { return delays.size() >= expected; }, std::chrono::seconds(10));
        const double updSeconds = std::chrono::duration<double>(Clock::now() - updStart).count();
        // The difference leaves out the joining traffic, but counts every event received in this
        // phase, not just score changes.
        const long long events = delivered - before;

        ws.stop_perpetual();
        {
            std::lock_guard<std::mutex> lock(mu);
            for (Player& p : roster) {
                websocketpp::lib::error_code ec;
                ws.close(p.hdl, websocketpp::close::status::normal, "", ec);
            }
        }
        ws.stop();
        // Once the threads are joined no handler can run, so the locals they refer to can go.
        for (auto& t : io) t.join();

        std::vector<double> d;
        {
            std::lock_guard<std::mutex> lock(mu);
            d = delays;
        }
        std::sort(d.begin(), d.end());
        // Reads the sorted delays at position q * size, capped at the last one: of 15,000, p50 is
        // index 7,500 and p99 index 14,850. With no delays it gives -1, which no real delay can
        // be.
        auto pct = [&](double q) { return d.empty() ? -1.0 : d[std::min(d.size() - 1, static_cast<size_t>(q * d.size()))]; };
        // The benchmark's own time is the fill alone; connecting, the score changes and the
        // shutdown are left out. This works together with UseManualTime in the registration.
        state.SetIterationTime(fillSeconds);
        state.counters["fill_s"] = fillSeconds;
        state.counters["rooms"] = rooms;
        state.counters["full_rooms"] = fullRooms;
        state.counters["events_per_s"] = updSeconds > 0 ? static_cast<double>(events) / updSeconds : 0;
        state.counters["deliveries"] = static_cast<double>(d.size());
        state.counters["expected"] = static_cast<double>(expected);
        state.counters["p50_ms"] = pct(0.5);
        state.counters["p99_ms"] = pct(0.99);
    }
}

BENCHMARK(BM_RoomsLoad)
    ->ArgNames({"players", "spread"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
