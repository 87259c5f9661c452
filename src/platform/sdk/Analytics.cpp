/*
 * Records analytics events in memory, in a rotating JSON-lines file and on a server. The file and
 * server sinks queue events under a mutex and do their slow work on a WorkQueue, so Record does
 * not wait for the disk or the network. The server sink keeps events queued until a reply settles
 * them, and carries leftovers to the next run in an outbox file. AnalyticsService owns one shared
 * sink of each of these two kinds and, through Follow, rebuilds them when the data folder or the
 * server address changes.
 */
#include "platform/sdk/Analytics.h"

#include <fstream>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/sdk/ServerClient.h"
#include "platform/sdk/WorkQueue.h"
#include "platform/storage/DataFolder.h"
#include "rules/AnalyticsBatch.h"

namespace eng {

namespace Rules = Velmoor::Tambrel::Rules;

// Keeps the newest events: with a capacity of 3, a fourth event pushes out the first and dropped_
// becomes 1. A capacity of 0 stores and counts nothing.
void MemoryAnalyticsSink::Record(const AnalyticsEvent& event) {
    if (capacity_ == 0) return;
    if (events_.size() >= capacity_) {
        events_.pop_front();
        ++dropped_;
    }
    events_.push_back(event);
}

// ---- The JSON-lines file ----

FileAnalyticsSink::FileAnalyticsSink(std::filesystem::path file, uint64_t maxBytes, int keepOld, size_t maxWaiting)
    : file_(std::move(file)), maxBytes_(maxBytes), keepOld_(keepOld), maxWaiting_(maxWaiting),
      work_(std::make_unique<WorkQueue>()) {}

FileAnalyticsSink::~FileAnalyticsSink() {
    Flush();
    work_.reset();
}

void FileAnalyticsSink::Record(const AnalyticsEvent& event) {
    // The replace handler turns invalid UTF-8 into a replacement character; the default handler
    // would throw.
    std::string line = event.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(mutex_);
    if (waiting_.size() >= maxWaiting_) {
        waiting_.pop_front();
        ++dropped_;
    }
    waiting_.push_back(std::move(line));
    // One queued Write takes every waiting line, so a burst of events posts a single job.
    if (writeQueued_) return;
    writeQueued_ = true;
    work_->Post([this] { Write(); });
}

void FileAnalyticsSink::Flush() {
    if (work_) work_->Flush();
}

// Runs on the work queue. It swaps the waiting lines out under the lock and writes them without
// it, so Record is not held up by the disk.
void FileAnalyticsSink::Write() {
    std::deque<std::string> lines;
    size_t dropped;
    {
        std::lock_guard lock(mutex_);
        lines.swap(waiting_);
        // Cleared under the same lock as the swap: an event recorded after this point posts a new
        // Write, so no line is left without a job.
        writeQueued_ = false;
        dropped = dropped_;
        dropped_ = 0;
    }
    if (dropped) Log::Warning("[Analytics] " + std::to_string(dropped) + " events were dropped: the file fell behind");
    std::error_code ec;
    // Only the log's own folder is made: a data folder that is gone (a test's) stays gone.
    if (!std::filesystem::exists(file_.parent_path().parent_path(), ec)) return;
    std::filesystem::create_directory(file_.parent_path(), ec);
    uint64_t size = std::filesystem::exists(file_, ec) ? std::filesystem::file_size(file_, ec) : 0;
    if (ec) size = 0;
    std::ofstream out;
    for (const auto& line : lines) {
        // The extra 1 is the newline. With a limit of 100 and 90 bytes in the file, a 10-character
        // line makes 101 and rotates first. An empty file is not rotated, so a line longer than
        // the limit still gets written, alone.
        if (size > 0 && size + line.size() + 1 > maxBytes_) {
            out.close();
            Rotate();
            size = 0;
        }
        // Opened only when there is a line to write, and again after a rotation has moved the old
        // file away.
        if (!out.is_open()) {
            out.open(file_, std::ios::app | std::ios::binary);
            if (!out) {
                Log::Warning("[Analytics] cannot write " + file_.string());
                return;
            }
        }
        out << line << '\n';
        size += line.size() + 1;
    }
}

void FileAnalyticsSink::Rotate() {
    std::error_code ec;
    auto old = [this](int i) { return std::filesystem::path(file_.string() + "." + std::to_string(i)); };
    if (keepOld_ <= 0) {
        std::filesystem::remove(file_, ec);
        return;
    }
    // Moves from the oldest down so that no rename lands on a file still needed. With keepOld_ at
    // 3: .3 is deleted, .2 becomes .3, .1 becomes .2, and the live file becomes .1. Errors are
    // ignored because gaps are normal until enough rotations have happened.
    std::filesystem::remove(old(keepOld_), ec);
    for (int i = keepOld_ - 1; i >= 1; --i) std::filesystem::rename(old(i), old(i + 1), ec);
    std::filesystem::rename(file_, old(1), ec);
}

// ---- The shared server ----

ServerAnalyticsSink::ServerAnalyticsSink(const std::string& url, std::function<std::string()> token, Options options)
    : client_(std::make_unique<ServerClient>(url)), token_(std::move(token)), options_(options),
      work_(std::make_unique<WorkQueue>()) {
    if (options_.batchSize == 0 || options_.batchSize > Rules::MaxAnalyticsEvents) options_.batchSize = Rules::MaxAnalyticsEvents;
    // Must come last: TakeOutbox goes through Record, which may already post a send, and so needs
    // the clamped batch size, the client and the work queue in place.
    if (!options_.outbox.empty()) TakeOutbox();
}

ServerAnalyticsSink::~ServerAnalyticsSink() {
    // Ending the worker before KeepOutbox settles which events remain: a batch just accepted is
    // not saved to be sent twice, and one that failed is kept.
    work_.reset();  // a send on its way ends first
    if (!options_.outbox.empty()) KeepOutbox();
}

namespace {
// An outbox larger than this is not read: it was not written by this recorder.
constexpr uintmax_t kMaxOutboxBytes = 16u << 20;
}  // namespace

void ServerAnalyticsSink::TakeOutbox() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(options_.outbox, ec);
    if (ec) return;  // none
    size_t taken = 0, skipped = 0;
    if (size <= kMaxOutboxBytes) {
        std::ifstream in(options_.outbox, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            // Each line goes through Record again, so a damaged file cannot put a bad event on the wire.
            auto j = nlohmann::json::parse(line, nullptr, false);
            const bool ok = j.is_object() && j.contains("sink") && j["sink"].is_string() && j.contains("name") &&
                            j["name"].is_string() && (!j.contains("params") || j["params"].is_object()) &&
                            (!j.contains("time") || j["time"].is_number_integer());
            if (!ok) {
                ++skipped;
                continue;
            }
            // Only parameters and time may be missing; they become an empty object and 0.
            Record({j["sink"].get<std::string>(), j["name"].get<std::string>(), j.value("params", nlohmann::json::object()),
                    j.value("time", int64_t{0})});
            ++taken;
        }
    } else {
        Log::Warning("[Analytics] the outbox " + options_.outbox.string() + " is too large to be an outbox; it is dropped");
    }
    if (skipped) Log::Warning("[Analytics] " + std::to_string(skipped) + " unreadable lines of the outbox dropped");
    if (taken) Log::Info("[Analytics] " + std::to_string(taken) + " events of the last run to send");
    // Removed whether or not its lines were usable, since the events now live in waiting_ and
    // KeepOutbox writes a new file for those still unsent.
    std::filesystem::remove(options_.outbox, ec);
}

