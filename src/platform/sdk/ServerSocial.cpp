// The shared server's account service as the social login, and its cloud sign-in. The session
// (account id, access token, refresh credential) is kept in the encrypted store so that a launch
// finds the player still logged in; the guest secret of this install is made once and kept there
// too. Neither is logged or written to the preferences.
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <ctime>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>

#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"
#include "platform/sdk/ServerClient.h"
#include "platform/sdk/SocialProvider.h"
#include "platform/sdk/WorkQueue.h"
#include "platform/storage/SaveStore.h"

namespace eng {

namespace {

const char* const SessionKey = "server_session";
const char* const GuestSecretKey = "server_guest_secret";

std::string GuestSecret() {
    auto r = SaveStore::Load(GuestSecretKey);
    if (r.ok() && r.text.size() >= 32) return r.text;
    unsigned char raw[32];
    RAND_bytes(raw, sizeof raw);
    static const char hex[] = "0123456789abcdef";
    std::string secret;
    for (unsigned char c : raw) {
        secret.push_back(hex[c >> 4]);
        secret.push_back(hex[c & 15]);
    }
    SaveStore::Save(GuestSecretKey, secret);
    return secret;
}

// Overwrites a secret before its memory goes back to the heap.
void Wipe(std::string& s) {
    if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
    s.clear();
}

template <typename F>
void Later(F f) {
    Dispatcher::Enqueue(std::move(f));
}

class ServerSocialProvider : public SocialProvider {
public:
    explicit ServerSocialProvider(const std::string& url) : client_(url) {}
    ~ServerSocialProvider() override { work_.reset(); }

