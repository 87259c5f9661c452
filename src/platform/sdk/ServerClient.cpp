/*
 * Sends blocking requests to the server and turns every outcome into a ServerReply instead of an
 * exception of its own. Call parses each answer as JSON, while GetRaw keeps a large body as text
 * up to a cap and parses it just for a refusal. Without a usable answer the status stays 0, so
 * Ok() is false and the error and code say why.
 */
#include "platform/sdk/ServerClient.h"

#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <httplib.h>

#include <cctype>

namespace eng {

std::string EncodePathSegment(const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because bytes above 127 would be negative as a plain char, which isalnum and the
    // table index do not allow. The two bytes of a UTF-8 é, C3 and A9, become %C3%A9.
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
        // Slashes between segments stay and the rest is encoded: "Leaders/a b" gives
        // "Leaders/a%20b". Empty segments are kept, so "a//b" stays as it is.
        out += EncodePathSegment(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

namespace {

// A refusal's message and code from the server's error answer, or what the status says.
void TakeError(ServerReply& out) {
    // These texts are set first and replaced one by one, so an error object with a code but no
    // message still yields both.
    out.error = "the server answered " + std::to_string(out.status);
    out.code = "http_" + std::to_string(out.status);
    if (!out.body.is_object() || !out.body.contains("error") || !out.body["error"].is_object()) return;
    const nlohmann::json& e = out.body["error"];
    if (e.contains("message") && e["message"].is_string()) out.error = e["message"].get<std::string>();
    if (e.contains("code") && e["code"].is_string()) out.code = e["code"].get<std::string>();
}

}  // namespace

ServerReply ServerClient::Call(const std::string& method, const std::string& path, const std::string& body,
                               const std::string& token) const {
    // A new client for each call keeps no connection state between calls, which lets the method be
    // const.
    httplib::Client client(baseUrl_);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(10, 0);
    client.set_write_timeout(10, 0);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    // Any method other than GET and PUT is sent as a POST. The body is ignored for a GET.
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
    // A body that is no JSON becomes a discarded value without an exception; a 2xx status still
    // counts as Ok, so callers must check the body's type.
    out.body = nlohmann::json::parse(r->body, nullptr, false);
    if (!out.Ok()) TakeError(out);
    return out;
}

namespace {

struct RawBody {
    std::string text;
    size_t maxBytes = 0;
    bool tooBig = false;
};

// libcurl may call this many times for one body. Returning fewer bytes than it was given makes
// libcurl stop with a write error, and tooBig tells that stop from a real failure.
size_t OnRawBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<RawBody*>(user);
    const size_t length = size * count;
    // Tested before the append, so the text stays within the cap: with a cap of 100 and 90 bytes
    // held, 10 more fit and 11 end the transfer.
    if (body->text.size() + length > body->maxBytes) {
        body->tooBig = true;
        return 0;  // ends the transfer
    }
    body->text.append(data, length);
    return length;
}

}  // namespace

// On libcurl rather than httplib: httplib reads a response 4 KiB at a time, which doubles the time
// a leaderboard of ten megabytes takes to arrive.
ServerReply ServerClient::GetRaw(const std::string& path, const std::string& token, size_t maxBytes) const {
    CurlGlobalInit();
    ServerReply out;
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = "the server did not answer (no transfer could be set up)";
        out.code = "unreachable";
        return out;
    }
    const std::string url = baseUrl_ + path;
    curl_slist* headers = nullptr;
    if (!token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
    RawBody body;
    body.maxBytes = maxBytes;
    // Zeroed, so an empty first character later means libcurl left no message and the general text
    // for the code is used.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnRawBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl from using signals for timeouts, which do not suit calls made on worker
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);
    // Refuses an answer by its announced length before the body arrives; OnRawBody covers the
    // answers that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    // As the other calls: 5 s to connect, and at most 10 s without a byte; a trickle that keeps
    // the line alive ends after a minute.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 60000L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 10L);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // libcurl does not copy the header list, so it is freed after the transfer, not before.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Checked ahead of the general failure, since a stop by OnRawBody also leaves an error code
    // and would be reported as unreachable. The status is not copied, so the reply counts as no
    // answer.
    if (body.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
        out.error = "the server's answer is larger than " + std::to_string(maxBytes) + " bytes";
        out.code = "too_large";
        return out;
    }
    if (code != CURLE_OK) {
        out.error = std::string("the server did not answer (") + (error[0] ? error : curl_easy_strerror(code)) + ")";
        out.code = "unreachable";
        return out;
    }
    out.status = static_cast<int>(status);
    out.raw = std::move(body.text);
    if (!out.Ok()) {
        out.body = nlohmann::json::parse(out.raw, nullptr, false);
        TakeError(out);
    }
    return out;
}

}  // namespace eng
