// The home theme picker on the real home screen: it opens on the current theme, a tap on a
// carousel item brings it under the snap point, Apply changes the home screen, and the seasonal
// theme waits for the event gift while the event runs.
#include "../services/AdsTestSupport.h"
#include "../home/HomeTestSupport.h"

#include "home/UIPopUpEventHalloween.h"
#include "platform/ui/Graphic.h"
#include "progression/HomeThemes.h"
#include "progression/ThemesManager.h"
#include "progression/UIThemesSelected.h"

using namespace home_test;

namespace {

struct ThemePicker : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        NotFirstVisit();
        RewardShownToday();
        // The event gift offered today already: the start chain opens nothing by itself.
        eng::Prefs::SetString(PlayerPrefDefine::EVENT_HALLOWEEN_SHOW_GIFT, DateText::Now());
        Themes().ResetForTests();
        eng::Prefs::SetInt(PlayerPrefDefine::CURRENT_THEMES, 3);
        Themes().Initialize();
    }
    void TearDown() override {
        Themes().ResetForTests();
        HomeFixture::TearDown();
    }
    static ThemesManager& Themes() { return *ThemesManager::Instance(); }

    UIThemesSelected* OpenPicker() {
        OpenHome();
        EXPECT_TRUE(ui->Click("ButtonThemes"));
        Seconds(0.6f);
        eng::GameObject* popup = ShownPopUp("UI_PopUp_Themes");
        return popup ? popup->GetComponent<UIThemesSelected>() : nullptr;
    }
    // Taps the nearest shown carousel item of that theme.
    bool TapTheme(UIThemesSelected* picker, int index) {
        for (eng::LoopListItem* item : picker->mLoopListView->ShownItems())
            if (auto* button = item->GetComponent<UIThemesItem>(); button && button->Themes.index == index)
                return ui->Click(button->icon->FindChild("Button"));
        return false;
    }
    void Apply() {
        ASSERT_TRUE(ui->Click("UI_PopUp_Themes/Panel/ButtonApply"));
        Seconds(0.6f);
    }
    eng::Color Background() { return home()->imgBackground->color; }
};

TEST_F(ThemePicker, ItOpensOnTheCurrentThemeAndAppliesTheOneTapped) {
    UIThemesSelected* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentThemeSeleted.index, 3);
    EXPECT_EQ(ui->GetText("UI_PopUp_Themes/Panel/TextThemeName"), HomeThemes::All()[3].title);
    EXPECT_EQ(Background(), HomeThemes::All()[3].backgroundTop);

    ASSERT_TRUE(TapTheme(picker, 4));
    Seconds(1);
    EXPECT_EQ(picker->currentThemeSeleted.index, 4);
    EXPECT_EQ(ui->GetText("UI_PopUp_Themes/Panel/TextThemeName"), HomeThemes::All()[4].title);
    // Only the item under the snap point is full size.
    int large = 0;
    for (eng::LoopListItem* item : picker->mLoopListView->ShownItems())
        large += item->GetComponent<UIThemesItem>()->icon->localScale.x > 0.99f;
    EXPECT_EQ(large, 1);

    Apply();
    EXPECT_EQ(ShownPopUp("UI_PopUp_Themes"), nullptr);
    EXPECT_EQ(Themes().CurrentThemes.index, 4);
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::CURRENT_THEMES, -1), 4);
    EXPECT_EQ(EventCount("change_themes_home"), 1);
    EXPECT_EQ(Background(), HomeThemes::All()[4].backgroundTop);

    // Applying the current theme again changes and logs nothing.
    picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentThemeSeleted.index, 4);
    Apply();
    EXPECT_EQ(EventCount("change_themes_home"), 1);
}

TEST_F(ThemePicker, TheSeasonalThemeComesWithTheEventGiftWhileTheEventRuns) {
    const int winter = ThemesManager::EVENT_GIFT_THEME;
    struct Case {
        const char* name;
        bool event, taken, watched;
        bool asks;
        int want;
    } cases[] = {
        {"no event", false, false, false, false, winter},
        {"gift taken", true, true, false, false, winter},
        {"video watched", true, false, true, true, winter},
        {"video failed", true, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Themes().ResetForTests();
        // From theme 0 the seasonal one is the carousel's left neighbour, over its wrap.
        eng::Prefs::SetInt(PlayerPrefDefine::CURRENT_THEMES, 0);
        Themes().Initialize();
        eng::Prefs::SetInt(PlayerPrefDefine::EVENT_HALLOWEEN_TAKE_GIFT, c.taken ? 1 : 0);
        if (c.event) HalloweenRuns();
        else GameEventManager::Instance()->Initialize(GameConfigDataModel{});
        ads_test::UseAds(true);
        UIThemesSelected* picker = OpenPicker();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(TapTheme(picker, winter));
        Seconds(1);
        ASSERT_EQ(picker->currentThemeSeleted.index, winter);
        Apply();
        EXPECT_EQ(ShownPopUp("UI_Popup_Event_Halloween") != nullptr, c.asks);
        if (c.asks) {
            EXPECT_EQ(Themes().CurrentThemes.index, 0);
            ads_test::HoldVideos();
            ASSERT_TRUE(ui->Click("UI_Popup_Event_Halloween/Panel/ButtonViewAds"));
            ASSERT_TRUE(ads_test::FinishVideo(c.watched));
            Seconds(0.6f);
        }
        EXPECT_EQ(Themes().CurrentThemes.index, c.want);
        EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::CURRENT_THEMES, -1), c.want);
        EXPECT_EQ(Background(), HomeThemes::All()[static_cast<size_t>(c.want)].backgroundTop);
        // The gift's notice, when one came.
        if (ShownPopUp("UI_PopUp_Notification")) ui->Click("UI_PopUp_Notification/ButtonOk");
        Seconds(0.5f);
    }
}

}  // namespace
