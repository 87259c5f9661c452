/*
 * Runs HTTP GETs on one worker thread that drives a libcurl multi handle. Get() builds a shared
 * State, queues it under the mutex and wakes the worker. The worker's loop starts the transfer,
 * lets curl call the write, header and progress callbacks, and turns curl's result into an
 * HttpResponse. Results and progress go back as Dispatcher tasks that check a shared alive flag,
 * so a task still queued when the client goes away calls nothing. Shutdown must join the worker
 * before it touches the transfers or frees the multi handle.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Dispatcher.h"

namespace eng {

namespace {
constexpr size_t kErrorBodyLimit = 64 * 1024;

// Call this straight after the failing call, since a later library call may overwrite errno.
std::string ErrnoText() { return std::strerror(errno); }
}  // namespace

const char* ToString(HttpState state) {
    switch (state) {
        case HttpState::Finished: return "Finished";
        case HttpState::Error: return "Error";
        case HttpState::Aborted: return "Aborted";
        case HttpState::ConnectionTimeout: return "ConnectionTimeout";
        case HttpState::ProcessingTimeout: return "ProcessingTimeout";
    }
    // Reached only by a value outside the enumerators, for example one made by a cast.
    return "?";
}

// With 50 of 200 bytes this gives 0.25. The total is tested for zero before the division, and the
// result is capped at 1 in case more bytes were counted than announced.
float HttpProgress::Fraction() const {
    if (!total || *total == 0) return 0.0f;
    return std::min(1.0f, float(double(downloaded) / double(*total)));
}

// Everything one request owns, shared by the caller's handle, the worker's lists and queued
// dispatcher tasks. Curl holds only raw pointers to it, so the entry in `active` keeps it alive
// during the transfer, and shared_from_this lets the progress callback get back to an owning
// pointer.
struct HttpRequest::State : std::enable_shared_from_this<HttpRequest::State> {
    std::string url;
    std::string destination;
    long connectTimeoutMs = 0;
    long timeoutMs = 0;
    uint64_t maxBytes = 0;  // 0: no limit
    HttpClient::CompleteFn onComplete;  // main thread only
    HttpClient::ProgressFn onProgress;  // main thread only
    // Weak, because a handle may outlive its client and must not keep the client's Impl alive.
    std::weak_ptr<HttpClient::Impl> client;
    std::shared_ptr<std::atomic<bool>> clientAlive;
    // Set by Abort() on any thread and read by the worker, both in its loop and in the progress
    // callback.
    std::atomic<bool> abortRequested{false};
    std::atomic<bool> delivered{false};

    // Progress hand-over: at most one report waits in the dispatcher, and it shows the latest.
    std::mutex progressMutex;
    HttpProgress latestProgress;
    bool progressQueued = false;

    // Worker thread only.
    CURL* easy = nullptr;
    // Curl writes its message here during the transfer, so the buffer has to live as long as
    // `easy`. It starts zeroed, and an empty first byte means curl left no text.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string body;
    std::string reason;
    int fd = -1;
    std::string tempPath;
    bool statusChecked = false;
    bool errorStatus = false;
    // Counts all body bytes handed to OnWrite, including those of an error body that are dropped,
    // so that Finish can compare it with the announced length.
    uint64_t received = 0;
    std::string writeError;
    uint64_t publishedBytes = 0;  // nothing is reported until a size or a byte is known
    std::optional<uint64_t> publishedTotal;
};

// `mutex` guards `incoming`, `stopping` and the use of `multi` from other threads. The worker uses
// `multi` without the lock, which works because it is set before the thread starts and cleared
// only after the join.
struct HttpClient::Impl {
    std::mutex mutex;
    CURLM* multi = nullptr;
    bool stopping = false;
    std::vector<std::shared_ptr<HttpRequest::State>> incoming;
    std::vector<std::shared_ptr<HttpRequest::State>> active;  // worker only
    // Shared separately from Impl so that a queued task can test it after Impl has been destroyed.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    // The defaults are atomic because setters and Get() take no lock for them. Get() copies the
    // values into the request, so a later change leaves running requests alone.
    std::atomic<long> connectTimeoutMs{long(kDefaultConnectTimeout.count())};
    std::atomic<long> timeoutMs{long(kDefaultTimeout.count())};
    std::atomic<uint64_t> memoryLimit{kDefaultMemoryLimit};
    std::atomic<uint64_t> fileLimit{kDefaultFileLimit};
    std::thread worker;

    // The order matters: libcurl's global set-up comes before the first handle, and `multi` must
    // exist before Run() starts using it.
    Impl() {
        CurlGlobalInit();
        multi = curl_multi_init();
        worker = std::thread([this] { Run(); });
    }

    // An Abort() may hold Impl for a moment after Shutdown has finished, hence the null test under
    // the same lock that clears `multi`.
    void Wake() {
        std::lock_guard<std::mutex> lock(mutex);
        if (multi) curl_multi_wakeup(multi);
    }

    // Clears the alive flag first so that queued callbacks turn into no-ops, then stops and joins
    // the worker. Only after the join may this thread touch `active`. Unfinished requests are
    // dropped without a completion callback.
    void Shutdown() {
        alive->store(false);
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            if (multi) curl_multi_wakeup(multi);
        }
        if (worker.joinable()) worker.join();
        for (auto& s : active) {
            // An easy handle has to leave the multi handle before Discard cleans it up.
            curl_multi_remove_handle(multi, s->easy);
            Discard(*s);
        }
        for (auto* list : {&active, &incoming})
            for (auto& s : *list) {
                // A caller may still hold the HttpRequest, and with it the State, so the callbacks
                // are cleared here to release what they captured.
                s->onComplete = nullptr;
                s->onProgress = nullptr;
            }
        active.clear();
        incoming.clear();
        std::lock_guard<std::mutex> lock(mutex);
        curl_multi_cleanup(multi);
        multi = nullptr;
    }

    // One pass takes new requests, handles aborts, lets curl work, collects finished transfers and
    // then sleeps. `stopping` is checked only at the top, so a stop takes effect at the start of
    // the next pass.
    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<HttpRequest::State>> fresh;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) return;
                // Swapping the list out keeps the lock short: Start() creates folders and files,
                // and Get() should not wait for that.
                fresh.swap(incoming);
            }
            for (auto& s : fresh) Start(s);

            for (size_t i = 0; i < active.size();) {
                // A copy of the pointer, since erasing the entry drops the list's own reference
                // while the request is still needed.
                auto s = active[i];
                // Runs after the new requests have started and before curl performs, so a request
                // aborted while still queued ends here in the same pass. The index stays put after
                // an erase because the next entry moves into its place.
                if (s->abortRequested) {
                    curl_multi_remove_handle(multi, s->easy);
                    active.erase(active.begin() + long(i));
                    Complete(s, Failure(*s, HttpState::Aborted, "aborted"));
                } else {
                    ++i;
                }
            }

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // Both values are read out before the handle is removed, because curl's message
                // does not survive curl_multi_remove_handle.
                CURL* easy = msg->easy_handle;
                CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi, easy);
                auto it = std::find_if(active.begin(), active.end(), [easy](auto& s) { return s->easy == easy; });
                if (it == active.end()) continue;
                auto s = *it;
                active.erase(it);
                Finish(s, code);
            }
            // Sleeps until there is socket activity, a wake-up or one second has passed. A wake-up
            // sent before this call is remembered and makes it return at once, so a request queued
            // during the pass does not wait.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    static HttpResponse Failure(const HttpRequest::State& s, HttpState state, std::string error) {
        HttpResponse r;
        r.state = state;
        r.url = s.url;
        r.error = std::move(error);
        return r;
    }

    // Sets up the temporary file, if any, and the curl handle. A failure at any step goes through
    // Complete, which also removes a temporary file already created.
    void Start(const std::shared_ptr<HttpRequest::State>& s) {
        if (!s->destination.empty()) {
            std::error_code ec;
            std::filesystem::path dest(s->destination);
            // An error is not examined here; if the folder is still missing, mkstemp fails below
            // and reports it.
            if (dest.has_parent_path()) std::filesystem::create_directories(dest.parent_path(), ec);
            // The temporary file sits in the destination's own folder, since rename() cannot move
            // a file across file systems.
            std::string pattern = s->destination + ".part-XXXXXX";
            // mkstemp replaces the X's in place, so it needs a writable, null-terminated buffer.
            std::vector<char> name(pattern.begin(), pattern.end());
            name.push_back('\0');
            s->fd = mkstemp(name.data());
            if (s->fd < 0) {
                Complete(s, Failure(*s, HttpState::Error, "cannot create " + pattern + ": " + ErrnoText()));
                return;
            }
            // mkstemp creates the file readable by its owner only; this gives the saved file
            // ordinary read permissions.
            fchmod(s->fd, 0644);
            s->tempPath = name.data();
        }
        s->easy = curl_easy_init();
        if (!s->easy) {
            Complete(s, Failure(*s, HttpState::Error, "cannot start the transfer"));
            return;
        }
        CURL* e = s->easy;
        curl_easy_setopt(e, CURLOPT_URL, s->url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, s.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s->errorBuffer);
        // Keeps curl from using signals for time-outs, which do not suit a worker thread in a
        // multi-threaded process.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "tambrel/1.0");
        // A server may send us elsewhere over HTTP, but never onto the local disk.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, s->connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, s->timeoutMs);
        // An announced length past the limit is refused before the body; the write callback
        // checks the bytes that really come.
        if (s->maxBytes > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(s->maxBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, s.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, s.get());
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, s.get());
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            Complete(s, Failure(*s, HttpState::Error, "cannot start the transfer"));
            return;
        }
        // Added only once curl has accepted the handle, so each entry in `active` has a non-null
        // `easy` attached to `multi`. The removal code relies on that.
        active.push_back(s);
    }

    // Turns curl's result into one response. The handle is already out of `multi` and the request
    // out of `active`. A status of 400 or more still counts as Finished, because curl reports such
    // a transfer as CURLE_OK.
    void Finish(const std::shared_ptr<HttpRequest::State>& s, CURLcode code) {
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &status);
            curl_off_t length = -1;
            curl_easy_getinfo(s->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            // The length is -1 when none was announced, and then there is nothing to compare. With
            // 1000 announced and 800 received, the request ends as an Error and its temporary file
            // is never renamed.
            if (length >= 0 && uint64_t(length) != s->received) {
                Complete(s, Failure(*s, HttpState::Error,
                                    "received " + std::to_string(s->received) + " bytes of " +
                                        std::to_string(length)));
                return;
            }
            HttpResponse r;
            r.state = HttpState::Finished;
            r.url = s->url;
            if (status == 0) {  // only file:// has no status
                status = 200;
                s->reason = "OK";
            }
            r.status = int(status);
            r.statusMessage = s->reason;
            // For an error status the file is left uncommitted, and Complete deletes it, so an
            // existing destination stays as it was.
            if (s->fd >= 0 && status < 400) {
                std::string error = Commit(*s);
                if (!error.empty()) {
                    Complete(s, Failure(*s, HttpState::Error, error));
                    return;
                }
                r.filePath = s->destination;
            }
            // Reports the final count in case curl's last progress call came earlier; Publish
            // drops it if nothing changed. A zero length is passed as unknown, as in OnProgress.
            Publish(s, s->received, length > 0 ? std::optional<uint64_t>(uint64_t(length)) : std::nullopt);
            r.body = std::move(s->body);
            Complete(s, std::move(r));
            return;
        }
        // An abort seen by the progress callback comes back as this code, while one seen by the
        // loop in Run never gets here.
        if (code == CURLE_ABORTED_BY_CALLBACK && s->abortRequested) {
            Complete(s, Failure(*s, HttpState::Aborted, "aborted"));
            return;
        }
        std::string message = s->errorBuffer[0] ? s->errorBuffer : curl_easy_strerror(code);
        if (code == CURLE_OPERATION_TIMEDOUT) {
            // The request was on its way once the connection stood (also a reused one).
            curl_off_t connect = 0, pretransfer = 0;
            curl_easy_getinfo(s->easy, CURLINFO_CONNECT_TIME_T, &connect);
            curl_easy_getinfo(s->easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
            // If both times are zero, the connection never stood, so even the whole-request
            // time-out is reported as ConnectionTimeout.
            bool connected = connect > 0 || pretransfer > 0;
            Complete(s, Failure(*s, connected ? HttpState::ProcessingTimeout : HttpState::ConnectionTimeout,
                                message));
            return;
        }
        // Curl only knows that the callback refused the data; OnWrite stored the actual reason.
        if (code == CURLE_WRITE_ERROR && !s->writeError.empty()) message = s->writeError;
        if (code == CURLE_FILESIZE_EXCEEDED) message = TooLarge(s->maxBytes);
        Complete(s, Failure(*s, HttpState::Error, message));
    }

    // Moves the finished temporary file into place.
    static std::string Commit(HttpRequest::State& s) {
        std::string error;
        // The data is flushed before the rename, so the final name is not given to a file whose
        // write failed. The first error is the one kept.
        if (fsync(s.fd) != 0) error = "cannot write " + s.tempPath + ": " + ErrnoText();
        if (close(s.fd) != 0 && error.empty()) error = "cannot write " + s.tempPath + ": " + ErrnoText();
        // The descriptor is gone even if close() reported an error, so Discard must not close it
        // again.
        s.fd = -1;
        if (error.empty() && std::rename(s.tempPath.c_str(), s.destination.c_str()) != 0)
            error = "cannot save " + s.destination + ": " + ErrnoText();
        // Clearing the path tells Discard that there is nothing to delete. After a failure it
        // stays set, and Discard removes the temporary file.
        if (error.empty()) s.tempPath.clear();
        return error;
    }

    // Releases the file, the temporary path and the curl handle, resetting each so that a second
    // call does nothing. The easy handle must not be attached to `multi` at this point.
    static void Discard(HttpRequest::State& s) {
        if (s.fd >= 0) close(s.fd);
        s.fd = -1;
        if (!s.tempPath.empty()) unlink(s.tempPath.c_str());
        s.tempPath.clear();
        if (s.easy) curl_easy_cleanup(s.easy);
        s.easy = nullptr;
    }

    // Ends a request from the worker. Resources are released first, so the temporary file is
    // closed and gone before the callback can run. The request must already be out of `active`,
    // which is what keeps this to one call per request.
    void Complete(const std::shared_ptr<HttpRequest::State>& s, HttpResponse response) {
        Discard(*s);
        // The task captures this copy instead of `this`, because Impl may no longer exist when it
        // runs.
        auto alive = this->alive;
        Dispatcher::Enqueue([s, alive, r = std::move(response)] {
            // Moving the callback out breaks the cycle that arises when it captures its own
            // HttpRequest, and frees its captures once the task ends.
            auto complete = std::move(s->onComplete);
            s->onComplete = nullptr;
            s->onProgress = nullptr;  // also drops whatever the callbacks captured
            if (!*alive) return;
            // Set before the call, so Done() already returns true inside the callback. It stays
            // false if the client went away first.
            s->delivered = true;
            if (complete) complete(r);
        });
    }

    // Stores the newest progress and queues a task only if none is waiting. If 100, 200 and 300
    // bytes are published before the dispatcher runs, the callback is called once, with 300.
    static void Publish(const std::shared_ptr<HttpRequest::State>& s, uint64_t bytes, std::optional<uint64_t> total) {
        if (bytes == s->publishedBytes && total == s->publishedTotal) return;
        s->publishedBytes = bytes;
        s->publishedTotal = total;
        bool queue;
        {
            std::lock_guard<std::mutex> lock(s->progressMutex);
            s->latestProgress = {bytes, total};
            queue = !s->progressQueued;
            s->progressQueued = true;
        }
        if (!queue) return;
        auto alive = s->clientAlive;
        Dispatcher::Enqueue([s, alive] {
            HttpProgress p;
            {
                std::lock_guard<std::mutex> lock(s->progressMutex);
                p = s->latestProgress;
                // Reset together with the read, so a later report queues a new task. The callback
                // runs after the lock is released and does not hold up the worker.
                s->progressQueued = false;
            }
            // The completion task clears `onProgress`, so a report that runs after it calls
            // nothing.
            if (*alive && s->onProgress) s->onProgress(p);
        });
    }

    static std::string TooLarge(uint64_t limit) { return "the body is larger than the limit of " + std::to_string(limit) + " bytes"; }

    // Takes one piece of the body. Returning less than `length` makes curl end the transfer with
    // CURLE_WRITE_ERROR, and `writeError` carries the reason to Finish.
    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* s = static_cast<HttpRequest::State*>(user);
        size_t length = size * count;
        s->received += length;
        if (s->maxBytes > 0 && s->received > s->maxBytes) {
            s->writeError = TooLarge(s->maxBytes);
            return 0;
        }
        curl_off_t announced = -1;
        curl_easy_getinfo(s->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced >= 0 && s->received > uint64_t(announced)) {
            s->writeError = "more bytes than the announced " + std::to_string(announced);
            return 0;
        }
        // Without a file, the body goes to memory whatever the status is, bounded only by
        // `maxBytes`.
        if (s->fd < 0) {
            s->body.append(data, length);
            return length;
        }
        // The status is known by the time the body arrives, so it is looked up once, on the first
        // piece.
        if (!s->statusChecked) {
            long status = 0;
            curl_easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &status);
            s->errorStatus = status >= 400;
            s->statusChecked = true;
        }
        if (s->errorStatus) {
            // With 60 KiB held and 16 KiB arriving, 4 KiB are kept and the rest is dropped. The
            // full length is still returned so that the transfer runs to its end.
            if (s->body.size() < kErrorBodyLimit)
                s->body.append(data, std::min(length, kErrorBodyLimit - s->body.size()));
            return length;
        }
        // write() may take only part of the data or be interrupted by a signal, so it is repeated
        // until the whole piece is stored.
        for (size_t done = 0; done < length;) {
            ssize_t n = write(s->fd, data + done, length - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                s->writeError = "cannot write " + s->tempPath + ": " + ErrnoText();
                return 0;
            }
            done += size_t(n);
        }
        return length;
    }

    // Curl passes one header line per call, not null-terminated. After a redirect the new response
    // brings its own status line, so the last reason phrase replaces earlier ones.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* s = static_cast<HttpRequest::State*>(user);
        size_t length = size * count;
        std::string_view line(data, length);
        if (line.starts_with("HTTP/")) {
            // "HTTP/1.1 404 Not Found": the reason phrase follows the second space.
            size_t a = line.find(' ');
            // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the phrase starts at 13.
            // A line without a second space gives an empty phrase.
            size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
            std::string_view reason = b == std::string_view::npos ? std::string_view() : line.substr(b + 1);
            while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.remove_suffix(1);
            s->reason.assign(reason);
        }
        return length;
    }

    static int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* s = static_cast<HttpRequest::State*>(user);
        // A non-zero return makes curl stop the transfer with CURLE_ABORTED_BY_CALLBACK.
        if (s->abortRequested) return 1;
        Publish(s->shared_from_this(), uint64_t(std::max<curl_off_t>(now, 0)),
                total > 0 ? std::optional<uint64_t>(uint64_t(total)) : std::nullopt);
        return 0;
    }
};

void HttpRequest::Abort() {
    // The flag is set before the wake-up so that the woken worker sees it. If the client is
    // already gone, there is nobody to wake.
    state_->abortRequested = true;
    if (auto client = state_->client.lock()) client->Wake();
}

bool HttpRequest::Done() const { return state_->delivered; }

const std::string& HttpRequest::Url() const { return state_->url; }

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {}

// Shuts down explicitly instead of leaving it to Impl's destruction, because an Abort() on another
// thread may briefly hold a reference to Impl.
HttpClient::~HttpClient() { impl_->Shutdown(); }

void HttpClient::SetConnectTimeout(std::chrono::milliseconds timeout) { impl_->connectTimeoutMs = long(timeout.count()); }

void HttpClient::SetTimeout(std::chrono::milliseconds timeout) { impl_->timeoutMs = long(timeout.count()); }

void HttpClient::SetBodyLimits(uint64_t memoryBytes, uint64_t fileBytes) {
    impl_->memoryLimit = memoryBytes;
    impl_->fileLimit = fileBytes;
}

// Only queues the request; files and curl handles are created later on the worker, so set-up
// failures also arrive through `onComplete`.
std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, CompleteFn onComplete, ProgressFn onProgress,
                                             HttpRequestOptions options) {
    auto s = std::make_shared<HttpRequest::State>();
    s->url = url;
    s->destination = std::move(options.destination);
    s->connectTimeoutMs = options.connectTimeout ? long(options.connectTimeout->count()) : impl_->connectTimeoutMs.load();
    s->timeoutMs = options.timeout ? long(options.timeout->count()) : impl_->timeoutMs.load();
    // An explicit limit wins, even zero, which turns the check off. Otherwise the default depends
    // on whether the body goes to memory or to a file.
    s->maxBytes = options.maxBytes ? *options.maxBytes
                                   : (s->destination.empty() ? impl_->memoryLimit.load() : impl_->fileLimit.load());
    s->onComplete = std::move(onComplete);
    s->onProgress = std::move(onProgress);
    s->client = impl_;
    s->clientAlive = impl_->alive;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->incoming.push_back(s);
        curl_multi_wakeup(impl_->multi);
    }
    return std::make_shared<HttpRequest>(s);
}

void CurlGlobalInit() {
    static std::once_flag once;
    // Concurrent first callers wait here until the set-up has finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string UrlEncodePathSegment(std::string_view segment) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(segment.size());
    // Bytes are read as unsigned so that values above 0x7F index the hex table correctly. A space
    // (0x20) becomes "%20", and a UTF-8 "é" becomes "%C3%A9".
    for (unsigned char c : segment) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~';
        if (keep) {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

// Splits at each "/" and encodes the parts, keeping empty ones: "/a b//c" becomes "/a%20b//c".
std::string UrlEncodePath(std::string_view path) {
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        out += UrlEncodePathSegment(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) return out;
        out.push_back('/');
        start = slash + 1;
    }
}

std::string FileUrl(std::string_view absolutePath) { return "file://" + UrlEncodePath(absolutePath); }

}  // namespace eng
