/*
 * Runs one connection to the room service on a thread of its own. That thread first asks the
 * server over HTTP for the WebSocket address, then stays in the socket's event loop, so events
 * reach the caller's handler on it. Requests come from other threads: until the socket opens they
 * wait in a queue, afterwards they go straight out. One mutex covers the connection state both
 * sides share, and the end of a connection is reported at most once, and not when the owner closed
 * it.
 */
#define ASIO_STANDALONE
#define _WEBSOCKETPP_CPP11_STL_
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/sdk/rooms/RemoteRoomTransport.h"

namespace eng::rooms {

namespace {

using WsClient = websocketpp::client<websocketpp::config::asio_client>;

// libcurl takes a return value smaller than the chunk as an error and aborts the transfer. With
// 4000 bytes held and 200 more arriving, 4200 is over the limit, so curl_easy_perform fails.
size_t Collect(char* data, size_t size, size_t n, void* out) {
    auto* s = static_cast<std::string*>(out);
    if (s->size() + size * n > 4096) return 0;  // the answer is one short JSON object
    s->append(data, size * n);
    return size * n;
}

// GET {server}/rooms -> {"ws": "ws://HOST:PORT/"}; empty on any failure.
std::string FindRoomsAddress(const std::string& serverUrl, std::string& error) {
    CURL* curl = curl_easy_init();
    if (!curl) return {};
    std::string body;
    // A server URL with several trailing slashes and one with none both end in a single /rooms.
    std::string url = serverUrl;
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += "/rooms";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    // Without this libcurl may use signals for its timeouts, which would disturb a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Any other scheme in the server URL, such as file, makes the request fail.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // An HTTP error is no error to libcurl: a 404 returns CURLE_OK, so the status needs its own
    // check. Redirects are not followed and fail here too.
    if (rc != CURLE_OK || status != 200) {
        error = rc != CURLE_OK ? curl_easy_strerror(rc) : "HTTP " + std::to_string(status);
        return {};
    }
    // With exceptions off, malformed text gives a discarded value, which is_object() then rejects.
    Json j = Json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("ws") || !j["ws"].is_string()) {
        error = "no room address in the server's answer";
        return {};
    }
    std::string ws = j["ws"].get<std::string>();
    if (ws.rfind("ws://", 0) != 0) {
        error = "the room address is not a ws:// address";
        return {};
    }
    return ws;
}

class RemoteTransport final : public RoomTransport {
public:
    explicit RemoteTransport(std::string serverUrl) : serverUrl_(std::move(serverUrl)) {}
    ~RemoteTransport() override { Close(); }

    // The handler is stored before the thread starts, because that thread reads it without the
    // lock.
    void Open(std::function<void(const Json&)> onEvent) override {
        onEvent_ = std::move(onEvent);
        thread_ = std::thread([this] { Run(); });
    }

    void Send(const Json& request) override {
        std::lock_guard<std::mutex> lock(mu_);
        if (closing_) return;
        if (!open_) {
            // At most 512 requests wait for the connection; later ones are dropped.
            if (pending_.size() < 512) pending_.push_back(request.dump());
            return;
        }
        websocketpp::lib::error_code ec;
        ws_.send(hdl_, request.dump(), websocketpp::frame::opcode::text, ec);
    }

    void Close() override {
        {
            std::lock_guard<std::mutex> lock(mu_);
            // A second call is normal, since the destructor calls Close too. A thread cannot join
            // itself, hence the id check.
            if (closing_) {
                if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
                return;
            }
            closing_ = true;
            websocketpp::lib::error_code ec;
            if (open_) ws_.close(hdl_, websocketpp::close::status::normal, "bye", ec);
        }
        ws_.stop_perpetual();
        // The connection's own thread ends once the close is done (or at once when it never opened).
        if (thread_.joinable()) {
            ws_.stop();
            // The socket's handlers capture this, so the thread has to be over before the members
            // are destroyed.
            thread_.join();
        }
    }

    std::string Region() const override { return serverUrl_; }

private:
    void Lost(const std::string& why) {
        bool report;
        {
            std::lock_guard<std::mutex> lock(mu_);
            report = !closing_ && !reported_;
            reported_ = true;
            open_ = false;
        }
        // The handler runs after the lock is released, so it may call Send, which takes the same
        // mutex.
        if (report) {
            Log::Warning("[Rooms] The room service connection ended: " + why);
            onEvent_(Json{{"ev", "disconnected"}, {"reason", why}});
        }
    }

    void Run() {
        std::string error;
        std::string address = FindRoomsAddress(serverUrl_, error);
        if (address.empty()) return Lost("the server cannot be reached (" + error + ")");
        ws_.clear_access_channels(websocketpp::log::alevel::all);
        ws_.clear_error_channels(websocketpp::log::elevel::all);
        websocketpp::lib::error_code ec;
        ws_.init_asio(ec);
        if (ec) return Lost(ec.message());
        // 1,048,576 bytes; a larger message makes the library end the connection.
        ws_.set_max_message_size(1 << 20);
        // The queue is flushed under the same lock that sets open_, so a Send from another thread
        // cannot overtake older requests.
        ws_.set_open_handler([this](websocketpp::connection_hdl h) {
            std::lock_guard<std::mutex> lock(mu_);
            hdl_ = h;
            open_ = true;
            websocketpp::lib::error_code e;
            for (const std::string& p : pending_) ws_.send(h, p, websocketpp::frame::opcode::text, e);
            pending_.clear();
        });
        ws_.set_message_handler([this](websocketpp::connection_hdl, WsClient::message_ptr m) {
            Json e = Json::parse(m->get_payload(), nullptr, false);
            if (e.is_object()) onEvent_(e);
        });
        // Turns off the delay TCP applies to small packets, so short messages leave at once.
        ws_.set_socket_init_handler([](websocketpp::connection_hdl, asio::ip::tcp::socket& s) {
            asio::error_code ignored;
            s.set_option(asio::ip::tcp::no_delay(true), ignored);
        });
        ws_.set_close_handler([this](websocketpp::connection_hdl) { Lost("closed by the server"); });
        ws_.set_fail_handler([this](websocketpp::connection_hdl) { Lost("cannot connect to the room service"); });
        WsClient::connection_ptr con = ws_.get_connection(address, ec);
        if (ec) return Lost(ec.message());
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (closing_) return;
            ws_.connect(con);
        }
        // Blocks until the connection ends or the loop is stopped; the handlers set above run
        // inside this call.
        ws_.run();
    }

    std::string serverUrl_;
    std::function<void(const Json&)> onEvent_;
    WsClient ws_;
    websocketpp::connection_hdl hdl_;
    std::mutex mu_;
    bool open_ = false;
    bool closing_ = false;
    bool reported_ = false;
    std::vector<std::string> pending_;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<RoomTransport> MakeRemoteRoomTransport(const std::string& serverUrl) {
    return std::make_unique<RemoteTransport>(serverUrl);
}

}  // namespace eng::rooms
