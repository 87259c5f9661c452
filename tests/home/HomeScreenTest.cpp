// The home screen: the tab slide, the start chain and its date tests, the feed and its cards,
// and the back key.
#include "../services/AdsTestSupport.h"
#include "HomeTestSupport.h"
#include "../support/TextPlacement.h"

#include "core/ScriptLocalization.h"
#include "core/UIPopUpNotification.h"
#include "platform/engine/Time.h"
#include "platform/host/Host.h"
#include "platform/localization/Localization.h"
#include "platform/ui/Selectable.h"
#include "home/UIPopUpQuitGame.h"

using namespace home_test;

namespace {

// A daily reward popup that only keeps what the home screen hands it.
class FakeDailyReward : public UIPopUpDailyRewardBase {
public:
    // The template table is shared and keyed by a fixed name, so a test that wants the fake must
    // call this before the popup is opened, and TearDown takes the entry out again. The root is
    // switched off before the component goes on, so the popup exists hidden until it is shown.
    static void Register() {
        eng::Templates::Register(UIMenuHomeController::DAILY_REWARD_TEMPLATE, [](eng::GameObject* parent) {
            eng::GameObject* root = eng::ui::Node(parent, "DailyReward");
            root->SetActive(false);
            root->AddComponent<FakeDailyReward>();
            return root;
        });
    }
};

struct HomeScreenTest : HomeFixture {
    // Unregisters after each test of this fixture, so a fake registered in one test is not what a
    // later test opens under the same name.
    void TearDown() override {
        HomeFixture::TearDown();
        eng::Templates::Unregister(UIMenuHomeController::DAILY_REWARD_TEMPLATE);
    }
    // Null has two meanings: no such popup shows, or the one that shows is not the fake. Check the
    // result before reading its fields.
    FakeDailyReward* DailyPopup() {
        auto* go = ShownPopUp("UI_PopUp_DailyReward");
        return go ? go->GetComponent<FakeDailyReward>() : nullptr;
    }
    // Needs an open home scene, since home() is dereferenced, and a valid tab index, since the
    // cast would turn a negative one into a huge one.
    float ViewX(int tab) { return home()->tabView[static_cast<size_t>(tab)]->localPosition.x; }
    bool ViewShown(int tab) { return home()->tabView[static_cast<size_t>(tab)]->activeSelf(); }
    // Shifts the local time by whole days and writes it in the form the stored records use:
    // Days(-1) is this same time yesterday. It is static so that the captureless lambdas of the
    // streak table can call it.
    static std::string Days(int offset) {
        return DateText::Write(eng::Time::clock().LocalNow().AddSeconds(86400.0 * offset));
    }
};

}  // namespace

TEST_F(HomeScreenTest, TheFirstVisitOpensTheSongsAndLaterVisitsTheLastTab) {
    RewardShownToday();  // no daily gift over the tabs
    OpenHome();
    // The fixture reset the index to 0 and no first-visit flag is stored, so the songs tab here
    // was chosen by the visit itself.
    EXPECT_EQ(UIMenuHomeController::currentTabViewIndex, UIMenuHomeController::TAB_MUSIC);
    EXPECT_TRUE(ViewShown(1));
    EXPECT_FALSE(ViewShown(0));
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_BACK_MENU), 1);

    ClickTab(3);
    // Long enough for the slide to end. The index changes at that point, and the reload below
    // opens on whatever index it finds.
    Seconds(0.5f);
    OpenHome();
    EXPECT_TRUE(ViewShown(3));
    for (int tab : {0, 1, 2, 4}) EXPECT_FALSE(ViewShown(tab)) << tab;
}

