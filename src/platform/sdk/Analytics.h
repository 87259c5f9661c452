#pragma once
// Where the analytics services' events are kept. Each event names the service it was meant for
// (cloud, engine, social) and goes to the recorders:
//  - MemoryAnalyticsSink: the last N events in memory (the game keeps one for its own checks);
//  - FileAnalyticsSink: JSON lines in the data folder, rotated at a size cap, written off the
//    main thread;
//  - ServerAnalyticsSink: batches sent off the main thread to the shared server, which appends
//    them to a capped stream. A batch that could not be sent stays for the next try, up to a
//    bound past which the oldest events are dropped (and counted). What still waits when the
//    recorder ends (the game quits) is kept in its outbox file and sent by the next run.
// Recording never waits on a disk or a network.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class WorkQueue;
class ServerClient;

struct AnalyticsEvent {
    std::string sink;  // "cloud", "engine" or "social"
    std::string name;
    nlohmann::json params = nlohmann::json::object();
    int64_t time = 0;  // Unix milliseconds

    nlohmann::json ToJson() const { return {{"sink", sink}, {"name", name}, {"params", params}, {"time", time}}; }
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Record(const AnalyticsEvent& event) = 0;
    // Called from the frame pump with the real time in seconds.
    virtual void Tick(double /*now*/) {}
    // Writes or sends what is waiting and returns when done (tests and shutdown).
    virtual void Flush() {}
};

class MemoryAnalyticsSink : public AnalyticsSink {
public:
    explicit MemoryAnalyticsSink(size_t capacity = 4096) : capacity_(capacity) {}
    void Record(const AnalyticsEvent& event) override;
    const std::deque<AnalyticsEvent>& Events() const { return events_; }
    size_t Dropped() const { return dropped_; }
    void Clear() { events_.clear(); }

private:
    size_t capacity_;
    std::deque<AnalyticsEvent> events_;
    size_t dropped_ = 0;
};

class FileAnalyticsSink : public AnalyticsSink {
public:
    // `file` grows to about maxBytes, then becomes file.1 (file.1 becomes file.2, ... up to
    // keepOld old files; the oldest is deleted).
    explicit FileAnalyticsSink(std::filesystem::path file, uint64_t maxBytes = 4u << 20, int keepOld = 2,
                               size_t maxWaiting = 20000);
    ~FileAnalyticsSink() override;
    void Record(const AnalyticsEvent& event) override;
    void Flush() override;
    const std::filesystem::path& File() const { return file_; }

private:
    void Write();
    void Rotate();
    std::filesystem::path file_;
    uint64_t maxBytes_;
    int keepOld_;
    size_t maxWaiting_;
    std::mutex mutex_;
    std::deque<std::string> waiting_;
    bool writeQueued_ = false;
    size_t dropped_ = 0;
    std::unique_ptr<WorkQueue> work_;
};

class ServerAnalyticsSink : public AnalyticsSink {
public:
    struct Options {
        size_t batchSize = 50;         // events per request, and the count that sends at once
        double sendEverySeconds = 10;  // a partial batch, or a retry after a failure
        size_t maxWaiting = 5000;      // kept while the server is away; older ones are dropped
        // Non-empty: events still waiting at the end are written here (JSON lines), and a file
        // left by an earlier run is taken in at the start.
        std::filesystem::path outbox;
    };
    ServerAnalyticsSink(const std::string& url, std::function<std::string()> token, Options options);
    ~ServerAnalyticsSink() override;
    void Record(const AnalyticsEvent& event) override;
    void Tick(double now) override;
    // Sends batch after batch until nothing waits or a send fails.
    void Flush() override;
    size_t Waiting() const;
    size_t Dropped() const;
    // The last send failed (the events wait for the next try).
    bool LastSendFailed() const;

private:
    struct Entry {
        uint64_t seq;
        nlohmann::json json;
    };
    // Starts one send when none is running; false when nothing was started.
    bool SendNext();
    void TakeOutbox();
    void KeepOutbox();
    std::unique_ptr<ServerClient> client_;
    std::function<std::string()> token_;
    Options options_;
    mutable std::mutex mutex_;
    std::deque<Entry> waiting_;
    uint64_t nextSeq_ = 1;
    bool inFlight_ = false, lastFailed_ = false;
    size_t dropped_ = 0;
    double lastSend_ = 0;
    std::unique_ptr<WorkQueue> work_;
};

// The recorders the game shares: the file in the data folder, and the server's with a server
// URL (OnlineServices). Made on first use; follow the data folder and the server URL.
class AnalyticsService {
public:
    static void Record(const AnalyticsEvent& event);
    static void Tick(double now);
    static void Flush();
    static FileAnalyticsSink* File();
    static ServerAnalyticsSink* Server();
    static void Reset();
};

}  // namespace eng
