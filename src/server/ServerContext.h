#pragma once
// What a route module is given: the settings, the Redis pool, the token signer and the HTTP
// server, with route helpers that turn a lost Redis into 503, a malformed body into 400 and any
// other failure into a logged 500, so that no handler leaves a request unanswered.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "server/HttpJson.h"
#include "server/Redis.h"
#include "server/ServerSettings.h"
#include "server/TokenSigner.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Velmoor::Tambrel::Server {

class ServerContext {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    ServerContext(const ServerSettings& settings, RedisPool& redis, const TokenSigner& tokens, httplib::Server& http)
        : settings_(settings), redis_(redis), tokens_(tokens), http_(http) {}

    const ServerSettings& Settings() const { return settings_; }
    RedisPool& Redis() { return redis_; }
    const TokenSigner& Tokens() const { return tokens_; }
    httplib::Server& Http() { return http_; }

    void Get(const std::string& pattern, Handler h);
    void Post(const std::string& pattern, Handler h);
    void Put(const std::string& pattern, Handler h);
    void Delete(const std::string& pattern, Handler h);

    // The account named by the request's "Authorization: Bearer TOKEN", when the token is valid
    // and unexpired.
    std::optional<std::string> Authenticate(const httplib::Request& req) const;
    // Counts one hit in a window shared by every server process; false once `limit` is passed.
    bool Allow(const std::string& bucket, int limit, int windowSeconds);
    // Unix seconds.
    static int64_t Now();

    std::atomic<bool> stopping{false};

private:
    Handler Wrap(Handler h);
    const ServerSettings& settings_;
    RedisPool& redis_;
    const TokenSigner& tokens_;
    httplib::Server& http_;
};

}  // namespace Velmoor::Tambrel::Server
