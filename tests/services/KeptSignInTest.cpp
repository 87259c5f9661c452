// The whole game launched twice (and more) on one data folder: a sign-in of one run is still
// there in the next, its cloud user too, so the record push and the leaderboard row go up without
// a new sign-in; a kept session whose token has run out is renewed; one the server has ended
// signs the player out without touching the progress. With the shared server, and alone.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../core/StartupSupport.h"
#include "../support/ServerFixture.h"
#include "core/EventDispatcher.h"
#include "core/ProfileManager.h"
#include "core/UIPopUpManager.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/storage/SaveStore.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"

namespace {

using namespace Velmoor::Tambrel;

struct KeptSignIn : startup_test::StartupFixture {
    std::vector<std::string> events;

    void TearDown() override {
        EndRun();
        StartupFixture::TearDown();
        eng::OnlineServices::SetServerUrl("");
        FirebaseController::SetCurrentUser(std::nullopt);
        FacebookController::SetUserID("");
    }

    // A new run of the game on the same data folder: nothing but the folder is left of the last.
    // Ends the run like a quit: its writes done, its connections closed (so that a server being
    // stopped has nothing to wait for).
    void EndRun() {
        if (!app) return;
        eng::OnlineServices::Database().Flush();
        eng::Dispatcher::Drain();
        Shutdown();
        eng::AnalyticsService::Reset();
        eng::OnlineServices::Reset();
    }
    void Launch() {
        EndRun();
        ResetProcess();
        FirebaseController::SetCurrentUser(std::nullopt);
        FacebookController::SetUserID("");
        events.clear();
        MarkNotFirstLaunch();
        eng::Prefs::SetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS, 1);
        Boot();
        for (EventID id : {EventID::FirebaseSignIn, EventID::FirebaseSignOut, EventID::GetUserDatabaseFailure})
            EventDispatcher::Instance()->RegisterListener(
                id, EventCallback::Lambda([this, id](const EventParam&) { events.push_back(EventIDName(id)); }));
        ASSERT_TRUE(Wait([&] { return ActiveScene() == SceneIDs::MenuHome; })) << "no home screen";
    }
    bool Saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }

    // Steps frames while the server's answers arrive, for up to 20 s of real time.
    bool Wait(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames();
        }
        return true;
    }
    // Waits until the start-up has settled what the kept sign-in gives.
    void WaitForTheKeptSignIn() {
        ASSERT_TRUE(Wait([this] {
            const bool socialDone =
                FacebookController::Instance()->IsInitialized() || log.Contains("Failed to Initialize the Facebook SDK");
            return socialDone && FirebaseController::Instance()->IsInitialized() &&
                   !FirebaseController::Instance()->KeptSignInPending();
        }));
    }

    void SignInAsGuest() { SignInWith([] { FacebookController::Instance()->SignInAsGuest(nullptr); }); }
    void SignInAs(const std::string& name) {
        SignInWith([name] { FacebookController::Instance()->SignInWithPassword(name, "correct horse", true, nullptr); });
    }
    void SignInWith(const std::function<void()>& signIn) {
        ASSERT_TRUE(Wait([] { return FacebookController::Instance()->IsInitialized(); }));
        signIn();
        ASSERT_TRUE(Wait([&] { return Saw("FirebaseSignIn"); })) << "no cloud sign-in";
        ASSERT_TRUE(Wait([] { return FirebaseController::Instance()->CloudCopySettled(); })) << "no first cloud copy";
    }
    // Progress made after the sign-in, saved on this device only.
    static void EarnCoins(int coin) {
        ProfileManager::GetUserDataModel().coin = coin;
        ASSERT_TRUE(ProfileManager::Instance()->SaveLocalUserData());
    }

    std::optional<eng::DbResult> Read(const std::string& path) {
        std::optional<eng::DbResult> got;
        eng::OnlineServices::Database().Get(path, [&](const eng::DbResult& r) { got = r; });
        Wait([&] { return got.has_value(); });
        return got;
    }
    int CloudCoins(const std::string& uid) {
        auto r = Read("User/" + uid);
        if (!r || !r->snapshot.exists) return -1;
        auto j = nlohmann::json::parse(r->snapshot.rawJson, nullptr, false);
        return j.is_object() && j.contains("coin") && j["coin"].is_number_integer() ? j["coin"].get<int>() : -1;
    }
    bool HasLeaderboardRow(const std::string& uid) {
        auto r = Read("Leaders/" + uid);
        return r && r->status == eng::DbStatus::Completed && r->snapshot.exists;
    }

    static nlohmann::json KeptSession() {
        auto r = eng::SaveStore::Load("server_session");
        return r.ok() ? nlohmann::json::parse(r.text, nullptr, false) : nlohmann::json();
    }
    // Every file of the data folder that holds `secret` as it stands.
    static std::vector<std::string> FilesHolding(const std::string& secret) {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::recursive_directory_iterator(eng::DataFolder::Path())) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            if (bytes.str().find(secret) != std::string::npos) found.push_back(e.path().filename().string());
        }
        return found;
    }
    bool LogHolds(const std::string& secret) const {
        for (const auto& l : log.Lines())
            if (l.find(secret) != std::string::npos) return true;
        return false;
    }
};