TEST_F(HomeScreenTest, TheSlideIgnoresPressesWhileMovingAndLandsOnTheTab) {
    NotFirstVisit();
    RewardShownToday();
    // Set before the scene loads, because after the first visit the scene opens on this tab.
    // Starting on 1 gives the slide to 3 a known direction.
    UIMenuHomeController::currentTabViewIndex = 1;
    OpenHome();

    ClickTab(3);
    EXPECT_TRUE(home()->isMoving);
    EXPECT_TRUE(ViewShown(3));
    // The new tab comes in from the right, the old one leaves to the left.
    EXPECT_GT(ViewX(3), 0);
    EXPECT_LT(ViewX(1), 0);
    EXPECT_EQ(UIMenuHomeController::currentTabViewIndex, 1);  // committed when the slide ends

    ClickTab(0);  // during the slide: sound and analytics only
    Seconds(0.4f);
    EXPECT_FALSE(home()->isMoving);
    // Landing on 3 with tab 0 still hidden shows that the press made during the slide was dropped,
    // not queued for later.
    EXPECT_EQ(UIMenuHomeController::currentTabViewIndex, 3);
    EXPECT_FLOAT_EQ(ViewX(3), 0);
    EXPECT_FALSE(ViewShown(1));
    EXPECT_FALSE(ViewShown(0));
    // Two presses so far: tab 3, which slid, and tab 0, which was ignored but still logged. The
    // last value is therefore "home" although the screen is on tab 3.
    EXPECT_EQ(EventCount("change_tab_view_menu"), 2);
    EXPECT_EQ(LastEventValue("change_tab_view_menu"), "home");
    // Logged once per installation, with the first tab pressed.
    EXPECT_EQ(EventCount("first_time_change_scene"), 1);
    // The first press was on tab 3, and the later press on tab 0 neither adds an event nor
    // replaces this value.
    EXPECT_EQ(LastEventValue("first_time_change_scene"), "online");

    // A smaller index comes in from the left.
    ClickTab(0);
    EXPECT_LT(ViewX(0), 0);
    EXPECT_GT(ViewX(3), 0);
    Seconds(0.4f);
    EXPECT_EQ(UIMenuHomeController::currentTabViewIndex, 0);

    // The current tab: logged, no slide.
    ClickTab(0);
    EXPECT_FALSE(home()->isMoving);
    // Presses in order: 3, then 0 during the slide, 0 again with a slide, and 0 as the current
    // tab. That makes four events for two slides.
    EXPECT_EQ(EventCount("change_tab_view_menu"), 4);
}

TEST_F(HomeScreenTest, TheStartChainOpensTheDailyRewardOnceADay) {
    FakeDailyReward::Register();
    // Stops at 0.1 s, inside the chain's wait; the next 0.2 s bring the total to 0.3 s and carry
    // it past.
    OpenHome(0.1f);
    EXPECT_EQ(DailyPopup(), nullptr);  // the chain waits 0.2 s
    Seconds(0.2f);
    ASSERT_NE(DailyPopup(), nullptr);
    // No record is stored, so the popup gets today's date with index 0, the start of a streak.
    EXPECT_EQ(DailyPopup()->indexAndDay, DateText::Now() + "_0");
    EXPECT_FALSE(DailyPopup()->isTakeToday);
    // Opening the popup writes this mark by itself. Nothing was claimed here, so it is the mark,
    // not a taken gift, that keeps the second visit quiet.
    EXPECT_TRUE(UIMenuHomeController::IsTodayShowDailyRewardAuto());

    // The same day: nothing again.
    OpenHome();
    EXPECT_EQ(DailyPopup(), nullptr);

    // The next day it shows again.
    clock().Advance(86400);
    OpenHome();
    EXPECT_NE(DailyPopup(), nullptr);
}

