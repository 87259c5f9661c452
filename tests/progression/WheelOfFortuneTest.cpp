// The wheel of fortune driven through its popup on the manual clock.
#include "ResultTestSupport.h"

#include "../services/AdsTestSupport.h"
#include "core/DateText.h"
#include "platform/engine/Time.h"
#include <cmath>
#include "platform/storage/Prefs.h"
#include "progression/WheelOfFortuneManager.h"

using namespace result_test;

namespace {

// 3725 is 1 * 3600 + 2 * 60 + 5, and 14400 is the length of a full rest.
TEST(WheelText, RestIsHoursMinutesSeconds) {
    EXPECT_EQ(WheelRest::ConvertSecondToTime(3725), "01:02:05");
    EXPECT_EQ(WheelRest::ConvertSecondToTime(0), "00:00:00");
    EXPECT_EQ(WheelRest::ConvertSecondToTime(14400), "04:00:00");
}

// The arguments are start angle, final angle and elapsed seconds. A spin lasts 4 seconds, so half
// the time gives half the angle. 1620 is four full turns plus 180 degrees.
TEST(WheelText, ASpinEndsOnItsFinalAngle) {
    EXPECT_FLOAT_EQ(WheelOfFortuneManager::SpinAngle(0, 1620, 4), 1620);
    EXPECT_FLOAT_EQ(WheelOfFortuneManager::SpinAngle(0, 1620, 0), 0);
    EXPECT_FLOAT_EQ(WheelOfFortuneManager::SpinAngle(0, 1620, 2), 810);
    EXPECT_FLOAT_EQ(std::fmod(1620.0f, 360.0f), 180);
}

// The game config outlives a single test, so the limit is saved on construction and put back on
// destruction, also when an assertion ends the test early.
struct KeepMax {
    int saved = GameManager::GameConfig().MaxDailyWheelFortune;
    ~KeepMax() { GameManager::GameConfig().MaxDailyWheelFortune = saved; }
};

struct Wheel : ResultFixture {
    // Built with the fixture, before SetUp runs, so it saves the limit as it was before SetUp
    // writes 3.
    KeepMax keep;
    void SetUp() override {
        ResultFixture::SetUp();
        WheelOfFortuneManager::ResetForTests();
        GameManager::GameConfig().MaxDailyWheelFortune = 3;
        WheelOfFortuneManager::RegisterTemplate();
        OpenBarScene();
    }
    WheelOfFortuneManager* Open() {
        UIPopUpManager::Instance()->CreatePopUp(WheelOfFortuneManager::TEMPLATE);
        Frames(30);
        return WheelOfFortuneManager::Instance();
    }
    // Folds the three currencies into one number, so a prize in whichever of them shows as a
    // change: 50 coins, 2 diamonds and 1 life give 102050.
    int Wealth() { return record().coin + record().diamond * 1000 + record().life * 100000; }
    const std::string P = "UI_PopUp_WheelFortune/Panel/";
};

TEST_F(Wheel, TheFirstSpinOfTheDayIsFreeAndTheNextNeedsAVideoThenRests) {
    ads_test::UseAds(true);
    auto* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sectorsAngles.size(), 8u);
    // Eight sectors stand 45 degrees apart and count downwards, so index 2 is at -90.
    EXPECT_FLOAT_EQ(w->sectorsAngles[2], -90);
    EXPECT_TRUE(Shown(P + "ButtonFree"));
    EXPECT_FALSE(Shown(P + "ButtonViewAds"));
    const int before = Wealth();
    ASSERT_TRUE(ui->Click(P + "ButtonFree"));
    // The free spin counts against the same daily limit as the video spins: 3 - 1 leaves 2.
    EXPECT_EQ(WheelOfFortuneManager::AvailableAdsSpin(), 2);
    EXPECT_NE(eng::Prefs::GetString(PlayerPrefDefine::DAILY_FREE_WHEEL_FORTUNE).find("_1"), std::string::npos);
    EXPECT_TRUE(w->isStarted);
    // Closing is refused while it turns, and the back key still closes it afterwards.
    ui->PressBack();
    Frames();
    EXPECT_TRUE(Shown("UI_PopUp_WheelFortune"));
    // Slightly longer than the 4 second spin, so the wheel has stopped and paid.
    Seconds(4.2f);
    EXPECT_FALSE(w->isStarted);
    EXPECT_NE(Wealth(), before);  // the drawn sector paid
    EXPECT_FALSE(w->isCountdown) << "a free spin starts no rest";
    EXPECT_TRUE(Shown(P + "ButtonViewAds"));

    const int afterFree = Wealth();
    ASSERT_TRUE(ui->Click(P + "ButtonViewAds"));
    Frames(4);  // the video plays and answers
    EXPECT_TRUE(w->isStarted);
    EXPECT_EQ(WheelOfFortuneManager::AvailableAdsSpin(), 1);
    // The rest begins with the video spin itself, while the wheel is still turning.
    EXPECT_TRUE(w->isCountdown);
    Seconds(4.5f);
    EXPECT_NE(Wealth(), afterFree);
    // Resting: the video button does nothing.
    const int afterVideo = Wealth();
    ui->Click(P + "ButtonViewAds");
    // Long enough for a whole spin, so one started by mistake would have paid before the check.
    Seconds(4.5f);
    EXPECT_EQ(Wealth(), afterVideo);
    EXPECT_EQ(WheelOfFortuneManager::AvailableAdsSpin(), 1);
    ui->PressBack();
    Frames(30);
    EXPECT_FALSE(Shown("UI_PopUp_WheelFortune"));
}

TEST_F(Wheel, ANewDayGivesTheSpinsBack) {
    // The stored text is the time of the spin, an underscore and the spins used that day. 3 used
    // of 3 leaves none on the same date.
    eng::Prefs::SetString(PlayerPrefDefine::DAILY_FREE_WHEEL_FORTUNE, "2026-12-31 21:00:00_3");
    clock().SetLocal(eng::DateTime{2026, 12, 31, 22, 0, 0, 0});
    EXPECT_EQ(WheelOfFortuneManager::AvailableAdsSpin(), 0);
    WheelOfFortuneManager::ResetForTests();
    // Only twelve hours after the stored spin: the calendar date decides, not a full day gone by.
    clock().SetLocal(eng::DateTime{2027, 1, 1, 9, 0, 0, 0});
    EXPECT_EQ(WheelOfFortuneManager::AvailableAdsSpin(), 3);
    auto* w = Open();
    ASSERT_TRUE(ui->Click(P + "ButtonFree"));
    // The first spin of the new day writes the new date and restarts the count at 1 instead of
    // going on to 4.
    EXPECT_EQ(eng::Prefs::GetString(PlayerPrefDefine::DAILY_FREE_WHEEL_FORTUNE).substr(0, 10), "2027-01-01");
    EXPECT_NE(eng::Prefs::GetString(PlayerPrefDefine::DAILY_FREE_WHEEL_FORTUNE).find("_1"), std::string::npos);
    (void)w;
}

TEST_F(Wheel, AnUnreadableLastSpinCountsAsReady) {
    record().lastTimeWheelFortune = "not a date";
    EXPECT_LT(WheelRest::SecondsRemaining(), 0);
    record().lastTimeWheelFortune = DateText::Write(eng::Time::clock().UtcNow().AddSeconds(-675));
    // Stored in UTC, unlike the daily count, which follows the local date. 675 seconds into the
    // rest, 13725 are left.
    EXPECT_NEAR(WheelRest::SecondsRemaining(), 14400 - 675, 1.5f);
}

}  // namespace
