/*
 * Answers from the override when one is set, and otherwise scans the system's interfaces afresh on
 * each call.
 */
#include "platform/host/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>

namespace eng {

namespace {
// -1: ask the system; 0 / 1: the fixed answer.
std::atomic<int> g_override{-1};
}  // namespace

bool Network::IsReachable() {
    int fixed = g_override.load();
    if (fixed >= 0) return fixed == 1;
    ifaddrs* list = nullptr;
    // A failed query counts as unreachable, and there is no list to free.
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // getifaddrs may list an interface without an address, so the pointer is checked before
        // its family is read.
        if (!a->ifa_addr) continue;
        int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = a->ifa_flags;
        // The loop ends at the first match; a lone loopback interface leaves the result false.
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

void Network::SetReachableOverride(std::optional<bool> reachable) { g_override = reachable ? (*reachable ? 1 : 0) : -1; }

}  // namespace eng
