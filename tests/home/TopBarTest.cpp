// The top bar in a scene of its own: counters, countdown, fly-ins, side panels and their back key.
#include "../progression/ResultTestSupport.h"

#include <chrono>
#include <thread>

#include "../support/ServerFixture.h"
#include "core/EventDispatcher.h"
#include "core/LifeManager.h"
#include "home/UIPopUpLevelUp.h"
#include "platform/engine/Dispatcher.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/ui/Graphic.h"
#include "services/FacebookController.h"

using namespace result_test;

namespace {

// SetUp already builds a bar. A test that needs other starting values writes them to record() and
// calls OpenBarScene() again, because plain writes to the record do not go through the profile's
// setters.
struct TopBarFixture : ResultFixture {
    void SetUp() override {
        ResultFixture::SetUp();
        OpenBarScene();
    }
    // This reads the text on the bar, which may lag behind record().coin while coins are still
    // flying in.
    std::string Coins() { return ui->GetText("TopBar/Bar/ButtonCoin/Value"); }
};

}  // namespace

// The text function needs no scene, hence the plain TEST. Both parts are padded to two digits: 185
// is 3 * 60 + 5 and gives "03 : 05", while 600 keeps its own two digits as "10 : 00".
TEST(TopBarText, CountdownIsMinutesAndSeconds) {
    EXPECT_EQ(UIUserDisplay::CountdownText(75), "01 : 15");
    EXPECT_EQ(UIUserDisplay::CountdownText(185), "03 : 05");
    EXPECT_EQ(UIUserDisplay::CountdownText(0), "00 : 00");
    EXPECT_EQ(UIUserDisplay::CountdownText(600), "10 : 00");
}

TEST_F(TopBarFixture, TopBarShowsTheProfile) {
    record().level = 1;
    record().currentEXP = 50;
    record().coin = 321;
    record().diamond = 7;
    record().life = 12;
    // The first game played unlocks an achievement that waits to be claimed.
    AchievementHelper::Instance()->LogAchievement(AchievementHelper::PLAY_SONG, 1, false);
    OpenBarScene();
    EXPECT_EQ(ui->GetText("TopBar/Bar/ButtonLevel"), "1");
    EXPECT_EQ(Coins(), "321");
    EXPECT_EQ(ui->GetText("TopBar/Bar/ButtonDiamond/Value"), "7");
    EXPECT_EQ(ui->GetText("TopBar/Bar/ButtonLife/Value"), "12");
    // The fill is measured against the next level's row (level 2 needs 200).
    EXPECT_FLOAT_EQ(ui->GetFill("TopBar/Bar/ButtonLevel/ExpBar/ImageExp"), 0.25f);
    EXPECT_TRUE(Shown("TopBar/Bar/ButtonProfile/NotifyAchievement"));
    EXPECT_FALSE(Shown("TopBar/Bar/ButtonProfile/Avatar"));
    // The mark must go once nothing unlocked is left unclaimed. No frame is stepped and no bar is
    // rebuilt before the check, so claiming itself has to update it.
    for (const auto& a : AchievementHelper::Instance()->GetListAchievements())
        if (a->isUnlocked) AchievementHelper::Instance()->ClaimAchievement(a, {});
    EXPECT_FALSE(Shown("TopBar/Bar/ButtonProfile/NotifyAchievement"));
}

TEST_F(TopBarFixture, TopBarFollowsTheChangeEventsOnlyWhileEnabled) {
    // Other objects may listen to the same event, so the count is taken as a starting point and
    // compared by difference, not with a fixed number.
    int withBar = EventDispatcher::Instance()->ListenerCount(EventID::CoinChanged);
    profile()->SetCoin(40);
    EXPECT_EQ(Coins(), "40");
    profile()->SetLevel(2);
    EXPECT_EQ(ui->GetText("TopBar/Bar/ButtonLevel"), "2");
    bar()->gameObject()->SetActive(false);
    EXPECT_EQ(EventDispatcher::Instance()->ListenerCount(EventID::CoinChanged), withBar - 1);
    // The coin changes to 41 while the bar is off, and the text stays at 40. Enabling must
    // therefore read the profile again as well as subscribe, or the missed change would stay
    // unseen.
    profile()->SetCoin(41);
    EXPECT_EQ(Coins(), "40");
    bar()->gameObject()->SetActive(true);
    EXPECT_EQ(Coins(), "41");
    // The count returns to exactly its starting value; a second subscription on enabling would
    // give one more.
    EXPECT_EQ(EventDispatcher::Instance()->ListenerCount(EventID::CoinChanged), withBar);
}

