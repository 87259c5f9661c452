#pragma once
// One background thread that runs jobs in order; the services' blocking work (SQLite, HTTP)
// runs here and hands results to the main thread through the dispatcher. The destructor finishes
// the queued jobs' current one and drops the rest.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

class WorkQueue {
public:
    WorkQueue();
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void Post(std::function<void()> job);
    // Waits until every job posted so far has run (tests and shutdown).
    void Flush();

private:
    void Run();
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false, busy_ = false;
    std::thread thread_;
};

}  // namespace eng
