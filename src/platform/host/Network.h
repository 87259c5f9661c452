#pragma once
// Whether the device reports a network connection: on a desktop, an interface other than
// loopback that is up and has an address. Tests and the command line may set the answer.
#include <optional>

namespace eng {

class Network {
public:
    static bool IsReachable();
    // A fixed answer; none goes back to asking the system.
    static void SetReachableOverride(std::optional<bool> reachable);
};

}  // namespace eng