TEST_F(HomeScreenTest, TheDailyRewardStreakFollowsTheStoredRecord) {
    FakeDailyReward::Register();
    // A record is a date, an underscore and a streak index. One dated yesterday moves on, so index
    // 4 is handed over as today's date with 5. An older date, or a date or index that cannot be
    // read, starts again at 0. A record dated today is handed over as it stands and counts as
    // taken.
    struct Case {
        const char* name;
        // A function rather than a string, so the dates are worked out when the row runs and not
        // when the table is built, before the scene has opened.
        std::function<std::string()> stored;
        std::string suffix;  // of the handed record; empty: the stored record unchanged
        bool takenToday;
    } cases[] = {
        {"none", [] { return std::string(); }, "_0", false},
        {"yesterday", [] { return Days(-1) + "_4"; }, "_5", false},
        {"two days back", [] { return Days(-2) + "_4"; }, "_0", false},
        {"today", [] { return Days(0) + "_3"; }, "", true},
        {"unreadable date", [] { return std::string("31/12/2025 10:00:00_4"); }, "_0", false},
        {"unreadable index", [] { return Days(-1) + "_x"; }, "_0", false},
    };
    OpenHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string stored = c.stored();
        eng::Prefs::SetString(PlayerPrefDefine::DAILY_REWARD, stored);
        // Called directly because the start chain opens the popup once a day and would stay silent
        // for the later rows.
        home()->ShowDailyReward();
        ASSERT_NE(DailyPopup(), nullptr);
        EXPECT_EQ(DailyPopup()->indexAndDay, c.suffix.empty() ? stored : DateText::Now() + c.suffix);
        EXPECT_EQ(DailyPopup()->isTakeToday, c.takenToday);
        // Closed so that the next row looks at a popup opened for its own record.
        DailyPopup()->ClosePopUp(false);
    }
}

TEST_F(HomeScreenTest, AClockSetBackAfterAClaimOffersNoSecondGift) {
    FakeDailyReward::Register();
    OpenHome();
    // Today's gift was claimed (the claim writes today's date with the streak's day).
    const eng::DateTime today = eng::Time::clock().LocalNow();
    const std::string claimed = DateText::Write(today) + "_3";
    eng::Prefs::SetString(PlayerPrefDefine::DAILY_REWARD, claimed);
    // With the clock moved back the record lies 1 or 30 days in the future. It must still count as
    // taken: treating it merely as another day would hand out a second gift.
    for (int back : {1, 30}) {
        SCOPED_TRACE(back);
        // Counted from the saved day, not from the current clock, so the second round is 30 days
        // back and not 31.
        clock().SetLocal(today.AddSeconds(-86400.0 * back));
        home()->ShowDailyReward();
        ASSERT_NE(DailyPopup(), nullptr);
        EXPECT_TRUE(DailyPopup()->isTakeToday);
        // The record comes through unchanged, index 3 included, which is what lets the streak go
        // on below.
        EXPECT_EQ(DailyPopup()->indexAndDay, claimed);
        DailyPopup()->ClosePopUp(false);
    }
    // Once the clock is right again, the next day continues the streak.
    clock().SetLocal(today.AddSeconds(86400));
    home()->ShowDailyReward();
    ASSERT_NE(DailyPopup(), nullptr);
    EXPECT_FALSE(DailyPopup()->isTakeToday);
    // The clock is now one day after the claim, so index 3 becomes 4 and the date is that of the
    // moved clock.
    EXPECT_EQ(DailyPopup()->indexAndDay, DateText::Now() + "_4");
}

TEST_F(HomeScreenTest, DateTestsCompareCalendarDaysAcrossTheYear) {
    // Half past midnight on New Year's Day. The first stored time is just 40 minutes earlier but
    // lies in another day, month and year, so a test on elapsed hours would wrongly call it today.
    clock().SetLocal({2026, 1, 1, 0, 30});
    eng::Prefs::SetString(PlayerPrefDefine::DAILY_SHOW_RATE_US, "2025-12-31 23:50:00");
    EXPECT_FALSE(UIMenuHomeController::IsTodayShowRateBox());
    // Midnight itself already belongs to the new day.
    eng::Prefs::SetString(PlayerPrefDefine::DAILY_SHOW_RATE_US, "2026-01-01 00:00:00");
    EXPECT_TRUE(UIMenuHomeController::IsTodayShowRateBox());
    eng::Prefs::SetString(PlayerPrefDefine::DAILY_SHOW_RATE_US, "not a date");
    // An unreadable date here counts as not shown, the opposite of the daily reward's mark below.
    EXPECT_FALSE(UIMenuHomeController::IsTodayShowRateBox());
    // An unreadable "shown" date counts as written now: the popup waits for tomorrow.
    eng::Prefs::SetString(PlayerPrefDefine::DAILY_REWARD_IS_SHOW, "garbage");
    EXPECT_TRUE(UIMenuHomeController::IsTodayShowDailyRewardAuto());
}

