#include "server/Redis.h"

#include <hiredis/hiredis.h>
#include <openssl/sha.h>

#include <cstdio>

namespace Velmoor::Tambrel::Server {

RedisAddress RedisAddress::Parse(const std::string& text) {
    RedisAddress a;
    if (text.rfind("unix:", 0) == 0) {
        a.socketPath = text.substr(5);
    } else if (!text.empty() && text[0] == '/') {
        a.socketPath = text;
    } else {
        auto colon = text.rfind(':');
        if (colon == std::string::npos || colon == 0) throw std::invalid_argument("expected host:port or unix:/path");
        a.host = text.substr(0, colon);
        try {
            size_t used = 0;
            a.port = std::stoi(text.substr(colon + 1), &used);
            if (used != text.size() - colon - 1) throw std::invalid_argument("port");
        } catch (const std::exception&) {
            throw std::invalid_argument("the port is not a number");
        }
        if (a.port <= 0 || a.port > 65535) throw std::invalid_argument("the port is out of range");
        return a;
    }
    if (a.socketPath.empty()) throw std::invalid_argument("empty socket path");
    return a;
}

namespace {

RedisReply Copy(const redisReply* r) {
    RedisReply out;
    if (!r) return out;
    switch (r->type) {
    case REDIS_REPLY_STATUS:
        out.type = RedisReply::Type::Status;
        out.str.assign(r->str, r->len);
        break;
    case REDIS_REPLY_ERROR:
        out.type = RedisReply::Type::Error;
        out.str.assign(r->str, r->len);
        break;
    case REDIS_REPLY_INTEGER:
        out.type = RedisReply::Type::Integer;
        out.integer = r->integer;
        break;
    case REDIS_REPLY_STRING:
        out.type = RedisReply::Type::String;
        out.str.assign(r->str, r->len);
        break;
    case REDIS_REPLY_ARRAY:
        out.type = RedisReply::Type::Array;
        out.elements.reserve(r->elements);
        for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Copy(r->element[i]));
        break;
    default:
        break;
    }
    return out;
}

timeval ToTimeval(std::chrono::milliseconds t) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(t.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((t.count() % 1000) * 1000);
    return tv;
}

}  // namespace

RedisConnection::RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout) {
    timeval tv = ToTimeval(timeout.count() > 0 ? timeout : std::chrono::milliseconds(2000));
    context_ = address.socketPath.empty() ? redisConnectWithTimeout(address.host.c_str(), address.port, tv)
                                          : redisConnectUnixWithTimeout(address.socketPath.c_str(), tv);
    if (!context_ || context_->err) {
        std::string why = context_ ? context_->errstr : "out of memory";
        if (context_) redisFree(context_);
        context_ = nullptr;
        throw RedisUnavailable("cannot connect to Redis: " + why);
    }
    if (timeout.count() > 0) redisSetTimeout(context_, tv);
    if (!address.password.empty()) {
        RedisReply r = Command({"AUTH", address.password});
        if (r.IsError()) {
            redisFree(context_);
            context_ = nullptr;
            throw RedisUnavailable("Redis refused the password");
        }
    }
}

RedisConnection::~RedisConnection() {
    if (context_) redisFree(context_);
}

void RedisConnection::Append(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    argv.reserve(args.size());
    lens.reserve(args.size());
    for (const auto& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    if (redisAppendCommandArgv(context_, static_cast<int>(args.size()), argv.data(), lens.data()) != REDIS_OK) {
        broken_ = true;
        throw RedisUnavailable("Redis command could not be queued");
    }
}

RedisReply RedisConnection::ReadOne() {
    void* raw = nullptr;
    if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
        broken_ = true;
        throw RedisUnavailable(std::string("Redis connection lost: ") + context_->errstr);
    }
    RedisReply out = Copy(static_cast<redisReply*>(raw));
    freeReplyObject(raw);
    return out;
}

RedisReply RedisConnection::Command(const std::vector<std::string>& args) {
    if (broken_) throw RedisUnavailable("Redis connection lost");
    Append(args);
    return ReadOne();
}

std::vector<RedisReply> RedisConnection::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    if (broken_) throw RedisUnavailable("Redis connection lost");
    for (const auto& c : commands) Append(c);
    std::vector<RedisReply> out;
    out.reserve(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) out.push_back(ReadOne());
    return out;
}

RedisReply RedisConnection::Read() {
    if (broken_) throw RedisUnavailable("Redis connection lost");
    return ReadOne();
}

RedisPool::RedisPool(RedisAddress address, size_t size, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout), size_(size == 0 ? 1 : size) {}

RedisPool::Lease::~Lease() {
    if (pool_ && c_) pool_->Release(std::move(c_));
}

RedisPool::Lease RedisPool::Acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!freed_.wait_for(lock, timeout_, [&] { return !idle_.empty() || open_ < size_; }))
        throw RedisUnavailable("no Redis connection free");
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
    }
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<RedisConnection>(address_, timeout_));
    } catch (...) {
        std::lock_guard<std::mutex> relock(mutex_);
        --open_;
        freed_.notify_one();
        throw;
    }
}

void RedisPool::Release(std::unique_ptr<RedisConnection> c) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (c->Broken()) {
        --open_;
    } else {
        idle_.push_back(std::move(c));
    }
    freed_.notify_one();
}

RedisReply RedisPool::Command(const std::vector<std::string>& args) {
    auto c = Acquire();
    return c->Command(args);
}

std::vector<RedisReply> RedisPool::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    auto c = Acquire();
    return c->Pipeline(commands);
}

RedisReply RedisPool::Eval(const std::string& script, const std::vector<std::string>& keys,
                           const std::vector<std::string>& args) {
    std::string digest;
    {
        std::lock_guard<std::mutex> lock(scriptsMutex_);
        auto it = scriptDigests_.find(script);
        if (it != scriptDigests_.end()) {
            digest = it->second;
        } else {
            unsigned char sha[SHA_DIGEST_LENGTH];
            SHA1(reinterpret_cast<const unsigned char*>(script.data()), script.size(), sha);
            char hex[2 * SHA_DIGEST_LENGTH + 1];
            for (int i = 0; i < SHA_DIGEST_LENGTH; ++i) std::snprintf(hex + 2 * i, 3, "%02x", sha[i]);
            digest = hex;
            scriptDigests_.emplace(script, digest);
        }
    }
    std::vector<std::string> cmd{"EVALSHA", digest, std::to_string(keys.size())};
    cmd.insert(cmd.end(), keys.begin(), keys.end());
    cmd.insert(cmd.end(), args.begin(), args.end());
    auto c = Acquire();
    RedisReply r = c->Command(cmd);
    if (r.IsError() && r.str.rfind("NOSCRIPT", 0) == 0) {
        cmd[0] = "EVAL";
        cmd[1] = script;
        r = c->Command(cmd);
    }
    return r;
}

std::unique_ptr<RedisConnection> RedisPool::OpenDedicated(std::chrono::milliseconds readTimeout) const {
    return std::make_unique<RedisConnection>(address_, readTimeout);
}

}  // namespace Velmoor::Tambrel::Server