TEST_F(TopBarFixture, TopBarCountdownRefreshesEachSecondBelowFullLives) {
    const std::string countdown = "TopBar/Bar/ButtonLife/TextTimeCountDown";
    EXPECT_FALSE(Shown(countdown)) << "full lives";
    Seconds(1.5f);
    EXPECT_FALSE(Shown(countdown));
    // 15 is full here, so 14 is the first value with a countdown. The remaining seconds are set
    // after this call, so that 75 is what the refresh finds.
    profile()->SetLife(14);
    LifeManager::Instance()->secondRemaining = 75;
    // The wait runs from the loss of a life: 0.9 s is too early, 1.1 s is enough. A beat running
    // since the scene opened would come at 2.0 s, just 0.5 s after the change, and fail the next
    // check.
    Seconds(0.9f);
    EXPECT_FALSE(Shown(countdown)) << "the first refresh comes a second after";
    Seconds(0.2f);
    ASSERT_TRUE(Shown(countdown));
    EXPECT_EQ(ui->GetText(countdown), "01 : 15");
    profile()->SetLife(15);
    // Full lives hide the countdown within the next frames, without waiting for the one-second
    // refresh.
    Frames();
    EXPECT_FALSE(Shown(countdown));
}

TEST_F(TopBarFixture, TopBarCoinFlyInIsStoredAtOnceAndCountsUpOnArrival) {
    profile()->SetCoin(100);
    eng::Vec3 from = eng::GameObject::Find("Canvas/TopBar/Bar")->WorldPosition() - eng::Vec3{0, 800, 0};
    bar()->AnimationCoinAdd(60, from);
    // The coins are the player's (and saved) the moment they are given; the bar waits.
    EXPECT_EQ(record().coin, 160);
    EXPECT_TRUE(Shown("TopBar/EffectCoin"));
    // At 0.78 s the effect is still under way, so the counter shows the old 100 although the
    // record already holds 160.
    Seconds(0.78f);
    EXPECT_EQ(Coins(), "100");
    // The effect nears the coin counter on a straight path.
    eng::Vec3 target = bar()->coinObj->WorldPosition();
    eng::Vec3 fx = bar()->effectCoinAdded->WorldPosition();
    EXPECT_LT((fx - target).Length(), (from - target).Length() * 0.1f);
    // The loop ends on the very frame the effect disappears, in which the counter has already
    // taken its first step from 100 to 102. Another frame stepped before the next check would read
    // 104.
    ASSERT_TRUE(StepUntil([&] { return !Shown("TopBar/EffectCoin"); }, 0.2));
    EXPECT_EQ(Coins(), "102");
    Frames();
    EXPECT_EQ(Coins(), "104");
    Seconds(1);
    EXPECT_EQ(Coins(), "160");
    EXPECT_EQ(record().coin, 160);
}

TEST_F(TopBarFixture, TopBarDiamondAndExperienceFlyInsLandAtTheirCounters) {
    record().currentEXP = 0;
    bar()->AnimationDiamondAdd(3, {0, 0, 0});
    bar()->AnimationExpAdd(40, {0, 0, 0});
    EXPECT_EQ(record().diamond, 3) << "stored when given";
    EXPECT_EQ(record().currentEXP, 40);
    // The times close in on the landing: 0.74 s lies just before the 0.75 s flight ends, another
    // 0.03 s makes 0.77 s and passes it, and the last half second is for counting up.
    Seconds(0.74f);
    EXPECT_EQ(ui->GetText("TopBar/Bar/ButtonDiamond/Value"), "0");
    Seconds(0.03f);
    Seconds(0.5f);
    EXPECT_EQ(ui->GetText("TopBar/Bar/ButtonDiamond/Value"), "3") << "diamonds fly 0.75 s";
    EXPECT_FLOAT_EQ(ui->GetFill("TopBar/Bar/ButtonLevel/ExpBar/ImageExp"), 40.0f / 200.0f);
}