TEST_F(HomeScreenTest, TheRateBoxNeedsOneMoreQualifyingSongPerShow) {
    NotFirstVisit();
    OpenHome();
    auto& rows = record().listHightScore;
    // Replaces the record's rows with n songs of different names. It works through a reference to
    // the live record, so the next CheckShowRateBox sees the change.
    auto qualify = [&](int n) {
        rows.clear();
        for (int i = 0; i < n; ++i) rows.push_back({"Song" + std::to_string(i), 100, 3, 0});
    };
    // With one show already counted, one qualifying song is too few and two are enough.
    profile()->SetCountShowRate(1);
    clock().Advance(301);
    qualify(1);
    EXPECT_FALSE(home()->CheckShowRateBox());
    qualify(2);
    EXPECT_TRUE(home()->CheckShowRateBox());
    eng::Prefs::SetString(PlayerPrefDefine::DAILY_SHOW_RATE_US, DateText::Now());
    EXPECT_FALSE(home()->CheckShowRateBox());  // once a day
    profile()->SetCountShowRate(GameManager::RemoteConfigData().RateMaxCountShow);
    qualify(10);
    // The day's mark is removed so that the refusal below cannot come from the once-a-day rule.
    eng::Prefs::DeleteKey(PlayerPrefDefine::DAILY_SHOW_RATE_US);
    EXPECT_FALSE(home()->CheckShowRateBox());  // at most RateMaxCountShow in all
}

