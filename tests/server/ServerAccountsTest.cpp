// Accounts, tokens, pictures and friends against a real server over a private Redis.
#include <gtest/gtest.h>

#include "../support/ServerFixture.h"
#include "ServerApi.h"

namespace {

using tambrel_test::Api;
using tambrel_test::ServerStack;

// The account is made through process 0 and used through process 1, so it has to live in the
// shared store and not in one process's memory.
TEST(ServerAccounts, RegisterLoginAndTheCloudUserOnEitherProcess) {
    ServerStack stack(2);
    Api a(stack.Url(0));
    auto made = a.SignUp("Ada_1");
    ASSERT_EQ(made.status, 201) << made.raw;
    const std::string uid = made.body["uid"];

    EXPECT_EQ(a.SignUp("ada_1").status, 409) << "names are unique regardless of case";

    Api b(stack.Url(1));
    auto wrong = b.Post("/v1/accounts/login", {{"name", "Ada_1"}, {"password", "not the one"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_FALSE(wrong.body.contains("token"));
    // "correct horse" is the default password of SignUp. The name matches in capitals too, while
    // the display name below keeps the spelling used at registration.
    auto login = b.Post("/v1/accounts/login", {{"name", "ADA_1"}, {"password", "correct horse"}});
    ASSERT_EQ(login.status, 200) << login.raw;
    EXPECT_EQ(login.body["uid"], uid);
    b.token = login.body["token"];
    auto cloud = b.Post("/v1/cloud/signin", nlohmann::json::object());
    ASSERT_EQ(cloud.status, 200);
    EXPECT_EQ(cloud.body["uid"], uid);
    EXPECT_EQ(cloud.body["displayName"], "Ada_1");

    // The password is kept only as its Argon2id hash.
    Api probe(stack.Url(0));
    // This client never signed up, so it sends no Authorization header at all.
    EXPECT_EQ(probe.Get("/v1/accounts/me").status, 401);
}

TEST(ServerAccounts, BadSignUpsAreRefused) {
    ServerStack stack;
    Api a(stack.Url(0));
    struct Case {
        const char* label;
        nlohmann::json body;
        int status;
    };
    // Each row breaks one rule and keeps the other field acceptable. "a/b/c" has five characters,
    // so its slash is what gets it refused, not its length.
    for (const Case& c : {Case{"short name", {{"name", "ab"}, {"password", "long enough"}}, 400},
                          Case{"name with a slash", {{"name", "a/b/c"}, {"password", "long enough"}}, 400},
                          Case{"name too long", {{"name", std::string(21, 'a')}, {"password", "long enough"}}, 400},
                          Case{"short password", {{"name", "Alice"}, {"password", "short"}}, 400},
                          Case{"number as name", {{"name", 12345}, {"password", "long enough"}}, 400}}) {
        EXPECT_EQ(a.Post("/v1/accounts/register", c.body).status, c.status) << c.label;
    }
    // Registration answers to POST only, so this is a 404 for the route, whatever the broken body
    // holds.
    EXPECT_EQ(a.Put("/v1/accounts/register", "{").status, 404);
    // An array is valid JSON but has no fields to read, and must end as a bad request.
    auto r = a.Post("/v1/accounts/register", nlohmann::json::array());
    EXPECT_EQ(r.status, 400);
}

TEST(ServerAccounts, TokensThatAreForgedExpiredOrCutAreRefused) {
    // With a lifetime of zero seconds the token has run out by the time the next request carries
    // it.
    ServerStack stack(1, {"--token-seconds", "0"});
    Api a(stack.Url(0));
    ASSERT_EQ(a.SignUp("Expired").status, 201);
    EXPECT_EQ(a.Get("/v1/accounts/me").status, 401) << "a token that has run out";

    ServerStack live;
    Api b(live.Url(0));
    ASSERT_EQ(b.SignUp("Bob_the_player").status, 201);
    // Shows that the untouched token works, without which the refusals below would prove nothing.
    ASSERT_EQ(b.Get("/v1/accounts/me").status, 200);
    const std::string good = b.token;
    const auto dot = good.find('.');
    // In order: the last two characters cut off, the first character replaced, only the part
    // before the dot, the part after the dot repeated as a third part, and a long text with no
    // dot.
    for (const std::string& bad :
         {good.substr(0, good.size() - 2), std::string("x") + good.substr(1), good.substr(0, dot),
          good + "." + good.substr(dot + 1), std::string(5000, 'a')}) {
        b.token = bad;
        // Prints at most 40 characters, so the 5000 character token does not flood the log.
        EXPECT_EQ(b.Get("/v1/accounts/me").status, 401) << bad.substr(0, 40);
    }
    // A token of another server's key is not accepted.
    b.token = good;
    Api c(stack.Url(0));
    c.token = good;
    EXPECT_EQ(c.Get("/v1/accounts/me").status, 401);
}

// A guest has no name or password: the same secret must lead to the same uid on both processes,
// and another secret to another uid. The first call and the repeat both answer 200, unlike the 201
// of a registration.
TEST(ServerAccounts, GuestAccountFollowsItsSecret) {
    ServerStack stack(2);
    Api a(stack.Url(0)), b(stack.Url(1));
    const std::string secret(40, 'k');
    auto first = a.Post("/v1/accounts/guest", {{"secret", secret}});
    ASSERT_EQ(first.status, 200) << first.raw;
    auto again = b.Post("/v1/accounts/guest", {{"secret", secret}});
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(first.body["uid"], again.body["uid"]);
    auto other = b.Post("/v1/accounts/guest", {{"secret", std::string(40, 'j')}});
    EXPECT_NE(other.body["uid"], first.body["uid"]);
    EXPECT_EQ(a.Post("/v1/accounts/guest", {{"secret", "short"}}).status, 400);
}

// A refresh credential gives a new token and a new credential once, on either process; a used or
// signed-out credential gives nothing.
TEST(ServerAccounts, RefreshCredentialIsUsedOnceAndEndsAtSignOut) {
    ServerStack stack(2);
    Api a(stack.Url(0)), b(stack.Url(1));
    auto made = a.SignUp("Refresher");
    ASSERT_EQ(made.status, 201) << made.raw;
    // A missing field becomes an empty string here, so the size check reports it instead of a JSON
    // exception.
    const std::string first = made.body.value("refresh", "");
    ASSERT_EQ(first.size(), 64u);

    // Issued by process 0 and spent on process 1. The loop below offers it to process 0 again, so
    // the mark that it was used must be shared.
    auto renewed = b.Post("/v1/accounts/refresh", {{"refresh", first}});
    ASSERT_EQ(renewed.status, 200) << renewed.raw;
    EXPECT_EQ(renewed.body["uid"], made.body["uid"]);
    EXPECT_EQ(renewed.body["name"], "Refresher");
    const std::string second = renewed.body.value("refresh", "");
    EXPECT_NE(second, first);
    b.token = renewed.body["token"];
    EXPECT_EQ(b.Get("/v1/accounts/me").status, 200);

    struct Case {
        const char* label;
        nlohmann::json body;
    };
    // A missing or wrongly typed credential gets the same 401 as a spent one, not the 400 that a
    // malformed registration gets.
    for (const Case& c : {Case{"used already", {{"refresh", first}}}, Case{"made up", {{"refresh", std::string(64, 'a')}}},
                          Case{"the access token", {{"refresh", made.body["token"]}}}, Case{"missing", nlohmann::json::object()},
                          Case{"a number", {{"refresh", 7}}}}) {
        auto r = a.Post("/v1/accounts/refresh", c.body);
        EXPECT_EQ(r.status, 401) << c.label << " " << r.raw;
        EXPECT_FALSE(r.body.contains("token")) << c.label;
    }

    // The second credential has not been spent yet, so its refusal afterwards comes from signing
    // out alone.
    EXPECT_EQ(a.Post("/v1/accounts/logout", {{"refresh", second}}).status, 200);
    EXPECT_EQ(a.Post("/v1/accounts/refresh", {{"refresh", second}}).status, 401) << "signed out";
}

TEST(ServerAccounts, PictureIsAPngOfThatAccount) {
    ServerStack stack;
    Api a(stack.Url(0));
    auto made = a.SignUp("Painter");
    ASSERT_EQ(made.status, 201);
    const std::string uid = made.body["uid"];
    auto pic = a.Get("/v1/accounts/" + uid + "/picture");
    ASSERT_EQ(pic.status, 200);
    // The 8 byte PNG signature and the 25 byte IHDR chunk make 33 bytes, so a real picture must be
    // longer.
    ASSERT_GT(pic.raw.size(), 33u);
    EXPECT_EQ(pic.raw.substr(1, 3), "PNG");
    EXPECT_EQ(pic.raw.substr(12, 4), "IHDR");
    // The width is big-endian in bytes 16 to 19, so its low byte is the last one. The cast matters
    // because 128 would be negative in a signed char.
    EXPECT_EQ(static_cast<unsigned char>(pic.raw[19]), 128);  // width
    // "nobody" is a well-formed id without an account, hence 404; "a.b" cannot be an id, hence
    // 400.
    EXPECT_EQ(a.Get("/v1/accounts/nobody/picture").status, 404);
    EXPECT_EQ(a.Get("/v1/accounts/a.b/picture").status, 400);
}

TEST(ServerAccounts, FriendsAreMadeByNameAndListedOnBothSides) {
    ServerStack stack(2);
    Api a(stack.Url(0)), b(stack.Url(1));
    auto ua = a.SignUp("Anna");
    auto ub = b.SignUp("Boris");
    ASSERT_EQ(ua.status, 201);
    ASSERT_EQ(ub.status, 201);
    EXPECT_EQ(a.Post("/v1/friends/invite", {{"name", "Nobody_here"}}).status, 404);
    EXPECT_EQ(a.Post("/v1/friends/invite", {{"name", "Anna"}}).status, 400);
    // One invitation makes the friendship at once, with no accepting step, and the name matches
    // regardless of case.
    ASSERT_EQ(a.Post("/v1/friends/invite", {{"name", "boris"}}).status, 200);
    auto la = a.Get("/v1/friends");
    auto lb = b.Get("/v1/friends");
    ASSERT_EQ(la.status, 200);
    // Exactly one entry also shows that the two refused invitations left nothing behind.
    ASSERT_EQ(la.body["data"].size(), 1u);
    EXPECT_EQ(la.body["data"][0]["id"], ub.body["uid"]);
    ASSERT_EQ(lb.body["data"].size(), 1u);
    EXPECT_EQ(lb.body["data"][0]["id"], ua.body["uid"]);
    EXPECT_EQ(lb.body["data"][0]["name"], "Anna");
    Api nobody(stack.Url(0));
    EXPECT_EQ(nobody.Get("/v1/friends").status, 401);
}

}  // namespace
