/*
 * Lets download tests script an HTTP server in their own process and wait for the results. The
 * test thread sets answers and reads the recorded paths while the server's threads look answers
 * up, so one mutex guards both containers. Construction binds a port, starts the listener thread
 * and waits for it; Stop ends transfers and joins the thread. PumpUntil keeps the engine stepping
 * while a transfer runs, and ClosedUrl supplies the refused-connection case.
 */
#pragma once
// A content server on 127.0.0.1 for the download tests: fixed answers by path (which can
// misbehave: error status, slow, cut short), or a folder served as it is. Records every path
// asked for.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"

namespace tambrel_test {

// Status and delay apply to every answer, but only one way of sending is used: chunked is tested
// first, then trickle, then announcedLength. With chunked set, the other two are ignored.
struct Answer {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
    // Larger than the body: the length is announced, the body sent, then the connection dropped.
    size_t announcedLength = 0;
    // Sent without a length, in chunks.
    bool chunked = false;
    // Above zero: the body trickles out in 4 KiB pieces with this pause between them.
    std::chrono::milliseconds trickle{0};
};

class LoopbackServer {
public:
    LoopbackServer() {
        // An idle kept-alive connection is let go after a second instead of occupying a server
        // thread for longer.
        server_.set_keep_alive_timeout(1);
        // Recorded as they arrive, before any answer (or a slow one) goes out.
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(req.path);
            // Unhandled passes the request on to normal routing, so requests for mounted files are
            // recorded as well.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Answer a;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = answers_.find(req.path);
                if (it == answers_.end()) {
                    res.status = 404;
                    res.set_content("not here", "text/plain");
                    return;
                }
                // Copied so that the lock is released before any sleep; a slow answer would
                // otherwise hold up all other requests and Set.
                a = it->second;
            }
            if (a.delay.count() > 0) std::this_thread::sleep_for(a.delay);
            res.status = a.status;
            if (a.chunked) {
                // The provider runs after this handler has returned, so it needs its own copy of
                // the body.
                std::string body = a.body;
                res.set_chunked_content_provider("application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                    // The offset grows by what was written: a 10000-byte body goes out as 4096,
                    // 4096 and 1808 bytes, and the call at 10000 ends the stream.
                    if (offset >= body.size()) {
                        sink.done();
                        return true;
                    }
                    return sink.write(body.data() + offset, std::min<size_t>(4096, body.size() - offset));
                });
                return;
            }
            if (a.trickle.count() > 0) {
                std::string body = a.body;
                auto pause = a.trickle;
                res.set_content_provider(body.size(), "application/octet-stream",
                                         [body, pause, this](size_t offset, size_t, httplib::DataSink& sink) {
                                             // Returning false aborts the transfer. Without this,
                                             // Stop would wait out the remaining pauses: 1 MiB at
                                             // 10 ms a piece is 256 pieces, over 2.5 seconds.
                                             if (stopping_) return false;
                                             std::this_thread::sleep_for(pause);
                                             return sink.write(body.data() + offset,
                                                               std::min<size_t>(4096, body.size() - offset));
                                         });
                return;
            }
            if (a.announcedLength > a.body.size()) {
                std::string body = a.body;
                res.set_content_provider(a.announcedLength, "application/octet-stream",
                                         [body](size_t offset, size_t, httplib::DataSink& sink) {
                                             // With a 100-byte body announced as 200, the second
                                             // call arrives at offset 100 and fails, so the client
                                             // gets half of what it was promised.
                                             if (offset >= body.size()) return false;
                                             return sink.write(body.data() + offset, body.size() - offset);
                                         });
                return;
            }
            res.set_content(a.body, "application/octet-stream");
        });
        // The system picks a free port, so servers running side by side do not collide. Binding
        // before the thread starts means port_ is set before anyone reads it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for about a second at least, then gives up without an error; running() tells
        // whether the server came up.
        for (int i = 0; i < 1000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() { Stop(); }

    void Stop() {
        // Set before stop() so that trickling answers end early. The joinable check lets a test
        // call Stop itself and the destructor call it again.
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    bool running() const { return port_ > 0 && server_.is_running(); }
    // "http://127.0.0.1:port" + path
    std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Replaces an earlier answer for the path; a request already being answered keeps its copy.
    void Set(const std::string& path, Answer answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = std::move(answer);
    }
    void Set(const std::string& path, std::string body) { Set(path, Answer{200, std::move(body)}); }
    // Mounted files are tried before the scripted answers, so a file hides an answer set for the
    // same path.
    bool Mount(const std::string& folder) { return server_.set_mount_point("/", folder); }

    std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    int Count(const std::string& path) const {
        int n = 0;
        // Requests() takes the lock and returns a copy. Locking here too would deadlock, as the
        // mutex is not recursive.
        for (const auto& p : Requests()) n += p == path;
        return n;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requests_;
};

// Steps frames (which drain the main-thread queue) until `done` holds or the time is up.
inline bool PumpUntil(eng::Engine& engine, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // zero limit. The limit is real time, not game time.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An address where nothing listens (connections are refused): a port bound and released again.
inline std::string ClosedUrl() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    // The zeroed address asks for port 0, meaning any free one, and getsockname reads back which
    // was given. The socket never listens.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace tambrel_test