TEST_F(TopBarFixture, TopBarPanelsTakeTheirBackActionWithThemHoweverTheyClose) {
    const std::string profilePanel = "TopBar/ProfilePanel", settingPanel = "TopBar/SettingPanel", dim = "TopBar/ImageBlack";
    ui->Click("TopBar/Bar/ButtonProfile");
    // The panel slides in, so its exact resting position can be compared only after the slide has
    // ended.
    Seconds(0.4f);
    EXPECT_TRUE(Shown(profilePanel));
    EXPECT_FLOAT_EQ(bar()->profile->localPosition.x, UIUserDisplay::PROFILE_SHOWN_X);
    EXPECT_TRUE(Shown(dim));
    EXPECT_TRUE(HasBackAction("OffBoardProfile"));

    // Opening the settings closes the profile panel and keeps the dim layer.
    bar()->OnButtonSetting();
    // No time is stepped after the switch to the settings, so the profile panel has to be hidden
    // and back at its start position at once, without a slide.
    EXPECT_FALSE(Shown(profilePanel));
    EXPECT_FLOAT_EQ(bar()->profile->localPosition.x, UIUserDisplay::PROFILE_HIDDEN_X);
    EXPECT_TRUE(Shown(settingPanel));
    EXPECT_TRUE(Shown(dim));
    EXPECT_FALSE(HasBackAction("OffBoardProfile"));
    EXPECT_TRUE(HasBackAction("OffBoardSetting"));

    // Its own button closes it: no action is left to eat a back press.
    bar()->OnButtonSetting();
    EXPECT_FALSE(Shown(settingPanel));
    EXPECT_FALSE(Shown(dim));
    EXPECT_TRUE(BackActions().empty());

    // The back key.
    bar()->OnButtonProfile();
    ui->PressBack();
    EXPECT_FALSE(Shown(profilePanel));
    EXPECT_FALSE(Shown(dim));
    EXPECT_TRUE(BackActions().empty());

    // The dim layer closes both.
    bar()->OnButtonSetting();
    Seconds(0.4f);
    // Beside the panel, where only the dim layer is.
    EXPECT_EQ(ui->PathAt({100, 900}), "Canvas/TopBar/ImageBlack");
    // ClickAt goes by screen point and hits whatever lies on top there; the check before it makes
    // sure that this is the dim layer.
    ui->ClickAt({100, 900});
    EXPECT_FALSE(Shown(settingPanel));
    EXPECT_FALSE(Shown(dim));
    EXPECT_TRUE(BackActions().empty());
}

TEST_F(TopBarFixture, TopBarBoardsReplaceEachOtherWithoutStaleBackActions) {
    ui->Click("TopBar/Bar/ButtonCoin");
    Seconds(0.5f);
    EXPECT_TRUE(Shown("UI_PopUp_Coin"));
    ui->Click("TopBar/Bar/ButtonDiamond");
    Seconds(0.5f);
    EXPECT_FALSE(Shown("UI_PopUp_Coin"));
    EXPECT_TRUE(Shown("UI_PopUp_Diamond"));
    // The coin popup has to take its own back action along when it is replaced. With two entries
    // left, one back press would close the diamond popup and still leave an action behind.
    EXPECT_EQ(BackActions().size(), 1u);
    ui->PressBack();
    EXPECT_FALSE(Shown("UI_PopUp_Diamond"));
    EXPECT_TRUE(BackActions().empty());
}

