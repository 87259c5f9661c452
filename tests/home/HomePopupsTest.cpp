// The home popups: the event gift, the rate box with its review, the two update notices and the
// mini-game notice, driven through their buttons.
#include <sqlite3.h>

#include "../services/AdsTestSupport.h"
#include "HomeTestSupport.h"

#include "core/GameEventManager.h"
#include "core/UIPopUpNotification.h"
#include "home/UIPopUpEventHalloween.h"
#include "home/UIPopUpNotificationMinigame.h"
#include "home/UIPopUpRateUs.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/host/Host.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveStore.h"
#include "services/FirebaseController.h"

using namespace home_test;

namespace {

// SetUp gives each test an empty list of opened links and a known store page. TearDown clears the
// two GameManager fields that decide which update notice shows, so a value set by one test does
// not open a notice in the next.
struct HomePopupsTest : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        NotFirstVisit();
        RewardShownToday();
        eng::Host::ClearOpenedUrls();
        // Set again for each test because the update notice test writes other values here, an
        // empty string among them, and TearDown does not restore it.
        GameManager::GameConfig().GameURL = "https://store.example/game";
    }
    void TearDown() override {
        GameManager::Instance()->URL_NEW_GAME.clear();
        GameManager::Instance()->NeedShowPopupUpdateGame = false;
        HomeFixture::TearDown();
    }
    // Looks for the notice under both of its names and returns the title of the first one shown.
    // With no notice up it returns an empty string, so a comparison with an expected title fails
    // with a readable message.
    std::string NoticeTitle() {
        for (const char* name : {"UI_PopUp_Notification", "UI_PopUp_NotificationPlain"})
            if (auto* notice = ShownPopUp(name)) return notice->GetComponent<UIPopUpNotification>()->txtTitle->text;
        return "";
    }
    // Names come in the order they were logged, with repeats kept, so callers can count an event
    // or check that one follows another.
    std::vector<std::string> EventNames() {
        std::vector<std::string> out;
        for (const auto& e : GameAnalyser::Instance()->LoggedEvents()) out.push_back(e.name);
        return out;
    }
    static int Count(const std::vector<std::string>& list, const std::string& item) {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }
    static int Count(const std::vector<int>& list, int item) { return static_cast<int>(std::count(list.begin(), list.end(), item)); }
};

// ---- The event gift ----

TEST_F(HomePopupsTest, TheEventGiftIsSavedAtOnceAndAddedOnlyOnce) {
    HalloweenRuns();
    ads_test::UseAds(true);
    OpenHome();  // the start chain offers the gift once a day
    ASSERT_NE(ShownPopUp("UI_Popup_Event_Halloween"), nullptr);
    EXPECT_EQ(ui->GetText("UI_Popup_Event_Halloween/Panel/TextDate"), "3 Day to left! Hurry Up!");
    // The player had chosen another tile skin and home theme: the gift's replace them.
    record().listThemesBought = {4};
    // The starting values 2 and 3 differ from the gift's 15 and 9, so the checks below can pass
    // only if taking the gift wrote both. Theme 4 in the bought list shows that the gift is added
    // to the list and does not replace it.
    eng::Prefs::SetInt(PlayerPrefDefine::CURENT_THEMES_INGAME, 2);
    eng::Prefs::SetInt(PlayerPrefDefine::CURRENT_THEMES, 3);

    for (int take = 0; take < 2; ++take) {
        SCOPED_TRACE(take);
        // On the first pass the popup is already open from the start chain. That pass ends with it
        // closed, so the second has to create it directly.
        if (take == 1) UIPopUpManager::Instance()->CreatePopUpHalloween();
        // Holding the video lets the test choose the moment it ends. No time is stepped between
        // FinishVideo and the load below, so the save must already have happened by then.
        ads_test::HoldVideos();
        ASSERT_TRUE(ui->Click("UI_Popup_Event_Halloween/Panel/ButtonViewAds"));
        ASSERT_TRUE(ads_test::FinishVideo(true));
        // Stored and saved before the popup's short wait: a kill now loses nothing.
        auto saved = eng::SaveStore::Load(ProfileManager::kSaveKey, GameManager::es2Setting());
        // The checks read the stored text, parsed afresh, and not the record in memory, which
        // would look right even if nothing had been saved.
        ASSERT_TRUE(saved.ok());
        auto onDisk = eng::Json::FromText<UserDataModel>(saved.text);
        ASSERT_TRUE(onDisk.ok());
        // The count is 1 on both passes: the second take finds the song already owned and must not
        // add it twice.
        EXPECT_EQ(Count(onDisk.value.listSongBought, UIPopUpEventHalloween::GIFT_SONG), 1);
        EXPECT_EQ(Count(onDisk.value.listThemesBought, 15), 1);
        EXPECT_EQ(Count(onDisk.value.listThemesBought, 4), 1);
        EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::EVENT_HALLOWEEN_TAKE_GIFT), 1);
        EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::CURENT_THEMES_INGAME), 15);
        EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::CURRENT_THEMES), 9);

        Seconds(0.5f);
        EXPECT_EQ(ShownPopUp("UI_Popup_Event_Halloween"), nullptr);
        EXPECT_EQ(NoticeTitle(), "Reward Gift Success!");
        ui->Click("UI_PopUp_Notification/ButtonOk");
        Seconds(0.5f);
    }
    // Both takes are logged, so the event count is 2 while the song is still listed once.
    EXPECT_EQ(Count(EventNames(), "view_ads_to_take_event_gift"), 2);
    EXPECT_EQ(LastEventValue("view_ads_to_take_event_gift"), "Halloween");
    EXPECT_EQ(Count(record().listSongBought, UIPopUpEventHalloween::GIFT_SONG), 1);

    // The gift taken, the start chain offers it no more, also on a later day.
    clock().Advance(86400);
    // The clock has moved on by 86400 seconds, one full day, so the once-a-day limit cannot be
    // what keeps the popup away here.
    OpenHome();
    EXPECT_EQ(ShownPopUp("UI_Popup_Event_Halloween"), nullptr);
}

