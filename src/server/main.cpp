// tambrel-server: the shared server of the online services. HTTP + JSON routes from the modules
// registered with TAMBREL_SERVER_MODULE; all shared state in Redis, so any number of these
// processes can serve the same players and a restart loses nothing.
#include <httplib.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "server/RemoteConfigStore.h"
#include "server/ServerContext.h"
#include "server/ServerLog.h"
#include "server/ServerModule.h"

using namespace Velmoor::Tambrel::Server;

namespace {

bool WaitForRedis(RedisPool& pool) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        try {
            if (pool.Command({"PING"}).type == RedisReply::Type::Status) return true;
        } catch (const RedisUnavailable&) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // A big answer (a leaderboard of ten megabytes) passes through a few buffers of its size. Left
    // to mmap, each is mapped afresh and faulted in page by page on every request, which takes
    // longer than the copies themselves; from the heap, a request thread reuses what it freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    if (sodium_init() < 0) {
        ServerLog::Error("libsodium could not start");
        return 1;
    }
    if (argc > 1 && std::string(argv[1]) == "load-remote-config")
        return RunLoadRemoteConfig(std::vector<std::string>(argv + 1, argv + argc));
    auto modules = ModuleRegistry::MakeAll();
    std::vector<OptionSpec> moduleOptions;
    for (auto& [name, m] : modules)
        for (auto& o : m->Options()) moduleOptions.push_back(o);

    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(ServerUsage(moduleOptions).c_str(), stdout);
            return 0;
        }
    ServerSettings settings;
    try {
        settings = ParseServerSettings(args, moduleOptions);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "tambrel-server: %s\n%s", e.what(), ServerUsage(moduleOptions).c_str());
        return 2;
    }
    ServerLog::SetDebug(settings.debug);

    // Signals go to one waiting thread, never into a request thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    TokenSigner tokens(settings.tokenKey);
    settings.tokenKey.assign(settings.tokenKey.size(), '\0');
    RedisPool redis(settings.redis, static_cast<size_t>(settings.threads) + 2);
    if (!WaitForRedis(redis)) {
        ServerLog::Error("cannot reach Redis at the configured address");
        return 1;
    }

    httplib::Server http;
    const size_t threads = static_cast<size_t>(settings.threads);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_payload_max_length(settings.maxBodyBytes);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_timeout(5);
    http.set_keep_alive_max_count(10000);
    http.set_tcp_nodelay(true);

    ServerContext ctx(settings, redis, tokens, http);
    for (auto& [name, m] : modules) m->Register(ctx);
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            if (res.status == 404) SendError(res, 404, "not_found", "There is no such route.");
            else if (res.status == 413) SendError(res, 413, "too_large", "The request is too large.");
            else SendError(res, res.status, "error", "The request failed.");
        }
    });

    int port = settings.port;
    if (port == 0) {
        port = http.bind_to_any_port(settings.host);
        if (port <= 0) {
            ServerLog::Error("cannot listen on " + settings.host);
            return 1;
        }
    } else if (!http.bind_to_port(settings.host, port)) {
        ServerLog::Error("cannot listen on " + settings.host + ":" + std::to_string(port));
        return 1;
    }
    for (auto& [name, m] : modules) m->Start(ctx);

    std::thread signalWaiter([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        ctx.stopping = true;
        http.stop();
    });

    std::printf("tambrel-server listening on http://%s:%d\n", settings.host.c_str(), port);
    std::fflush(stdout);
    ServerLog::Info("listening on port " + std::to_string(port) + " with " + std::to_string(threads) + " threads");
    http.listen_after_bind();

    ctx.stopping = true;
    for (auto it = modules.rbegin(); it != modules.rend(); ++it) it->second->Stop();
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    ServerLog::Info("stopped");
    return 0;
}
