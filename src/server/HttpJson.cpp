/*
 * Turns JSON into HTTP answers and request bodies into JSON; errors go out through the same sender
 * as ordinary answers.
 */
#include "server/HttpJson.h"

#include <httplib.h>

namespace Velmoor::Tambrel::Server {

void SendJson(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    // Invalid UTF-8 in a string goes out as replacement characters; the default handler would
    // throw here instead.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& code, const std::string& message) {
    SendJson(res, status, {{"error", {{"code", code}, {"message", message}}}});
}

std::optional<nlohmann::json> ParseJsonBody(const std::string& body, std::string* why) {
    // Checked on the raw text, so the parser never meets nesting beyond the limit.
    if (!JsonDepthWithin(body, MaxJsonDepth)) {
        if (why) *why = "the JSON nests too deep";
        return std::nullopt;
    }
    auto j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded()) {
        if (why) *why = "the body is not valid JSON";
        return std::nullopt;
    }
    return j;
}

}  // namespace Velmoor::Tambrel::Server
