/*
 * Answers region requests from a stored setting, on worker threads, the way a network check would.
 * A request goes straight to a worker, which waits out the delay and then calls the reply, or into
 * a held list until it is released. Callers and workers share one State under its mutex; the
 * condition variable ends a worker's wait early and also wakes WaitIdle. Replies run without the
 * mutex, so a reply may make another request.
 */
#include "platform/host/RegionCheck.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/host/Host.h"

namespace eng {
namespace {

enum class Answer { Eu, Outside, Unknown };

bool ParseSetting(std::string_view s, Answer& out) {
    if (s == "EU") out = Answer::Eu;
    else if (s == "outside") out = Answer::Outside;
    else if (s == "unknown") out = Answer::Unknown;
    else return false;
    return true;
}

Answer DefaultAnswer() {
    Answer a;
    if (const char* v = std::getenv("TAMBREL_REGION"); v && ParseSetting(v, a)) return a;
    std::string country = Host::CountryCode();
    if (country.empty()) return Answer::Unknown;
    return Host::IsEuCountry(country) ? Answer::Eu : Answer::Outside;
}

double DefaultDelay() {
    if (const char* v = std::getenv("TAMBREL_REGION_DELAY"); v && *v) {
        char* end = nullptr;
        double d = std::strtod(v, &end);
        // Counts only when strtod uses up the whole text: "0.5" gives 0.5, while "0.5s" leaves a
        // rest and falls through to 0.2.
        if (end && !*end) return d;
    }
    return 0.2;
}

struct State {
    std::mutex mutex;
    std::condition_variable cv;
    bool defaultsRead = false;
    Answer answer = Answer::Unknown;
    double delay = 0.2;
    unsigned generation = 0;  // bumped by Reset: replies of an older generation are dropped
    int inFlight = 0;
    int requests = 0;
    std::vector<RegionCheck::Reply> held;
    std::vector<std::thread> workers;

    // Needs the lock. A setter calls it before storing its value, or the first read afterwards
    // would put the defaults over that value.
    void ReadDefaults() {
        if (defaultsRead) return;
        answer = DefaultAnswer();
        delay = DefaultDelay();
        defaultsRead = true;
    }
    // The workers are taken under the lock but joined after it is released: a worker needs the
    // mutex to finish, so joining with it held would deadlock. A reply that has already started is
    // waited for, not cut off, so a reply must not get here through Reset and join its own thread.
    void Cancel() {
        std::vector<std::thread> joining;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++generation;
            joining.swap(workers);
        }
        cv.notify_all();
        for (auto& t : joining) t.join();
    }
    // Starts a worker that replies after `seconds`. Called with the lock held.
    void StartLocked(RegionCheck::Reply reply, double seconds, Answer a) {
        ++inFlight;
        unsigned gen = generation;
        workers.emplace_back([this, reply = std::move(reply), seconds, a, gen] {
            {
                std::unique_lock<std::mutex> lock(mutex);
                // With the generation as predicate, a spurious wakeup goes back to waiting and a
                // Reset ends a long delay at once.
                cv.wait_for(lock, std::chrono::duration<double>(seconds > 0 ? seconds : 0), [&] { return generation != gen; });
                if (generation != gen) {
                    --inFlight;
                    cv.notify_all();
                    return;
                }
            }
            reply(a == Answer::Unknown, a == Answer::Eu);
            std::lock_guard<std::mutex> lock(mutex);
            // Counted down after the reply returns, so WaitIdle also covers the work done inside
            // the reply.
            --inFlight;
            cv.notify_all();
        });
    }
    ~State() { Cancel(); }
};

State& S() {
    static State state;
    return state;
}

}  // namespace

bool RegionCheck::SetRegion(std::string_view setting) {
    Answer a;
    if (!ParseSetting(setting, a)) return false;
    std::lock_guard<std::mutex> lock(S().mutex);
    S().ReadDefaults();
    S().answer = a;
    return true;
}

std::string RegionCheck::Region() {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().ReadDefaults();
    switch (S().answer) {
        case Answer::Eu: return "EU";
        case Answer::Outside: return "outside";
        case Answer::Unknown: break;
    }
    return "unknown";
}

void RegionCheck::SetReplyDelay(double seconds) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().ReadDefaults();
    S().delay = seconds;
}

void RegionCheck::Request(const std::string& publisherId, Reply reply) {
    if (!reply) return;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ReadDefaults();
    ++s.requests;
    Log::Info("[RegionCheck] Request for publisher " + publisherId);
    if (s.delay < 0) s.held.push_back(std::move(reply));
    else s.StartLocked(std::move(reply), s.delay, s.answer);
}

int RegionCheck::RequestCount() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().requests;
}

void RegionCheck::ReleaseHeld() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto held = std::move(s.held);
    s.held.clear();
    // The answer is read at release, so a SetRegion made while replies are held applies to them; a
    // delayed reply keeps the answer from the time of its request.
    for (auto& r : held) s.StartLocked(std::move(r), 0, s.answer);
}

void RegionCheck::WaitIdle() {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.cv.wait(lock, [&] { return s.inFlight == 0; });
}

void RegionCheck::Reset() {
    State& s = S();
    // Comes before the lock, because Cancel takes the same non-recursive mutex.
    s.Cancel();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.held.clear();
    s.requests = 0;
    s.defaultsRead = false;
    s.ReadDefaults();
}

}  // namespace eng
