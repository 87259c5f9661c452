#pragma once
// Stand-in for the social-login wrapper until the online services are built: no login happens;
// the user id is empty unless a test sets one.
#include <string>

#include "core/SingletonMono.h"

namespace Velmoor::Tambrel {

class FacebookController : public SingletonMono<FacebookController> {
public:
    void Initialize() { isInitialized_ = true; }
    bool IsInitialized() const { return isInitialized_; }

    // The social-network user id of the logged-in player; empty when nobody is logged in.
    const std::string& UserID() const { return s_userID; }
    static void SetUserID(std::string id) { s_userID = std::move(id); }

private:
    static inline std::string s_userID;
    bool isInitialized_ = false;
};

}  // namespace Velmoor::Tambrel
