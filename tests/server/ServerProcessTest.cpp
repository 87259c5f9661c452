// The server process itself: it starts against a private Redis, answers on every process, turns
// unknown routes and oversized bodies into JSON errors, comes back on its port after a restart,
// and refuses to start without a signing key.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "../support/ServerFixture.h"

namespace {

using tambrel_test::ServerStack;

httplib::Client ClientFor(const std::string& url) {
    httplib::Client c(url);
    // Five-second limits on connecting and on reading turn a server that hangs into an empty
    // result, which the callers' ASSERT_TRUE then reports.
    c.set_connection_timeout(5, 0);
    c.set_read_timeout(5, 0);
    return c;
}

std::string ErrorCode(const httplib::Result& r) {
    // Exceptions are off, so a body that is not JSON parses to a discarded value and the function
    // returns an empty code. The result is dereferenced here, so callers must first check that a
    // response arrived.
    auto j = nlohmann::json::parse(r->body, nullptr, false);
    return j.is_object() && j.contains("error") ? j["error"].value("code", "") : "";
}

TEST(ServerProcess, TwoProcessesAnswerAndRestartOnTheirPort) {
    ServerStack stack(2);
    for (size_t i = 0; i < 2; ++i) {
        auto c = ClientFor(stack.Url(i));
        auto r = c.Get("/health");
        ASSERT_TRUE(r) << stack.ServerLog(i);
        EXPECT_EQ(r->status, 200);
    }
    // Read before the restart, so that a server coming back on another port is noticed. The second
    // request then shows that it also answers there.
    const int port = stack.Port(0);
    stack.RestartServer(0);
    EXPECT_EQ(stack.Port(0), port);
    auto c = ClientFor(stack.Url(0));
    auto r = c.Get("/health");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
}

TEST(ServerProcess, ErrorsAreJson) {
    ServerStack stack;
    auto c = ClientFor(stack.Url(0));
    auto missing = c.Get("/no/such/route");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(ErrorCode(missing), "not_found");

    // The body is 200 * 1024 = 204,800 bytes. The refusal must arrive as a readable response: a
    // connection dropped during the upload would fail the ASSERT below.
    auto big = c.Post("/health", std::string(200 * 1024, 'x'), "application/json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
}

TEST(ServerProcess, HealthReportsALostRedis) {
    ServerStack stack;
    stack.StopRedis();
    auto c = ClientFor(stack.Url(0));
    auto r = c.Get("/health");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_EQ(ErrorCode(r), "unavailable");
    // Only Redis is started again. The same server process has to find it and report 200 without a
    // restart.
    stack.StartRedis();
    r = c.Get("/health");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
}

TEST(ServerProcess, RefusesToStartWithoutAUsableKey) {
    ServerStack stack;
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // The stream on the next line is a temporary in its own block, so the file is written and
    // closed before a child process opens it.
    const std::string shortKey = stack.Dir() + "/short.key";
    { std::ofstream(shortKey) << "too short"; }
    for (const Case& c : {Case{"no key", {}}, Case{"short key", {"--key-file", shortKey}},
                          Case{"missing key file", {"--key-file", stack.Dir() + "/none"}}}) {
        std::vector<std::string> argv{TAMBREL_SERVER_BINARY, "--port", "0", "--redis", "unix:" + stack.RedisSocket()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        tambrel_test::ChildProcess p(argv, {"TAMBREL_TOKEN_KEY=", "TAMBREL_TOKEN_KEY_FILE="}, stack.Dir() + "/refused.log");
        // The refusal is judged by the child's output: ReadLine, given ten seconds, must bring
        // back no text.
        EXPECT_EQ(p.ReadLine(std::chrono::seconds(10)), "") << c.name;
    }
}

}  // namespace
