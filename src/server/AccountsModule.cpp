// Accounts, tokens, pictures and friends. An account has a player name and an Argon2id password
// hash, or is a guest bound to a per-install secret (only its hash is kept). Login answers a
// signed, expiring access token and a refresh credential; the cloud sign-in exchanges a valid
// token for the cloud user. A refresh credential is a random value of which only the digest is
// kept (with its own expiry); it is used once: the refresh answers a new token and a new credential.
//   POST /v1/accounts/register {"name", "password"}  -> {"uid", "name", "token", "expiresAt", "refresh"}
//   POST /v1/accounts/login    {"name", "password"}  -> the same
//   POST /v1/accounts/guest    {"secret"}            -> the same (the account is made on first use)
//   POST /v1/accounts/refresh  {"refresh"}           -> the same, for the credential's account
//   POST /v1/accounts/logout   {"refresh"}           -> {}; the credential no longer refreshes
//   GET  /v1/accounts/me                             -> {"uid", "name"}
//   POST /v1/cloud/signin                            -> {"uid", "displayName"}
//   GET  /v1/accounts/UID/picture                    -> 128 x 128 PNG
//   POST /v1/friends/invite    {"name"}              -> {"id", "name"}; both players list each other
//   GET  /v1/friends                                 -> {"data": [{"id", "name"}, ...]}
#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <cctype>

#include "rules/Ids.h"
#include "server/AvatarPicture.h"
#include "rules/Accounts.h"
#include "server/ServerContext.h"
#include "server/ServerLog.h"
#include "server/ServerModule.h"

namespace Velmoor::Tambrel::Server {

namespace {

using Rules::MaxPassword;
// Both bounds are inclusive and count bytes, as Guest compares them with the string's size().
constexpr size_t MinSecret = 32, MaxSecret = 256;
// Argon2id cost: 2 passes over 19 MiB.
constexpr unsigned long long PwOps = 2;
// 19 << 20 is 19922944 bytes, taken for each hash while it runs, so parallel sign-ups multiply it.
constexpr size_t PwMem = 19u << 20;

bool ValidName(const std::string& n) { return Rules::IsValidPlayerName(n); }
// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// sodium_bin2hex also writes a terminating zero, hence the extra byte that pop_back removes again.
// The bytes 0x0a 0xff give "0aff".
std::string Hex(const unsigned char* p, size_t n) {
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), p, n);
    out.pop_back();
    return out;
}
std::string NewUid() {
    unsigned char b[16];
    randombytes_buf(b, sizeof b);
    return Hex(b, sizeof b);
}
// Unkeyed BLAKE2b, so the same secret gives the same 64 hex digits each time and the digest can
// serve as a lookup key. A change here would orphan the guest bindings and refresh credentials
// already stored.
std::string SecretDigest(const std::string& secret) {
    unsigned char h[32];
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr, 0);
    return Hex(h, sizeof h);
}
std::string AccountKey(const std::string& uid) { return "acct:" + uid; }
// Lower-casing makes names unique without regard to case: "Anna" and "ANNA" both map to
// "acctname:anna". The spelling the player chose is kept in the account hash.
std::string NameKey(const std::string& name) { return "acctname:" + Lower(name); }
std::string FriendsKey(const std::string& uid) { return "friends:" + uid; }
std::string RefreshKey(const std::string& credential) { return "acctrefresh:" + SecretDigest(credential); }
// Written as hex this is 64 characters, the length that Refresh and logout demand. Changing it
// makes them turn down the credentials already handed out.
constexpr size_t RefreshBytes = 32;

