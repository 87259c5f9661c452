// The shared server's account service as the social login, and its cloud sign-in. The session
// (account id, name, token) is kept in the encrypted store so that a launch finds the player
// still logged in; the guest secret of this install is made once and kept there too.
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/engine/Dispatcher.h"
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
    void Initialize(std::function<void(bool)> done) override {
        std::string stored;
        if (auto r = SaveStore::Load(SessionKey); r.ok()) stored = r.text;
        work_->Post([this, done, stored] {
            bool ready = client_.Call("GET", "/health").Ok();
            auto session = nlohmann::json::parse(stored, nullptr, false);
            bool dropSession = false;
            if (ready && session.is_object() && session.contains("token")) {
                const std::string token = session.value("token", "");
                ServerReply me = client_.Call("GET", "/v1/accounts/me", "", token);
                std::lock_guard<std::mutex> lock(mutex_);
                if (me.Ok()) {
                    uid_ = session.value("uid", "");
                    name_ = me.body.value("name", "");
                    token_ = token;
                } else if (me.status == 401) {
                    dropSession = true;
                }
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                initialized_ = ready;
            }
            // Runs on the main thread, maybe after this provider is gone: nothing of it is used.
            Later([done, ready, dropSession] {
                if (dropSession) SaveStore::DeleteKey(SessionKey);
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
            SocialResult result{r.Ok() && r.body.is_object() && r.body.contains("token"), r.error, r.code};
            if (!result.ok && result.code.empty()) result.code = "bad_reply";
            std::string session;
            if (result.ok) {
                std::lock_guard<std::mutex> lock(mutex_);
                uid_ = r.body.value("uid", "");
                name_ = r.body.value("name", "");
                token_ = r.body.value("token", "");
                session = nlohmann::json{{"uid", uid_}, {"token", token_}}.dump();
            }
            Later([done, result, session] {
                if (!session.empty()) SaveStore::Save(SessionKey, session);
                if (done) done(result);
            });
        });
    }
    void LogOut() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            token_.clear();
            uid_.clear();
            name_.clear();
        }
        SaveStore::DeleteKey(SessionKey);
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
    void Call(const std::string& method, const std::string& path, const std::string& body,
              std::function<void(const ServerReply&)> done) {
        const std::string token = AccessToken();
        work_->Post([this, method, path, body, token, done] {
            ServerReply r = client_.Call(method, path, body, token);
            Later([done, r] { done(r); });
        });
    }

    ServerClient client_;
    mutable std::mutex mutex_;
    bool initialized_ = false;
    std::string uid_, name_, token_;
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
