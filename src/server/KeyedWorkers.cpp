/*
 * Runs queued jobs on a fixed set of threads, in order within each key. Post appends a job to its
 * key's queue and puts the key in the ready list; a worker takes the front key, runs one job with
 * the mutex released, then requeues or forgets the key. One mutex guards the queues, the ready
 * list and the stop flag.
 */
#include "server/KeyedWorkers.h"

#include "server/ServerLog.h"

namespace Velmoor::Tambrel::Server {

KeyedWorkers::KeyedWorkers(size_t threads, size_t maxWaiting) : maxWaiting_(maxWaiting) {
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

KeyedWorkers::~KeyedWorkers() { Stop(); }

bool KeyedWorkers::Post(const std::string& key, std::function<void()> job, bool always) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (stop_) return false;
        Key& k = keys_[key];
        if (!always && k.jobs.size() >= maxWaiting_) return false;
        k.jobs.push_back(std::move(job));
        // A scheduled key is already in ready_ or held by a worker that will requeue it; a second
        // entry would let two threads run its jobs at once.
        if (k.scheduled) return true;
        k.scheduled = true;
        ready_.push_back(key);
    }
    wake_.notify_one();
    return true;
}

void KeyedWorkers::Stop() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (stop_ && threads_.empty()) return;
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
    threads_.clear();
    std::lock_guard<std::mutex> lock(mu_);
    keys_.clear();
    ready_.clear();
}

void KeyedWorkers::Run() {
    std::unique_lock<std::mutex> lock(mu_);
    while (true) {
        wake_.wait(lock, [&] { return stop_ || !ready_.empty(); });
        if (stop_) return;
        std::string key = std::move(ready_.front());
        ready_.pop_front();
        auto it = keys_.find(key);
        std::function<void()> job = std::move(it->second.jobs.front());
        it->second.jobs.pop_front();
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            ServerLog::Error(std::string("a queued job failed: ") + e.what());
        }
        lock.lock();
        // One job a turn, so that a busy key does not starve the others.
        it = keys_.find(key);
        // The flag stays set during the job, so a Post meanwhile only appended to this entry.
        if (it->second.jobs.empty()) keys_.erase(it);
        else ready_.push_back(std::move(key));
    }
}

}  // namespace Velmoor::Tambrel::Server