TEST_F(KeptSignIn, TheNextRunStartsSignedInAndPushesTheRecordAndTheRow) {
    tambrel_test::ServerStack stack(1);
    serverUrl = stack.Url(0);
    Launch();
    SignInAsGuest();
    const std::string uid = FacebookController::Instance()->UserID();
    ASSERT_FALSE(uid.empty());
    const std::string firstToken = eng::OnlineServices::Social().AccessToken();
    EarnCoins(4321);
    EXPECT_NE(CloudCoins(uid), 4321);

    Launch();
    WaitForTheKeptSignIn();
    ASSERT_NE(FirebaseController::CurrentUser(), nullptr) << stack.ServerLog(0);
    EXPECT_EQ(FirebaseController::CurrentUser()->UserId, uid);
    EXPECT_TRUE(FacebookController::Instance()->IsLogged());
    EXPECT_FALSE(Saw("FirebaseSignIn")) << "no new sign-in road, no account sync";
    EXPECT_TRUE(Wait([&] { return CloudCoins(uid) == 4321; })) << "the record push at start";
    FirebaseController::Instance()->GetLeaderboard();
    EXPECT_TRUE(Wait([&] { return HasLeaderboardRow(uid); })) << "the own row with the leaderboard read";

    // The token and the refresh credential live only in the encrypted store.
    const std::string token = eng::OnlineServices::Social().AccessToken();
    const nlohmann::json session = KeptSession();
    ASSERT_TRUE(session.is_object());
    const std::string refresh = session.value("refresh", "");
    ASSERT_FALSE(refresh.empty());
    for (const std::string& secret : {firstToken, token, refresh}) {
        EXPECT_EQ(FilesHolding(secret), std::vector<std::string>{});
        EXPECT_FALSE(LogHolds(secret));
    }
    EXPECT_FALSE(std::filesystem::exists(eng::DataFolder::Path() / "server_session.txt"));
    EndRun();
}

// What is left of the kept session at the next start, and what the start makes of it.
TEST_F(KeptSignIn, AKeptSessionIsRenewedOrEndsWithoutLosingProgress) {
    struct Case {
        const char* label;
        bool named;           // a player name and password, else the guest account
        bool tokenRunOut;     // the access token no longer works
        bool runsOutSoon;     // it works, for a few minutes more
        bool refreshEnded;    // the refresh credential no longer works either
        bool signedIn;        // what the next run finds
        const char* logLine;  // "" for none
    };
    tambrel_test::ServerStack stack(1);
    serverUrl = stack.Url(0);
    int n = 0;
    for (const Case& c : {Case{"token still good", false, false, false, false, true, ""},
                          Case{"token runs out soon", false, false, true, false, true, "The kept sign-in was renewed"},
                          Case{"token run out", true, true, false, false, true, "The kept sign-in was renewed"},
                          Case{"guest with neither", false, true, false, true, true, "The kept sign-in was renewed"},
                          Case{"named with neither", true, true, false, true, false, "The kept sign-in has ended"}}) {
        SCOPED_TRACE(c.label);
        eng::ScopedDataFolder caseFolder;
        Launch();
        if (c.named) SignInAs("Kept_" + std::to_string(++n));
        else SignInAsGuest();
        const std::string uid = FacebookController::Instance()->UserID();
        EarnCoins(700 + n);
        nlohmann::json session = KeptSession();
        const std::string oldRefresh = session.value("refresh", "");
        if (c.tokenRunOut) session["token"] = "eyJ1aWQiOiJ4In0.bm90IHNpZ25lZA";
        if (c.runsOutSoon) session["expiresAt"] = static_cast<long long>(std::time(nullptr)) + 300;
        if (c.refreshEnded) session["refresh"] = std::string(64, 'a');
        ASSERT_TRUE(eng::SaveStore::Save("server_session", session.dump()));

        log.Clear();
        Launch();
        WaitForTheKeptSignIn();
        EXPECT_EQ(FacebookController::Instance()->IsLogged(), c.signedIn);
        EXPECT_EQ(FirebaseController::CurrentUser() != nullptr, c.signedIn);
        EXPECT_FALSE(Saw("FirebaseSignOut")) << "no local reset";
        EXPECT_EQ(ProfileManager::GetUserDataModel().coin, 700 + n) << "the progress stays";
        if (*c.logLine) {
            EXPECT_TRUE(log.Contains(c.logLine));
        } else {
            EXPECT_FALSE(log.Contains("The kept sign-in")) << "used as it was";
        }
        if (c.signedIn) {
            EXPECT_EQ(FirebaseController::CurrentUser()->UserId, uid);
            EXPECT_TRUE(Wait([&] { return CloudCoins(uid) == 700 + n; }));
            if (c.tokenRunOut || c.runsOutSoon) {
                EXPECT_NE(KeptSession().value("refresh", ""), oldRefresh) << "a new credential kept";
            }
        } else {
            EXPECT_FALSE(KeptSession().is_object()) << "an ended session is dropped";
        }
        EndRun();
    }
}

