/*
 * Wraps an HTTP client so that a test can send a request and check plain values. The public calls
 * add the bearer token when there is one, and pass the response through one converter. SignUp
 * stores the token that later calls on the same object send; tests may also set it directly.
 */
#pragma once
// A small JSON client for the server tests: one call, its status and its parsed body.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace tambrel_test {

struct ApiResult {
    int status = 0;  // 0: no answer
    nlohmann::json body;
    std::string raw;
};

class Api {
public:
    explicit Api(const std::string& url) : client_(url) {
        client_.set_connection_timeout(5, 0);
        client_.set_read_timeout(10, 0);
    }
    std::string token;

    ApiResult Get(const std::string& path) { return Wrap(client_.Get(path.c_str(), Headers())); }
    ApiResult Put(const std::string& path, const std::string& body) {
        return Wrap(client_.Put(path.c_str(), Headers(), body, "application/json"));
    }
    ApiResult Post(const std::string& path, const nlohmann::json& body) {
        return Wrap(client_.Post(path.c_str(), Headers(), body.dump(), "application/json"));
    }
    // Registers (or logs in) and keeps the token.
    ApiResult SignUp(const std::string& name, const std::string& password = "correct horse") {
        auto r = Post("/v1/accounts/register", {{"name", name}, {"password", password}});
        // On another status, such as 409 for a taken name, the earlier token stays.
        if (r.status == 201) token = r.body["token"];
        return r;
    }

private:
    httplib::Headers Headers() const {
        if (token.empty()) return {};
        return {{"Authorization", "Bearer " + token}};
    }
    static ApiResult Wrap(const httplib::Result& r) {
        ApiResult out;
        if (!r) return out;
        out.status = r->status;
        out.raw = r->body;
        // Parsing without exceptions: a body that is not JSON, such as a picture, gives a
        // discarded value and remains readable in raw.
        out.body = nlohmann::json::parse(r->body, nullptr, false);
        return out;
    }
    httplib::Client client_;
};

}  // namespace tambrel_test
