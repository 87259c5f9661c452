#pragma once
// HTTP GET on libcurl. Transfers run on one worker thread; progress and the final result reach
// the main thread through the Dispatcher, so callbacks never run inside Get() and never on the
// worker. file:// URLs go through the same path (the content server can be a local folder).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class HttpState { Finished, Error, Aborted, ConnectionTimeout, ProcessingTimeout };
const char* ToString(HttpState state);

struct HttpProgress {
    uint64_t downloaded = 0;
    std::optional<uint64_t> total;  // empty while the size is unknown (no or zero Content-Length)

    // downloaded / total in [0, 1]; 0 while the total is unknown.
    float Fraction() const;
};

struct HttpResponse {
    HttpState state = HttpState::Error;
    std::string url;
    // Finished only: the final HTTP status (after redirects) and its reason phrase. A file:// read
    // that succeeds reports 200 "OK".
    int status = 0;
    std::string statusMessage;
    // The body of a request into memory. A request into a file keeps only the body of an error
    // status here (its first 64 KiB), and never writes that to the file.
    std::string body;
    std::string filePath;  // where the body was saved, for a request into a file that succeeded
    std::string error;     // not Finished: what went wrong

    // The body arrived whole with a status below 400.
    bool Ok() const { return state == HttpState::Finished && status < 400; }
    bool HttpError() const { return state == HttpState::Finished && status >= 400; }
};

struct HttpRequestOptions {
    // Non-empty: save the body to this path. It is written to a temporary file next to it and
    // renamed into place only when the transfer succeeded; on any failure nothing appears under
    // this name and an older file there is kept. Missing parent folders are created.
    std::string destination;
    // Override the client's time-outs for this request (zero: no limit).
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> timeout;
    // Override the client's body limit for this request (zero: no limit). A body announced or
    // found larger ends the request as an Error; nothing past the limit is kept.
    std::optional<uint64_t> maxBytes;
};

// Handle of one request, shared with the client.
class HttpRequest {
public:
    // Ends the request as Aborted unless it has already finished. Any thread.
    void Abort();
    // The completion callback has run.
    bool Done() const;
    const std::string& Url() const;

    struct State;
    explicit HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

class HttpClient {
public:
    using CompleteFn = std::function<void(const HttpResponse&)>;
    using ProgressFn = std::function<void(const HttpProgress&)>;

    HttpClient();
    // Stops every transfer; callbacks of this client that have not run yet never run.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET. `onComplete` runs exactly once on the main thread (when the dispatcher is
    // drained); `onProgress`, if given, runs there before it whenever more bytes arrived.
    std::shared_ptr<HttpRequest> Get(const std::string& url, CompleteFn onComplete, ProgressFn onProgress = {},
                                     HttpRequestOptions options = {});

    // Defaults for later requests: time to establish the connection, and time for the whole
    // request. Zero means no limit.
    void SetConnectTimeout(std::chrono::milliseconds timeout);
    void SetTimeout(std::chrono::milliseconds timeout);
    // Defaults for later requests: the largest body kept in memory, and the largest saved to a
    // file. Zero means no limit.
    void SetBodyLimits(uint64_t memoryBytes, uint64_t fileBytes);

    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{15000};
    static constexpr std::chrono::milliseconds kDefaultTimeout{300000};
    static constexpr uint64_t kDefaultMemoryLimit = 8u << 20;
    static constexpr uint64_t kDefaultFileLimit = 512u << 20;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

// Percent-encodes everything but the unreserved characters (letters, digits, "-._~"), so that a
// song name with spaces or "/" stays one path segment.
std::string UrlEncodePathSegment(std::string_view segment);
// The same for each segment of a path; the "/" separators stay.
std::string UrlEncodePath(std::string_view path);
// libcurl's process-wide set-up, once, for every user of libcurl in the game.
void CurlGlobalInit();
// "file://" URL of an absolute local path.
std::string FileUrl(std::string_view absolutePath);

}  // namespace eng
