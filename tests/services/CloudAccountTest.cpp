// The account road as a player meets it: sign in (embedded, and against the real server), the
// first cloud copy, the account-sync popup's two choices, a cancelled record read, and a
// sign-out that cannot save its progress.
#include <gtest/gtest.h>

#include <thread>

#include "../core/FlowTestSupport.h"
#include "AccountTestSupport.h"
#include "../server/ServerApi.h"
#include "../support/ServerFixture.h"
#include "core/LoadingScreen.h"
#include "core/UIPopUpManager.h"
#include "platform/engine/Dispatcher.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/storage/SaveStore.h"
#include "platform/ui/UiBuild.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"
#include "services/UIFacebook.h"
#include "services/UIPopUpAccountSync.h"

namespace {

using namespace Velmoor::Tambrel;

const std::string kPopups = "Canvas/PopUps/Container/";
// Built from kPopups during static initialisation, which runs from top to bottom within a source
// file, so it has to stay below that constant.
const std::string kSync = kPopups + "UI_PopUp_AccountSync/Panel/";

// Fixture for the sign-in tests. StartServices comes first, then SignIn, or a direct social login
// followed by SignInCloudDirectly when a cloud copy has to exist beforehand. The helpers hold
// ASSERT_ macros, so they return void, and a failed one leaves the helper only, not the test that
// called it.
struct CloudAccount : account_test::AccountFixture<flow_test::FlowFixture> {
    void SetUp() override {
        AccountFixture::SetUp();
        // The home scene is reduced to a canvas with the popup manager, which is what the popup
        // paths above need. It must be registered before Open loads it.
        eng::SceneManager::RegisterScene(SceneIDs::MenuHome, "Home", [](eng::Scene&) {
            UIPopUpManager::AddTo(eng::ui::MakeCanvas("Canvas"));
        });
        Open(SceneIDs::MenuHome);
        // Lists each event the tests ask Saw about. A check that an event did not happen means
        // something only if that event is listened for.
        Hear({EventID::FacebookSingIn, EventID::FacebookSignOut, EventID::FirebaseSignIn, EventID::FirebaseSignOut,
              EventID::GetUserDatabaseFailure});
    }
    void StartServices() {
        FirebaseController::Instance()->Initialize();
        FacebookController::Instance()->Initialize();
        // Both services finish initialising over later frames, so the calls alone are not enough
        // to start a sign-in.
        ASSERT_TRUE(Wait([] { return FirebaseController::Instance()->IsInitialized() &&
                                     FacebookController::Instance()->IsInitialized(); }));
    }
    // Signs in through the login button's road and waits for the cloud sign-in; on the shared
    // server the sign-in screen asks first, and the player takes the guest account.
    void SignIn() {
        FacebookController::Instance()->SignIn();
        if (eng::OnlineServices::UsesServer()) {
            ASSERT_TRUE(Wait([this] { return Shown("UI_PopUp_SignIn"); })) << "no sign-in screen";
            Frames(30);
            ASSERT_TRUE(ui->Click(kPopups + "UI_PopUp_SignIn/Panel/ButtonGuest"));
        }
        // This marks the cloud sign-in only. The record read and what follows from it come later,
        // so callers still wait for the cloud copy or the popup.
        ASSERT_TRUE(Wait([this] { return Saw("FirebaseSignIn"); })) << "no cloud sign-in";
    }
    // The player's cloud copy as the database holds it now ("" when none).
    std::string CloudCopy() {
        // Stays empty until the callback runs, which tells "no answer yet" from "no record". The
        // function returns "" for a timeout and for a missing record alike.
        std::optional<eng::DbResult> got;
        eng::OnlineServices::Database().Get("User/" + FacebookController::Instance()->UserID(),
                                            [&](const eng::DbResult& r) { got = r; });
        Wait([&] { return got.has_value(); });
        return got && got->snapshot.exists ? got->snapshot.rawJson : "";
    }
    // The path uses the current UserID, so an account must be set first. Waiting for completion
    // makes sure a following sign-in finds the seeded record.
    void WriteCloudCopy(const std::string& json) {
        std::optional<eng::DbResult> got;
        eng::OnlineServices::Database().Set("User/" + FacebookController::Instance()->UserID(), json,
                                            [&](const eng::DbResult& r) { got = r; });
        ASSERT_TRUE(Wait([&] { return got.has_value(); }));
        ASSERT_EQ(got->status, eng::DbStatus::Completed) << got->error;
    }
    // A cloud sign-in of the logged-in account without the road's events, to seed its cloud copy.
    void SignInCloudDirectly() {
        // CloudCopy and WriteCloudCopy build their path from this ID, so it is set here by hand.
        FacebookController::SetUserID(eng::OnlineServices::Social().UserId());
        bool done = false;
        eng::OnlineServices::Auth().SignInWithToken(eng::OnlineServices::Social().AccessToken(),
                                                    [&](eng::CloudSignInStatus, const std::string&) { done = true; });
        ASSERT_TRUE(Wait([&] { return done; }));
        // The callback sets done whatever the status, so only the current user shows that the
        // sign-in worked.
        ASSERT_NE(eng::OnlineServices::Auth().CurrentUser(), nullptr);
    }
    // False also when there is no popup manager or the popup is not found, not only when it is
    // hidden.
    bool Shown(const std::string& popup) {
        UIPopUpManager* popups = UIPopUpManager::Instance();
        eng::GameObject* o = popups ? popups->FindPopUp(popup) : nullptr;
        return o && o->activeInHierarchy();
    }
    std::string Lines() const {
        std::string out;
        for (auto& l : log.Lines()) out += l + "\n";
        return out;
    }
    // With exceptions off, bad text gives a discarded value instead of throwing. Reading a field
    // by value() still needs an object.
    static nlohmann::json Parse(const std::string& s) { return nlohmann::json::parse(s, nullptr, false); }
};

TEST_F(CloudAccount, FirstSignInMakesTheLocalRecordTheCloudCopy) {
    StartServices();
    ProfileManager::GetUserDataModel().coin = 123;
    SignIn();
    // Each poll is a full database read, repeated until the record has been written.
    ASSERT_TRUE(Wait([this] { return !CloudCopy().empty(); }));
    auto cloud = Parse(CloudCopy());
    EXPECT_EQ(cloud["coin"], 123);
    EXPECT_EQ(cloud["ID"], FacebookController::Instance()->UserID());
    EXPECT_EQ(ProfileManager::GetUserDataModel().ID, FacebookController::Instance()->UserID());
    EXPECT_TRUE(FacebookController::Instance()->IsLogged());
    ASSERT_NE(FirebaseController::CurrentUser(), nullptr);
    // With no earlier cloud copy there is nothing to choose between.
    EXPECT_FALSE(Shown("UI_PopUp_AccountSync"));
}

TEST_F(CloudAccount, AccountSyncKeepsTheDeviceOrTakesTheCloud) {
    struct Case {
        const char* label;
        const char* button;
        int expectCoin;
        int expectCloudCoin;
    };
    for (const Case& c : {Case{"keep this device", "Device/ButtonChoose", 300, 300},
                          Case{"take the cloud", "Cloud/ButtonChoose", 5, 5}}) {
        SCOPED_TRACE(c.label);
        // Both cases share one fixture, so the first pass's FirebaseSignIn and FirebaseSignOut
        // would otherwise satisfy the second pass's waits at once.
        events.clear();
        StartServices();
        eng::OnlineServices::Social().LogIn(nullptr);
        ASSERT_TRUE(Wait([] { return eng::OnlineServices::Social().IsLoggedIn(); }));
        SignInCloudDirectly();
        // Differs from the local record in each field, so the popup's two sides and the outcome
        // cannot be confused: level 9 against 2, coin 5 against 300, two songs against none.
        WriteCloudCopy(R"({"level": 9, "coin": 5, "listSongBought": ["a", "b"]})");
        UserDataModel& local = ProfileManager::GetUserDataModel();
        local.level = 2;
        local.coin = 300;
        local.listSongBought.clear();

        SignIn();
        ASSERT_TRUE(Wait([this] { return Shown("UI_PopUp_AccountSync"); })) << "no account-sync popup";
        EXPECT_EQ(ui->GetText(kSync + "Device/TextLevel"), "2");
        EXPECT_EQ(ui->GetText(kSync + "Cloud/TextLevel"), "9");
        EXPECT_EQ(ui->GetText(kSync + "Cloud/Coin/Text"), "5");
        EXPECT_NE(ui->GetText(kSync + "Cloud/TextSongUnlocked").find(": 2"), std::string::npos);
        ui->PressBack();
        Frames(5);
        EXPECT_TRUE(Shown("UI_PopUp_AccountSync")) << "the player must choose";

        ASSERT_TRUE(ui->Click(kSync + c.button));
        ASSERT_TRUE(Wait([&] { return ProfileManager::GetUserDataModel().coin == c.expectCoin; }));
        // The choice must reach the database too: keeping the device replaces 5 with 300, taking
        // the cloud leaves 5.
        ASSERT_TRUE(Wait([&] { return Parse(CloudCopy()).value("coin", -1) == c.expectCloudCoin; }));
        // The level has to follow the coin, 9 with 5 and 2 with 300, so a mix of both records
        // fails.
        EXPECT_EQ(Parse(CloudCopy()).value("level", -1), c.expectCoin == 5 ? 9 : 2);
        FacebookController::Instance()->SignOut();
        ASSERT_TRUE(Wait([this] { return Saw("FirebaseSignOut"); }));
    }
}

TEST_F(CloudAccount, AnUnreadableCloudCopyOpensAsADefaultRecord) {
    StartServices();
    eng::LogCapture capture;
    UIFacebook::OpenAccountSync("{not json");
    Frames();
    ASSERT_TRUE(Shown("UI_PopUp_AccountSync"));
    // Compared with a default-constructed model, so the test still holds if the default level
    // changes.
    EXPECT_EQ(ui->GetText(kSync + "Cloud/TextLevel"), std::to_string(UserDataModel{}.level));
    EXPECT_TRUE(capture.Contains("cannot be read"));
}

TEST_F(CloudAccount, ACancelledReadDropsTheLateResultAndSignsTheCloudOut) {
    StartServices();
    eng::OnlineServices::Social().LogIn(nullptr);
    ASSERT_TRUE(Wait([] { return eng::OnlineServices::Social().IsLoggedIn(); }));
    SignInCloudDirectly();
    // A record must exist, or the missing popup below would prove nothing about the dropped
    // result.
    WriteCloudCopy(R"({"coin": 1})");
    FacebookController::Instance()->SignIn();
    // The record read starts with the cloud sign-in; the player cancels before it answers.
    ASSERT_TRUE(Wait([this] { return Saw("FirebaseSignIn"); }));
    LoadingScreen::Instance()->OnButtonCancle();
    ASSERT_TRUE(Wait([this] { return Saw("GetUserDatabaseFailure"); }));
    // Gives the late answer time to arrive before checking that it opened nothing.
    Frames(60);
    EXPECT_FALSE(Shown("UI_PopUp_AccountSync"));
    EXPECT_EQ(FirebaseController::CurrentUser(), nullptr);
    EXPECT_FALSE(FacebookController::Instance()->IsLogged());
    EXPECT_TRUE(Shown("UI_PopUp_NotificationPlain"));
    EXPECT_FALSE(Saw("FirebaseSignOut")) << "no local reset";
}

TEST_F(CloudAccount, SignOutWithTheServerDownStaysSignedInAndLosesNothing) {
    tambrel_test::ServerStack stack;
    eng::OnlineServices::SetServerUrl(stack.Url(0));
    StartServices();
    SignIn();
    ASSERT_TRUE(Wait([this] { return !CloudCopy().empty(); }));
    // The first cloud copy reloads the game into the home scene through the loading scene.
    ASSERT_TRUE(Wait([this] { return log.Contains("Reload Game!!!") && ActiveScene() == SceneIDs::MenuHome; }));
    Frames(30);
    const std::string uid = FacebookController::Instance()->UserID();
    ASSERT_FALSE(uid.empty());

    // Changed after the first cloud copy, so the sign-out has progress still to save when the
    // server stops.
    ProfileManager::GetUserDataModel().coin = 777;
    stack.StopServer(0);
    FacebookController::Instance()->SignOut();
    ASSERT_TRUE(Wait([this] { return Shown("UI_PopUp_NotificationPlain"); }))
        << Lines();
    EXPECT_TRUE(FacebookController::Instance()->IsLogged());
    EXPECT_EQ(FacebookController::Instance()->UserID(), uid);
    EXPECT_NE(FirebaseController::CurrentUser(), nullptr);
    EXPECT_FALSE(Saw("FacebookSignOut"));
    EXPECT_EQ(ProfileManager::GetUserDataModel().coin, 777);

    stack.StartServer(0);
    // The same call goes through once the server is back, so the failed attempt left the session
    // usable.
    FacebookController::Instance()->SignOut();
    ASSERT_TRUE(Wait([this] { return Saw("FirebaseSignOut"); }));
    EXPECT_FALSE(FacebookController::Instance()->IsLogged());

    // The cloud copy holds the progress of before the sign-out.
    tambrel_test::Api api(stack.Url(0));
    // The game is signed out by now, so the test logs in by itself with the stored guest secret.
    // The matching uid shows it reads the same account.
    auto guest = api.Post("/v1/accounts/guest", {{"secret", eng::SaveStore::Load("server_guest_secret").text}});
    ASSERT_EQ(guest.status, 200);
    EXPECT_EQ(guest.body["uid"], uid);
    api.token = guest.body["token"];
    auto copy = api.Get("/v1/db/User/" + uid);
    EXPECT_EQ(copy.body["value"]["coin"], 777);
}

}  // namespace
