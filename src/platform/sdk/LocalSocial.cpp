// The embedded social login: one local account per install (its id made once and kept in the
// encrypted store), always ready, no friends, no picture; its cloud user is the same account.
#include <openssl/rand.h>

#include <nlohmann/json.hpp>

#include "platform/engine/Dispatcher.h"
#include "platform/sdk/SocialProvider.h"
#include "platform/storage/SaveStore.h"

namespace eng {

namespace {

const char* const AccountKey = "local_account";
// Written by AccessToken and checked by SignInWithToken; the two must agree on it, as the rest of
// the token is the account id.
const char* const TokenPrefix = "local:";

std::string RandomHex(int bytes) {
    std::string raw(static_cast<size_t>(bytes), '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a signed char of 0x80 or more would give a negative index. Each
    // byte becomes two digits, high half first, so 0xA7 gives "a7" and 8 bytes give 16 digits.
    for (unsigned char c : raw) {
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
    }
    return out;
}

struct LocalAccount {
    std::string id;
    bool loggedIn = false;
};

LocalAccount LoadAccount() {
    LocalAccount a;
    auto r = SaveStore::Load(AccountKey);
    if (r.ok()) {
        // With exceptions turned off, broken JSON gives a discarded value, which is not an object,
        // so it is treated like an absent account.
        auto j = nlohmann::json::parse(r.text, nullptr, false);
        if (j.is_object()) {
            a.id = j.value("id", "");
            a.loggedIn = j.value("loggedIn", false);
        }
    }
    // A new id is only in memory at this point; it reaches the store when LogIn or LogOut saves
    // the account.
    if (a.id.empty()) a.id = "local-" + RandomHex(8);
    return a;
}

void SaveAccount(const LocalAccount& a) {
    SaveStore::Save(AccountKey, nlohmann::json{{"id", a.id}, {"loggedIn", a.loggedIn}}.dump());
}

// Defers every answer to the dispatcher, so a callback never runs before the method that took it
// has returned.
template <typename F>
void Later(F f) {
    Dispatcher::Enqueue(std::move(f));
}

class LocalSocialProvider : public SocialProvider {
public:
    bool IsInitialized() const override { return initialized_; }
    void Initialize(std::function<void(bool)> done) override {
        // Brings back the stored login state too, so a player who was logged in last time is so
        // again without calling LogIn.
        account_ = LoadAccount();
        initialized_ = true;
        Later([done] {
            if (done) done(true);
        });
    }
    bool IsLoggedIn() const override { return initialized_ && account_.loggedIn; }
    std::string UserId() const override { return IsLoggedIn() ? account_.id : ""; }
    std::string AccessToken() const override { return IsLoggedIn() ? TokenPrefix + account_.id : ""; }
    void LogIn(std::function<void(const SocialResult&)> done) override {
        // LogIn also works without Initialize. The stored account has to be read first, or the
        // save below would replace its id with an empty one.
        if (!initialized_) account_ = LoadAccount();
        initialized_ = true;
        account_.loggedIn = true;
        SaveAccount(account_);
        Later([done] {
            if (done) done({true, "", ""});
        });
    }
    // Only the flag changes; the id stays, so the next login is the same user.
    void LogOut() override {
        account_.loggedIn = false;
        SaveAccount(account_);
    }
    void FetchName(std::function<void(const SocialResult&, const std::string&)> done) override {
        // Taken at the time of the call, so a logout before the answer is delivered does not
        // change it.
        bool ok = IsLoggedIn();
        Later([done, ok] { done({ok, ok ? "" : "not logged in", ok ? "" : "unauthenticated"}, ok ? "Player" : ""); });
    }
    void FetchPicture(std::function<void(const SocialResult&, const std::string&)> done) override {
        Later([done] { done({false, "a local account has no picture", "no_picture"}, ""); });
    }
    void FetchFriends(std::function<void(const SocialResult&, const std::string&)> done) override {
        bool ok = IsLoggedIn();
        Later([done, ok] { done({ok, ok ? "" : "not logged in", ok ? "" : "unauthenticated"}, R"({"data":[]})"); });
    }
    void InviteFriend(const std::string&, std::function<void(const SocialResult&)> done) override {
        Later([done] {
            if (done) done({false, "friends need the shared server", "no_server"});
        });
    }
    void SetCredentials(const std::string&, const std::string&, CredentialUse) override {}

private:
    bool initialized_ = false;
    LocalAccount account_;
};

class LocalCloudAuth : public CloudAuth {
public:
    void SignInWithToken(const std::string& token, std::function<void(CloudSignInStatus, const std::string&)> done) override {
        const std::string prefix = TokenPrefix;
        // The token needs the prefix and at least one character after it: "local:" alone is
        // refused, "local:local-12" signs in user "local-12". A refusal leaves the present user
        // signed in.
        if (token.compare(0, prefix.size(), prefix) != 0 || token.size() == prefix.size()) {
            Later([done] { done(CloudSignInStatus::Faulted, "not a token of the local account"); });
            return;
        }
        user_ = CloudUserInfo{token.substr(prefix.size()), "Player"};
        Later([done] { done(CloudSignInStatus::Completed, ""); });
    }
    void SignOut() override { user_.reset(); }
    // Points into this object, so it must not be kept past SignOut, and the next sign-in
    // overwrites what it shows.
    const CloudUserInfo* CurrentUser() const override { return user_ ? &*user_ : nullptr; }

private:
    std::optional<CloudUserInfo> user_;
};

}  // namespace

std::unique_ptr<SocialProvider> MakeLocalSocialProvider() { return std::make_unique<LocalSocialProvider>(); }
std::unique_ptr<CloudAuth> MakeLocalCloudAuth() { return std::make_unique<LocalCloudAuth>(); }

}  // namespace eng
