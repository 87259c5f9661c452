// The wheel's card on the home feed and the wheel's pointer, in the real home scene.
#include "../home/HomeTestSupport.h"

#include "../services/AdsTestSupport.h"
#include "../support/TextPlacement.h"
#include "core/DateText.h"
#include "platform/engine/Time.h"
#include "platform/localization/Localization.h"
#include "progression/UIWheelOfFortuneHome.h"
#include "progression/WheelOfFortuneManager.h"

using namespace home_test;

namespace {

// Fixes the daily limit at 6 so that the spin counts below hold whatever the config says. The
// limit lives in the shared game config, so its old value is read before the change and put back
// in TearDown.
struct WheelCard : HomeFixture {
    int savedMax = 0;
    void SetUp() override {
        HomeFixture::SetUp();
        WheelOfFortuneManager::ResetForTests();
        savedMax = GameManager::GameConfig().MaxDailyWheelFortune;
        GameManager::GameConfig().MaxDailyWheelFortune = 6;
        NotFirstVisit();
        RewardShownToday();
    }
    void TearDown() override {
        GameManager::GameConfig().MaxDailyWheelFortune = savedMax;
        WheelOfFortuneManager::ResetForTests();
        HomeFixture::TearDown();
    }
    const std::string C = "Canvas/Home/TabHome/Feed/Viewport/Content/UIHomeSpin/";
    // Spins made today, the last video spin `ago` seconds back.
    void SpunToday(int count, double ago) {
        // The count and the time live apart: the pref holds today's date text, an underscore and
        // the count, while the profile holds the time of the last video spin. Call this before
        // OpenHome, so that the card finds both when it appears.
        eng::Prefs::SetString(PlayerPrefDefine::DAILY_FREE_WHEEL_FORTUNE, DateText::Now() + "_" + std::to_string(count));
        ProfileManager::Instance()->SetLastTimeWheelFortune(DateText::Write(eng::Time::clock().UtcNow().AddSeconds(-ago)));
    }
};

// With no spins recorded there is no rest to wait out, so the description stands where the
// countdown would otherwise be.
TEST_F(WheelCard, TheFirstSpinOfTheDayShowsTheFreeButton) {
    OpenHome();
    EXPECT_TRUE(ui->IsActive(C + "ButtonFree"));
    EXPECT_FALSE(ui->IsActive(C + "ButtonViewAds"));
    EXPECT_FALSE(ui->IsActive(C + "Countdown"));
    EXPECT_TRUE(ui->IsActive(C + "TextDescription"));
}

TEST_F(WheelCard, AfterAVideoSpinTheCardCountsTheRestDownAndShowsTheSpinsLeft) {
    // The rest lasts 14400 seconds, so a spin 10675 seconds ago leaves 3725, which is 01:02:05.
    // The label may already have ticked once when it is read, hence the second accepted text. Two
    // of six spins are used, so the button shows 4.
    SpunToday(2, 14400 - 3725);
    OpenHome();
    EXPECT_FALSE(ui->IsActive(C + "ButtonFree"));
    EXPECT_TRUE(ui->IsActive(C + "ButtonViewAds"));
    EXPECT_EQ(ui->GetText(C + "ButtonViewAds/Count/Text"), "4");
    EXPECT_TRUE(ui->IsActive(C + "Countdown"));
    EXPECT_FALSE(ui->IsActive(C + "TextDescription"));
    const std::string shown = ui->GetText(C + "Countdown/TextTimeRemaining");
    EXPECT_TRUE(shown == "01:02:04" || shown == "01:02:05") << shown;
    // The rest ends on the card's own clock.
    UIWheelOfFortuneHome::Instance()->secondsRemaining = 1;
    Seconds(1.1f);
    EXPECT_FALSE(ui->IsActive(C + "Countdown"));
    EXPECT_TRUE(ui->IsActive(C + "TextDescription"));
}

// The rest's label, its time and the video button keep apart in every language.
TEST_F(WheelCard, EveryLanguageFitsTheCountdownBesideTheVideoButton) {
    placement::LanguageKept language;
    // A spin 600 seconds ago leaves 13800 seconds of rest, so the countdown row stays up while
    // every language is measured.
    SpunToday(2, 600);
    OpenHome();
    using placement::Box;
    using placement::Drawn;
    for (const std::string& code : eng::Localization::GetAllLanguagesCode()) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(eng::Localization::SetLanguage(code));
        // The new texts need a frame before their drawn sizes are read.
        Frames();
        const eng::Rect next = Drawn(ui->Find(C + "Countdown/TextNext")), time = Drawn(ui->Find(C + "Countdown/TextTimeRemaining"));
        const eng::Rect button = Box(ui->Find(C + "ButtonViewAds"));
        EXPECT_LT(next.xMax(), time.x) << "the label runs into the time";
        EXPECT_LT(time.xMax(), button.x) << "the time runs under the button";
        EXPECT_TRUE(placement::Inside(next, Box(ui->Find(C + "Countdown")))) << "the label spills out of its row";
        EXPECT_TRUE(placement::Inside(Drawn(ui->Find(C + "ButtonViewAds/Text")), button));
    }
}

TEST_F(WheelCard, NoSpinsLeftHidesBothButtons) {
    // 20000 seconds is longer than the rest, so no countdown is running and the used-up limit
    // alone must hide the buttons.
    SpunToday(6, 20000);
    OpenHome();
    EXPECT_FALSE(ui->IsActive(C + "ButtonFree"));
    EXPECT_FALSE(ui->IsActive(C + "ButtonViewAds"));
}

TEST_F(WheelCard, TheCardOpensTheWheelAndSpinsItAtOnce) {
    OpenHome();
    ASSERT_TRUE(ui->Click(C + "ButtonFree"));
    auto* wheel = WheelOfFortuneManager::Instance();
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(wheel->isStarted);
    // The free spin counts toward the daily limit too: six less one leaves five.
    EXPECT_EQ(WheelOfFortuneManager::AvailableAdsSpin(), 5);
    Seconds(0.3f);
    // The free spin is taken: the card offers the video spins.
    EXPECT_FALSE(ui->IsActive(C + "ButtonFree"));
    EXPECT_TRUE(ui->IsActive(C + "ButtonViewAds"));
    EXPECT_EQ(ui->GetText(C + "ButtonViewAds/Count/Text"), "5");
}

TEST_F(WheelCard, ThePointerRestsStraightAndComesBackAfterTheTicks) {
    OpenHome();
    ASSERT_TRUE(ui->Click(C + "ButtonFree"));
    auto* wheel = WheelOfFortuneManager::Instance();
    ASSERT_NE(wheel, nullptr);
    eng::GameObject* pointer = wheel->m_arrowObj.Get();
    ASSERT_NE(pointer, nullptr);
    // Its picture points down at the wheel; the pointer itself stands at zero.
    EXPECT_FLOAT_EQ(pointer->FindChild("Image")->localEulerAngles.z, -90);
    // Sampled while the wheel still turns. The absolute value is taken because the swing may go
    // either way from zero.
    Seconds(1.0f);
    EXPECT_GT(std::fabs(pointer->localEulerAngles.z), 0.01f) << "the ticks swing it";
    // Seven seconds after the tap the wheel has come to rest, and half a degree is allowed for the
    // pointer's settling.
    Seconds(6.0f);
    EXPECT_NEAR(pointer->localEulerAngles.z, 0, 0.5f);
}

}  // namespace