TEST_F(HomeScreenTest, BackOnHomeAsksBeforeQuitting) {
    NotFirstVisit();
    RewardShownToday();
    OpenHome();
    // One round for each way of staying. The second also shows that the back key asks again after
    // an earlier question was dismissed.
    for (int round = 0; round < 2; ++round) {
        ui->PressBack();
        Seconds(0.5f);
        ASSERT_NE(ShownPopUp("UI_PopUp_QuitGame"), nullptr) << round;
        EXPECT_EQ(ui->GetText("UI_PopUp_QuitGame/Panel/TextTitle"), "Leave the game?");
        // Back again, or Stay, keeps playing.
        if (round == 0) ui->PressBack();
        else ui->Click("UI_PopUp_QuitGame/Panel/ButtonStay");
        Seconds(0.2f);
        EXPECT_EQ(ShownPopUp("UI_PopUp_QuitGame"), nullptr);
        EXPECT_FALSE(engine->quitRequested());
    }
    ui->PressBack();
    Seconds(0.5f);
    ui->Click("UI_PopUp_QuitGame/Panel/ButtonQuit");
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(HomeScreenTest, TheBoardOpensTheLeaderboard) {
    NotFirstVisit();
    RewardShownToday();
    OpenHome();
    ASSERT_TRUE(ui->Click("Canvas/Home/TabHome/Board/ButtonLeaderboard"));
    Seconds(0.5f);
    EXPECT_NE(ShownPopUp("UI_PopUp_Leaderboard"), nullptr);
    EXPECT_EQ(ShownPopUp("UI_PopUp_NotificationPlain"), nullptr);
}

TEST_F(HomeScreenTest, TheBoardOpensTheWheelAndTheDailyGift) {
    NotFirstVisit();
    // The mark holds back the start chain alone; the board's button still opens the daily gift
    // below.
    RewardShownToday();
    OpenHome();
    // std::pair deduces const char* for both literals, so the two entries share one type, as the
    // braced list needs.
    for (auto [button, popup] : {std::pair{"Board/ButtonWheel", "UI_PopUp_WheelFortune"},
                                 std::pair{"Board/ButtonDailyReward", "UI_PopUp_DailyReward"}}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(ui->Click(std::string("Canvas/Home/TabHome/") + button));
        Seconds(0.5f);
        ASSERT_NE(ShownPopUp(popup), nullptr);
        // The first popup has to go before the next round clicks another button on the board.
        ui->PressBack();
        Seconds(0.5f);
        EXPECT_EQ(ShownPopUp(popup), nullptr);
    }
}

TEST_F(HomeScreenTest, TheUploadCardOpensTheUploadedSongsTab) {
    NotFirstVisit();
    RewardShownToday();
    OpenHome();
    ui->Click("Canvas/Home/TabHome/Feed/Viewport/Content/UIHomeSongUpload/Button");
    Seconds(0.5f);
    EXPECT_EQ(UIMenuHomeController::currentTabViewIndex, UIMenuHomeController::TAB_MUSIC);
    EXPECT_EQ(SongListSceneController::currentTab, 2);
    // The add-a-song entry alone, and the way to the song browser was taken.
    ASSERT_EQ(view(2)->ShownItemCount(), 1);
    EXPECT_EQ(view(2)->GetShownItemByIndex(0)->templateName(), UISongUploadList::UPLOAD_ENTRY);
    EXPECT_NE(ShownPopUp("UI_PopUp_SongUpload"), nullptr);
}

// ---- The feed ----

struct HomeFeedTest : HomeFixture {
    // Puts each feed test past the first visit with no gift popup in the way. The tab index was
    // reset to 0, so the scene opens on the tab that holds the feed.
    void SetUp() override {
        HomeFixture::SetUp();
        NotFirstVisit();
        RewardShownToday();
    }
    // Two home songs besides the level song the player plays first.
    void TwoHomeSongs() {
        // Taken by reference, so the assignment changes the shared store. Call this before
        // OpenHome, which builds the feed from it.
        auto& store = GameManager::Instance()->StoreData();
        store.listSongMusicHome = {store.GetSongInformationByName("Velvet Night"), store.GetSongInformationByName("Lantern")};
    }
    ScrollHomeController* feed() { return ScrollHomeController::Instance(); }
    // Keeps the feed's order and leaves out empty slots and hidden cards.
    std::vector<std::string> CardNames() {
        std::vector<std::string> out;
        for (auto& c : feed()->Cards())
            if (c && c->activeSelf()) out.push_back(c->name());
        return out;
    }
    // The value 1e9 means that no card has this name. Hidden cards are not filtered out, so a card
    // that is merely switched off still gives its position.
    float CardY(const std::string& name) {
        for (auto& c : feed()->Cards())
            if (c && c->name() == name) return eng::RectTransform::Of(c.Get())->anchoredPosition().y;
        return 1e9f;
    }
};

TEST_F(HomeFeedTest, CardsThenTheHomeSongsWithTheFirstMarked) {
    TwoHomeSongs();
    OpenHome();
    // Six cards, then three song rows: the level song and the two from TwoHomeSongs.
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"UIFreeDiamond", "UIHomeSpin", "UIHomeSongUpload", "UIOnlineBattle", "UIHomeRateUs",
                                                     "UILeaderboard", "UI_Song_Select", "UI_Song_Select", "UI_Song_Select"}));
    std::vector<UISongListItem*> rows;
    for (auto& c : feed()->Cards())
        if (auto* row = c->GetComponent<UISongListItem>()) rows.push_back(row);
    ASSERT_EQ(rows.size(), 3u);
    // The level song to play first leads.
    EXPECT_EQ(rows[0]->songDataModel->Name, "Morning Bell");
    // The same background marks the song to play first and a premium song. The third row is
    // neither, which shows that the background is not simply on for each row.
    EXPECT_TRUE(rows[0]->m_bgSongPredimum->activeSelf());
    EXPECT_TRUE(rows[1]->m_bgSongPredimum->activeSelf());  // a premium song
    EXPECT_FALSE(rows[2]->m_bgSongPredimum->activeSelf());

    float cards = 0;
    for (auto& c : feed()->Cards()) cards += eng::RectTransform::Of(c.Get())->sizeDelta.y;
    float half = eng::RectTransform::Of(feed()->gameObject())->rect().height * 0.5f;
    // Nine entries have eight gaps between them, hence padding times 8. Half the feed's own height
    // and END_SPACE come on top of the summed card heights.
    EXPECT_FLOAT_EQ(feed()->m_Content->sizeDelta.y, half + cards + feed()->padding * 8 + ScrollHomeController::END_SPACE);
}

