/*
 * Registers routes so that their handlers run inside Wrap, which turns an exception into an error
 * answer; a handler may simply throw. Handlers can call Authenticate to learn the account behind a
 * request, with token expiry judged by Now, and Allow to limit a rate by a counter in Redis.
 */
#include "server/ServerContext.h"

#include <httplib.h>

#include <chrono>

#include "server/ServerLog.h"

namespace Velmoor::Tambrel::Server {

ServerContext::Handler ServerContext::Wrap(Handler h) {
    return [h = std::move(h)](const httplib::Request& req, httplib::Response& res) {
        // The specific types must stay ahead of std::exception, from which the JSON exceptions
        // also derive; placed first, it would turn a malformed body into a logged 500.
        try {
            h(req, res);
        } catch (const RedisUnavailable& e) {
            ServerLog::Error(std::string("store unavailable: ") + e.what());
            SendError(res, 503, "unavailable", "The server's store is not reachable; try again.");
        } catch (const nlohmann::json::exception&) {
            SendError(res, 400, "bad_request", "The request does not have the expected fields.");
        } catch (const std::exception& e) {
            ServerLog::Error(req.method + " " + req.path + " failed: " + e.what());
            SendError(res, 500, "internal", "The server could not complete the request.");
        }
    };
}

void ServerContext::Get(const std::string& pattern, Handler h) { http_.Get(pattern, Wrap(std::move(h))); }
void ServerContext::Post(const std::string& pattern, Handler h) { http_.Post(pattern, Wrap(std::move(h))); }
void ServerContext::Put(const std::string& pattern, Handler h) { http_.Put(pattern, Wrap(std::move(h))); }
void ServerContext::Delete(const std::string& pattern, Handler h) { http_.Delete(pattern, Wrap(std::move(h))); }

std::optional<std::string> ServerContext::Authenticate(const httplib::Request& req) const {
    const std::string header = req.get_header_value("Authorization");
    static const std::string prefix = "Bearer ";
    // A header of just the 7 prefix characters is refused too, so Verify gets at least one
    // character.
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    auto claims = tokens_.Verify(header.substr(prefix.size()), Now());
    if (!claims || claims->kind != "access") return std::nullopt;
    return claims->uid;
}

bool ServerContext::Allow(const std::string& bucket, int limit, int windowSeconds) {
    const std::string key = "rate:" + bucket;
    // NX sets the expiry only when the key has none, so later hits do not prolong the window.
    // Refused hits count as well: with limit 3, the fourth INCR gives 4 and the answer is false.
    auto replies = redis_.Pipeline({{"INCR", key}, {"EXPIRE", key, std::to_string(windowSeconds), "NX"}});
    return replies[0].type == RedisReply::Type::Integer && replies[0].integer <= limit;
}

int64_t ServerContext::Now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace Velmoor::Tambrel::Server