    bool IsInitialized() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return initialized_;
    }
    // A kept session is checked with its access token; a token that has run out (or is about to)
    // is renewed with the kept refresh credential, and a guest whose credential is gone signs in
    // again with this install's secret. A session the server has ended is dropped (the player is
    // signed out, told in the log); one that could not be checked now is kept for the next run.
    void Initialize(std::function<void(bool)> done) override {
        std::string stored;
        if (auto r = SaveStore::Load(SessionKey); r.ok()) stored = r.text;
        std::string secret;
        if (auto r = SaveStore::Load(GuestSecretKey); r.ok() && r.text.size() >= 32) secret = r.text;
        work_->Post([this, done, stored = std::move(stored), secret = std::move(secret)]() mutable {
            const bool ready = client_.Call("GET", "/health").Ok();
            auto session = nlohmann::json::parse(stored, nullptr, false);
            Wipe(stored);
            std::string saved, note;
            bool dropSession = false, failed = false;
            if (ready && session.is_object() && (session.contains("token") || session.contains("refresh"))) {
                const std::string token = JsonText(session, "token");
                const std::string refresh = JsonText(session, "refresh");
                const bool guest = session.contains("guest") && session["guest"] == true;
                const long long expiresAt = JsonInt(session, "expiresAt");
                const long long now = static_cast<long long>(std::time(nullptr));
                const bool fresh = !token.empty() && (expiresAt == 0 || expiresAt - now > RenewAhead);
                ServerReply me;
                if (fresh) me = client_.Call("GET", "/v1/accounts/me", "", token);
                if (fresh && me.Ok()) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    ++serial_;
                    uid_ = JsonText(session, "uid");
                    name_ = me.body.value("name", "");
                    token_ = token;
                    refresh_ = refresh;
                    guest_ = guest;
                    expiresAt_ = expiresAt;
                } else if (!fresh || me.status == 401) {
                    const bool canRefresh = !refresh.empty(), canGuest = guest && !secret.empty();
                    ServerReply r;
                    if (canRefresh)
                        r = client_.Call("POST", "/v1/accounts/refresh", nlohmann::json{{"refresh", refresh}}.dump());
                    if (canGuest && !r.Ok() && (!canRefresh || r.status == 401))
                        r = client_.Call("POST", "/v1/accounts/guest", nlohmann::json{{"secret", secret}}.dump());
                    if (TakeSession(r, guest, &saved)) {
                        note = "The kept sign-in was renewed";
                    } else if ((!canRefresh && !canGuest) || r.status == 401 || r.status == 400) {
                        dropSession = true;
                        failed = true;
                        note = "The kept sign-in has ended (" + (r.code.empty() ? std::string("expired_session") : r.code) +
                               "); sign in again";
                    } else {
                        failed = true;
                        note = "The kept sign-in could not be renewed now (" + r.code + "); it is kept for the next start";
                    }
                } else {
                    failed = true;
                    note = "The kept sign-in could not be checked now (" + me.code + "); it is kept for the next start";
                }
            }
            Wipe(secret);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                initialized_ = ready;
            }
            // Runs on the main thread, maybe after this provider is gone: nothing of it is used.
            Later([done, ready, dropSession, saved = std::move(saved), note, failed]() mutable {
                if (dropSession) SaveStore::DeleteKey(SessionKey);
                if (!saved.empty()) SaveStore::Save(SessionKey, saved);
                Wipe(saved);
                if (!note.empty()) {
                    if (failed) Log::Error(note);
                    else Log::Info(note);
                }
                if (done) done(ready);
            });
        });
    }
    bool IsLoggedIn() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return !token_.empty();
    }
    std::string UserId() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return token_.empty() ? "" : uid_;
    }
    std::string AccessToken() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        RenewIfDue();
        return token_;
    }

    void LogIn(std::function<void(const SocialResult&)> done) override {
        // The chosen account is used once: the password leaves this object with the request.
        Choice choice = choice_;
        Credentials creds = std::move(credentials_);
        Wipe(credentials_.name);
        Wipe(credentials_.password);
        choice_ = Choice::None;
        const std::string secret = choice == Choice::Named ? "" : GuestSecret();
        work_->Post([this, done, secret, choice, creds = std::move(creds)]() mutable {
            ServerReply r;
            if (choice == Choice::Named) {
                std::string body = nlohmann::json{{"name", creds.name}, {"password", creds.password}}.dump();
                if (creds.use != CredentialUse::Create) r = client_.Call("POST", "/v1/accounts/login", body);
                const bool create = creds.use == CredentialUse::Create ||
                                    (creds.use == CredentialUse::SignInOrCreate && r.status == 401);
                if (create) {
                    ServerReply made = client_.Call("POST", "/v1/accounts/register", body);
                    // Sign-in-or-create keeps the login's answer when the name exists already.
                    if (made.Ok() || creds.use == CredentialUse::Create) r = made;
                }
                Wipe(body);
                Wipe(creds.password);
            } else {
                r = client_.Call("POST", "/v1/accounts/guest", nlohmann::json{{"secret", secret}}.dump());
            }
            std::string session;
            SocialResult result{TakeSession(r, choice != Choice::Named, &session), r.error, r.code};
            if (!result.ok && result.code.empty()) result.code = "bad_reply";
            Later([done, result, session = std::move(session)]() mutable {
                if (!session.empty()) SaveStore::Save(SessionKey, session);
                Wipe(session);
                if (done) done(result);
            });
        });
    }
    void LogOut() override {
        std::string refresh;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            token_.clear();
            uid_.clear();
            name_.clear();
            refresh = std::move(refresh_);
            refresh_.clear();
            guest_ = false;
            expiresAt_ = 0;
            ++serial_;
        }
        SaveStore::DeleteKey(SessionKey);
        // The server forgets the refresh credential too, so a copy of the store cannot sign in.
        if (!refresh.empty())
            work_->Post([this, refresh]() mutable {
                std::string body = nlohmann::json{{"refresh", refresh}}.dump();
                client_.Call("POST", "/v1/accounts/logout", body);
                Wipe(body);
                Wipe(refresh);
            });
    }
    void FetchName(std::function<void(const SocialResult&, const std::string&)> done) override {
        Call("GET", "/v1/accounts/me", "", [done](const ServerReply& r) {
            done({r.Ok(), r.error, r.code}, r.Ok() && r.body.is_object() ? r.body.value("name", "") : "");
        });
    }
    void FetchPicture(std::function<void(const SocialResult&, const std::string&)> done) override {
        const std::string uid = UserId();
        if (uid.empty()) {
            Later([done] { done({false, "not logged in", "unauthenticated"}, ""); });
            return;
        }
        Call("GET", "/v1/accounts/" + EncodePathSegment(uid) + "/picture", "",
             [done](const ServerReply& r) { done({r.Ok(), r.error, r.code}, r.Ok() ? r.raw : ""); });
    }
    void FetchFriends(std::function<void(const SocialResult&, const std::string&)> done) override {
        Call("GET", "/v1/friends", "", [done](const ServerReply& r) { done({r.Ok(), r.error, r.code}, r.Ok() ? r.raw : ""); });
    }
    void InviteFriend(const std::string& name, std::function<void(const SocialResult&)> done) override {
        Call("POST", "/v1/friends/invite", nlohmann::json{{"name", name}}.dump(), [done](const ServerReply& r) {
            if (done) done({r.Ok(), r.error, r.code});
        });
    }
    void SetCredentials(const std::string& name, const std::string& password, CredentialUse use) override {
        Wipe(credentials_.password);
        credentials_ = {name, password, use};
        choice_ = Choice::Named;
    }
    void UseGuest() override {
        Wipe(credentials_.password);
        credentials_ = {};
        choice_ = Choice::Guest;
    }
    bool NeedsCredentials() const override { return !IsLoggedIn() && choice_ == Choice::None; }