TEST_F(HomeFeedTest, AnEmptyHomeListStillBuildsTheCards) {
    // An empty store has no level song either, so the song rows disappear and the six cards
    // remain. It must be in place before the scene builds the feed.
    GameManager::Instance()->SetStoreData(StoreDataModel{});
    OpenHome();
    EXPECT_EQ(CardNames().size(), 6u);
}

TEST_F(HomeFeedTest, RatingFromTheFeedClosesTheGapAndStaysAway) {
    GameManager::GameConfig().GameURL = "https://store.example/game";
    // The opened addresses are compared as a whole list below, so leftovers from before would fail
    // the test.
    eng::Host::ClearOpenedUrls();
    OpenHome();
    // Read before the click. The leaderboard card comes right after the rating card, so closing
    // the gap moves it to exactly this position.
    float rateY = CardY("UIHomeRateUs");
    ui->Click("Canvas/Home/TabHome/Feed/Viewport/Content/UIHomeRateUs/Button");
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::RATE_HOME), 1);
    EXPECT_EQ(eng::Host::OpenedUrls(), std::vector<std::string>{"https://store.example/game"});
    EXPECT_FLOAT_EQ(CardY("UILeaderboard"), rateY);
    OpenHome();
    // After the reload the card is not built at all; a hidden one would still report its position.
    EXPECT_EQ(CardY("UIHomeRateUs"), 1e9f);
}

TEST_F(HomeFeedTest, FreeDiamondsCountTheDaysVideos) {
    GameManager::GameConfig().MaxDailyAdsReward = 5;
    // With a limit of 5, three videos today leave 2, and one more is stored as 4. The count of an
    // earlier day, or one that cannot be read, is dropped: 5 are left and the next video is stored
    // as 1.
    struct Case {
        const char* name;
        int dayOffset;
        const char* count;
        int shown;
        std::string written;  // after one video: the count part
    } cases[] = {
        {"three today", 0, "3", 2, "4"},
        {"yesterday", -1, "3", 5, "1"},
        {"unreadable", 0, "many", 5, "1"},
        {"clock set back", 2, "1", 5, "0"},
    };
    ads_test::UseAds(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is static and outlives the scene. Putting back the fixture's start value makes
        // the row begin from its stored record, not from what the previous row left.
        UIFreeDiamond::m_availableAds = -1;
        std::string date = DateText::Write(eng::Time::clock().LocalNow().AddSeconds(86400.0 * c.dayOffset));
        eng::Prefs::SetString(PlayerPrefDefine::DAILY_FREE_DIAMOND_ADS, date + "_" + c.count);
        OpenHome();
        const std::string card = "Canvas/Home/TabHome/Feed/Viewport/Content/UIFreeDiamond";
        EXPECT_EQ(ui->GetText(card + "/Badge/Count/Text"), std::to_string(c.shown));
        // Read anew in each row, because the payments of earlier rows stay in the balance.
        int diamonds = profile()->Diamond();
        ui->Click(card + "/Button");
        Seconds(2);
        EXPECT_EQ(ui->GetText(card + "/Badge/Count/Text"), std::to_string(c.shown - 1));
        EXPECT_EQ(profile()->Diamond(), diamonds + UIFreeDiamond::DIAMOND_VIEW_ADS);
        std::string record = eng::Prefs::GetString(PlayerPrefDefine::DAILY_FREE_DIAMOND_ADS);
        // The count follows the last underscore and the date stands before it. Without the check
        // below, a missing underscore would go unnoticed here: npos + 1 wraps to 0 and the whole
        // record would be taken as the count.
        size_t cut = record.rfind('_');
        ASSERT_NE(cut, std::string::npos);
        EXPECT_EQ(record.substr(cut + 1), c.written);
        auto written = DateText::Read(record.substr(0, cut));
        ASSERT_TRUE(written);
        // Watching a video dates the record today, whatever day it carried before.
        EXPECT_EQ(DateText::DaysSince(*written), 0);
    }
}

