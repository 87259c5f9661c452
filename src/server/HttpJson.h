#pragma once
// JSON in and out of the HTTP routes. Errors always have the shape
// {"error": {"code": "...", "message": "..."}} so that a client can show the message.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "rules/JsonDepth.h"

namespace httplib {
struct Response;
}

namespace Velmoor::Tambrel::Server {

constexpr int MaxJsonDepth = 32;

void SendJson(httplib::Response& res, int status, const nlohmann::json& body);
void SendError(httplib::Response& res, int status, const std::string& code, const std::string& message);

using Rules::JsonDepthWithin;
// Parses a request body: valid JSON of bounded nesting, else nullopt with the reason.
std::optional<nlohmann::json> ParseJsonBody(const std::string& body, std::string* why = nullptr);

}  // namespace Velmoor::Tambrel::Server
