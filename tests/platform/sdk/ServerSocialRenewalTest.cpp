// A sign-in on the shared server is renewed while the game runs, not only at start: a token close
// to its end is exchanged in the background for a new one (and kept for the next start), the calls
// go on with the token in hand meanwhile, and a logout meanwhile is not undone by the late answer.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "../../server/ServerApi.h"
#include "../../support/ServerFixture.h"
#include "platform/engine/Dispatcher.h"
#include "platform/sdk/SocialProvider.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveStore.h"

namespace {

// Drains the main-thread queue until done() holds, for up to 20 s of real time.
bool Wait(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        eng::Dispatcher::Drain();
    }
    return true;
}

// A field of the session kept for the next start ("" when none).
std::string Kept(const char* field) {
    auto r = eng::SaveStore::Load("server_session");
    if (!r.ok()) return "";
    auto j = nlohmann::json::parse(r.text, nullptr, false);
    return j.is_object() ? j.value(field, "") : "";
}

struct ServerSocialRenewal : ::testing::Test {
    void SetUp() override { eng::Dispatcher::Clear(); }
    void TearDown() override { eng::Dispatcher::Clear(); }

    // Tokens of an hour, less than the six hours' margin: every fresh token is due for renewal.
    std::unique_ptr<eng::SocialProvider> LoggedInGuest() {
        auto social = eng::MakeServerSocialProvider(stack.Url(0));
        bool ready = false, loggedIn = false;
        social->Initialize([&](bool ok) { ready = ok; });
        EXPECT_TRUE(Wait([&] { return ready; }));
        social->UseGuest();
        social->LogIn([&](const eng::SocialResult& r) { loggedIn = r.ok; });
        EXPECT_TRUE(Wait([&] { return loggedIn; }));
        return social;
    }

    eng::ScopedDataFolder folder;
    tambrel_test::ServerStack stack{1, {"--token-seconds", "3600"}};
};

TEST_F(ServerSocialRenewal, ATokenNearItsEndIsRenewedInTheBackgroundAndKept) {
    auto social = LoggedInGuest();
    const std::string credential = Kept("refresh");
    ASSERT_FALSE(credential.empty());
    ASSERT_FALSE(social->AccessToken().empty());  // in hand while the renewal goes out
    // A refresh credential is used once: a new one in the store is a renewal done and kept.
    ASSERT_TRUE(Wait([&] { return !Kept("refresh").empty() && Kept("refresh") != credential; })) << "not renewed";
    const std::string renewed = social->AccessToken();
    EXPECT_EQ(Kept("token"), renewed);
    EXPECT_TRUE(social->IsLoggedIn());

    tambrel_test::Api api(stack.Url(0));
    api.token = renewed;
    EXPECT_EQ(api.Get("/v1/accounts/me").status, 200);
    // Still due, but tried again only after a while: the same token for every call meanwhile.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(social->AccessToken(), renewed);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        eng::Dispatcher::Drain();
    }
}

TEST_F(ServerSocialRenewal, ALogoutDuringARenewalStaysALogout) {
    auto social = LoggedInGuest();
    ASSERT_FALSE(social->AccessToken().empty());  // sends the renewal
    social->LogOut();
    // Whatever the renewal answers, it comes too late to sign the player in again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eng::Dispatcher::Drain();
    ASSERT_TRUE(Wait([&] { return !social->IsLoggedIn(); }));
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        eng::Dispatcher::Drain();
        ASSERT_FALSE(social->IsLoggedIn());
        ASSERT_TRUE(social->AccessToken().empty());
    }
    EXPECT_EQ(Kept("token"), "");
}

}  // namespace
