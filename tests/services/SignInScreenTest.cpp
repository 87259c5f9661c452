// The account card of the home screen and its sign-in screen, driven through the UI against the
// real server: sign-up and sign-in with a player name and password, the errors the player reads,
// sign-out, and the friends dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../home/HomeTestSupport.h"
#include "../server/ServerApi.h"
#include "../support/ServerFixture.h"
#include "AccountTestSupport.h"
#include "platform/engine/Dispatcher.h"
#include "platform/localization/Localization.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/ui/InputField.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"
#include "services/UIFacebook.h"
#include "services/UIPopUpInviteFriend.h"
#include "services/UIPopUpSignIn.h"

namespace {

using namespace Velmoor::Tambrel;

const std::string kCard = "Canvas/Home/TabOnline/UIAccount/";
const std::string kPopups = "Canvas/PopUps/Container/";
const std::string kSignIn = kPopups + "UI_PopUp_SignIn/Panel/";
const std::string kInvite = kPopups + "UI_PopUp_InviteFriend/Panel/";

struct SignInScreen : account_test::AccountFixture<home_test::HomeFixture> {
    void SetUp() override {
        AccountFixture::SetUp();
        NotFirstVisit();
        RewardShownToday();
        UIMenuHomeController::currentTabViewIndex = UIMenuHomeController::TAB_ONLINE;
        Hear({EventID::FacebookSingIn, EventID::FirebaseSignIn, EventID::FirebaseSignOut});
    }
    // Starts the services (on the server when given) and opens the home scene on the online tab.
    void Start(const std::string& serverUrl) {
        eng::OnlineServices::SetServerUrl(serverUrl);
        ProfileManager::Instance()->Initialize();
        ASSERT_TRUE(Wait([] { return FirebaseController::Instance()->IsInitialized() &&
                                     FacebookController::Instance()->IsInitialized(); }));
        OpenHome();
    }
    // The card's two states, also while its tab is hidden.
    bool Shows(const std::string& path) {
        eng::GameObject* o = ui->Find(path);
        return o && o->activeSelf();
    }
    bool SignedInCard() { return Shows(kCard + "SignedIn") && !Shows(kCard + "UIHomeFacebook"); }
    bool SignedOutCard() { return Shows(kCard + "UIHomeFacebook") && !Shows(kCard + "SignedIn"); }
    // A click that says what took it when it did not reach the button.
    void Press(const std::string& path) {
        ASSERT_TRUE(ui->Click(path)) << path << " is covered by " << ui->PathAt(ui->ScreenCenter(path));
    }
    bool ScreenShown() { return ShownPopUp("UI_PopUp_SignIn") != nullptr; }
    UIPopUpSignIn* Screen() {
        auto* o = ShownPopUp("UI_PopUp_SignIn");
        return o ? o->GetComponent<UIPopUpSignIn>() : nullptr;
    }
    void OpenScreen() {
        Press(kCard + "UIHomeFacebook/ButtonLogin");
        ASSERT_TRUE(Wait([this] { return ScreenShown(); })) << "no sign-in screen";
        Seconds(0.5f);  // the popup's appear
    }
    // Types into the screen and presses one of its buttons; waits until the answer is in.
    void Submit(const std::string& name, const std::string& password, const std::string& button) {
        ui->Type(kSignIn + "InputName", name);
        ui->Type(kSignIn + "InputPassword", password);
        EXPECT_NE(ui->GetText(kSignIn + "InputPassword/Text"), password) << "the password shows in the clear";
        ASSERT_TRUE(ui->Click(kSignIn + button));
        ASSERT_TRUE(Wait([this] { return !Screen() || !Screen()->IsBusy(); }));
    }
    void ClearFields() {
        if (auto* s = Screen()) {
            s->inputName->SetText("");
            s->inputPassword->SetText("");
        }
    }
    std::string Error() { return ui->GetText(kSignIn + "TextError"); }
    // Waits for the road after the first sign-in of an account: the cloud sign-in, the first
    // cloud copy, then the reload into the home scene.
    void WaitSignedIn() {
        ASSERT_TRUE(Wait([this] { return Seen("FirebaseSignIn") > 0; })) << "no cloud sign-in";
        ASSERT_TRUE(Wait([this] { return log.Contains("Reload Game!!!"); })) << "no reload";
        ASSERT_TRUE(Wait([this] { return ActiveScene() == SceneIDs::MenuHome && ui->Exists(kCard + "SignedIn"); }));
        Seconds(0.5f);
        EXPECT_FALSE(ScreenShown());
        EXPECT_TRUE(FacebookController::Instance()->IsLogged());
        if (UIMenuHomeController::currentTabViewIndex == UIMenuHomeController::TAB_ONLINE) {
            EXPECT_TRUE(SignedInCard());
        }
    }