TEST_F(TopBarFixture, TopBarLevelUpPopupWaitsForTheBonusPopup) {
    // The result screen shows its bonus popup: the level-up waits until it has closed.
    eng::GameObject* screen = eng::GameObject::Create("FakeResult");
    // The test does not hand this controller to the bar; having it in the scene is enough for its
    // flag to hold the popup back.
    auto* resultScreen = screen->AddComponent<GameResultController>();
    resultScreen->SetEnabled(false);  // only its flag is wanted, not its sequence
    resultScreen->isShowingBonus = true;
    record().level = 1;
    record().currentEXP = 0;
    bar()->AnimationExpAdd(350, {0, 0, 0});  // level 1 (100) and level 2 (200): two levels
    // The second lets the experience land, so that a missing popup below is due to the flag and
    // not to a fly-in still under way.
    Seconds(1);
    EXPECT_EQ(record().level, 3);
    EXPECT_EQ(GameManager::Instance()->ListLevelUp(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(bar()->IsLevelUpWaiting());
    EXPECT_FALSE(Shown("UI_PopUp_LevelUp"));
    resultScreen->isShowingBonus = false;
    Frames(2);
    EXPECT_TRUE(Shown("UI_PopUp_LevelUp"));
    // Two levels were gained, yet one popup stands for both.
    EXPECT_EQ(eng::FindObjectsOfType<UIPopUpLevelUp>().size(), 1u);
}

// The picture is the player's social profile picture: shown once the sign-in brings it, gone
// again at the sign-out, and there at once in a bar built while signed in.
TEST_F(TopBarFixture, TopBarShowsTheProfilePictureWhileSignedIn) {
    const std::string avatar = "TopBar/Bar/ButtonProfile/Avatar";
    tambrel_test::ServerStack stack(1);
    eng::OnlineServices::SetServerUrl(stack.Url(0));
    // Answers from the server process arrive in real time, which stepped frames do not advance.
    // The loop therefore sleeps briefly, steps frames to deliver results, and gives up after 20 s
    // of the steady clock. The condition is asked once more at the end, so the caller gets its
    // final state.
    auto wait = [this](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames();
        }
        return done();
    };
    FacebookController* social = FacebookController::Instance();
    social->Initialize();
    ASSERT_TRUE(wait([social] { return social->IsInitialized(); }));
    EXPECT_FALSE(Shown(avatar)) << "signed out: the glyph";
    EXPECT_TRUE(Shown("TopBar/Bar/ButtonProfile/IconUser"));

    social->SignInAsGuest(nullptr);
    ASSERT_TRUE(wait([social] { return social->UserAvatar != nullptr; })) << "no picture from the server";
    Frames();
    ASSERT_TRUE(Shown(avatar));
    auto* image = eng::GameObject::Find("Canvas/" + avatar)->GetComponent<eng::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, social->UserAvatar);

    // The picture arrived before this bar existed, so the bar has to read the current sign-in
    // state when it is built.
    OpenBarScene();
    EXPECT_TRUE(Shown(avatar)) << "a new bar while signed in";

    social->SignOut();
    ASSERT_TRUE(wait([social] { return !social->IsLogged(); }));
    Frames(2);
    EXPECT_FALSE(Shown(avatar)) << "signed out again";
    // Queued work is run while the server process still exists. The dispatcher and the server
    // address outlive the test and must not carry anything into the next one.
    eng::Dispatcher::Drain();
    eng::OnlineServices::SetServerUrl("");
}

// Counts stay on one line inside their pills, shrinking as they grow.
TEST_F(TopBarFixture, LongCountsStayOnOneLineInsideTheirPills) {
    record().coin = 999999;
    record().diamond = 999;
    record().life = 15;
    OpenBarScene();
    Frames();
    for (const char* pill : {"ButtonCoin", "ButtonDiamond", "ButtonLife"}) {
        SCOPED_TRACE(pill);
        auto* text = ui->Find(std::string("TopBar/Bar/") + pill + "/Value")->GetComponent<eng::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->layout().lines.size(), 1u);
        // The width is compared with the text's own rectangle, with half a unit allowed for
        // rounding.
        EXPECT_LE(text->layout().width, eng::RectTransform::Of(text->gameObject())->rect().width + 0.5f);
    }
}
