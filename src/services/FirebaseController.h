#pragma once
// Stand-in for the cloud wrapper until the online services are built: it keeps a signed-in user
// that tests (and the developer panel) can set, and remembers the user-record texts it was given
// instead of writing them to a database.
#include <optional>
#include <string>
#include <vector>

#include "core/SingletonMono.h"

namespace Velmoor::Tambrel {

struct CloudUser {
    std::string UserId;
    std::string DisplayName;
};

class FirebaseController : public SingletonMono<FirebaseController> {
public:
    // There is no remote service behind this stand-in: the built-in or last saved remote values
    // are all there is, so the configuration counts as fetched and a first launch does not wait.
    void Initialize() {
        isInitialized_ = true;
        IsLoadConfigCompleted = true;
    }
    bool IsInitialized() const { return isInitialized_; }
    // Remote configuration has been fetched (set by the remote-configuration share).
    static inline bool IsLoadConfigCompleted = false;

    // The signed-in cloud user, or null.
    static const CloudUser* CurrentUser() { return s_currentUser ? &*s_currentUser : nullptr; }
    static void SetCurrentUser(std::optional<CloudUser> user) { s_currentUser = std::move(user); }

    // The A/B segment from remote configuration, kept as a user property.
    void SetABSegment(const std::string& segment) { abSegment_ = segment; }
    const std::string& ABSegment() const { return abSegment_; }

    // Writes the JSON text as the player's cloud user record.
    void SaveUserData(const std::string& data) { savedUserData_.push_back(data); }
    const std::vector<std::string>& SavedUserData() const { return savedUserData_; }

private:
    static inline std::optional<CloudUser> s_currentUser;
    bool isInitialized_ = false;
    std::vector<std::string> savedUserData_;
    std::string abSegment_;
};

}  // namespace Velmoor::Tambrel
