#pragma once
// Which implementation of the online services the game uses: the embedded ones (the default, no
// network) or the shared server's (the app's --server-url). Made on first use.
#include <string>

#include "platform/sdk/RealtimeDatabase.h"
#include "platform/sdk/SocialProvider.h"

namespace eng {

class OnlineServices {
public:
    // Empty: the embedded services. Drops the services made so far.
    static void SetServerUrl(const std::string& url);
    static const std::string& ServerUrl();
    static bool UsesServer() { return !ServerUrl().empty(); }

    static SocialProvider& Social();
    static CloudAuth& Auth();
    // The realtime database; the embedded one is the file "realtime.db" in the data folder.
    static RealtimeDatabase& Database();

    static void Reset();
};

}  // namespace eng
