#pragma once
// JSON calls to the shared server from the game's services (blocking; call them from a
// WorkQueue). Bounded: 5 s to connect, 10 s to answer.
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

struct ServerReply {
    int status = 0;  // 0: the server did not answer
    nlohmann::json body;
    std::string raw;
    std::string error;  // the server's message, or why there was no answer
    std::string code;   // the server's error code, "unreachable" without an answer, "too_large" past a
                        // raw GET's cap; empty on success
    bool Ok() const { return status >= 200 && status < 300; }
};

class ServerClient {
public:
    explicit ServerClient(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {}
    ServerReply Call(const std::string& method, const std::string& path, const std::string& body = "",
                     const std::string& token = "") const;
    // A GET whose body is kept as text only (`raw`; `body` holds an error answer's JSON), for big
    // answers that the caller reads itself. A body over maxBytes ends the call as no answer.
    ServerReply GetRaw(const std::string& path, const std::string& token, size_t maxBytes) const;
    const std::string& BaseUrl() const { return baseUrl_; }

private:
    std::string baseUrl_;
};

// Percent-encodes everything but letters, digits, - and _.
std::string EncodePathSegment(const std::string& s);
// "Leaders/abc" with each segment encoded.
std::string EncodePath(const std::string& path);

}  // namespace eng