    // Every file of the data folder as one text, to look for a secret in it.
    std::string DataFolderBytes() {
        std::string all;
        for (auto& f : std::filesystem::recursive_directory_iterator(eng::DataFolder::Path()))
            if (f.is_regular_file()) {
                std::ifstream in(f.path(), std::ios::binary);
                std::stringstream ss;
                ss << in.rdbuf();
                all += ss.str();
            }
        return all;
    }
    bool Logged(const std::string& fragment) const { return log.Contains(fragment); }
};

TEST_F(SignInScreen, TheSocialSideIsReadyOnlyOnceTheGameHasTakenInWhatItsStartFound) {
    // The provider turns ready on its worker before its answer reaches the main thread. A login
    // made in between was taken for one kept from an earlier run, and the game reloaded its home
    // screen under the player.
    tambrel_test::ServerStack stack;
    eng::OnlineServices::SetServerUrl(stack.Url(0));
    FacebookController::Instance()->Initialize();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!eng::OnlineServices::Social().IsInitialized() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(eng::OnlineServices::Social().IsInitialized());
    EXPECT_FALSE(FacebookController::Instance()->IsInitialized());
    ASSERT_TRUE(Wait([] { return FacebookController::Instance()->IsInitialized(); }));
    EXPECT_FALSE(FacebookController::Instance()->IsLogged());
}

TEST_F(SignInScreen, SignUpSignOutThenAWrongPasswordStaysSignedOutAndTheRightOneSignsIn) {
    tambrel_test::ServerStack stack;
    Start(stack.Url(0));
    ASSERT_TRUE(ui->Exists(kCard));
    EXPECT_TRUE(SignedOutCard());

    const std::string password = "Correct-Horse-77";
    OpenScreen();
    Submit("river_fox", password, "ButtonCreateAccount");
    WaitSignedIn();
    EXPECT_FALSE(ScreenShown());
    EXPECT_TRUE(FacebookController::Instance()->IsLogged());
    EXPECT_EQ(ui->GetText(kCard + "SignedIn/TextName"), "river_fox");

    // Sign-out writes the record, signs the cloud out and reloads the home.
    const int reloads = log.Count("Reload Game!!!");
    Press(kCard + "SignedIn/ButtonLogOut");
    ASSERT_TRUE(Wait([this] { return Seen("FirebaseSignOut") > 0; }));
    ASSERT_TRUE(Wait([&] { return log.Count("Reload Game!!!") > reloads; })) << "no reload";
    ASSERT_TRUE(Wait([this] { return ActiveScene() == SceneIDs::MenuHome && ui->Exists(kCard + "SignedIn") && SignedOutCard(); }));
    Seconds(0.5f);
    EXPECT_FALSE(FacebookController::Instance()->IsLogged());

    // A wrong password: the error, still signed out, the field emptied, the screen still there.
    const int cloudSignIns = Seen("FirebaseSignIn");
    OpenScreen();
    Submit("river_fox", "not-the-password", "ButtonSignIn");
    EXPECT_EQ(Error(), eng::Localization::GetTranslation("ERROR_WRONG_LOGIN"));
    EXPECT_TRUE(ScreenShown());
    EXPECT_EQ(Screen()->inputPassword->text(), "");
    EXPECT_EQ(Screen()->inputName->text(), "river_fox");
    Frames(60);
    EXPECT_FALSE(FacebookController::Instance()->IsLogged());
    EXPECT_EQ(Seen("FirebaseSignIn"), cloudSignIns);
    EXPECT_TRUE(SignedOutCard());

    // The name in other letter cases is the same account.
    ClearFields();
    Submit("River_Fox", password, "ButtonSignIn");
    ASSERT_TRUE(Wait([this, cloudSignIns] { return Seen("FirebaseSignIn") > cloudSignIns; }));
    EXPECT_TRUE(FacebookController::Instance()->IsLogged());
    EXPECT_FALSE(ScreenShown());

    // The password is never logged, shown or written to the data folder.
    for (auto& line : log.Lines()) EXPECT_EQ(line.find(password), std::string::npos) << line;
    EXPECT_EQ(DataFolderBytes().find(password), std::string::npos);
}

TEST_F(SignInScreen, EachRefusalShowsItsOwnErrorAndNothingSignsIn) {
    tambrel_test::ServerStack stack;
    tambrel_test::Api api(stack.Url(0));
    ASSERT_EQ(api.SignUp("taken_name").status, 201);
    Start(stack.Url(0));
    OpenScreen();

    struct Case {
        const char* what;
        std::string name, password, button, term;
    };
    const Case cases[] = {
        {"name taken", "Taken_Name", "another-password", "ButtonCreateAccount", "ERROR_NAME_TAKEN"},
        {"unknown name", "nobody_yet", "whatever-password", "ButtonSignIn", "ERROR_WRONG_LOGIN"},
        {"short name", "ab", "long-enough-password", "ButtonSignIn", "ERROR_INVALID_NAME"},
        {"name with a space", "two words", "long-enough-password", "ButtonCreateAccount", "ERROR_INVALID_NAME"},
        {"short password", "fine_name", "short", "ButtonCreateAccount", "ERROR_INVALID_PASSWORD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearFields();
        Submit(c.name, c.password, c.button);
        EXPECT_EQ(Error(), eng::Localization::GetTranslation(c.term));
        EXPECT_TRUE(ScreenShown());
        EXPECT_FALSE(FacebookController::Instance()->IsLogged());
    }

    // The server down: its own error, and the screen works again once it is back.
    stack.StopServer(0);
    ClearFields();
    Submit("taken_name", "correct horse", "ButtonSignIn");
    EXPECT_EQ(Error(), eng::Localization::GetTranslation("ERROR_SERVER_DOWN"));
    EXPECT_TRUE(Logged("Sign-in refused: unreachable"));
    EXPECT_FALSE(FacebookController::Instance()->IsLogged());
    EXPECT_TRUE(ui->IsInteractable(kSignIn + "ButtonSignIn"));

    stack.StartServer(0);
    ClearFields();
    Submit("taken_name", "correct horse", "ButtonSignIn");
    ASSERT_TRUE(Wait([this] { return Seen("FacebookSingIn") > 0; }));
    EXPECT_TRUE(FacebookController::Instance()->IsLogged());
    EXPECT_EQ(Seen("FirebaseSignOut"), 0);
}

TEST_F(SignInScreen, TheFriendsDialogInvitesByNameAndBothSeeEachOther) {
    tambrel_test::ServerStack stack;
    tambrel_test::Api bob(stack.Url(0));
    ASSERT_EQ(bob.SignUp("bob_friend").status, 201);
    Start(stack.Url(0));
    OpenScreen();
    Submit("ann_player", "ann's password", "ButtonCreateAccount");
    WaitSignedIn();

    Press(kCard + "SignedIn/ButtonFriends");
    ASSERT_TRUE(Wait([this] { return ShownPopUp("UI_PopUp_InviteFriend") != nullptr; }));
    ASSERT_TRUE(Wait([this] { return !ui->GetText(kInvite + "Friends/TextFriends").empty(); }));
    EXPECT_EQ(ui->GetText(kInvite + "Friends/TextFriends"), eng::Localization::GetTranslation("NO_FRIENDS_YET"));
    Seconds(0.5f);

    auto* dialog = ShownPopUp("UI_PopUp_InviteFriend")->GetComponent<UIPopUpInviteFriend>();
    auto invite = [&](const std::string& name) {
        dialog->inputName->SetText("");
        ui->Type(kInvite + "InputName", name);
        ASSERT_TRUE(ui->Click(kInvite + "ButtonInvite"));
        ASSERT_TRUE(Wait([&] { return !dialog->IsBusy(); }));
    };
    struct Case {
        std::string name, term;
    };
    for (const Case& c : {Case{"no_such_one", "ERROR_NO_SUCH_PLAYER"}, Case{"Ann_Player", "ERROR_OWN_NAME"},
                          Case{"x", "ERROR_INVALID_NAME"}}) {
        SCOPED_TRACE(c.name);
        invite(c.name);
        EXPECT_EQ(ui->GetText(kInvite + "TextStatus"), eng::Localization::GetTranslation(c.term));
    }

    invite("bob_friend");
    EXPECT_EQ(ui->GetText(kInvite + "TextStatus"), eng::Localization::GetFormatted("FRIEND_ADDED", "bob_friend"));
    ASSERT_TRUE(Wait([this] { return ui->GetText(kInvite + "Friends/TextFriends") == "bob_friend"; }));
    EXPECT_EQ(ui->GetText(kInvite + "InputName/Text"), "");

    // Bob's side lists Ann.
    auto friends = bob.Get("/v1/friends");
    ASSERT_EQ(friends.status, 200);
    ASSERT_EQ(friends.body["data"].size(), 1u);
    EXPECT_EQ(friends.body["data"][0]["name"], "ann_player");
}

TEST_F(SignInScreen, TheSettingsButtonsGoThroughTheSignInScreenAndTheFriendsDialog) {
    tambrel_test::ServerStack stack;
    UIMenuHomeController::currentTabViewIndex = UIMenuHomeController::TAB_SETTING;
    Start(stack.Url(0));
    const std::string settings = "Canvas/Home/TabSetting/";
    Press(settings + "ButtonSignIn");
    ASSERT_TRUE(Wait([this] { return ScreenShown(); })) << "no sign-in screen";
    Seconds(0.5f);
    Submit("set_player", "settings-password", "ButtonCreateAccount");
    WaitSignedIn();
    ASSERT_TRUE(Wait([&] { return ui->IsActive(settings + "ButtonSignOut"); }));

    Press(settings + "ButtonInviteFriends");
    EXPECT_TRUE(Wait([this] { return ShownPopUp("UI_PopUp_InviteFriend") != nullptr; }));
}

TEST_F(SignInScreen, AloneTheCardSignsInTheLocalAccountWithoutTheScreenAndFriendsNeedTheServer) {
    Start("");
    EXPECT_TRUE(SignedOutCard());
    ASSERT_TRUE(ui->Click(kCard + "UIHomeFacebook/ButtonLogin"));
    WaitSignedIn();
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(Logged("Sign-in refused"), false);

    Press(kCard + "SignedIn/ButtonFriends");
    ASSERT_TRUE(Wait([this] { return ShownPopUp("UI_PopUp_InviteFriend") != nullptr; }));
    Seconds(0.5f);
    ui->Type(kInvite + "InputName", "someone");
    ASSERT_TRUE(ui->Click(kInvite + "ButtonInvite"));
    ASSERT_TRUE(Wait([this] { return !ui->GetText(kInvite + "TextStatus").empty(); }));
    EXPECT_EQ(ui->GetText(kInvite + "TextStatus"), eng::Localization::GetTranslation("ERROR_FRIENDS_NEED_SERVER"));
}

}  // namespace
