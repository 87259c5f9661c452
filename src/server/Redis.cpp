/*
 * Encodes and writes Redis commands itself, while hiredis opens the socket and parses the replies.
 * A connection's command calls go through Send, which writes the whole batch, and then one ReadOne
 * per command, so replies match commands by position. The copying calls turn hiredis's tree into
 * RedisReply; the raw ones hand out views into it. A failed write or read sets broken_, after
 * which the connection refuses further commands and the pool drops it on release. One mutex guards
 * the pool's idle_ and open_, a second one the script digests.
 */
#include "server/Redis.h"

#include <hiredis/hiredis.h>
#include <openssl/sha.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

namespace Velmoor::Tambrel::Server {

RedisAddress RedisAddress::Parse(const std::string& text) {
    RedisAddress a;
    if (text.rfind("unix:", 0) == 0) {
        a.socketPath = text.substr(5);
    } else if (!text.empty() && text[0] == '/') {
        a.socketPath = text;
    } else {
        // The last colon splits, so a host that has colons itself still works: "::1:6379" gives
        // host "::1" and port 6379.
        auto colon = text.rfind(':');
        if (colon == std::string::npos || colon == 0) throw std::invalid_argument("expected host:port or unix:/path");
        a.host = text.substr(0, colon);
        try {
            size_t used = 0;
            a.port = std::stoi(text.substr(colon + 1), &used);
            // stoi stops at the first non-digit without complaint, so "6379x" would pass as 6379;
            // here used is 4 while 5 characters follow the colon, and it is rejected. Numbers too
            // big for an int throw inside stoi and end in the same catch.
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

const redisReply* Raw(const void* r) { return static_cast<const redisReply*>(r); }

RedisReply Copy(RedisView v) {
    RedisReply out;
    out.type = v.Type();
    switch (out.type) {
    case RedisReply::Type::Status:
    case RedisReply::Type::Error:
    case RedisReply::Type::String:
        out.str = v.Str();
        break;
    case RedisReply::Type::Integer:
        out.integer = v.Integer();
        break;
    case RedisReply::Type::Array:
        out.elements.reserve(v.Size());
        for (size_t i = 0; i < v.Size(); ++i) out.elements.push_back(Copy(v[i]));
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

RedisReply::Type RedisView::Type() const {
    if (!reply_) return RedisReply::Type::Nil;
    switch (Raw(reply_)->type) {
    case REDIS_REPLY_STATUS: return RedisReply::Type::Status;
    case REDIS_REPLY_ERROR: return RedisReply::Type::Error;
    case REDIS_REPLY_INTEGER: return RedisReply::Type::Integer;
    case REDIS_REPLY_STRING: return RedisReply::Type::String;
    case REDIS_REPLY_ARRAY: return RedisReply::Type::Array;
    default: return RedisReply::Type::Nil;
    }
}

std::string_view RedisView::Str() const {
    switch (Type()) {
    case RedisReply::Type::Status:
    case RedisReply::Type::Error:
    case RedisReply::Type::String: return {Raw(reply_)->str, Raw(reply_)->len};
    default: return {};
    }
}

long long RedisView::Integer() const { return Type() == RedisReply::Type::Integer ? Raw(reply_)->integer : 0; }

size_t RedisView::Size() const { return Type() == RedisReply::Type::Array ? Raw(reply_)->elements : 0; }

// An index past the end, or indexing something that is not an array, yields a Nil view instead of
// reading out of bounds, so nested lookups can be chained without checks between them.
RedisView RedisView::operator[](size_t i) const { return RedisView(i < Size() ? Raw(reply_)->element[i] : nullptr); }

// freeReplyObject releases the whole tree with its elements, so only a top-level reply may be
// owned here; elements are reached through views.
RedisRawReply::RedisRawReply(void* reply) : reply_(reply, [](void* r) {
    if (r) freeReplyObject(r);
}) {}

RedisConnection::RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout) {
    // A zero timeout still bounds the connect, at 2000 ms; it only leaves the later reads
    // unlimited.
    timeval tv = ToTimeval(timeout.count() > 0 ? timeout : std::chrono::milliseconds(2000));
    context_ = address.socketPath.empty() ? redisConnectWithTimeout(address.host.c_str(), address.port, tv)
                                          : redisConnectUnixWithTimeout(address.socketPath.c_str(), tv);
    if (!context_ || context_->err) {
        // errstr lies inside the context, so it is copied before redisFree. The destructor does
        // not run when a constructor throws, so the context has to be freed here.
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

// The commands are written in the protocol by hand rather than through hiredis, which copies
// every argument twice and moves what is left of its buffer after each partial write: a command
// with a 10 MB argument then costs tens of milliseconds before Redis sees it.
void RedisConnection::Send(const std::vector<RedisArgs>& commands) {
    constexpr size_t kBigArgument = 16 * 1024;
    std::string text;
    size_t bytes = 0;
    for (const auto& c : commands) {
        bytes += 16;
        for (std::string_view a : c) bytes += 16 + (a.size() < kBigArgument ? a.size() : 0);
    }
    text.reserve(bytes);
    // Big arguments leave a gap in text: their header and trailing CRLF are there, the bytes are
    // not. {"GET","k"} has none and becomes *2, $3, GET, $1, k, with a CRLF after each.
    std::vector<std::pair<size_t, std::string_view>> big;  // where in the text each big argument goes
    char number[24];
    auto header = [&](char kind, size_t n) {
        text += kind;
        text.append(number, static_cast<size_t>(std::to_chars(number, number + sizeof number, n).ptr - number));
        text += "\r\n";
    };
    for (const auto& c : commands) {
        header('*', c.size());
        for (std::string_view a : c) {
            header('$', a.size());
            if (a.size() < kBigArgument) text.append(a);
            else big.emplace_back(text.size(), a);
            text += "\r\n";
        }
    }
    // Built only once text is complete, because growing it could move the bytes the parts point
    // to. One big argument gives three parts: the text up to it, the argument itself, the text
    // after it.
    std::vector<iovec> parts;
    parts.reserve(2 * big.size() + 1);
    size_t from = 0;
    for (const auto& [at, a] : big) {
        parts.push_back({text.data() + from, at - from});
        parts.push_back({const_cast<char*>(a.data()), a.size()});
        from = at;
    }
    parts.push_back({text.data() + from, text.size() - from});
    size_t first = 0;
    while (first < parts.size()) {
        msghdr m{};
        m.msg_iov = parts.data() + first;
        m.msg_iovlen = std::min<size_t>(parts.size() - first, IOV_MAX);
        // Without MSG_NOSIGNAL a peer that closed the socket would raise SIGPIPE and could end the
        // process; this way it is reported as EPIPE.
        ssize_t n = sendmsg(context_->fd, &m, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Part of a command may already be on the wire, so the connection cannot be used for
            // another one.
            broken_ = true;
            throw RedisUnavailable(std::string("Redis command could not be sent: ") + std::strerror(n < 0 ? errno : EPIPE));
        }
        // A short write skips the finished parts and trims the next: with parts of 10 and 100
        // bytes and n = 30, the first is passed, 20 remain, and the second restarts at byte 20
        // with 80 to go.
        auto left = static_cast<size_t>(n);
        while (first < parts.size() && left >= parts[first].iov_len) left -= parts[first++].iov_len;
        if (left) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
}

RedisRawReply RedisConnection::ReadOne() {
    void* raw = nullptr;
    if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
        broken_ = true;
        throw RedisUnavailable(std::string("Redis connection lost: ") + context_->errstr);
    }
    return RedisRawReply(raw);
}

RedisReply RedisConnection::Command(const std::vector<std::string>& args) {
    return Pipeline({args}).front();
}

std::vector<RedisReply> RedisConnection::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    std::vector<RedisArgs> views;
    views.reserve(commands.size());
    for (const auto& c : commands) views.emplace_back(c.begin(), c.end());
    return PipelineArgs(views);
}

std::vector<RedisReply> RedisConnection::PipelineArgs(const std::vector<RedisArgs>& commands) {
    std::vector<RedisReply> out;
    out.reserve(commands.size());
    for (const auto& r : PipelineRaw(commands)) out.push_back(Copy(r.View()));
    return out;
}

std::vector<RedisRawReply> RedisConnection::PipelineRaw(const std::vector<RedisArgs>& commands) {
    if (broken_) throw RedisUnavailable("Redis connection lost");
    Send(commands);
    std::vector<RedisRawReply> out;
    out.reserve(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) out.push_back(ReadOne());
    return out;
}

void RedisConnection::PipelineEach(const std::vector<RedisArgs>& commands,
                                   const std::function<void(size_t, RedisView)>& each) {
    if (broken_) throw RedisUnavailable("Redis connection lost");
    Send(commands);
    for (size_t i = 0; i < commands.size(); ++i) {
        RedisRawReply r = ReadOne();
        try {
            each(i, r.View());
        } catch (...) {
            // The replies still owed would be read by the connection's next user.
            broken_ = true;
            throw;
        }
    }
}

RedisReply RedisConnection::Read() {
    if (broken_) throw RedisUnavailable("Redis connection lost");
    return Copy(ReadOne().View());
}

// A size of zero becomes one; otherwise Acquire could only ever time out.
RedisPool::RedisPool(RedisAddress address, size_t size, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout), size_(size == 0 ? 1 : size) {}

RedisPool::Lease::~Lease() {
    if (pool_ && c_) pool_->Release(std::move(c_));
}

RedisPool::Lease RedisPool::Acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    // open_ counts leased, idle and still connecting connections together, so a new one may be
    // opened only while it is below size_.
    if (!freed_.wait_for(lock, timeout_, [&] { return !idle_.empty() || open_ < size_; }))
        throw RedisUnavailable("no Redis connection free");
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
    }
    // The slot is taken before the lock is dropped: connecting can be slow and must not hold up
    // the others, yet they must already see the slot as used.
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<RedisConnection>(address_, timeout_));
    } catch (...) {
        // A failed connect gives its slot back and wakes a waiter, or the pool would shrink by one
        // with each failure.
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
    // The lease ends with the call, so two calls may run on different connections and nothing tied
    // to a connection, such as MULTI or WATCH, carries over.
    auto c = Acquire();
    return c->Command(args);
}

std::vector<RedisReply> RedisPool::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    auto c = Acquire();
    return c->Pipeline(commands);
}

std::vector<RedisReply> RedisPool::PipelineArgs(const std::vector<RedisArgs>& commands) {
    auto c = Acquire();
    return c->PipelineArgs(commands);
}

std::vector<RedisRawReply> RedisPool::PipelineRaw(const std::vector<RedisArgs>& commands) {
    auto c = Acquire();
    return c->PipelineRaw(commands);
}

void RedisPool::PipelineEach(const std::vector<RedisArgs>& commands, const std::function<void(size_t, RedisView)>& each) {
    auto c = Acquire();
    c->PipelineEach(commands, each);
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
    // NOSCRIPT means the script did not run, so sending it again cannot apply it twice. EVAL also
    // leaves it in Redis's script cache, so the next EVALSHA finds it.
    if (r.IsError() && r.str.rfind("NOSCRIPT", 0) == 0) {
        cmd[0] = "EVAL";
        cmd[1] = script;
        r = c->Command(cmd);
    }
    return r;
}

// Not counted in open_ and never returned to idle_; the caller owns it and closes it by destroying
// it.
std::unique_ptr<RedisConnection> RedisPool::OpenDedicated(std::chrono::milliseconds readTimeout) const {
    return std::make_unique<RedisConnection>(address_, readTimeout);
}

}  // namespace Velmoor::Tambrel::Server
