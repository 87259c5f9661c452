/*
 * Tests HttpClient against a small HTTP server that runs inside the test process on the loopback
 * address. The NetHttp fixture starts the server on its own thread and then creates the client;
 * Fetch issues one GET, and Drain keeps emptying the Dispatcher on the test's thread, which is
 * where the callbacks are expected to run. What they deliver is gathered in an Outcome, and a
 * TempDir shows which files a download left behind. The last two tests need no server: one sends
 * file URLs through the client, the other checks percent-encoding.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/Dispatcher.h"
#include "platform/net/HttpClient.h"

using eng::HttpClient;
using eng::HttpProgress;
using eng::HttpRequest;
using eng::HttpRequestOptions;
using eng::HttpResponse;
using eng::HttpState;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Letters that depend on their position, so that data from a wrong offset is likely to show:
// Pattern(3) is "aho". The i / 251 term moves the 26-letter cycle on by one every 251 bytes, which
// keeps blocks of a round size from all looking alike.
std::string Pattern(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = char('a' + (i * 7 + i / 251) % 26);
    return s;
}

// Gives an empty string for a file that cannot be opened, so a comparison with expected contents
// fails instead of throwing.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

HttpRequestOptions ToFile(const std::string& path) {
    HttpRequestOptions o;
    o.destination = path;
    return o;
}
HttpRequestOptions Timeout(std::chrono::milliseconds t) {
    HttpRequestOptions o;
    o.timeout = t;
    return o;
}
HttpRequestOptions ConnectTimeout(std::chrono::milliseconds t) {
    HttpRequestOptions o;
    o.connectTimeout = t;
    return o;
}

// response stays empty until the completion callback has run, which is also how Fetch knows that
// it is finished. progress keeps the reports in the order they arrived.
struct Outcome {
    std::optional<HttpResponse> response;
    std::vector<HttpProgress> progress;
    bool offThread = false;  // a callback ran on another thread than the test's
};

class TempDir {
public:
    TempDir() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char name[] = "/tmp/tambrel-net-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~TempDir() {
        // With an error code remove_all does not throw for a file system error, which would end
        // the program if it left a destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }
    // Every file under the folder, relative to it.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(path_))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), path_).string());
        // Folders are listed in no fixed order. Tests compare the whole list, so a leftover
        // partial file makes them fail as much as a missing one.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    fs::path path_;
};

// A loopback server that can misbehave on demand.
class NetHttp : public ::testing::Test {
protected:
    static constexpr size_t kBigSize = 256 * 1024;
    // At no more than 4096 bytes every 5 ms, /stream needs 1024 writes and over 5 s, which leaves
    // ample time to abort it half-way.
    static constexpr size_t kStreamSize = 4 * 1024 * 1024;

    void SetUp() override {
        // The Dispatcher is shared by the whole process, so callbacks left by an earlier test must
        // not run in this one.
        eng::Dispatcher::Clear();
        // In seconds: an idle connection that the client keeps open does not hold a server thread
        // for long when the server stops.
        server_.set_keep_alive_timeout(1);
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such song", "text/plain");
        });
        server_.Get("/boom", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("it broke", "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Answers after about 5 s, well past the timeouts under test. The wait is cut into 10
            // ms steps so that TearDown can end it early.
            for (int i = 0; i < 500 && !stopping_; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kBigSize, "application/octet-stream",
                                     [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // Built on the first call and shared by later requests;
                                         // offset selects the part to send.
                                         static const std::string data = Pattern(kBigSize);
                                         // Pieces of 16 KiB with a pause between them: the 256 KiB
                                         // body goes out in 16 writes, which gives the client a
                                         // chance to report progress more than once.
                                         size_t n = std::min<size_t>(length, 16 * 1024);
                                         std::this_thread::sleep_for(1ms);
                                         return sink.write(data.data() + offset, n);
                                     });
        });
        // Says 1000 bytes, sends 400 and hangs up.
        server_.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first call sends 400 bytes; the second arrives with
                                         // offset 400, and returning false breaks the response off
                                         // with 600 bytes owed.
                                         if (offset >= 400) return false;
                                         std::string part(400, 'x');
                                         return sink.write(part.data(), part.size());
                                     });
        });
        // No Content-Length: chunked, and ended by closing the connection.
        server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                // Five parts of 10000 bytes, then done() marks a regular end, unlike the false
                // return in /truncated.
                if (offset >= 50000) {
                    sink.done();
                    return true;
                }
                std::string part(10000, 'c');
                return sink.write(part.data(), part.size());
            });
        });
        server_.Get("/close-delimited", [](const httplib::Request&, httplib::Response& res) {
            // With neither a length nor chunks, the closed connection is the sole sign that the
            // body is over; three parts make 30000 bytes.
            res.set_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 30000) {
                    sink.done();
                    return true;
                }
                std::string part(10000, 'd');
                return sink.write(part.data(), part.size());
            });
        });
        // Large and slow, for aborting half-way.
        server_.Get("/stream", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kStreamSize, "application/octet-stream",
                                     [this](size_t, size_t length, httplib::DataSink& sink) {
                                         if (stopping_) return false;
                                         std::this_thread::sleep_for(5ms);
                                         std::string part(std::min<size_t>(length, 4096), 's');
                                         return sink.write(part.data(), part.size());
                                     });
        });
        // Never ends, with no length: only a limit stops it.
        server_.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                // Without this check the handler would go on for as long as the peer reads, and
                // TearDown could wait on it.
                if (stopping_) return false;
                std::string part(16 * 1024, 'e');
                return sink.write(part.data(), part.size());
            });
        });
        server_.Get("/to-hello", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // The client does accept file URLs that it is given directly, as the NetFile test shows,
        // so a redirect to one has to be refused separately.
        server_.Get("/to-disk", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });

        // Binding comes before the thread starts, so the port is known when Url is first used. A
        // port picked by the system avoids clashes between test runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // listen_after_bind blocks until the server is stopped, so it needs a thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits up to about half a second for the server thread to get going; the assertion below
        // catches the case where it did not.
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server_.is_running());
        client_ = std::make_unique<HttpClient>();
    }

    // The order matters. The client goes first, while the server is still up. stopping_ is set
    // before stop() so that the long handlers leave their loops and the join is not held up by
    // them. The Dispatcher is cleared last, when neither side can add to it any more.
    void TearDown() override {
        client_.reset();
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
        eng::Dispatcher::Clear();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Runs one GET to its end, draining the dispatcher like the frame loop does.
    Outcome Fetch(const std::string& url, HttpRequestOptions options = {},
                  std::function<void(HttpRequest&, const HttpProgress&)> onProgress = {}) {
        Outcome out;
        auto self = std::this_thread::get_id();
        // The progress callback uses this variable by reference, although it is assigned only when
        // Get returns. That works because callbacks wait for the Dispatcher and do not run inside
        // Get, which the first expectation after the call checks.
        std::shared_ptr<HttpRequest> request;
        request = client_->Get(
            url,
            [&](const HttpResponse& r) {
                out.offThread |= std::this_thread::get_id() != self;
                out.response = r;
            },
            [&](const HttpProgress& p) {
                out.offThread |= std::this_thread::get_id() != self;
                out.progress.push_back(p);
                if (onProgress) onProgress(*request, p);
            },
            std::move(options));
        EXPECT_FALSE(out.response) << "completion ran inside Get";
        // The callbacks refer to locals of this function, so it has to stay here until the
        // completion has come.
        Drain([&] { return out.response.has_value(); });
        EXPECT_TRUE(out.response) << "no result for " << url;
        EXPECT_TRUE(request->Done());
        return out;
    }

    // Returns true once the condition holds and false when the limit passes first. The condition
    // is tested again right after draining, so a result that has just arrived is not held back by
    // the sleep or lost to the time limit.
    static bool Drain(const std::function<bool()>& until, std::chrono::milliseconds limit = 15s) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!until()) {
            eng::Dispatcher::Drain();
            if (until()) break;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    httplib::Server server_;
    std::thread thread_;
    // Atomic because the test's thread sets it while server threads read it.
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::unique_ptr<HttpClient> client_;
};

}  // namespace

TEST_F(NetHttp, GetIntoMemory) {
    auto out = Fetch(Url("/hello"));
    ASSERT_TRUE(out.response);
    const auto& r = *out.response;
    EXPECT_EQ(r.state, HttpState::Finished);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.statusMessage, "OK");
    EXPECT_EQ(r.body, "hello world");
    EXPECT_TRUE(r.Ok());
    EXPECT_FALSE(out.offThread);
}

// An HTTP error is still a finished transfer: the state is Finished, and Ok() and HttpError() tell
// it apart from success. The page's text goes into body even when a destination was given, so the
// caller can show it, and no file is made.
TEST_F(NetHttp, ErrorStatusFinishesWithTheStatus) {
    struct Case {
        const char* path;
        int status;
        const char* reason;
        const char* body;
    };
    const Case cases[] = {{"/missing", 404, "Not Found", "no such song"},
                          {"/boom", 500, "Internal Server Error", "it broke"}};
    TempDir dir;
    for (const auto& c : cases) {
        for (bool toFile : {false, true}) {
            HttpRequestOptions o;
            if (toFile) o.destination = (dir.Path() / "song.ogg").string();
            auto out = Fetch(Url(c.path), o);
            ASSERT_TRUE(out.response);
            const auto& r = *out.response;
            EXPECT_EQ(r.state, HttpState::Finished) << c.path;
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.statusMessage, c.reason);
            EXPECT_EQ(r.body, c.body);
            EXPECT_FALSE(r.Ok());
            EXPECT_TRUE(r.HttpError());
            EXPECT_TRUE(r.filePath.empty());
            EXPECT_TRUE(dir.Files().empty()) << "an error page was saved as the file";
        }
    }
}

TEST_F(NetHttp, RedirectsAreFollowedButNeverOntoTheDisk) {
    auto ok = Fetch(Url("/to-hello"));
    ASSERT_TRUE(ok.response);
    EXPECT_TRUE(ok.response->Ok());
    EXPECT_EQ(ok.response->body, "hello world");

    // The refusal must come out as Error with an empty body, so that no contents of a local file
    // reach the caller.
    auto disk = Fetch(Url("/to-disk"));
    ASSERT_TRUE(disk.response);
    EXPECT_EQ(disk.response->state, HttpState::Error);
    EXPECT_TRUE(disk.response->body.empty());
}

TEST_F(NetHttp, TruncatedBodyIsAnErrorAndLeavesNoFile) {
    TempDir dir;
    fs::path dest = dir.Path() / "Music" / "song.txt";
    fs::create_directories(dest.parent_path());
    // The temporary stream is destroyed at the end of the statement, so the text is in the file
    // before the download starts.
    std::ofstream(dest) << "old copy";
    for (bool toFile : {false, true}) {
        HttpRequestOptions o;
        if (toFile) o.destination = dest.string();
        auto out = Fetch(Url("/truncated"), o);
        ASSERT_TRUE(out.response);
        EXPECT_EQ(out.response->state, HttpState::Error) << "to file: " << toFile;
        EXPECT_FALSE(out.response->Ok());
        EXPECT_FALSE(out.response->error.empty());
    }
    // The old file has to be alone in the folder, which rules out a partial download left under
    // another name as well as a lost original.
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"Music/song.txt"});
    EXPECT_EQ(ReadAll(dest), "old copy");
}

TEST_F(NetHttp, BodiesPastTheirLimitEndAsErrorsAndLeaveNoFile) {
    TempDir dir;
    fs::path dest = dir.Path() / "Music" / "song.txt";
    fs::create_directories(dest.parent_path());
    std::ofstream(dest) << "old copy";
    // /big announces 262144 bytes, so it can be turned down by its length alone. /chunked and
    // /endless announce nothing, so the client has to count what arrives: 20000 is reached within
    // the second part of 10000 or right after it.
    struct Case {
        const char* what;
        const char* path;
        bool toFile;
        uint64_t limit;
    };
    for (const Case& c : {Case{"announced length past the limit", "/big", false, 100 * 1024},
                          Case{"announced length past the limit, to a file", "/big", true, 100 * 1024},
                          Case{"chunked body past the limit", "/chunked", false, 20000},
                          Case{"chunked body past the limit, to a file", "/chunked", true, 20000},
                          Case{"endless body", "/endless", false, 256 * 1024},
                          Case{"endless body, to a file", "/endless", true, 256 * 1024}}) {
        SCOPED_TRACE(c.what);
        HttpRequestOptions o;
        o.maxBytes = c.limit;
        if (c.toFile) o.destination = dest.string();
        auto out = Fetch(Url(c.path), o);
        ASSERT_TRUE(out.response);
        EXPECT_EQ(out.response->state, HttpState::Error);
        // The message names the limit that was in force, such as "limit of 20000".
        EXPECT_NE(out.response->error.find("limit of " + std::to_string(c.limit)), std::string::npos) << out.response->error;
        EXPECT_LE(out.response->body.size(), c.limit);
    }
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"Music/song.txt"});
    EXPECT_EQ(ReadAll(dest), "old copy");

    // At the limit exactly it arrives whole; the client's defaults apply without an override.
    HttpRequestOptions exact;
    // The limit is inclusive: 262144 bytes with a limit of 262144 must pass.
    exact.maxBytes = kBigSize;
    EXPECT_TRUE(Fetch(Url("/big"), exact).response->Ok());
    // Both defaults drop to 1000, so the 50000 bytes of /chunked must fail in memory and on the
    // way to a file.
    client_->SetBodyLimits(1000, 1000);
    auto capped = Fetch(Url("/chunked"));
    EXPECT_EQ(capped.response->state, HttpState::Error);
    HttpRequestOptions toFile;
    toFile.destination = dest.string();
    EXPECT_EQ(Fetch(Url("/chunked"), toFile).response->state, HttpState::Error);
    EXPECT_EQ(ReadAll(dest), "old copy");
}

TEST_F(NetHttp, DownloadIntoFileReplacesAtomically) {
    TempDir dir;
    fs::path dest = dir.Path() / "Music" / "deep" / "song.ogg";  // folders made on the way
    auto out = Fetch(Url("/big"), ToFile(dest.string()));
    ASSERT_TRUE(out.response);
    EXPECT_TRUE(out.response->Ok()) << out.response->error;
    EXPECT_EQ(out.response->filePath, dest.string());
    // A download to a file reports the path and leaves body empty; the contents are not delivered
    // twice.
    EXPECT_TRUE(out.response->body.empty());
    EXPECT_EQ(ReadAll(dest), Pattern(kBigSize));

    // The second download is much shorter than the first, 11 bytes over 256 KiB, so writing into
    // the old file without replacing it would leave a tail that the comparison finds.
    auto again = Fetch(Url("/hello"), ToFile(dest.string()));
    ASSERT_TRUE(again.response);
    EXPECT_TRUE(again.response->Ok());
    EXPECT_EQ(ReadAll(dest), "hello world");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"Music/deep/song.ogg"});
}

TEST_F(NetHttp, ProgressWithContentLength) {
    auto out = Fetch(Url("/big"));
    ASSERT_TRUE(out.response);
    ASSERT_TRUE(out.response->Ok());
    ASSERT_FALSE(out.progress.empty());
    uint64_t last = 0;
    for (const auto& p : out.progress) {
        // Asserted because the next line dereferences it.
        ASSERT_TRUE(p.total);
        EXPECT_EQ(*p.total, kBigSize);
        // Reports may repeat a count but not go back, and the last one must stand at the full
        // size.
        EXPECT_GE(p.downloaded, last);
        last = p.downloaded;
    }
    EXPECT_EQ(out.progress.back().downloaded, kBigSize);
    EXPECT_FLOAT_EQ(out.progress.back().Fraction(), 1.0f);
    EXPECT_FALSE(out.offThread);
}

TEST_F(NetHttp, ProgressWithoutContentLengthHasNoTotal) {
    struct Case {
        const char* path;
        size_t size;
    };
    for (const Case& c : {Case{"/chunked", 50000}, Case{"/close-delimited", 30000}}) {
        auto out = Fetch(Url(c.path));
        ASSERT_TRUE(out.response);
        EXPECT_TRUE(out.response->Ok()) << c.path << ": " << out.response->error;
        EXPECT_EQ(out.response->body.size(), c.size);
        ASSERT_FALSE(out.progress.empty()) << c.path;
        for (const auto& p : out.progress) {
            EXPECT_FALSE(p.total) << c.path;
            // Without a total the fraction stays at 0, even in the last report, so a progress bar
            // has to look at total to tell this from a download that has not begun.
            EXPECT_EQ(p.Fraction(), 0.0f);
        }
        EXPECT_EQ(out.progress.back().downloaded, c.size);
    }
}

TEST_F(NetHttp, AbortMidDownloadLeavesNoFile) {
    TempDir dir;
    fs::path dest = dir.Path() / "song.ogg";
    // The abort comes from inside a progress callback, with the transfer still running. It waits
    // for the first bytes so that there is something on the way to the file to clean up.
    auto out = Fetch(Url("/stream"), ToFile(dest.string()), [](HttpRequest& r, const HttpProgress& p) {
        if (p.downloaded > 0) r.Abort();
    });
    ASSERT_TRUE(out.response);
    EXPECT_EQ(out.response->state, HttpState::Aborted);
    ASSERT_FALSE(out.progress.empty());
    EXPECT_LT(out.progress.back().downloaded, kStreamSize);
    EXPECT_TRUE(dir.Files().empty());
}

TEST_F(NetHttp, AbortBeforeAnyByte) {
    // Declared before the request and captured by reference, so both outlive the draining below.
    bool done = false;
    HttpResponse got;
    auto request = client_->Get(Url("/slow"), [&](const HttpResponse& r) {
        got = r;
        done = true;
    });
    // Aborted straight after Get, before the Dispatcher has run. The completion callback must
    // still come, and with Aborted, so a caller waiting for it is not left hanging.
    request->Abort();
    ASSERT_TRUE(Drain([&] { return done; }));
    EXPECT_EQ(got.state, HttpState::Aborted);
}

TEST_F(NetHttp, SlowServerHitsTheProcessingTimeout) {
    // Also over a connection kept alive from an earlier request.
    ASSERT_TRUE(Fetch(Url("/hello")).response->Ok());
    // The second round shows that a request works as expected after one that timed out on the same
    // client.
    for (int i = 0; i < 2; ++i) {
        auto start = std::chrono::steady_clock::now();
        auto out = Fetch(Url("/slow"), Timeout(300ms));
        ASSERT_TRUE(out.response);
        EXPECT_EQ(out.response->state, HttpState::ProcessingTimeout) << out.response->error;
        // /slow answers after about 5 s, so ending within 4 s shows that the timeout, and not the
        // answer, ended the request. The wide margin allows for a busy machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    }
    // With no timeout in the request's options, the client's own value applies.
    client_->SetTimeout(200ms);
    auto out = Fetch(Url("/slow"));
    ASSERT_TRUE(out.response);
    EXPECT_EQ(out.response->state, HttpState::ProcessingTimeout);
}

TEST_F(NetHttp, ConnectionTimeoutAndRefusal) {
    // A listener whose queue is full and never accepts: the handshake never completes.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0 for the system to choose; getsockname then writes the chosen one back
    // into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::vector<int> fillers;
    // These connections take up the places in the queue. They are non-blocking because a connect
    // that finds the queue full would otherwise hold up the test itself.
    for (int i = 0; i < 3; ++i) {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(s);
    }
    // Gives the kernel time to settle the queue before the client tries its own connection.
    std::this_thread::sleep_for(50ms);
    std::string stuck = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";
    auto out = Fetch(stuck, ConnectTimeout(300ms));
    ASSERT_TRUE(out.response);
    EXPECT_EQ(out.response->state, HttpState::ConnectionTimeout) << out.response->error;
    // The sockets are closed by hand before the second half, as the port must have no listener for
    // the connection to be refused.
    for (int s : fillers) close(s);
    close(listener);

    // Nobody listens on that port any more.
    auto refused = Fetch(stuck);
    ASSERT_TRUE(refused.response);
    // A refusal is an answer, not silence, so it has to be Error and not ConnectionTimeout.
    EXPECT_EQ(refused.response->state, HttpState::Error);
    EXPECT_FALSE(refused.response->error.empty());
}

// Covers two stages at once: /slow is still in flight when the client goes, while /hello has most
// likely finished and its callbacks wait for the Dispatcher, which has not been drained yet.
// Draining after the reset must run neither, since callbacks may refer to things that went away
// with the client's owner.
TEST_F(NetHttp, DestroyedClientRunsNoCallbacks) {
    int calls = 0;
    client_->Get(Url("/slow"), [&](const HttpResponse&) { ++calls; }, [&](const HttpProgress&) { ++calls; });
    client_->Get(Url("/hello"), [&](const HttpResponse&) { ++calls; });
    std::this_thread::sleep_for(100ms);  // let /hello finish on the worker
    client_.reset();
    eng::Dispatcher::Drain();
    EXPECT_EQ(calls, 0);
}

TEST(NetFile, FileUrlsGoThroughTheClient) {
    eng::Dispatcher::Clear();
    TempDir dir;
    fs::path source = dir.Path() / "content" / "Music" / "Ode to Joy.txt";
    fs::create_directories(source.parent_path());
    std::ofstream(source, std::ios::binary) << "MThd-bytes";
    // Declared after dir and so destroyed before it, while the folder still exists.
    HttpClient client;

    // Does the work of Fetch without the fixture: it drains the Dispatcher until the completion
    // arrives or 10 s pass. After a timeout value_or supplies a default response, so the caller
    // can still read its fields while the failed expectation is reported.
    auto run = [&](const std::string& url, HttpRequestOptions o) {
        std::optional<HttpResponse> got;
        std::vector<HttpProgress> progress;
        client.Get(url, [&](const HttpResponse& r) { got = r; }, [&](const HttpProgress& p) { progress.push_back(p); },
                   std::move(o));
        auto end = std::chrono::steady_clock::now() + 10s;
        while (!got && std::chrono::steady_clock::now() < end) {
            eng::Dispatcher::Drain();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(got);
        return std::make_pair(got.value_or(HttpResponse{}), progress);
    };

    std::string base = eng::FileUrl((dir.Path() / "content").string());
    // The encoded segment is Ode%20to%20Joy.txt, the same text that the next request spells out by
    // hand.
    auto [mem, progress] = run(base + "/Music/" + eng::UrlEncodePathSegment("Ode to Joy.txt"), {});
    EXPECT_EQ(mem.state, HttpState::Finished) << mem.error;
    // A file that was read reports 200 like a web server would, so callers can use Ok() for both
    // kinds of URL.
    EXPECT_EQ(mem.status, 200);
    EXPECT_TRUE(mem.Ok());
    EXPECT_EQ(mem.body, "MThd-bytes");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().downloaded, 10u);

    // Neither data nor data/Music exists yet; the download has to create them.
    fs::path dest = dir.Path() / "data" / "Music" / "Ode to Joy.txt";
    auto saved = run(base + "/Music/Ode%20to%20Joy.txt", ToFile(dest.string())).first;
    EXPECT_TRUE(saved.Ok()) << saved.error;
    EXPECT_EQ(ReadAll(dest), "MThd-bytes");

    fs::path missingDest = dir.Path() / "data" / "Music" / "missing.txt";
    auto missing = run(base + "/Music/missing.txt", ToFile(missingDest.string())).first;
    EXPECT_EQ(missing.state, HttpState::Error);
    EXPECT_FALSE(missing.Ok());
    EXPECT_FALSE(missing.error.empty());
    EXPECT_FALSE(fs::exists(missingDest));
    // One entry, the song saved above, so the failed request left no partial file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dest.parent_path()), fs::directory_iterator()), 1);
}

// The two encoders differ in the slash alone: a segment turns it into %2F, a path keeps it as a
// separator, doubled and trailing ones included. Letters, digits and - . _ ~ pass through, and
// bytes above 0x7F are encoded one by one, so the two UTF-8 bytes of an accented e become %C3%A9.
TEST(NetUrl, PercentEncoding) {
    struct Case {
        std::string in, segment, path;
    };
    const Case cases[] = {
        {"Fur Elise", "Fur%20Elise", "Fur%20Elise"},
        {"Music/Song A.ogg", "Music%2FSong%20A.ogg", "Music/Song%20A.ogg"},
        {"a-b_c.d~e", "a-b_c.d~e", "a-b_c.d~e"},
        {"100%#?&+", "100%25%23%3F%26%2B", "100%25%23%3F%26%2B"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9", "%C3%A9t%C3%A9"},
        {"/abs//x/", "%2Fabs%2F%2Fx%2F", "/abs//x/"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eng::UrlEncodePathSegment(c.in), c.segment) << c.in;
        EXPECT_EQ(eng::UrlEncodePath(c.in), c.path) << c.in;
    }
    // The third slash is the leading one of the absolute path.
    EXPECT_EQ(eng::FileUrl("/srv/content dir"), "file:///srv/content%20dir");
}