void ServerAnalyticsSink::KeepOutbox() {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        for (const Entry& e : waiting_) text += e.json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
    std::error_code ec;
    if (text.empty()) {
        // Nothing waits, so an older outbox must not remain to be read by the next run.
        std::filesystem::remove(options_.outbox, ec);
        return;
    }
    // Written beside and renamed into place, so that a crash mid-write leaves no half file.
    std::filesystem::create_directories(options_.outbox.parent_path(), ec);
    const std::filesystem::path part = options_.outbox.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        // The flush is checked before the rename, so a failed write leaves the existing outbox
        // untouched.
        if (!out.flush()) {
            Log::Error("[Analytics] the events still waiting could not be kept in " + part.string());
            return;
        }
    }
    std::filesystem::rename(part, options_.outbox, ec);
    if (ec) Log::Error("[Analytics] the events still waiting could not be kept: " + ec.message());
}

void ServerAnalyticsSink::Record(const AnalyticsEvent& event) {
    // Kept within what the server takes, so that one long song name cannot hold back a batch.
    AnalyticsEvent e = event;
    e.name = Rules::AnalyticsText(e.name, Rules::MaxAnalyticsNameLength);
    // An event whose name is empty after cleaning, or whose sink the rules reject, is dropped
    // without being counted.
    if (e.name.empty() || !Rules::IsValidAnalyticsSink(e.sink)) return;
    if (e.time < 0) e.time = 0;
    nlohmann::json params = nlohmann::json::object();
    // The limit counts parameters kept, not looked at: nulls, arrays and nested objects are
    // skipped and use up no place. If two keys clean to the same name, the later value wins.
    for (auto it = e.params.begin(); it != e.params.end() && params.size() < Rules::MaxAnalyticsParams; ++it) {
        const std::string key = Rules::AnalyticsParamName(it.key());
        if (it.value().is_string()) params[key] = Rules::AnalyticsText(it.value().get<std::string>(), Rules::MaxAnalyticsTextLength);
        else if (it.value().is_primitive() && !it.value().is_null()) params[key] = it.value();
    }
    e.params = std::move(params);
    bool full;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.size() >= options_.maxWaiting) {
            waiting_.pop_front();
            if (dropped_++ == 0) Log::Warning("[Analytics] the server is away too long; the oldest events are dropped");
        }
        waiting_.push_back({nextSeq_++, e.ToJson()});
        // After a failed send a full queue no longer triggers one from here; otherwise each new
        // event would try an unreachable server again. Tick does the retrying.
        full = waiting_.size() >= options_.batchSize && !lastFailed_;
    }
    // Outside the lock, because SendNext takes the mutex itself.
    if (full) SendNext();
}

