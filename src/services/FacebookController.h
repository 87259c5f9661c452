#pragma once
// The social login: initialises the provider at start, logs the player in, fetches the first
// name and the 128 x 128 picture (cached as avatar.png in the data folder), lists the friends who
// play, logs out, and answers a failed cloud sign-in by logging out again. The provider is the
// local account alone, or the shared server's account service with --server-url.
#include <functional>
#include <string>
#include <vector>

#include "core/EventID.h"
#include "core/SingletonMono.h"
#include "platform/engine/Task.h"
#include "platform/render/Sprite.h"
#include "platform/sdk/SocialProvider.h"

namespace Velmoor::Tambrel {

class FacebookController : public SingletonMono<FacebookController> {
public:
    // How long a sign-in waits for the provider to become ready, and a sign-out for the push of
    // the user record, in real seconds.
    static constexpr float READY_WAIT = 3;
    static constexpr float PUSH_WAIT = 10;

    eng::SpritePtr UserAvatar;

    void Initialize();
    // The provider is ready and this controller has taken in what it found (a kept login).
    bool IsInitialized() const;
    bool IsLogged() const;

    // The logged-in account's id; empty while logged out.
    const std::string& UserID() const { return s_userID; }
    // For tests and the developer panel: stands in for a logged-in account's id.
    static void SetUserID(std::string id) { s_userID = std::move(id); }

    // Logs in; when the provider needs the player to choose an account (the shared server with
    // no kept session), opens the sign-in screen instead, which goes on with the calls below.
    void SignIn();
    void SignOut();
    void GetFriendsPlayingThisGame();
    // Signs in with a player name and password (createAccount: makes a new account of that name),
    // or with this install's guest account; `done` hears the result (its `code` says why it
    // failed) before the sign-in road goes on.
    using LoginDone = std::function<void(const eng::SocialResult&)>;
    void SignInWithPassword(const std::string& name, const std::string& password, bool createAccount, LoginDone done);
    void SignInAsGuest(LoginDone done);
    static void OpenSignInScreen();
    // Opens the friends dialog while logged in (signed out, the caller asks the player to sign in).
    void InviteFriends();
    // Makes the player of that name a friend; both then list each other. Without `done`, a failure
    // opens a notice.
    void InviteFriend(const std::string& playerName, LoginDone done = nullptr);
    struct Friend {
        std::string id, name;
    };
    // The friends' ids and names, in the provider's order; `ok` false when they could not be read.
    void GetFriends(std::function<void(bool ok, const std::vector<Friend>&)> done);

    static std::string AvatarPath();

    void OnDisable() override;

private:
    void Ready();
    void InitCallback(bool ready);
    void OnLoggedIn();
    void DisplayUsername(bool ok, const std::string& error, const std::string& name);
    void DisplayProfilePic(const std::string& png);
    void ClearAvatar();
    void OnFacebookSignInEvent(const EventParam&) {}
    void OnGetDataFailure(const EventParam&);
    eng::Task SignInTask();
    void LogInChosen(LoginDone done);
    eng::Task SignOutTask();
    eng::Task DelayFacebookSignInEvent();
    eng::Task LoadImage(std::string path);

    static inline std::string s_userID;
    bool listening_ = false;
    bool ready_ = false;  // Ready() has run
};

}  // namespace Velmoor::Tambrel
