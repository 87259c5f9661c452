#pragma once
// A few threads that run jobs for many keys (one key per connection): the jobs of one key run
// one at a time and in the order posted, different keys run side by side. Used so that a job
// waiting on Redis holds up neither its neighbours nor the network loop that posted it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Velmoor::Tambrel::Server {

class KeyedWorkers {
public:
    // `maxWaiting` bounds the jobs one key may have waiting.
    KeyedWorkers(size_t threads, size_t maxWaiting);
    ~KeyedWorkers();
    KeyedWorkers(const KeyedWorkers&) = delete;
    KeyedWorkers& operator=(const KeyedWorkers&) = delete;

    // False, and the job is not taken, when the key has `maxWaiting` jobs waiting (unless
    // `always`, for the job that ends a key) or the workers have stopped.
    bool Post(const std::string& key, std::function<void()> job, bool always = false);
    // Lets the running jobs finish, drops the waiting ones and joins the threads.
    void Stop();

private:
    struct Key {
        std::deque<std::function<void()>> jobs;
        bool scheduled = false;  // in ready_ or running
    };
    void Run();

    const size_t maxWaiting_;
    std::mutex mu_;
    std::condition_variable wake_;
    std::unordered_map<std::string, Key> keys_;
    std::deque<std::string> ready_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace Velmoor::Tambrel::Server
