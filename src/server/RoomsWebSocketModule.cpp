// The room service over WebSocket: each connection is one session of the room authority, whose
// rooms live in Redis (RedisRoomStore), so that players connected to different server processes
// meet in one room. GET /rooms tells a client where the WebSocket listens.
#define ASIO_STANDALONE
#define _WEBSOCKETPP_CPP11_STL_
#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/server.hpp>

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "rules/rooms/BattleRoomRules.h"
#include "rules/rooms/RoomAuthority.h"
#include "server/KeyedWorkers.h"
#include "server/RedisRoomStore.h"
#include "server/ServerContext.h"
#include "server/ServerLog.h"
#include "server/ServerModule.h"

namespace Velmoor::Tambrel::Server {

namespace {
using WsServer = websocketpp::server<websocketpp::config::asio>;
using Hdl = websocketpp::connection_hdl;
// Both threads run the same event loop, so handlers of different connections can run at the same
// time; conns_ is therefore guarded by mu_.
constexpr int kIoThreads = 2;
// Threads that run the connections' requests (each waits on its Redis round trips).
constexpr size_t kWorkers = 16;
// Requests one connection may have waiting; a client that sends more is dropped.
constexpr size_t kMaxWaitingRequests = 256;
}  // namespace

// A request passes from a network thread to a worker and on to the authority; events come back
// through the callback that OnOpen gives to Open(). Register() only notes the context and adds the
// route, while Start() builds everything else.
class RoomsModule : public ServerModule {
public:
    std::vector<OptionSpec> Options() const override {
        return {{"rooms-port", "WebSocket port of the room service (0: a free port)", "0"},
                {"battle-songs", "songs in the game's catalogue list: a room's \"song_id\" lies below", "10000"},
                {"rooms-timeout", "seconds after which a silent room connection is dropped", "10"}};
    }

    void Register(ServerContext& ctx) override {
        ctx_ = &ctx;
        ctx.Get("/rooms", [this](const httplib::Request&, httplib::Response& res) {
            // The port is read for each request, because it is known only once Start() has bound
            // the socket; until then it is 0.
            SendJson(res, 200, {{"ws", "ws://" + ctx_->Settings().host + ":" + std::to_string(port_.load()) + "/"}});
        });
    }

    void Start(ServerContext& ctx) override {
        // A process number can repeat on another machine or in another container, so a clock
        // remainder is added: process 4711 with a count of 1234567890 gives "4711-567890".
        processId_ = std::to_string(::getpid()) + "-" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
        // Its own connections: one per worker and one for the tick, whatever the HTTP side uses.
        redis_ = std::make_unique<RedisPool>(ctx.Settings().redis, kWorkers + 2);
        store_ = std::make_unique<RedisRoomStore>(*redis_, processId_);
        eng::rooms::RoomAuthority::Settings settings;
        settings.processId = processId_;
        // The timeout is at least two seconds: an option of 0 gives 2, and the default 10 stays
        // 10.
        settings.presenceTtl = std::max(2, ctx.Settings().IntOption("rooms-timeout"));
        settings.log = [](const std::string& line) { ServerLog::Info("rooms: " + line); };
        auto rules = std::make_shared<BattleRoomRules>(std::max(1, ctx.Settings().IntOption("battle-songs")));
        authority_ = std::make_unique<eng::rooms::RoomAuthority>(*store_, rules, [] { return Seconds(); }, settings);
        store_->Start();
        // Made here, not with the module: threads started before the server masks its stop
        // signals would take them.
        workers_ = std::make_unique<KeyedWorkers>(kWorkers, kMaxWaitingRequests);

        ws_.clear_access_channels(websocketpp::log::alevel::all);
        ws_.clear_error_channels(websocketpp::log::elevel::all);
        ws_.init_asio();
        ws_.set_reuse_addr(true);
        ws_.set_max_message_size(eng::rooms::Limits::kMaxMessageBytes);
        ws_.set_open_handler([this](Hdl h) { OnOpen(h); });
        ws_.set_close_handler([this](Hdl h) { OnClose(h); });
        // A connection that fails before it opens was never put in conns_, so OnClose finds
        // nothing and returns.
        ws_.set_fail_handler([this](Hdl h) { OnClose(h); });
        ws_.set_message_handler([this](Hdl h, WsServer::message_ptr m) { OnMessage(h, m); });
        // Events are small and must go out at once, not wait for the peer's acknowledgement.
        ws_.set_socket_init_handler([](Hdl, asio::ip::tcp::socket& s) {
            asio::error_code ignored;
            // A failure here only costs latency, so the connection goes on without the option.
            s.set_option(asio::ip::tcp::no_delay(true), ignored);
        });
        // make_address() takes a numeric address and throws on a host name.
        asio::ip::tcp::endpoint at(asio::ip::make_address(ctx.Settings().host),
                                   static_cast<unsigned short>(ctx.Settings().IntOption("rooms-port")));
        ws_.listen(at);
        ws_.start_accept();
        asio::error_code ec;
        // With port 0 the system picks the port during listen(), so the real number can only be
        // asked for afterwards.
        port_ = ws_.get_local_endpoint(ec).port();
        // run() returns at once when the loop has no work, so these threads start only after
        // start_accept() has queued the first accept.
        for (int i = 0; i < kIoThreads; ++i) io_.emplace_back([this] { ws_.run(); });
        ticker_ = std::thread([this] {
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // An exception leaving a thread's function would end the whole process; caught
                // here, a failed tick is logged and the next one follows after 50 ms.
                try {
                    authority_->Tick();
                } catch (const std::exception& e) {
                    ServerLog::Error(std::string("rooms: ") + e.what());
                }
            }
        });
        ServerLog::Info("rooms on ws://" + ctx.Settings().host + ":" + std::to_string(port_.load()) + "/");
    }

