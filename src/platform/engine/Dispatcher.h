#pragma once
// The main-thread queue: any thread enqueues, the frame loop drains it at the start of a frame.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class Dispatcher {
public:
    static void Enqueue(std::function<void()> action);
    // Runs everything queued so far (actions queued while draining wait for the next drain).
    // Returns how many ran.
    static int Drain();
    static size_t Pending();
    static void Clear();
};

}  // namespace eng