// A value of another type counts as missing, so {"name": 5} gives nullopt just as {} does.
std::optional<std::string> Field(const nlohmann::json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

// Account data lives in Redis under the keys built above; the object itself holds three settings,
// which Register writes and the handlers afterwards only read. The sign-in routes (register,
// login, guest, refresh) each establish a uid in their own way and then end in SendToken.
class AccountsModule : public ServerModule {
public:
    std::vector<OptionSpec> Options() const override {
        return {{"token-seconds", "how long an access token stays valid", "86400"},
                {"refresh-seconds", "how long a refresh credential stays valid unused", "2592000"},
                {"logins-per-minute", "sign-up and login attempts per address and per name per minute", "30"}};
    }

    // The settings are read once, here, so a later change of an option has no effect on this
    // module. The handlers keep references to ctx and this, and both must outlive the routes.
    void Register(ServerContext& ctx) override {
        tokenSeconds_ = ctx.Settings().IntOption("token-seconds");
        refreshSeconds_ = ctx.Settings().IntOption("refresh-seconds");
        loginsPerMinute_ = ctx.Settings().IntOption("logins-per-minute");
        ctx.Post("/v1/accounts/register", [this, &ctx](const httplib::Request& req, httplib::Response& res) {
            RegisterAccount(ctx, req, res);
        });
        ctx.Post("/v1/accounts/login", [this, &ctx](const httplib::Request& req, httplib::Response& res) {
            Login(ctx, req, res);
        });
        ctx.Post("/v1/accounts/guest", [this, &ctx](const httplib::Request& req, httplib::Response& res) {
            Guest(ctx, req, res);
        });
        ctx.Post("/v1/accounts/refresh", [this, &ctx](const httplib::Request& req, httplib::Response& res) {
            Refresh(ctx, req, res);
        });
        // Holding the credential is enough; no access token is asked for. An unknown, expired or
        // badly sized credential gets the same 200 and {}, so a client may repeat the call. Access
        // tokens are not touched and run until their own expiry.
        ctx.Post("/v1/accounts/logout", [this, &ctx](const httplib::Request& req, httplib::Response& res) {
            auto body = Body(req, res);
            if (!body) return;
            auto credential = Field(*body, "refresh");
            if (credential && credential->size() == RefreshBytes * 2) ctx.Redis().Command({"DEL", RefreshKey(*credential)});
            SendJson(res, 200, nlohmann::json::object());
        });
        ctx.Get("/v1/accounts/me", [&ctx](const httplib::Request& req, httplib::Response& res) {
            auto uid = ctx.Authenticate(req);
            if (!uid) return SendError(res, 401, "unauthenticated", "Sign in first.");
            SendJson(res, 200, {{"uid", *uid}, {"name", NameOf(ctx, *uid)}});
        });
        ctx.Post("/v1/cloud/signin", [&ctx](const httplib::Request& req, httplib::Response& res) {
            auto uid = ctx.Authenticate(req);
            if (!uid) return SendError(res, 401, "unauthenticated", "The sign-in token is not valid.");
            // The token names a uid, but the account record may be gone, so the record is looked
            // up before the exchange.
            auto exists = ctx.Redis().Command({"EXISTS", AccountKey(*uid)});
            if (exists.integer != 1) return SendError(res, 401, "unauthenticated", "The account does not exist.");
            SendJson(res, 200, {{"uid", *uid}, {"displayName", NameOf(ctx, *uid)}});
        });
        ctx.Get(R"(/v1/accounts/([^/]+)/picture)", [&ctx](const httplib::Request& req, httplib::Response& res) {
            const std::string uid = req.matches[1];
            // The id comes from the path, so its form is checked before it becomes part of a Redis
            // key.
            if (!Rules::IsValidId(uid)) return SendError(res, 400, "invalid", "The account id is not valid.");
            if (ctx.Redis().Command({"EXISTS", AccountKey(uid)}).integer != 1)
                return SendError(res, 404, "not_found", "There is no such account.");
            // The picture is computed from the uid on each request and not stored; a given account
            // keeps the same one.
            res.set_content(DrawAvatarPng(uid), "image/png");
        });
        ctx.Post("/v1/friends/invite", [&ctx](const httplib::Request& req, httplib::Response& res) {
            Invite(ctx, req, res);
        });
        ctx.Get("/v1/friends", [&ctx](const httplib::Request& req, httplib::Response& res) {
            auto uid = ctx.Authenticate(req);
            if (!uid) return SendError(res, 401, "unauthenticated", "Sign in first.");
            // A Redis set has no order, so SORT gives a stable one. ALPHA is required because the
            // ids are hex text, which SORT would otherwise try to read as numbers. LIMIT holds the
            // answer to 1000 entries.
            RedisReply ids = ctx.Redis().Command({"SORT", FriendsKey(*uid), "ALPHA", "LIMIT", "0", "1000"});
            nlohmann::json data = nlohmann::json::array();
            // The set holds only ids, so each name is fetched by its own HGET: 50 friends cost 51
            // commands.
            for (const auto& id : ids.elements) data.push_back({{"id", id.str}, {"name", NameOf(ctx, id.str)}});
            SendJson(res, 200, {{"data", std::move(data)}});
        });
    }

private:
    // Gives an empty name when the account hash or its name field does not exist.
    static std::string NameOf(ServerContext& ctx, const std::string& uid) {
        RedisReply r = ctx.Redis().Command({"HGET", AccountKey(uid), "name"});
        return r.IsString() ? r.str : "";
    }

    // Issues both credentials and writes the whole answer, so callers must have proved the uid
    // first and must send nothing after it. The status is 201 for a registration and 200 for the
    // other routes.
    void SendToken(ServerContext& ctx, httplib::Response& res, int status, const std::string& uid, const std::string& name) {
        TokenClaims c{uid, ServerContext::Now() + tokenSeconds_, "access"};
        unsigned char raw[RefreshBytes];
        randombytes_buf(raw, sizeof raw);
        std::string refresh = Hex(raw, sizeof raw);
        sodium_memzero(raw, sizeof raw);
        // Only the digest is in the key and the uid is the value, which is how Refresh gets from a
        // credential to its account. Redis refuses an EX of 0 or less, hence the floor of 1
        // second.
        ctx.Redis().Command({"SET", RefreshKey(refresh), uid, "EX", std::to_string(std::max(1, refreshSeconds_))});
        SendJson(res, status,
                 {{"uid", uid}, {"name", name}, {"token", ctx.Tokens().Sign(c)}, {"expiresAt", c.expiresAt}, {"refresh", refresh}});
        // The wipe has to follow SendJson, which still needs the text. It clears this local string
        // only, not the copy in the response.
        sodium_memzero(refresh.data(), refresh.size());
    }

    // The credential is taken in one step (GETDEL), so of two refreshes with it only one wins.
    void Refresh(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
        auto body = Body(req, res);
        if (!body) return;
        auto credential = Field(*body, "refresh");
        if (!credential || credential->size() != RefreshBytes * 2)
            return SendError(res, 401, "expired_session", "The session has ended; sign in again.");
        // Counted apart from the login bucket and four times as wide: with the default of 30, one
        // address gets 120 refreshes per minute.
        if (!ctx.Allow("refresh:ip:" + req.remote_addr, 4 * loginsPerMinute_, 60))
            return SendError(res, 429, "rate_limited", "Too many attempts; try again in a minute.");
        // The reply is nil for a credential that is unknown, expired or already used, and these
        // cases share one 401.
        RedisReply uid = ctx.Redis().Command({"GETDEL", RefreshKey(*credential)});
        if (!uid.IsString() || ctx.Redis().Command({"EXISTS", AccountKey(uid.str)}).integer != 1)
            return SendError(res, 401, "expired_session", "The session has ended; sign in again.");
        SendToken(ctx, res, 200, uid.str, NameOf(ctx, uid.str));
    }

    // True means the 429 has already been sent, so the caller must return at once. Each call that
    // gets through counts as an attempt.
    bool Throttled(ServerContext& ctx, const std::string& bucket, httplib::Response& res) {
        if (ctx.Allow("login:" + bucket, loginsPerMinute_, 60)) return false;
        SendError(res, 429, "rate_limited", "Too many attempts; try again in a minute.");
        return true;
    }

    // Like Throttled, this answers the request itself on failure: after nullopt the caller only
    // returns. A body such as [1, 2] parses but is not an object, so it gets the fixed text
    // instead of the parser's.
    std::optional<nlohmann::json> Body(const httplib::Request& req, httplib::Response& res) {
        std::string why;
        auto j = ParseJsonBody(req.body, &why);
        if (!j || !j->is_object()) {
            SendError(res, 400, "bad_json", j ? "The body is a JSON object." : why);
            return std::nullopt;
        }
        return j;
    }

    void RegisterAccount(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
        auto body = Body(req, res);
        if (!body) return;
        auto name = Field(*body, "name");
        auto password = Field(*body, "password");
        if (!name || !ValidName(*name))
            return SendError(res, 400, "invalid_name", "A player name has 3 to 20 letters, digits, - or _.");
        if (!password || !Rules::IsValidPassword(*password))
            return SendError(res, 400, "invalid_password", "A password has 8 to 128 characters.");
        // The throttle stands before the hash, which is the costly step, and after the field
        // checks, so a mistyped name uses up no attempt.
        if (Throttled(ctx, "ip:" + req.remote_addr, res)) return;
        // The string holds the salt and the cost settings next to the hash, so Login can verify
        // with it alone, even after PwOps or PwMem change.
        char hash[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str_alg(hash, password->data(), password->size(), PwOps, PwMem, crypto_pwhash_ALG_ARGON2ID13) != 0)
            throw std::runtime_error("password hashing ran out of memory");
        const std::string uid = NewUid();
        // NX makes the claim one atomic step: when "Anna" and "anna" register together, one gets
        // the key and the other a nil reply. The account hash is written after it, so the loser
        // leaves no record.
        RedisReply claimed = ctx.Redis().Command({"SET", NameKey(*name), uid, "NX"});
        if (claimed.IsNil()) return SendError(res, 409, "name_taken", "That player name is taken.");
        ctx.Redis().Command({"HSET", AccountKey(uid), "name", *name, "pw", hash, "created",
                             std::to_string(ServerContext::Now())});
        ServerLog::Info("account created");
        SendToken(ctx, res, 201, uid, *name);
    }

    void Login(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
        auto body = Body(req, res);
        if (!body) return;
        auto name = Field(*body, "name");
        auto password = Field(*body, "password");
        // The length cap keeps an oversized password from reaching the hash. These early refusals
        // use the same answer as a failed check.
        if (!name || !password || !ValidName(*name) || password->size() > MaxPassword)
            return SendError(res, 401, "wrong_login", "The player name or the password is wrong.");
        // Two buckets: one address trying many names fills the first, many addresses trying one
        // name fill the second. Once the address is refused, the name's bucket is not counted.
        if (Throttled(ctx, "ip:" + req.remote_addr, res) || Throttled(ctx, "name:" + Lower(*name), res)) return;
        RedisReply uid = ctx.Redis().Command({"GET", NameKey(*name)});
        RedisReply stored = uid.IsString() ? ctx.Redis().Command({"HMGET", AccountKey(uid.str), "pw", "name"}) : RedisReply{};
        // HMGET answers in the order asked, so element 0 is the hash and 1 the name. An unknown
        // player leaves no elements, and an account without a password has nil in place 0; both
        // fail here.
        const bool ok = stored.elements.size() == 2 && stored.elements[0].IsString() &&
                        crypto_pwhash_str_verify(stored.elements[0].str.c_str(), password->data(), password->size()) == 0;
        if (!ok) return SendError(res, 401, "wrong_login", "The player name or the password is wrong.");
        // The stored spelling is sent back, so a login as "anna" can answer "Anna".
        SendToken(ctx, res, 200, uid.str, stored.elements[1].str);
    }

    void Guest(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
        auto body = Body(req, res);
        if (!body) return;
        auto secret = Field(*body, "secret");
        if (!secret || secret->size() < MinSecret || secret->size() > MaxSecret)
            return SendError(res, 400, "invalid_secret", "A guest secret has 32 to 256 characters.");
        if (Throttled(ctx, "ip:" + req.remote_addr, res)) return;
        const std::string bindKey = "acctguest:" + SecretDigest(*secret);
        std::string uid = NewUid();
        // With NX and GET together the reply is the uid already bound to this secret, or nil when
        // the new one was just stored. Two simultaneous first uses therefore end with the same
        // uid.
        RedisReply claimed = ctx.Redis().Command({"SET", bindKey, uid, "NX", "GET"});
        if (claimed.IsString()) {
            uid = claimed.str;
        } else {
            // A uid starting with 3fa9c1 is named "Guest-3fa9c1". The name is not claimed under
            // NameKey, so it is a label and not a key for Login or Invite.
            const std::string name = "Guest-" + uid.substr(0, 6);
            ctx.Redis().Command({"HSET", AccountKey(uid), "name", name, "guest", "1", "created",
                                 std::to_string(ServerContext::Now())});
            ServerLog::Info("guest account created");
        }
        SendToken(ctx, res, 200, uid, NameOf(ctx, uid));
    }

    static void Invite(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
        auto uid = ctx.Authenticate(req);
        if (!uid) return SendError(res, 401, "unauthenticated", "Sign in first.");
        // A body that does not parse is treated like a missing name and gets the invalid_name
        // answer.
        auto body = ParseJsonBody(req.body);
        auto name = body && body->is_object() ? Field(*body, "name") : std::nullopt;
        if (!name || !ValidName(*name)) return SendError(res, 400, "invalid_name", "Give the friend's player name.");
        if (!ctx.Allow("invite:" + *uid, 30, 60)) return SendError(res, 429, "rate_limited", "Too many invites; wait a minute.");
        RedisReply friendId = ctx.Redis().Command({"GET", NameKey(*name)});
        if (!friendId.IsString()) return SendError(res, 404, "no_such_player", "No player has that name.");
        if (friendId.str == *uid) return SendError(res, 400, "self", "That is your own name.");
        // The count is taken before the add, so a full list refuses even a friend who is already
        // on it.
        if (ctx.Redis().Command({"SCARD", FriendsKey(*uid)}).integer >= 1000)
            return SendError(res, 400, "too_many_friends", "The friends list is full.");
        // MULTI and EXEC apply both additions together, so no other client sees a friendship
        // listed on one side only. SADD ignores a member already present, so repeating an invite
        // changes nothing and answers 200 again.
        ctx.Redis().Pipeline({{"MULTI"},
                              {"SADD", FriendsKey(*uid), friendId.str},
                              {"SADD", FriendsKey(friendId.str), *uid},
                              {"EXEC"}});
        SendJson(res, 200, {{"id", friendId.str}, {"name", NameOf(ctx, friendId.str)}});
    }

    // These match the defaults in Options and are replaced in Register.
    int tokenSeconds_ = 86400;
    int refreshSeconds_ = 2592000;
    int loginsPerMinute_ = 30;
};

TAMBREL_SERVER_MODULE(AccountsModule)

}  // namespace Velmoor::Tambrel::Server