// With sendEverySeconds at 10 and the last send at 100, a call at 105 sends only a full batch
// after no failure, while a call at 110 sends whatever waits.
void ServerAnalyticsSink::Tick(double now) {
    // A full batch goes at once (unless the last send failed); a partial one or a retry waits.
    if (now - lastSend_ < options_.sendEverySeconds) {
        std::lock_guard lock(mutex_);
        if (lastFailed_ || waiting_.size() < options_.batchSize) return;
    }
    lastSend_ = now;
    SendNext();
}

// Posts the oldest events as one batch and returns false if nothing waits or a batch is already in
// flight. One batch at a time keeps the order and stops the same events from going out twice,
// since they stay in waiting_ until the reply.
bool ServerAnalyticsSink::SendNext() {
    nlohmann::json events = nlohmann::json::array();
    uint64_t last = 0;
    {
        std::lock_guard lock(mutex_);
        if (inFlight_ || waiting_.empty()) return false;
        for (size_t i = 0; i < waiting_.size() && i < options_.batchSize; ++i) {
            events.push_back(waiting_[i].json);
            last = waiting_[i].seq;
        }
        inFlight_ = true;
    }
    // Fetched on the calling thread; the worker only gets the finished string.
    const std::string token = token_ ? token_() : std::string();
    work_->Post([this, body = nlohmann::json{{"events", std::move(events)}}.dump(), token, last] {
        ServerReply reply = client_->Call("POST", "/v1/analytics", body, token);
        // Refused as malformed: sending it again would never succeed.
        const bool refused = reply.status == 400 || reply.status == 413;
        std::lock_guard lock(mutex_);
        inFlight_ = false;
        // A refused batch counts as settled and is removed below. Other failures keep their events
        // for a later try.
        lastFailed_ = !reply.Ok() && !refused;
        if (lastFailed_) return;
        if (refused) Log::Warning("[Analytics] the server refused a batch: " + reply.error);
        while (!waiting_.empty() && waiting_.front().seq <= last) waiting_.pop_front();
    });
    return true;
}

