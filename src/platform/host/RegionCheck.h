#pragma once
// The region check: does the device count as being in the EU? On a phone an ad SDK answers this
// over the network; here the answer is a setting and arrives, like the real one, on another
// thread after a delay (or never).
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class RegionCheck {
public:
    // isError: the check failed (the region is unknown). isEuRegion: meaningful without an error.
    using Reply = std::function<void(bool isError, bool isEuRegion)>;

    // "EU", "outside" or "unknown" (the check fails). Returns false and keeps the setting for
    // anything else.
    static bool SetRegion(std::string_view setting);
    static std::string Region();
    // Wall-clock seconds before the reply; a negative value holds every reply until
    // ReleaseHeld. The default is 0.2 s.
    static void SetReplyDelay(double seconds);

    // Asks for the region. The reply always comes on a worker thread, never inside this call.
    static void Request(const std::string& publisherId, Reply reply);
    // How many requests were made since the last Reset.
    static int RequestCount();

    // Sends the held replies now, each from a worker thread, with the current setting.
    static void ReleaseHeld();
    // Blocks until every reply that is on its way has been delivered (held ones excepted).
    static void WaitIdle();
    // Drops held replies, cancels those on their way and joins the workers. Settings come back to
    // their defaults (from TAMBREL_REGION / TAMBREL_REGION_DELAY when set, else from the locale).
    static void Reset();
};

}  // namespace eng