// Two failures are told apart. With no video ready the popup stays open for another try; a video
// that ends without success closes it. Neither stores the song or the taken mark.
TEST_F(HomePopupsTest, TheEventGiftWithoutOrWithAFailedVideoGivesNothing) {
    HalloweenRuns();
    ads_test::UseAds(false);
    OpenHome();
    EXPECT_EQ(ShownPopUp("UI_Popup_Event_Halloween"), nullptr);  // no video ready: not offered
    bool failed = false, succeeded = false;
    // The popup is created directly because the start chain did not offer it. Both callbacks hold
    // references to locals of this test, so they must not run after the test body ends.
    UIPopUpManager::Instance()->CreatePopUpHalloween([&] { succeeded = true; }, [&] { failed = true; });
    Seconds(0.5f);
    ui->Click("UI_Popup_Event_Halloween/Panel/ButtonViewAds");
    Seconds(0.5f);
    EXPECT_EQ(NoticeTitle(), ScriptLocalization::FAILED());
    EXPECT_EQ(ui->GetText("UI_PopUp_Notification/TextDescription"), ScriptLocalization::NO_ADS_AVAILABLE());
    ui->Click("UI_PopUp_Notification/ButtonOk");
    Seconds(0.5f);
    EXPECT_NE(ShownPopUp("UI_Popup_Event_Halloween"), nullptr);  // still there to try again

    ads_test::UseAds(true);
    ads_test::HoldVideos();
    ui->Click("UI_Popup_Event_Halloween/Panel/ButtonViewAds");
    ASSERT_TRUE(ads_test::FinishVideo(false));
    Seconds(0.5f);
    EXPECT_EQ(NoticeTitle(), "Reward Gift Failed!");
    EXPECT_EQ(ShownPopUp("UI_Popup_Event_Halloween"), nullptr);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(Count(record().listSongBought, UIPopUpEventHalloween::GIFT_SONG), 0);
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::EVENT_HALLOWEEN_TAKE_GIFT), 0);
}

// ---- The rate box ----