// Blocks until the queue is empty or a send fails. Five events with a batch size of 2 go out as 2,
// 2 and 1.
void ServerAnalyticsSink::Flush() {
    // A send already on its way ends first; after it nothing is in flight.
    work_->Flush();
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            lastFailed_ = false;
        }
        if (!SendNext()) return;  // nothing waits
        work_->Flush();
        std::lock_guard lock(mutex_);
        // Without this stop, an unreachable server would keep the loop going for ever.
        if (lastFailed_) return;
    }
}

size_t ServerAnalyticsSink::Waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

size_t ServerAnalyticsSink::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

bool ServerAnalyticsSink::LastSendFailed() const {
    std::lock_guard lock(mutex_);
    return lastFailed_;
}

// ---- The shared recorders ----

namespace {

struct Recorders {
    std::unique_ptr<FileAnalyticsSink> file;
    std::uint64_t folderGeneration = 0;
    std::unique_ptr<ServerAnalyticsSink> server;
    std::string serverUrl;
};

Recorders& State() {
    static Recorders r;
    return r;
}

// Brings the shared sinks in line with the current data folder and server address, creating them
// on first use.
void Follow() {
    auto& s = State();
    if (!s.file || s.folderGeneration != DataFolder::Generation()) {
        // The old sink is destroyed first, which writes out its waiting lines before the new one
        // starts.
        s.file.reset();
        s.folderGeneration = DataFolder::Generation();
        s.file = std::make_unique<FileAnalyticsSink>(DataFolder::Path() / "analytics" / "events.jsonl");
    }
    if (s.serverUrl != OnlineServices::ServerUrl()) {
        // Destroying the old sink saves its unsent events to its outbox. If the data folder is the
        // same, the new sink reads that file and sends them to the new address.
        s.server.reset();
        s.serverUrl = OnlineServices::ServerUrl();
        if (!s.serverUrl.empty())
        {
            ServerAnalyticsSink::Options options;
            options.outbox = DataFolder::Path() / "analytics" / "outbox.jsonl";
            // The token is asked for at each send, so a batch uses the one current at that time.
            s.server = std::make_unique<ServerAnalyticsSink>(
                s.serverUrl, [] { return OnlineServices::Social().AccessToken(); }, options);
        }
    }
}

}  // namespace

void AnalyticsService::Record(const AnalyticsEvent& event) {
    Follow();
    auto& s = State();
    s.file->Record(event);
    if (s.server) s.server->Record(event);
}

// Does not call Follow, so ticking neither creates a sink nor picks up a changed address; Record,
// File and Server do.
void AnalyticsService::Tick(double now) {
    auto& s = State();
    if (s.server) s.server->Tick(now);
}

void AnalyticsService::Flush() {
    auto& s = State();
    if (s.file) s.file->Flush();
    if (s.server) s.server->Flush();
}

// The pointer is good only until Reset, or until a later Follow replaces the sink.
FileAnalyticsSink* AnalyticsService::File() {
    Follow();
    return State().file.get();
}

ServerAnalyticsSink* AnalyticsService::Server() {
    Follow();
    return State().server.get();
}

// Destroying the sinks writes out what they hold. Clearing the address makes the next Follow see a
// difference and build the server sink again.
void AnalyticsService::Reset() {
    auto& s = State();
    s.file.reset();
    s.server.reset();
    s.serverUrl.clear();
}

}  // namespace eng