TEST_F(HomeFeedTest, NoFreeVideoLeftTellsThePlayer) {
    GameManager::GameConfig().MaxDailyAdsReward = 1;
    ads_test::UseAds(true);
    OpenHome();
    // Opening the screen is enough to write a record for today with a count of 0, before any video
    // is watched.
    EXPECT_EQ(eng::Prefs::GetString(PlayerPrefDefine::DAILY_FREE_DIAMOND_ADS), DateText::Now() + "_0");
    const std::string card = "Canvas/Home/TabHome/Feed/Viewport/Content/UIFreeDiamond";
    ui->Click(card + "/Button");
    Seconds(2);
    // With a limit of 1, that video was the last. The badge is hidden then and does not show a
    // zero.
    EXPECT_FALSE(ui->IsActive(card + "/Badge/Count"));
    // Taken after the first video has paid, so the equal balance at the end proves that the second
    // press paid nothing.
    int diamonds = profile()->Diamond();
    ui->Click(card + "/Button");
    Seconds(0.5f);
    ASSERT_NE(ShownPopUp("UI_PopUp_Notification"), nullptr);
    EXPECT_EQ(ui->GetText("UI_PopUp_Notification/TextTitle"), ScriptLocalization::FAILED());
    EXPECT_EQ(profile()->Diamond(), diamonds);
}

// In every language of the table each card's button keeps its label on it and clear of its icon,
// and the card's texts stay clear of its buttons: the leaderboard card shows its sign-in, the
// wheel card its free spin.
TEST_F(HomeFeedTest, EveryLanguageFitsTheCardsTextsAndButtons) {
    placement::LanguageKept language;
    OpenHome();
    using placement::Box;
    using placement::Drawn;
    // Climbs from the text through its parents and is true when the button's object is the text's
    // own or one above it.
    auto onButton = [](eng::Text* t, eng::Button* b) {
        for (eng::GameObject* go = t->gameObject(); go; go = go->parent())
            if (go == b->gameObject()) return true;
        return false;
    };
    for (const std::string& code : eng::Localization::GetAllLanguagesCode()) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(eng::Localization::SetLanguage(code));
        // The scene stays open while the language changes, so the labels need frames to take the
        // new text before they are measured.
        Frames();
        for (auto& card : feed()->Cards()) {
            if (!card || !card->activeSelf() || card->GetComponent<UISongListItem>()) continue;
            SCOPED_TRACE(card->name());
            std::vector<eng::Button*> buttons;
            card->GetComponentsInChildren(buttons);
            std::vector<eng::Text*> texts;
            card->GetComponentsInChildren(texts);
            // Without a button the loop below would check nothing and the card would pass unseen.
            ASSERT_FALSE(buttons.empty());
            for (eng::Text* t : texts)
                EXPECT_TRUE(placement::Inside(Drawn(t), Box(card.Get()))) << t->gameObject()->name() << " spills out of the card";
            for (eng::Button* b : buttons) {
                SCOPED_TRACE(b->gameObject()->name());
                eng::GameObject* label = b->gameObject()->FindChild("Text");
                // A failed ASSERT leaves the whole test, so the remaining cards and languages are
                // not checked in that run.
                ASSERT_NE(label, nullptr);
                // A hidden label skips its button entirely, including the check against the card's
                // other texts.
                if (!label->activeInHierarchy()) continue;
                const eng::Rect drawn = Drawn(label);
                EXPECT_TRUE(placement::Inside(drawn, Box(b->gameObject()))) << "the label spills out of its button";
                if (eng::GameObject* icon = b->gameObject()->FindChild("Icon")) {
                    EXPECT_FALSE(placement::Overlap(drawn, Box(icon))) << "the label runs into the button's icon";
                }
                for (eng::Text* t : texts) {
                    // A button's own label is meant to lie on it. A label that belongs to another
                    // button of the card is still checked.
                    if (onButton(t, b)) continue;
                    EXPECT_FALSE(placement::Overlap(Drawn(t), Box(b->gameObject()))) << t->gameObject()->name() << " runs under the button";
                }
            }
        }
    }
}