private:
    // A token answer (login, guest, refresh) becomes the session: held here, and as the text to
    // keep in the encrypted store in `*stored`.
    // With `onlyIfSerial`, only while the session is still the one of that serial.
    bool TakeSession(const ServerReply& r, bool guest, std::string* stored, std::optional<uint64_t> onlyIfSerial = std::nullopt) {
        if (!r.Ok() || !r.body.is_object() || JsonText(r.body, "token").empty()) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        if (onlyIfSerial && *onlyIfSerial != serial_) return false;
        ++serial_;
        uid_ = JsonText(r.body, "uid");
        name_ = JsonText(r.body, "name");
        token_ = JsonText(r.body, "token");
        refresh_ = JsonText(r.body, "refresh");
        guest_ = guest;
        const long long expiresAt = JsonInt(r.body, "expiresAt");
        expiresAt_ = expiresAt;
        *stored = nlohmann::json{{"uid", uid_}, {"token", token_}, {"refresh", refresh_}, {"expiresAt", expiresAt},
                                 {"guest", guest_}}
                      .dump();
        return true;
    }
    static std::string JsonText(const nlohmann::json& j, const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    }
    static long long JsonInt(const nlohmann::json& j, const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_number_integer() ? it->get<long long>() : 0;
    }
    // A token with less than this many seconds left is renewed at start rather than used, so that
    // a run (even a long one) seldom outlives its token.
    static constexpr long long RenewAhead = 6 * 3600;
    static constexpr long long RenewSpacing = 60;

    void Call(const std::string& method, const std::string& path, const std::string& body,
              std::function<void(const ServerReply&)> done) {
        const std::string token = AccessToken();
        work_->Post([this, method, path, body, token, done] {
            ServerReply r = client_.Call(method, path, body, token);
            Later([done, r] { done(r); });
        });
    }

    // A token close to its end is renewed in the background with the refresh credential, so that
    // a long run keeps its server calls; the token in hand is used meanwhile. Tried at most once a
    // minute; a session changed since (a login, a logout) is not overwritten by a late answer.
    void RenewIfDue() const {
        const long long now = static_cast<long long>(std::time(nullptr));
        if (token_.empty() || refresh_.empty() || expiresAt_ == 0 || expiresAt_ - now > RenewAhead) return;
        if (renewing_ || now - lastRenewal_ < RenewSpacing) return;
        renewing_ = true;
        lastRenewal_ = now;
        auto* self = const_cast<ServerSocialProvider*>(this);
        self->work_->Post([self, refresh = refresh_, guest = guest_, serial = serial_]() mutable {
            std::string body = nlohmann::json{{"refresh", refresh}}.dump();
            ServerReply r = self->client_.Call("POST", "/v1/accounts/refresh", body);
            Wipe(body);
            Wipe(refresh);
            std::string saved;
            const bool taken = self->TakeSession(r, guest, &saved, serial);
            {
                std::lock_guard<std::mutex> lock(self->mutex_);
                self->renewing_ = false;
            }
            if (!taken && r.Ok() && r.body.is_object() && !JsonText(r.body, "refresh").empty()) {
                // Logged out (or in again) meanwhile: the new credential is let go at once.
                std::string orphan = nlohmann::json{{"refresh", JsonText(r.body, "refresh")}}.dump();
                self->client_.Call("POST", "/v1/accounts/logout", orphan);
                Wipe(orphan);
            }
            const std::string error = taken || r.Ok() ? "" : r.error;
            Later([saved = std::move(saved), error]() mutable {
                if (!saved.empty()) SaveStore::Save(SessionKey, saved);
                Wipe(saved);
                if (!error.empty()) Log::Warning("The sign-in could not be renewed now (" + error + "); it is tried again later");
            });
        });
    }

    ServerClient client_;
    mutable std::mutex mutex_;
    bool initialized_ = false;
    std::string uid_, name_, token_, refresh_;
    bool guest_ = false;
    long long expiresAt_ = 0;                 // of token_; 0 when unknown
    mutable bool renewing_ = false;
    mutable long long lastRenewal_ = 0;
    uint64_t serial_ = 0;                     // moves with every new or ended session
    enum class Choice { None, Named, Guest };
    struct Credentials {
        std::string name, password;
        CredentialUse use = CredentialUse::SignInOrCreate;
    };
    Choice choice_ = Choice::None;
    Credentials credentials_;
    std::unique_ptr<WorkQueue> work_ = std::make_unique<WorkQueue>();
};

