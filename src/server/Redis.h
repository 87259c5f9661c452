#pragma once
// The server's only store. A pool of blocking hiredis connections shared by the request threads:
// a request leases one connection for its commands and gives it back; a connection that failed is
// dropped and a fresh one is opened on the next lease, so a Redis restart heals by itself.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct redisContext;

namespace Velmoor::Tambrel::Server {

// Where Redis listens: "host:port", or a Unix socket as "unix:/path" or "/path".
struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string socketPath;  // set for a Unix socket
    std::string password;    // AUTH when not empty

    static RedisAddress Parse(const std::string& text);  // throws std::invalid_argument
};

// Redis could not be reached or the connection broke mid-command. Requests answer 503.
class RedisUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An owning copy of one reply.
struct RedisReply {
    enum class Type { Nil, Status, Error, Integer, String, Array };
    Type type = Type::Nil;
    long long integer = 0;
    std::string str;  // Status, Error and String
    std::vector<RedisReply> elements;

    bool IsNil() const { return type == Type::Nil; }
    bool IsError() const { return type == Type::Error; }
    bool IsString() const { return type == Type::String; }
};

// One command's arguments as views: a big argument (a finished answer) is written to the
// socket from where it lies, without a copy.
using RedisArgs = std::vector<std::string_view>;

// A view of one reply as hiredis read it, valid while the RedisRawReply it came from lives.
class RedisView {
public:
    RedisReply::Type Type() const;
    bool IsString() const { return Type() == RedisReply::Type::String; }
    // String, Status and Error; empty otherwise.
    std::string_view Str() const;
    long long Integer() const;
    // An array's elements; zero for any other reply.
    size_t Size() const;
    RedisView operator[](size_t i) const;

private:
    friend class RedisRawReply;
    explicit RedisView(const void* reply) : reply_(reply) {}
    const void* reply_;
};

// A reply kept as hiredis parsed it, for a big reply that is read once: its strings are not
// copied into a RedisReply.
class RedisRawReply {
public:
    explicit RedisRawReply(void* reply = nullptr);
    RedisView View() const { return RedisView(reply_.get()); }

private:
    std::unique_ptr<void, void (*)(void*)> reply_;
};

class RedisConnection {
public:
    // The timeout bounds the connect and every read; zero leaves reads unbounded.
    RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // One command, arguments binary-safe. Throws RedisUnavailable when the connection breaks;
    // a Redis error comes back as a reply of type Error.
    RedisReply Command(const std::vector<std::string>& args);
    // Several commands in one round trip; replies in order.
    std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);
    std::vector<RedisReply> PipelineArgs(const std::vector<RedisArgs>& commands);
    std::vector<RedisRawReply> PipelineRaw(const std::vector<RedisArgs>& commands);
    // Hands each reply to `each` (with its command's index) as soon as it has been read, while
    // Redis works on the next ones; the view is valid only during the call.
    void PipelineEach(const std::vector<RedisArgs>& commands, const std::function<void(size_t, RedisView)>& each);
    // For a subscriber: waits for the next pushed reply (throws RedisUnavailable on timeout or
    // a broken connection).
    RedisReply Read();
    bool Broken() const { return broken_; }

private:
    void Send(const std::vector<RedisArgs>& commands);
    RedisRawReply ReadOne();
    redisContext* context_ = nullptr;
    bool broken_ = false;
};

class RedisPool {
public:
    RedisPool(RedisAddress address, size_t size, std::chrono::milliseconds timeout = std::chrono::seconds(2));

    class Lease {
    public:
        Lease(RedisPool& pool, std::unique_ptr<RedisConnection> c) : pool_(&pool), c_(std::move(c)) {}
        Lease(Lease&& o) noexcept : pool_(o.pool_), c_(std::move(o.c_)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        RedisConnection& operator*() { return *c_; }
        RedisConnection* operator->() { return c_.get(); }

    private:
        RedisPool* pool_;
        std::unique_ptr<RedisConnection> c_;
    };

    // Waits (bounded by the timeout) for a free connection; throws RedisUnavailable.
    Lease Acquire();
    RedisReply Command(const std::vector<std::string>& args);
    std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);
    std::vector<RedisReply> PipelineArgs(const std::vector<RedisArgs>& commands);
    std::vector<RedisRawReply> PipelineRaw(const std::vector<RedisArgs>& commands);
    void PipelineEach(const std::vector<RedisArgs>& commands, const std::function<void(size_t, RedisView)>& each);
    // Runs a Lua script by its digest, loading it on first use (or after a Redis restart).
    RedisReply Eval(const std::string& script, const std::vector<std::string>& keys,
                    const std::vector<std::string>& args);
    // A connection outside the pool, for a subscriber that blocks on it; a zero read timeout
    // waits for ever.
    std::unique_ptr<RedisConnection> OpenDedicated(std::chrono::milliseconds readTimeout) const;

private:
    void Release(std::unique_ptr<RedisConnection> c);
    RedisAddress address_;
    std::chrono::milliseconds timeout_;
    size_t size_;
    size_t open_ = 0;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::mutex scriptsMutex_;
    std::unordered_map<std::string, std::string> scriptDigests_;
};

}  // namespace Velmoor::Tambrel::Server