    // The order matters: first the ticker, then the network threads, then the workers, and only
    // then the authority they all call, followed by the store the authority refers to.
    void Stop() override {
        // Without an authority, Start() did not get far enough for there to be threads to join.
        if (!authority_) return;
        stop_ = true;
        if (ticker_.joinable()) ticker_.join();
        asio::error_code ec;
        ws_.stop_listening(ec);
        {
            std::lock_guard<std::mutex> lock(mu_);
            for (auto& [h, conn] : conns_) ws_.close(h, websocketpp::close::status::going_away, "server stops", ec);
        }
        ws_.stop();
        // Once these threads have ended, no handler can post another job to the workers.
        for (auto& t : io_) t.join();
        workers_->Stop();
        authority_.reset();
        store_->Stop();
    }

private:
    // The steady clock never runs backwards, so setting the system time cannot expire sessions or
    // prolong them.
    static double Seconds() {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

    // A connection's calls into the room authority run on the workers, in order, so that the
    // network threads only read and write.
    struct Conn {
        // Taken from a counter ("1", "2", ...) and not reused, so a new connection does not share
        // a queue with the leftover jobs of an old one.
        std::string key;
        // Only jobs under this connection's key touch it, one after another, so it needs no lock.
        std::string session;  // set by the connection's first job
    };
    using ConnPtr = std::shared_ptr<Conn>;

    void OnOpen(Hdl h) {
        auto conn = std::make_shared<Conn>();
        conn->key = std::to_string(nextConn_++);
        {
            std::lock_guard<std::mutex> lock(mu_);
            conns_[h] = conn;
        }
        workers_->Post(conn->key, [this, h, conn] {
            // The handle is a weak pointer and does not keep the connection alive. Sending to one
            // that has gone sets ec instead of throwing, so late events are simply lost.
            conn->session = authority_->Open([this, h](const eng::rooms::Json& event) {
                asio::error_code ec;
                ws_.send(h, event.dump(), websocketpp::frame::opcode::text, ec);
                // The event is queued before the close, so the client can learn the reason before
                // the socket shuts.
                if (event.value("ev", "") == "disconnected")
                    ws_.close(h, websocketpp::close::status::policy_violation, "timeout", ec);
            });
        }, true);
    }

    // Erasing the entry under the lock means a session is closed at most once. The job holds its
    // own pointer to the Conn, and as it uses the same key it runs after the opening job and the
    // requests already waiting.
    void OnClose(Hdl h) {
        ConnPtr conn;
        {
            std::lock_guard<std::mutex> lock(mu_);
            auto it = conns_.find(h);
            if (it == conns_.end()) return;
            conn = it->second;
            conns_.erase(it);
        }
        workers_->Post(conn->key, [this, conn] {
            try {
                authority_->Close(conn->session);
            } catch (const std::exception& e) {
                ServerLog::Error(std::string("rooms: closing a session: ") + e.what());
            }
        }, true);
    }

    void OnMessage(Hdl h, WsServer::message_ptr m) {
        ConnPtr conn;
        {
            std::lock_guard<std::mutex> lock(mu_);
            auto it = conns_.find(h);
            if (it == conns_.end()) return;
            conn = it->second;
        }
        // Parsing without exceptions yields a discarded value for bad JSON. That is not an object,
        // so it is ignored without an answer, just like a bare array or number.
        eng::rooms::Json req = eng::rooms::Json::parse(m->get_payload(), nullptr, false);
        if (!req.is_object()) return;
        bool taken = workers_->Post(conn->key, [this, h, conn, req = std::move(req)] {
            try {
                authority_->Handle(conn->session, req);
            } catch (const RedisUnavailable& e) {
                ServerLog::Error(std::string("rooms: Redis unavailable: ") + e.what());
                asio::error_code ec;
                ws_.send(h, eng::rooms::Json{{"ev", "error"}, {"msg", "the room service is unavailable"}}.dump(),
                         websocketpp::frame::opcode::text, ec);
            } catch (const std::exception& e) {
                ServerLog::Error(std::string("rooms: ") + e.what());
            }
        });
        // The refused request is dropped. Closing leads to OnClose through the close handler,
        // which ends the session as for any other connection.
        if (!taken) {
            ServerLog::Error("rooms: a connection sent requests faster than they are served; it is closed");
            asio::error_code ec;
            ws_.close(h, websocketpp::close::status::policy_violation, "too many requests", ec);
        }
    }

    ServerContext* ctx_ = nullptr;
    std::string processId_;
    // Members are destroyed in reverse order, so the pool must stay above the store that refers to
    // it, and the store above the authority.
    std::unique_ptr<RedisPool> redis_;
    std::unique_ptr<RedisRoomStore> store_;
    std::unique_ptr<eng::rooms::RoomAuthority> authority_;
    WsServer ws_;
    std::vector<std::thread> io_;
    std::thread ticker_;
    std::atomic<bool> stop_{false};
    // Written by Start() and read by HTTP threads, hence atomic.
    std::atomic<int> port_{0};
    std::unique_ptr<KeyedWorkers> workers_;
    std::atomic<uint64_t> nextConn_{1};
    std::mutex mu_;
    // Weak pointers have no operator<. owner_less compares their control blocks, which still works
    // after the connection itself has expired, so OnClose can find the entry.
    std::map<Hdl, ConnPtr, std::owner_less<Hdl>> conns_;
};

TAMBREL_SERVER_MODULE(RoomsModule)

}  // namespace Velmoor::Tambrel::Server