struct RateBoxTest : HomePopupsTest {
    // Ends in a slash, so a child's path is made by appending its name.
    const std::string box = "UI_PopUp_RateUs/Panel/";
    void OpenRateBox() {
        OpenHome();
        UIPopUpManager::Instance()->CreatePopUp(UIMenuHomeController::RATE_BOX_TEMPLATE);
        Seconds(0.5f);
        // A failed ASSERT returns from the function it stands in, here the helper and not the
        // calling test. It also requires that function to return void.
        ASSERT_NE(ShownPopUp("UI_PopUp_RateUs"), nullptr);
    }
    // The reviews the local database holds.
    std::vector<std::string> Feedback() {
        // Pending writes are pushed out first, because the file is read below through a second
        // connection, which sees only committed data.
        eng::OnlineServices::Database().Flush();
        eng::Dispatcher::Drain();
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        const std::string file = (eng::DataFolder::Path() / "realtime.db").string();
        // Opened read-only, a missing file is an error and is not created. The result is then an
        // empty list, the same as for a database without reviews.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and it still has to be
            // closed; closing a null handle does nothing.
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT json FROM nodes WHERE path LIKE '%feedback/%'", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // The statement must be finalized before the close, or sqlite3_close reports busy and
        // keeps the connection open. If the prepare failed, st is null and this call does nothing.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
};

TEST_F(RateBoxTest, FourStarsRateTheGameOnTheStorePage) {
    OpenRateBox();
    EXPECT_EQ(Count(EventNames(), "rate_us_show"), 1);
    EXPECT_TRUE(ui->IsActive(box + "Rate"));
    EXPECT_FALSE(ui->IsActive(box + "Feedback"));
    ui->Click(box + "Rate/Stars/ButtonStar4");
    Seconds(0.5f);
    EXPECT_TRUE(profile()->IsRated());
    EXPECT_EQ(eng::Host::OpenedUrls(), std::vector<std::string>{"https://store.example/game"});
    EXPECT_EQ(ShownPopUp("UI_PopUp_RateUs"), nullptr);
    auto names = EventNames();
    auto rate = std::find(names.begin(), names.end(), "rate_us_rate");
    ASSERT_NE(rate, names.end());
    EXPECT_EQ(LastEventValue("rate_us_rate"), "4");
    // The search starts at the rating event, so it proves that the close was logged after the
    // rating, not merely that both are present.
    EXPECT_NE(std::find(rate, names.end(), "rate_us_close"), names.end());
    EXPECT_TRUE(Feedback().empty());
}

TEST_F(RateBoxTest, ALowRatingSendsOneReviewWithTodaysDate) {
    FirebaseController::Instance()->Initialize();
    ASSERT_TRUE(StepUntil([] { return FirebaseController::Instance()->IsInitialized(); }));
    // A fixed local date makes the stored DateString predictable: 5 March 2027 becomes "20270305",
    // with month and day padded to two digits.
    clock().SetLocal(eng::DateTime{2027, 3, 5, 10, 30, 0});
    OpenRateBox();
    ui->Click(box + "Rate/Stars/ButtonStar2");
    Seconds(0.2f);
    EXPECT_FALSE(profile()->IsRated());
    EXPECT_FALSE(ui->IsActive(box + "Rate"));
    EXPECT_TRUE(ui->IsActive(box + "Feedback"));
    auto* popup = ShownPopUp("UI_PopUp_RateUs")->GetComponent<UIPopUpRateUs>();
    // The images count from zero, so for two stars index 1 is the last filled one and index 2 the
    // first grey one.
    EXPECT_EQ(popup->imgStar[1]->sprite, popup->sprStar);
    EXPECT_EQ(popup->imgStar[2]->sprite, popup->sprStarGray);

    // Nothing written: told so, and the box stays.
    ui->Click(box + "Feedback/ButtonSubmit");
    Seconds(0.5f);
    EXPECT_EQ(NoticeTitle(), ScriptLocalization::FAILED());
    ui->Click("UI_PopUp_Notification/ButtonOk");
    Seconds(0.5f);
    ASSERT_NE(ShownPopUp("UI_PopUp_RateUs"), nullptr);

    std::optional<eng::LogCapture> log;
    log.emplace();
    // The quotes in the text check that it is escaped when written as JSON and comes back
    // unchanged when parsed.
    ui->Type(box + "Feedback/InputReview", "More \"songs\", please");
    ui->Click(box + "Feedback/ButtonSubmit");
    Seconds(0.5f);
    EXPECT_EQ(ShownPopUp("UI_PopUp_RateUs"), nullptr);
    EXPECT_EQ(NoticeTitle(), ScriptLocalization::SUCCESS());
    auto sent = Feedback();
    ASSERT_EQ(sent.size(), 1u);
    auto review = eng::Json::FromText<RateDataModel>(sent[0]);
    ASSERT_TRUE(review.ok()) << sent[0];
    EXPECT_EQ(review.value.Star, 2);
    EXPECT_EQ(review.value.ContentReview, "More \"songs\", please");
    EXPECT_EQ(review.value.DateString, "20270305");
    EXPECT_FALSE(log->Contains("songs")) << "the review went to the log";
    log.reset();
    EXPECT_EQ(Count(EventNames(), "rate_us_review"), 1);
    // Submit was clicked twice, but the empty attempt left the box open, so one close is logged.
    EXPECT_EQ(Count(EventNames(), "rate_us_close"), 1);
    EXPECT_FALSE(profile()->IsRated());
}

TEST_F(RateBoxTest, NeverCancelAndBackEachCloseTheBox) {
    struct Case {
        const char* name;
        std::function<void(RateBoxTest&)> close;
        bool rated;
        // How many "rate_us_close_review" events this way of closing adds.
        int closeReview;
    } cases[] = {
        {"never", [](RateBoxTest& t) { t.ui->Click(t.box + "Rate/ButtonNever"); }, true, 0},
        {"cancel the review",
         [](RateBoxTest& t) {
             t.ui->Click(t.box + "Rate/Stars/ButtonStar1");
             t.ui->Click(t.box + "Feedback/ButtonCancel");
         },
         false, 1},
        {"back key", [](RateBoxTest& t) { t.ui->PressBack(); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "never" case leaves the player marked as rated, so the mark is cleared before each
        // case.
        profile()->SetIsRated(false);
        OpenRateBox();
        // Logged events add up over the cases, so the counts are taken after the box opens and the
        // checks below look at the increase: one more close in each case, and one more review
        // close only for the cancelled review.
        const int closes = Count(EventNames(), "rate_us_close"), reviews = Count(EventNames(), "rate_us_close_review");
        c.close(*this);
        Seconds(0.5f);
        EXPECT_EQ(ShownPopUp("UI_PopUp_RateUs"), nullptr);
        EXPECT_EQ(profile()->IsRated(), c.rated);
        EXPECT_EQ(Count(EventNames(), "rate_us_close"), closes + 1);
        EXPECT_EQ(Count(EventNames(), "rate_us_close_review"), reviews + c.closeReview);
    }
}

TEST(RateReview, ALongReviewIsCutBetweenCharacters) {
    std::string text;
    for (int i = 0; i < UIPopUpRateUs::MAX_REVIEW_CHARACTERS + 20; ++i) text += "é";
    std::string cut = UIPopUpRateUs::CapReview(text);
    // "é" takes two bytes in UTF-8, so a text cut at the character limit has twice that many
    // bytes. A limit counted in bytes would give half this size.
    EXPECT_EQ(cut.size(), static_cast<size_t>(UIPopUpRateUs::MAX_REVIEW_CHARACTERS) * 2);
    EXPECT_EQ(UIPopUpRateUs::CapReview("short"), "short");
}

// ---- The update notices and the mini-game notice ----

TEST_F(HomePopupsTest, TheUpdateNoticesOpenTheirLinksOnlyWhenTheyAreWebAddresses) {
    struct Case {
        const char* name;
        std::string newGame;
        bool needUpdate;
        std::string storePage;
        const char* popup;
        std::vector<std::string> opened;
    } cases[] = {
        {"new game", "https://games.example/next", false, "https://store.example/game", "UI_PopUp_NewGame",
         {"https://games.example/next"}},
        {"update", "", true, "https://store.example/game", "UI_PopUp_UpdateGame", {"https://store.example/game"}},
        {"new game not a web address", "file:///etc/passwd", false, "", "UI_PopUp_NewGame", {}},
        {"store page with a blank", "", true, "https://store.example/a b", "UI_PopUp_UpdateGame", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Host::ClearOpenedUrls();
        // These values outlive a case, so each case sets all three; otherwise the new game link of
        // the first would still be there in the second, which expects the update notice.
        GameManager::Instance()->URL_NEW_GAME = c.newGame;
        GameManager::Instance()->NeedShowPopupUpdateGame = c.needUpdate;
        GameManager::GameConfig().GameURL = c.storePage;
        OpenHome();
        ASSERT_NE(ShownPopUp(c.popup), nullptr);
        // Showing the home scene uses up the request: in the two update cases it was true before
        // OpenHome and must be false by now.
        EXPECT_FALSE(GameManager::Instance()->NeedShowPopupUpdateGame);
        ui->Click(std::string(c.popup) + "/Panel/ButtonUpdate");
        Seconds(0.5f);
        // The popup closes on the button even when the link is refused, as with the file address
        // and the address with a blank; the list of opened links is then empty.
        EXPECT_EQ(ShownPopUp(c.popup), nullptr);
        EXPECT_EQ(eng::Host::OpenedUrls(), c.opened);
    }
}

TEST_F(HomePopupsTest, TheMiniGameNoticeShowsABannerAndNeverAnEmptyScene) {
    OpenHome();
    UIPopUpManager::Instance()->CreatePopUp(UIPopUpNotificationMinigame::TEMPLATE);
    Seconds(0.5f);
    auto* popup = ShownPopUp("UI_PopUp_NotificationMinigame")->GetComponent<UIPopUpNotificationMinigame>();
    const auto& banners = popup->sprBanners;
    // Any banner from the popup's own list will do, so the test does not depend on which one was
    // picked.
    EXPECT_NE(std::find(banners.begin(), banners.end(), popup->imgBanner->sprite), banners.end());
    ui->Click("UI_PopUp_NotificationMinigame/Panel/ButtonPlay");
    Seconds(0.5f);
    EXPECT_EQ(ShownPopUp("UI_PopUp_NotificationMinigame"), nullptr);
    EXPECT_EQ(NoticeTitle(), ScriptLocalization::Get("MINI_GAMES"));
    // The play button leads to a notice, so the mini-game menu must not appear among the scenes
    // recorded as opened.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), SceneIDs::MiniGame_Menu), 0);
}

}  // namespace
