/*
 * Carries the player's login from the provider to the rest of the game. Sign-in by button, by
 * password or as guest meets in LogInChosen and goes on through OnLoggedIn, which stores the id,
 * asks for name and picture and posts FacebookSingIn shortly after; a login found at start goes
 * through Ready instead. Provider answers come later through callbacks, so those that need the
 * controller hold a Ref and check it first. Sign-out runs the other way: cloud save, provider
 * logout, clearing of id and picture, then the event.
 */
#include "services/FacebookController.h"

#include <nlohmann/json.hpp>

#include "core/EventDispatcher.h"
#include "core/IMG2Sprite.h"
#include "core/LoadingScreen.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Json.h"
#include "services/FirebaseController.h"
#include "services/UIPopUpInviteFriend.h"
#include "services/UIPopUpSignIn.h"

namespace Velmoor::Tambrel {

namespace {

// Fetched anew on each use, so no pointer to the provider is kept here.
eng::SocialProvider& Provider() { return eng::OnlineServices::Social(); }

// Without a second argument the event carries an empty parameter, which GetFriendsList listeners
// have to expect.
void Post(EventID id, const EventParam& p = {}) { EventDispatcher::Instance()->PostEvent(id, p); }

// Shared by the sign-in, invite and cloud failures. With no popup manager present the notice is
// skipped and only the log tells of the failure.
void ShowLoginFailed() {
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreateNotificationPopUp(ScriptLocalization::Get("LOGIN_FAILED"), ScriptLocalization::Get("NOTICE_LOGIN_FAILED"),
                                        nullptr, true);
}

// Each road that ends without a login has to call this, since SignIn and its siblings raise the
// overlay before they know the outcome.
void CloseOverlay() {
    if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen(false, false);
}

}  // namespace

// One file serves whichever account is logged in, so it has to be removed at logout or the next
// account could be shown the old picture.
std::string FacebookController::AvatarPath() { return (eng::DataFolder::Path() / "avatar.png").string(); }

// The provider turns ready on its worker before its callback reaches the main thread; a login
// made in between would be taken by Ready() for one kept from an earlier run.
bool FacebookController::IsInitialized() const { return ready_ && Provider().IsInitialized(); }
// Asks the provider directly, whereas UserID() returns a copy filled in by Ready and OnLoggedIn.
// The two can differ for a moment while a login is being taken in.
bool FacebookController::IsLogged() const { return Provider().IsLoggedIn(); }

// May be called again: with a provider that is ready, Ready runs once more and posts its event
// again, while the listeners are registered only the first time.
void FacebookController::Initialize() {
    if (Provider().IsInitialized()) {
        Ready();
    } else {
        eng::Log::Info("Facebook Initialize");
        // The answer may arrive after this controller is destroyed; the Ref then yields null and
        // the answer is dropped.
        Provider().Initialize([ref = eng::Ref<FacebookController>(this)](bool ready) {
            if (auto* self = ref.Get()) self->InitCallback(ready);
        });
    }
    // Without this flag a second call would register the same handlers twice.
    if (!listening_) {
        listening_ = true;
        auto* bus = EventDispatcher::Instance();
        bus->RegisterListener(EventID::FacebookSingIn, EventCallback::Of(this, &FacebookController::OnFacebookSignInEvent));
        bus->RegisterListener(EventID::GetUserDatabaseFailure, EventCallback::Of(this, &FacebookController::OnGetDataFailure));
    }
}

void FacebookController::OnDisable() {
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance()->RemoveListener(EventID::FacebookSingIn,
                                                    EventCallback::Of(this, &FacebookController::OnFacebookSignInEvent));
}

void FacebookController::InitCallback(bool ready) {
    eng::Log::Info("InitCallback");
    if (ready) {
        Ready();
    } else {
        eng::Log::Error("Failed to Initialize the Facebook SDK");
        // The counterpart of ResumeKeptSignIn in Ready: whichever way the provider answers, an
        // existing FirebaseController is told whether a kept login can be followed up.
        if (FirebaseController::HasInstance()) FirebaseController::Instance()->KeptSignInUnavailable();
    }
}

// Takes in what the provider found at start. The flag and the id are set before the event is
// posted, so a listener that asks IsInitialized or UserID gets the new state. The event is posted
// logged in or not; listeners have to ask which.
void FacebookController::Ready() {
    ready_ = true;
    const bool logged = Provider().IsLoggedIn();
    eng::Log::Info(std::string("FB.IsLoggednIn ") + (logged ? "True" : "False"));
    s_userID = logged ? Provider().UserId() : "";
    Post(EventID::FacebookIsLoggedIn);
    if (logged) StartCoroutine(LoadImage(AvatarPath()));
    else UserAvatar = nullptr;
    // A login kept from an earlier run brings its cloud user back too.
    if (FirebaseController::HasInstance()) FirebaseController::Instance()->ResumeKeptSignIn();
}

void FacebookController::SignIn() {
    LoadingScreen::Instance()->OnLoadingScreen(false);
    StartCoroutine(SignInTask());
}

eng::Task FacebookController::SignInTask() {
    // Real time is measured from before the initialisation request, so the limit covers the whole
    // wait. With a start at 10.0 and READY_WAIT of 3, the loop gives up on the first frame at or
    // past 13.0.
    const float start = eng::Time::realtimeSinceStartup();
    if (!Provider().IsInitialized()) {
        Provider().Initialize([ref = eng::Ref<FacebookController>(this)](bool ready) {
            if (auto* self = ref.Get()) self->InitCallback(ready);
        });
        while (!Provider().IsInitialized() && eng::Time::realtimeSinceStartup() - start < READY_WAIT) co_await eng::WaitFrame();
        // Only a provider still not ready after the wait is a failure the player hears about.
        if (!Provider().IsInitialized()) {
            eng::Log::Error("FB not Initialized");
            CloseOverlay();
            ShowLoginFailed();
            co_return;
        }
    }
    // An account already logged in needs no new request, but still goes through OnLoggedIn so that
    // name, picture and event follow as after a fresh login.
    if (Provider().IsLoggedIn()) {
        OnLoggedIn();
        co_return;
    }
    // The overlay has to go before the screen opens, as the player must now type or choose. The
    // login continues from SignInWithPassword or SignInAsGuest, which raise the overlay again.
    if (Provider().NeedsCredentials()) {
        CloseOverlay();
        OpenSignInScreen();
        co_return;
    }
    LogInChosen(nullptr);
}

// The common end of all login requests. An empty done is allowed. If the controller is gone when
// the answer comes, done is not called either.
void FacebookController::LogInChosen(LoginDone done) {
    Provider().LogIn([ref = eng::Ref<FacebookController>(this), done](const eng::SocialResult& result) {
        auto* self = ref.Get();
        if (!self) return;
        eng::Log::Info("Check result: " + result.error);
        // Success is judged by the provider's login state, not by the result's own flag.
        if (Provider().IsLoggedIn()) {
            // This runs before done, yet the event it leads to is posted half a second later, so
            // done is called ahead of the FacebookSingIn listeners.
            self->OnLoggedIn();
        } else {
            // The same opening words serve each failed login, with the details added when present:
            // error "no reply" and code "timeout" give "User cancelled login: no reply (timeout)".
            eng::Log::Error("User cancelled login" + (result.error.empty() ? "" : ": " + result.error) +
                            (result.code.empty() ? "" : " (" + result.code + ")"));
            CloseOverlay();
        }
        if (done) done(result);
    });
}

void FacebookController::SignInWithPassword(const std::string& name, const std::string& password, bool createAccount,
                                            LoginDone done) {
    eng::Log::Info((createAccount ? "Create account: " : "Sign in: ") + name);
    LoadingScreen::Instance()->OnLoadingScreen(false);
    // The credentials have to be set before LogInChosen, because the login request itself carries
    // none. The wait for a ready provider is not repeated here; SignInTask has done it before it
    // opens the screen.
    Provider().SetCredentials(name, password, createAccount ? eng::CredentialUse::Create : eng::CredentialUse::SignIn);
    LogInChosen(std::move(done));
}

void FacebookController::SignInAsGuest(LoginDone done) {
    eng::Log::Info("Sign in as guest");
    LoadingScreen::Instance()->OnLoadingScreen(false);
    // Tells the provider which account to use, so it has to come before the login request.
    Provider().UseGuest();
    LogInChosen(std::move(done));
}

void FacebookController::OpenSignInScreen() { UIPopUpSignIn::Open(); }

// Name and picture are requested side by side and nothing waits for them. Either may arrive after
// FacebookSingIn has been posted, or fail without undoing the login, so listeners must not count
// on them.
void FacebookController::OnLoggedIn() {
    s_userID = Provider().UserId();
    eng::Log::Info("FB UserID: " + s_userID);
    eng::Ref<FacebookController> ref(this);
    Provider().FetchName([ref](const eng::SocialResult& r, const std::string& name) {
        if (auto* self = ref.Get()) self->DisplayUsername(r.ok, r.error, name);
    });
    Provider().FetchPicture([ref](const eng::SocialResult& r, const std::string& png) {
        if (auto* self = ref.Get(); self && r.ok) self->DisplayProfilePic(png);
    });
    StartCoroutine(DelayFacebookSignInEvent());
}

eng::Task FacebookController::DelayFacebookSignInEvent() {
    co_await eng::WaitRealSeconds(0.5f);
    Post(EventID::FacebookSingIn);
}

// On failure the profile keeps the name it had.
void FacebookController::DisplayUsername(bool ok, const std::string& error, const std::string& name) {
    if (!ok) {
        eng::Log::Error(error);
        return;
    }
    if (ProfileManager::HasInstance()) ProfileManager::Instance()->SetName(name);
}

// The bytes are saved first and the sprite is then loaded from the file, so the picture on screen
// and the one found at the next start are the same. Empty data or a failed write leaves the
// current sprite in place.
void FacebookController::DisplayProfilePic(const std::string& png) {
    if (png.empty()) return;
    const std::string path = AvatarPath();
    if (!eng::AtomicFile::Write(path, png)) {
        eng::Log::Error("The profile picture could not be saved");
        return;
    }
    UserAvatar = IMG2Sprite::LoadNewSprite(path);
}

// Takes the path by value because a coroutine can outlive its caller's string. The cached file
// wins over a download; only when it is missing is the picture requested, and DisplayProfilePic
// then creates the file.
eng::Task FacebookController::LoadImage(std::string path) {
    const bool exists = std::filesystem::exists(path);
    eng::Log::Info(std::string("path: ") + (exists ? "True" : "False"));
    if (exists) {
        UserAvatar = IMG2Sprite::LoadNewSprite(path);
        eng::Log::Info(std::string("avatar exits: ") + (UserAvatar ? "True" : "False"));
    } else if (Provider().IsLoggedIn()) {
        Provider().FetchPicture([ref = eng::Ref<FacebookController>(this)](const eng::SocialResult& r, const std::string& png) {
            if (auto* self = ref.Get(); self && r.ok) self->DisplayProfilePic(png);
        });
    }
    // There is nothing to wait for, but a function returning a Task needs this to be a coroutine.
    co_return;
}

// Clears both the sprite and the file; with the file left behind, LoadImage would show it at the
// next start without knowing whose it was.
void FacebookController::ClearAvatar() {
    UserAvatar = nullptr;
    const std::string path = AvatarPath();
    if (std::filesystem::exists(path)) eng::AtomicFile::Remove(path);
}

// The answer comes as a GetFriendsList event. Logged out or with no usable ids it has no list
// attached, otherwise it carries the ids.
void FacebookController::GetFriendsPlayingThisGame() {
    if (!Provider().IsLoggedIn()) {
        Post(EventID::GetFriendsList);
        eng::Log::Info("User didn't loggin");
        return;
    }
    Provider().FetchFriends([](const eng::SocialResult& r, const std::string& raw) {
        if (!r.ok) {
            eng::Log::Error("Get friends error: " + r.error);
            return;
        }
        eng::Log::Info("Get friends success: " + raw);
        std::vector<std::string> ids;
        // The last argument turns parse exceptions off: bad text gives a value that is not an
        // object, so the checks below skip it and the list stays empty. Entries without a text id
        // are passed over: {"data":[{"id":"7"},{"id":8}]} yields just "7".
        auto j = nlohmann::json::parse(raw, nullptr, false);
        if (j.is_object() && j.contains("data") && j["data"].is_array())
            for (const auto& f : j["data"])
                if (f.is_object() && f.contains("id") && f["id"].is_string()) {
                    eng::Log::Info("Friends:" + f["id"].get<std::string>());
                    ids.push_back(f["id"].get<std::string>());
                }
        if (ids.empty()) Post(EventID::GetFriendsList);
        else Post(EventID::GetFriendsList, ids);
    });
}

void FacebookController::InviteFriends() {
    if (!Provider().IsInitialized()) {
        eng::Log::Error("FB isn't initialized");
        ShowLoginFailed();
        return;
    }
    // Signed out, the caller tells the player to sign in first.
    if (!Provider().IsLoggedIn()) {
        eng::Log::Info("Invite: not signed in");
        return;
    }
    UIPopUpInviteFriend::Open();
}

void FacebookController::InviteFriend(const std::string& playerName, LoginDone done) {
    if (!Provider().IsLoggedIn()) {
        eng::Log::Error("Invite: not signed in");
        // Called before InviteFriend returns, unlike the provider's answer, so the caller has to
        // be ready for both timings.
        if (done) done({false, "not signed in", "unauthenticated"});
        return;
    }
    Provider().InviteFriend(playerName, [done](const eng::SocialResult& r) {
        if (!r.ok) {
            eng::Log::Error("Invite failed: " + r.error);
            // A caller that passed done is left to show the error itself, which avoids two
            // messages for one failure.
            if (!done)
                if (UIPopUpManager* popups = UIPopUpManager::Instance())
                    popups->CreateNotificationPopUp(ScriptLocalization::Get("FRIENDS"), r.error, nullptr, true);
        }
        if (done) done(r);
    });
}

// Here done is required, as it is called without a check. Logged out, it is called at once with
// false and an empty list. A friend without a text name is kept with an empty one, so {"id":"7"}
// becomes id "7" and name "".
void FacebookController::GetFriends(std::function<void(bool, const std::vector<Friend>&)> done) {
    if (!Provider().IsLoggedIn()) {
        done(false, {});
        return;
    }
    Provider().FetchFriends([done](const eng::SocialResult& r, const std::string& raw) {
        std::vector<Friend> out;
        if (!r.ok) {
            eng::Log::Error("Get friends error: " + r.error);
            done(false, out);
            return;
        }
        auto j = nlohmann::json::parse(raw, nullptr, false);
        if (j.is_object() && j.contains("data") && j["data"].is_array())
            for (const auto& f : j["data"])
                if (f.is_object() && f.contains("id") && f["id"].is_string())
                    out.push_back({f["id"].get<std::string>(),
                                   f.contains("name") && f["name"].is_string() ? f["name"].get<std::string>() : ""});
        done(true, out);
    });
}

void FacebookController::SignOut() { StartCoroutine(SignOutTask()); }

eng::Task FacebookController::SignOutTask() {
    LoadingScreen::Instance()->OnLoadingScreen(false);
    // The record goes to the cloud first; without that confirmed the player stays signed in, so
    // no progress is lost with the local reset that follows a sign-out.
    if (FirebaseController::CurrentUser()) {
        // Shared with the callback because the save may answer after the wait has ended and this
        // coroutine is finished; a late answer then writes to a number nobody reads, not to freed
        // memory.
        auto outcome = std::make_shared<int>(0);  // 0 waiting, 1 written, -1 failed
        FirebaseController::Instance()->SaveUserData(eng::Json::ToText(ProfileManager::GetUserDataModel()),
                                                     [outcome](bool ok) { *outcome = ok ? 1 : -1; });
        const float start = eng::Time::realtimeSinceStartup();
        while (*outcome == 0 && eng::Time::realtimeSinceStartup() - start < PUSH_WAIT) co_await eng::WaitFrame();
        // A timeout counts as failure too: after PUSH_WAIT, 10 seconds, the value is still 0. The
        // login, id and picture have not been touched yet, so the player can simply try again.
        if (*outcome != 1) {
            eng::Log::Error("Sign-out stopped: the progress could not be saved to the cloud");
            CloseOverlay();
            if (UIPopUpManager* popups = UIPopUpManager::Instance())
                popups->CreateNotificationPopUp(ScriptLocalization::Get("SIGN_OUT_FAILED"),
                                                ScriptLocalization::Get("NOTICE_SIGN_OUT_FAILED"), nullptr, true);
            co_return;
        }
    }
    co_await eng::WaitSeconds(1);
    // The event goes last, so its listeners already find the provider logged out, the id empty and
    // the picture gone.
    Provider().LogOut();
    s_userID.clear();
    ClearAvatar();
    Post(EventID::FacebookSignOut);
}

// Undoes a login whose cloud data could not be fetched. Unlike SignOutTask it saves nothing first
// and posts no FacebookSignOut, so whatever listens for that event does not run; the player gets
// the login failure notice instead.
void FacebookController::OnGetDataFailure(const EventParam&) {
    Provider().LogOut();
    s_userID.clear();
    ClearAvatar();
    CloseOverlay();
    ShowLoginFailed();
}

}  // namespace Velmoor::Tambrel
