#pragma once
// The social login the game stands on, and the cloud sign-in that follows it. Alone, the social
// provider is a local account of this install and the cloud user is that account; with the
// shared server, it is the server's account service (a guest account bound to a random secret of
// this install kept in the encrypted store, or a player name and password), and the cloud
// sign-in exchanges its token for the cloud user. Every callback comes through the main-thread
// dispatcher, never inside the call. The access token is never logged and never stored in the
// preferences.
#include <functional>
#include <memory>
#include <string>

namespace eng {

struct SocialResult {
    bool ok = false;
    std::string error;  // for the log; never holds a token or a password
    // Why it failed, for the screens: the server's error code ("wrong_login", "name_taken",
    // "rate_limited", "invalid_name", ...), "unreachable" when no server answered; empty on success.
    std::string code;
};

// What a LogIn does with the name and password given to SetCredentials.
enum class CredentialUse { SignInOrCreate, SignIn, Create };

class SocialProvider {
public:
    virtual ~SocialProvider() = default;
    virtual bool IsInitialized() const = 0;
    // Makes the provider ready (a session kept from an earlier run is checked); `done` reports
    // whether it is ready now.
    virtual void Initialize(std::function<void(bool ready)> done) = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual std::string UserId() const = 0;
    virtual std::string AccessToken() const = 0;
    virtual void LogIn(std::function<void(const SocialResult&)> done) = 0;
    virtual void LogOut() = 0;
    virtual void FetchName(std::function<void(const SocialResult&, const std::string& firstName)> done) = 0;
    // A 128 x 128 PNG.
    virtual void FetchPicture(std::function<void(const SocialResult&, const std::string& png)> done) = 0;
    // {"data": [{"id": ...}, ...]}: the friends who play.
    virtual void FetchFriends(std::function<void(const SocialResult&, const std::string& rawJson)> done) = 0;
    // Makes the player with that name a friend (both list each other).
    virtual void InviteFriend(const std::string& playerName, std::function<void(const SocialResult&)> done) = 0;
    // Use a named account at the next LogIn (by default created when it does not exist yet). The
    // password is held only until that LogIn has sent it.
    virtual void SetCredentials(const std::string& name, const std::string& password,
                                CredentialUse use = CredentialUse::SignInOrCreate) = 0;
    // Use this install's guest account at the next LogIn.
    virtual void UseGuest() {}
    // True while logged out with no account chosen: the player must give a name and password (or
    // choose the guest account) before a LogIn.
    virtual bool NeedsCredentials() const { return false; }
};

struct CloudUserInfo {
    std::string UserId;
    std::string DisplayName;
};

enum class CloudSignInStatus { Completed, Faulted, Cancelled };

class CloudAuth {
public:
    virtual ~CloudAuth() = default;
    virtual void SignInWithToken(const std::string& token,
                                 std::function<void(CloudSignInStatus, const std::string& error)> done) = 0;
    virtual void SignOut() = 0;
    // The signed-in cloud user, or null.
    virtual const CloudUserInfo* CurrentUser() const = 0;
};

std::unique_ptr<SocialProvider> MakeLocalSocialProvider();
std::unique_ptr<CloudAuth> MakeLocalCloudAuth();
std::unique_ptr<SocialProvider> MakeServerSocialProvider(const std::string& serverUrl);
std::unique_ptr<CloudAuth> MakeServerCloudAuth(const std::string& serverUrl);

}  // namespace eng
