#pragma once
// A private Redis and real tambrel-server processes for the tests that need the shared server.
// Redis listens only on a Unix socket in a temp folder (AOF on, so a Redis restart keeps what
// was written); each server listens on a free loopback port. Everything started is stopped by
// the destructor, and a child dies with the test process if it crashes.
//
//   tambrel_test::ServerStack stack(2);
//   std::string url = stack.Url(0);         // "http://127.0.0.1:PORT"
//   stack.RestartServer(0);                  // same port, same Redis
//
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tambrel/BuildPaths.h"

namespace tambrel_test {

// One child process, its stdout on a pipe, its stderr into a log file.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                 const std::string& logPath) {
        // Everything the child needs is made before fork: between fork and exec only
        // async-signal-safe calls are allowed in a threaded process.
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) envText.emplace_back(*e);
        envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> env;
        for (auto& e : envText) env.push_back(e.data());
        env.push_back(nullptr);
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
            dup2(out[1], 1);
            if (log >= 0) dup2(log, 2);
            execve(args[0], args.data(), env.data());
            _exit(127);
        }
        if (log >= 0) close(log);
        close(out[1]);
        out_ = out[0];
    }
    ChildProcess(ChildProcess&& o) noexcept { *this = std::move(o); }
    ChildProcess& operator=(ChildProcess&& o) noexcept {
        if (this != &o) {
            Stop();
            pid_ = o.pid_;
            out_ = o.out_;
            o.pid_ = -1;
            o.out_ = -1;
        }
        return *this;
    }
    ~ChildProcess() { Stop(); }

    bool Running() const { return pid_ > 0; }

    // The next line the child prints, waiting at most `timeout`; empty when none came.
    std::string ReadLine(std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string line;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
            char c;
            ssize_t n = read(out_, &c, 1);
            if (n <= 0) break;
            if (c == '\n') return line;
            line.push_back(c);
        }
        return {};
    }

    // SIGTERM, then SIGKILL if it has not ended within 5 s.
    void Stop() {
        if (out_ >= 0) {
            close(out_);
            out_ = -1;
        }
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

class ServerStack {
public:
    // serverArgs: extra options for every server process.
    explicit ServerStack(int servers = 1, std::vector<std::string> serverArgs = {}, int threads = 4)
        : serverCount_(servers), serverArgs_(std::move(serverArgs)), threads_(threads) {
        char pattern[] = "/tmp/tambrel-server-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        keyFile_ = dir_ + "/token.key";
        {
            std::ofstream key(keyFile_);
            std::ifstream random("/dev/urandom", std::ios::binary);
            for (int i = 0; i < 32; ++i) {
                char b = 0;
                random.get(b);
                key << "0123456789abcdef"[(b >> 4) & 15] << "0123456789abcdef"[b & 15];
            }
        }
        StartRedis();
        servers_.resize(static_cast<size_t>(serverCount_));
        ports_.assign(static_cast<size_t>(serverCount_), 0);
        for (size_t i = 0; i < servers_.size(); ++i) StartServer(i);
    }
    ~ServerStack() {
        for (auto& s : servers_) s.Stop();
        redis_.Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ServerStack(const ServerStack&) = delete;
    ServerStack& operator=(const ServerStack&) = delete;

    size_t Count() const { return servers_.size(); }
    std::string Url(size_t i) const { return "http://127.0.0.1:" + std::to_string(ports_.at(i)); }
    int Port(size_t i) const { return ports_.at(i); }
    const std::string& Dir() const { return dir_; }
    std::string RedisSocket() const { return dir_ + "/redis.sock"; }
    std::string KeyFile() const { return keyFile_; }
    // The server's log lines so far (stderr of every process), for a failing test to print.
    std::string ServerLog(size_t i) const { return ReadFile(dir_ + "/server" + std::to_string(i) + ".log"); }

    void StopServer(size_t i) { servers_.at(i).Stop(); }
    // Starts server i again on the port it had (a free one the first time).
    void StartServer(size_t i) {
        std::vector<std::string> argv{TAMBREL_SERVER_BINARY, "--port", std::to_string(ports_.at(i)),
                                      "--redis", "unix:" + RedisSocket(), "--key-file", keyFile_,
                                      "--threads", std::to_string(threads_)};
        argv.insert(argv.end(), serverArgs_.begin(), serverArgs_.end());
        for (int attempt = 0; attempt < 20; ++attempt) {
            servers_.at(i) = ChildProcess(argv, {}, dir_ + "/server" + std::to_string(i) + ".log");
            std::string line = servers_[i].ReadLine(std::chrono::seconds(20));
            const std::string marker = "listening on http://127.0.0.1:";
            auto at = line.find(marker);
            if (at != std::string::npos) {
                ports_[i] = std::atoi(line.c_str() + at + marker.size());
                return;
            }
            servers_[i].Stop();
            // The old port can still be held for a moment after a stop.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        throw std::runtime_error("tambrel-server did not start:\n" + ServerLog(i));
    }
    void RestartServer(size_t i) {
        StopServer(i);
        StartServer(i);
    }
    void StopRedis() { redis_.Stop(); }
    void StartRedis() {
        redis_ = ChildProcess({RedisBinary(), "--port", "0", "--unixsocket", RedisSocket(), "--unixsocketperm", "700",
                               "--dir", dir_, "--appendonly", "yes", "--save", "", "--daemonize", "no",
                               "--logfile", dir_ + "/redis.log"},
                              {}, dir_ + "/redis.stderr");
        for (int i = 0; i < 400; ++i) {
            if (RedisAnswers()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        throw std::runtime_error("redis-server did not start: " + ReadFile(dir_ + "/redis.log"));
    }

private:
    static std::string RedisBinary() {
        for (const char* p : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
            if (access(p, X_OK) == 0) return p;
        throw std::runtime_error("redis-server is not installed (scripts/install-deps.sh)");
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool RedisAnswers() const {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string path = RedisSocket();
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        bool ok = false;
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            const char ping[] = "PING\r\n";
            if (write(fd, ping, sizeof ping - 1) == static_cast<ssize_t>(sizeof ping - 1)) {
                pollfd p{fd, POLLIN, 0};
                char buf[16] = {};
                ok = poll(&p, 1, 500) > 0 && read(fd, buf, sizeof buf - 1) > 0 && std::strncmp(buf, "+PONG", 5) == 0;
            }
        }
        close(fd);
        return ok;
    }

    int serverCount_;
    std::vector<std::string> serverArgs_;
    int threads_;
    std::string dir_;
    std::string keyFile_;
    ChildProcess redis_;
    std::vector<ChildProcess> servers_;
    std::vector<int> ports_;
};

}  // namespace tambrel_test