TEST_F(KeptSignIn, AServerDownAtStartKeepsTheSessionForTheNextRun) {
    tambrel_test::ServerStack stack(1);
    serverUrl = stack.Url(0);
    Launch();
    SignInAsGuest();
    const std::string uid = FacebookController::Instance()->UserID();

    EndRun();
    stack.StopServer(0);
    Launch();
    WaitForTheKeptSignIn();
    EXPECT_EQ(FirebaseController::CurrentUser(), nullptr);
    EXPECT_FALSE(Saw("FirebaseSignOut"));
    EXPECT_TRUE(KeptSession().is_object()) << "kept for the next start";

    stack.StartServer(0);
    serverUrl = stack.Url(0);
    Launch();
    WaitForTheKeptSignIn();
    ASSERT_NE(FirebaseController::CurrentUser(), nullptr);
    EXPECT_EQ(FirebaseController::CurrentUser()->UserId, uid);
    EndRun();
}

TEST_F(KeptSignIn, AloneTheLocalAccountIsKeptToo) {
    Launch();
    SignInWith([] { FacebookController::Instance()->SignIn(); });
    const std::string uid = FacebookController::Instance()->UserID();
    EarnCoins(55);

    Launch();
    WaitForTheKeptSignIn();
    ASSERT_NE(FirebaseController::CurrentUser(), nullptr);
    EXPECT_EQ(FirebaseController::CurrentUser()->UserId, uid);
    EXPECT_FALSE(Saw("FirebaseSignIn"));
    EXPECT_TRUE(Wait([&] { return CloudCoins(uid) == 55; }));
    FirebaseController::Instance()->GetLeaderboard();
    EXPECT_TRUE(Wait([&] { return HasLeaderboardRow(uid); }));
}

// A run that ended with the account sync still open asks again at the next start, and pushes
// nothing over the cloud copy before the player has chosen.
TEST_F(KeptSignIn, ARunThatEndedBeforeTheAccountSyncAsksAgain) {
    Launch();
    SignInWith([] { FacebookController::Instance()->SignIn(); });
    const std::string uid = FacebookController::Instance()->UserID();
    EarnCoins(99);
    ASSERT_TRUE(eng::SaveStore::Save("cloud_user", nlohmann::json{{"uid", uid}, {"settled", false}}.dump()));

    Launch();
    WaitForTheKeptSignIn();
    ASSERT_NE(FirebaseController::CurrentUser(), nullptr);
    EXPECT_TRUE(Wait([&] { return Saw("FirebaseSignIn"); }));
    EXPECT_TRUE(Wait([] {
        auto* popups = UIPopUpManager::Instance();
        auto* sync = popups ? popups->FindPopUp("UI_PopUp_AccountSync") : nullptr;
        return sync && sync->activeInHierarchy();
    })) << "the account sync again";
    EXPECT_NE(CloudCoins(uid), 99) << "nothing pushed before the choice";
}

}  // namespace
