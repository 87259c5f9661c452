// The realtime database of the shared server, over its HTTP routes.
#include "platform/engine/Dispatcher.h"
#include "platform/sdk/RealtimeDatabase.h"
#include "platform/sdk/ServerClient.h"
#include "platform/sdk/WorkQueue.h"
#include "platform/storage/JsonScan.h"

namespace eng {

namespace {

// Sorts a reply into the three outcomes: no answer or a refusal is Faulted with the HTTP status as
// code (0 without an answer), a success whose body is no JSON object is NotCompleted, and the rest
// is Completed. The snapshot's key stays empty, because the reply does not carry it; the caller
// fills it from the path.
DbResult FromReply(const ServerReply& reply) {
    DbResult r;
    if (!reply.Ok()) {
        r.status = DbStatus::Faulted;
        r.error = reply.error;
        r.code = reply.status;
        return r;
    }
    if (!reply.body.is_object()) {
        r.status = DbStatus::NotCompleted;
        r.error = "the server's answer could not be read";
        return r;
    }
    r.status = DbStatus::Completed;
    r.snapshot.exists = reply.body.value("exists", false);
    // The node goes back to text, since a snapshot holds JSON as a string. A node that does not
    // exist keeps "".
    if (r.snapshot.exists && reply.body.contains("value")) r.snapshot.rawJson = reply.body["value"].dump();
    if (reply.body.contains("children") && reply.body["children"].is_array())
        for (const auto& c : reply.body["children"])
            if (c.is_object() && c.contains("key") && c["key"].is_string())
                r.snapshot.children.push_back({true, c["key"].get<std::string>(), c.value("value", nlohmann::json()).dump(), {}});
    return r;
}

// The largest ordered answer read: some 300,000 leaderboard rows.
constexpr size_t kMaxOrderedAnswer = 48u << 20;

}  // namespace

namespace {

// Each lambda type makes its own instance of this template, and so its own scratch string per
// thread. That keeps the walk over a row from writing into the buffer of the outer walk that is
// still running around it.
template <class Member>
bool WalkObject(std::string_view s, size_t& pos, Member member) {
    thread_local std::string scratch;
    return JsonScan::WalkObjectAt(s, pos, scratch, member);
}

// One child {"key": k, "value": v} at pos, read in place. Kept is false for an element of another
// shape, which is left out; false when the text is malformed.
bool ReadChild(std::string_view s, size_t& pos, DbSnapshot& child, bool& kept) {
    // The child is reused from row to row and may still hold an earlier name, so kept, not
    // child.key, tells whether this row has a key.
    kept = false;
    if (s[pos] != '{') return JsonScan::SkipValue(s, pos);
    child.exists = true;
    // A row without a "value" reads as null, the same as in FromReply.
    child.rawJson = "null";
    return WalkObject(s, pos, [&](std::string_view name, size_t& at) {
        const size_t start = at;
        if (name == "key" && s[at] == '"' && JsonScan::ReadString(s, at, child.key)) {
            kept = true;
            return true;
        }
        // A failed ReadString may have moved the position, so the skip starts again from the
        // value's first character.
        at = start;
        if (!JsonScan::SkipValue(s, at)) return false;
        // When a name is repeated the last one counts: {"key":"a","key":1} ends with kept false
        // and the row is left out.
        if (name == "key") kept = false;
        else if (name == "value") child.rawJson.assign(s.substr(start, at - start));
        return true;
    });
}

}  // namespace

// Walks the text once without building a JSON document. On false, out may hold part of the rows
// and must not be used; GetOrderedByChildShared then overwrites it or drops it.
bool ReadOrderedAnswer(std::string_view body, DbSnapshot& out) {
    out = DbSnapshot{};
    bool sawChildren = false;
    size_t pos = 0;
    const bool ok = WalkObject(body, pos, [&](std::string_view name, size_t& at) {
        const size_t start = at;
        if (name != "children") {
            if (!JsonScan::SkipValue(body, at)) return false;
            // The value is compared as text, so anything but the literal true counts as not
            // existing.
            if (name == "exists") out.exists = body.substr(start, at - start) == "true";
            return true;
        }
        // The rows are read where they stand: one pass over a text of many megabytes. A
        // leaderboard row takes about a hundred bytes of it.
        sawChildren = true;
        // A second "children" list replaces the first instead of adding to it.
        out.children.clear();
        // An estimate of one row per 96 bytes, so 9,600,000 bytes reserve 100,000 rows. It spares
        // most of the regrowth; a wrong guess costs memory or a few reallocations, not rows.
        out.children.reserve(body.size() / 96);
        DbSnapshot child;
        return JsonScan::WalkListAt(body, at, '[', ']', [&](size_t& item) {
            bool kept = false;
            if (!ReadChild(body, item, child, kept)) return false;
            if (kept) out.children.push_back(std::move(child));
            return true;
        });
    });
    JsonScan::SkipSpace(body, pos);
    // After the object only white space may follow. An answer without "children" is refused too,
    // which sends the caller to the slower document reading.
    return ok && pos == body.size() && sawChildren;
}

namespace {

// The calls do not block: they take the token at once, post the HTTP request to the work queue and
// hand the completion to the dispatcher. The jobs use client_ through this, so the queue must not
// outlive the client.
class RemoteDatabase : public RealtimeDatabase {
public:
    RemoteDatabase(const std::string& url, std::function<std::string()> token) : client_(url), token_(std::move(token)) {}
    ~RemoteDatabase() override { work_.reset(); }

