#include "platform/sdk/ServerClient.h"

#include <httplib.h>

#include <cctype>

namespace eng {

std::string EncodePathSegment(const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_') out.push_back(static_cast<char>(c));
        else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string EncodePath(const std::string& path) {
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        out += EncodePathSegment(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

ServerReply ServerClient::Call(const std::string& method, const std::string& path, const std::string& body,
                               const std::string& token) const {
    httplib::Client client(baseUrl_);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(10, 0);
    client.set_write_timeout(10, 0);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    httplib::Result r = method == "GET"    ? client.Get(path.c_str(), headers)
                        : method == "PUT"  ? client.Put(path.c_str(), headers, body, "application/json")
                                           : client.Post(path.c_str(), headers, body, "application/json");
    ServerReply out;
    if (!r) {
        out.error = "the server did not answer (" + httplib::to_string(r.error()) + ")";
        out.code = "unreachable";
        return out;
    }
    out.status = r->status;
    out.raw = r->body;
    out.body = nlohmann::json::parse(r->body, nullptr, false);
    if (!out.Ok()) {
        out.error = "the server answered " + std::to_string(r->status);
        out.code = "http_" + std::to_string(r->status);
        if (out.body.is_object() && out.body.contains("error") && out.body["error"].is_object()) {
            const nlohmann::json& e = out.body["error"];
            if (e.contains("message") && e["message"].is_string()) out.error = e["message"].get<std::string>();
            if (e.contains("code") && e["code"].is_string()) out.code = e["code"].get<std::string>();
        }
    }
    return out;
}

ServerReply ServerClient::GetRaw(const std::string& path, const std::string& token, size_t maxBytes) const {
    httplib::Client client(baseUrl_);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(10, 0);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    std::string body;
    bool tooBig = false;
    httplib::Result r = client.Get(path.c_str(), headers, [&](const char* data, size_t length) {
        if (body.size() + length > maxBytes) {
            tooBig = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    ServerReply out;
    if (tooBig) {
        out.error = "the server's answer is larger than " + std::to_string(maxBytes) + " bytes";
        return out;
    }
    if (!r) {
        out.error = "the server did not answer (" + httplib::to_string(r.error()) + ")";
        return out;
    }
    out.status = r->status;
    out.raw = std::move(body);
    if (!out.Ok()) {
        out.body = nlohmann::json::parse(out.raw, nullptr, false);
        out.error = "the server answered " + std::to_string(r->status);
        if (out.body.is_object() && out.body.contains("error") && out.body["error"].is_object())
            out.error = out.body["error"].value("message", out.error);
    }
    return out;
}

}  // namespace eng