class ServerCloudAuth : public CloudAuth {
public:
    explicit ServerCloudAuth(const std::string& url) : client_(url) {}
    ~ServerCloudAuth() override { work_.reset(); }

    void SignInWithToken(const std::string& token, std::function<void(CloudSignInStatus, const std::string&)> done) override {
        work_->Post([this, token, done, user = user_] {
            ServerReply r = client_.Call("POST", "/v1/cloud/signin", "{}", token);
            // The user is shared with the completion, which may run after this object is gone.
            Later([user, r, done] {
                if (r.Ok() && r.body.is_object() && r.body.contains("uid")) {
                    *user = CloudUserInfo{r.body.value("uid", ""), r.body.value("displayName", "")};
                    done(CloudSignInStatus::Completed, "");
                } else {
                    done(CloudSignInStatus::Faulted, r.error);
                }
            });
        });
    }
    void SignOut() override { user_->reset(); }
    const CloudUserInfo* CurrentUser() const override { return *user_ ? &**user_ : nullptr; }

private:
    ServerClient client_;
    std::shared_ptr<std::optional<CloudUserInfo>> user_ = std::make_shared<std::optional<CloudUserInfo>>();
    std::unique_ptr<WorkQueue> work_ = std::make_unique<WorkQueue>();
};

}  // namespace

std::unique_ptr<SocialProvider> MakeServerSocialProvider(const std::string& url) {
    return std::make_unique<ServerSocialProvider>(url);
}
std::unique_ptr<CloudAuth> MakeServerCloudAuth(const std::string& url) { return std::make_unique<ServerCloudAuth>(url); }

}  // namespace eng