    void Set(const std::string& path, const std::string& rawJson, DbCallback done) override {
        // The lambda captures path and rawJson by copy, because it runs after Set has returned and
        // the caller's strings may be gone.
        Run(path, std::move(done), [=, this](const std::string& token) {
            return client_.Call("PUT", "/v1/db/" + EncodePath(path), rawJson, token);
        });
    }
    void Get(const std::string& path, DbCallback done) override {
        Run(path, std::move(done), [=, this](const std::string& token) {
            return client_.Call("GET", "/v1/db/" + EncodePath(path), "", token);
        });
    }
    void GetOrderedByChild(const std::string& path, const std::string& child, DbCallback done) override {
        Run(path, std::move(done), [=, this](const std::string& token) {
            return client_.Call("GET", "/v1/db/" + EncodePath(path) + "?orderBy=" + EncodePathSegment(child), "", token);
        });
    }
    // Replaces the base version, which would copy the snapshot. Here the rows are read on the
    // queue, and the main thread receives just a pointer to them.
    void GetOrderedByChildShared(const std::string& path, const std::string& child, DbSharedCallback done) override {
        // Read on the calling thread, not in the job, so the request carries the identity of the
        // moment it was issued, even if the player signs out before it runs.
        const std::string token = token_();
        work_->Post([this, path, child, token, done = std::move(done)] {
            ServerReply reply = client_.GetRaw("/v1/db/" + EncodePath(path) + "?orderBy=" + EncodePathSegment(child), token,
                                               kMaxOrderedAnswer);
            DbResult outcome;
            auto snapshot = std::make_shared<DbSnapshot>();
            if (!reply.Ok()) {
                outcome.status = DbStatus::Faulted;
                outcome.error = reply.error;
                outcome.code = reply.status;
                // Dropping the snapshot here keeps the rule that a read which did not complete
                // delivers null.
                snapshot.reset();
            } else if (ReadOrderedAnswer(reply.raw, *snapshot)) {
                outcome.status = DbStatus::Completed;
            } else {
                // Not the usual shape: the document reading decides.
                reply.body = nlohmann::json::parse(reply.raw, nullptr, false);
                // Text that is no JSON parses to a discarded value and becomes NotCompleted. The
                // code needs no copying, as it stays 0 for a successful status.
                DbResult r = FromReply(reply);
                outcome.status = r.status;
                outcome.error = r.error;
                *snapshot = std::move(r.snapshot);
                if (r.status != DbStatus::Completed) snapshot.reset();
            }
            // The key is the path's last segment: "Leaders/abc" gives "abc", and "Leaders" without
            // a slash gives itself, as rfind finds nothing and the cut starts at 0.
            if (snapshot) snapshot->key = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
            // Const from here on: the worker gives up its pointer before the main thread reads the
            // rows, so they need no lock.
            std::shared_ptr<const DbSnapshot> shared = std::move(snapshot);
            Dispatcher::Enqueue([done, outcome, shared] {
                if (done) done(outcome, shared);
            });
        });
    }
    void Increment(const std::string& path, DbCallback done) override {
        Run(path, std::move(done), [=, this](const std::string& token) {
            // The node is wrapped into the shape FromReply expects: {"Play":4} becomes
            // {"exists":true,"value":{"Play":4}}, and the snapshot's JSON is again {"Play":4}.
            // Refusals and other bodies pass unchanged.
            ServerReply reply = client_.Call("POST", "/v1/increment/" + EncodePath(path), "{}", token);
            // The answer is the counted node itself.
            if (reply.Ok() && reply.body.is_object()) reply.body = {{"exists", true}, {"value", reply.body}};
            return reply;
        });
    }
    void Flush() override { work_->Flush(); }

private:
    // The common path of Set, Get, GetOrderedByChild and Increment: call makes the blocking
    // request on the queue with the token taken here, and done gets the result from the
    // dispatcher. An empty done is allowed; the request is still made.
    void Run(const std::string& path, DbCallback done, std::function<ServerReply(const std::string&)> call) {
        const std::string token = token_();
        work_->Post([path, token, done = std::move(done), call = std::move(call)] {
            DbResult r = FromReply(call(token));
            r.snapshot.key = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
            Dispatcher::Enqueue([done, r] {
                if (done) done(r);
            });
        });
    }
    ServerClient client_;
    std::function<std::string()> token_;
    // Declared last, so it is made after the client and the token function that the calls rely on.
    std::unique_ptr<WorkQueue> work_ = std::make_unique<WorkQueue>();
};

}  // namespace

std::unique_ptr<RealtimeDatabase> MakeRemoteDatabase(const std::string& serverUrl, std::function<std::string()> token) {
    return std::make_unique<RemoteDatabase>(serverUrl, std::move(token));
}

}  // namespace eng
