// The song lists of the home screen and their rows, driven through the real home scene.
#include "../services/AdsTestSupport.h"
#include "../home/HomeTestSupport.h"

#include <set>

#include "core/HighScoreManager.h"
#include "core/LifeManager.h"
#include "core/UIStarDisplay.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "progression/UISongMusicItem.h"

using namespace home_test;

namespace {

// Opens the real home scene and works its four song lists through tabs, search, row buttons and
// scrolling. These indices address both the tab buttons and the list views, so they have to keep
// the order of the tabs. Catalogue changes belong before OpenHome, while profile changes made
// directly by a test reach a visible row only after RefreshView. Clicks are checked both on the
// row and in the saved profile.
constexpr int kLevels = 0, kPremium = 1, kUploads = 2, kFavourites = 3;

// Sets the visit state and the start tab before any test calls OpenHome, so each test begins on
// the music tab of a repeat visit.
struct SongListTest : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        NotFirstVisit();
        RewardShownToday();
        UIMenuHomeController::currentTabViewIndex = UIMenuHomeController::TAB_MUSIC;
    }
    // Adds songs to the catalogue (before the home scene opens).
    static void Add(std::initializer_list<SongPtr> songs) {
        auto& store = GameManager::Instance()->StoreData();
        for (const auto& s : songs) store.listAllSongs.push_back(s);
        // The songs were pushed straight into the catalogue's vector, so the store has to bring
        // its song lists up to date before the home scene shows them.
        store.ForceUpdateListSong();
    }
    static SongPtr Premium(int id, const std::string& name, int diamonds, int coins, bool byAds = false) {
        auto s = result_test::Song(id, name, SongDataModel::TypePremium, 0, diamonds);
        // The shared Song helper takes only a diamond price, so the coin price and the video
        // unlock are filled in here. A price of 0 means that the song is not sold in that
        // currency.
        s->CoinToUnlock = coins;
        s->UnlockByAds = byAds;
        return s;
    }
    static SongPtr Music(int id, const std::string& name, int backgroundID) {
        // Music songs have the premium type as well, which is why they turn up in the premium
        // list. IsMusic is what sets them apart.
        auto s = result_test::Song(id, name, SongDataModel::TypePremium, 0);
        s->IsMusic = true;
        s->BackgroundID = backgroundID;
        return s;
    }
    void Search(const std::string& text) {
        lists()->inputSearch->SetText(text);
        Frames();
    }
    void Tab(int index) {
        ui->Click(lists()->btnChangeTab[static_cast<size_t>(index)]->gameObject());
        Frames();
    }
    // An empty reference counts as not shown. Only the object's own flag is read, so a row in a
    // hidden list can still count as shown.
    bool Shows(const eng::Ref<eng::GameObject>& go) { return go && go->activeSelf(); }
    template <typename T>
    bool Shows(const eng::Ref<T>& c) { return c && c->gameObject()->activeSelf(); }
};

}  // namespace

TEST_F(SongListTest, TabsShowTheirSongsAndTheTabIsKept) {
    OpenHome();
    // Songs above the player's level are listed too, in catalogue order; only the premium song is
    // left out.
    EXPECT_EQ(ShownNames(kLevels), (std::vector<std::string>{"Morning Bell", "River Song", "Lantern", "High Meadow", "Old Mill",
                                                              "Far Shore"}));
    Tab(kPremium);
    EXPECT_EQ(ShownNames(kPremium), std::vector<std::string>{"Velvet Night"});
    EXPECT_FALSE(list(kLevels)->gameObject()->activeSelf());
    Tab(kFavourites);
    EXPECT_TRUE(ShownNames(kFavourites).empty());
    // The home scene is built anew here, but the chosen tab is kept in a static and survives that.
    OpenHome();
    EXPECT_EQ(SongListSceneController::currentTab, kFavourites);
    EXPECT_TRUE(list(kFavourites)->gameObject()->activeSelf());
}

TEST_F(SongListTest, SearchFindsPartsOfNamesInAnyCaseOverTheWholeCatalogue) {
    // The name holds a letter outside ASCII, so the search for "FÜR" below succeeds only if upper
    // and lower case are matched for such letters too.
    Add({Premium(301, "Für Elise", 5, 0)});
    OpenHome();
    for (const char* text : {"el", "EL", "eL"}) {
        SCOPED_TRACE(text);
        Search(text);
        // Whatever the tab, matches come from the whole catalogue in its order.
        EXPECT_EQ(ShownNames(kLevels), (std::vector<std::string>{"Morning Bell", "Velvet Night", "Für Elise"}));
    }
    Search("FÜR");
    EXPECT_EQ(ShownNames(kLevels), std::vector<std::string>{"Für Elise"});
    // The other lists took the search while hidden, and show it when opened.
    Tab(kPremium);
    EXPECT_EQ(ShownNames(kPremium), std::vector<std::string>{"Für Elise"});
    // No favourites: nothing to search in.
    Tab(kFavourites);
    EXPECT_TRUE(ShownNames(kFavourites).empty());
    // The uploaded songs ignore the search.
    Tab(kUploads);
    EXPECT_EQ(view(kUploads)->ShownItemCount(), 1);
    Search("");
    Tab(kLevels);
    // An empty search brings back the six level songs, without the premium matches that the list
    // showed before.
    EXPECT_EQ(ShownNames(kLevels).size(), 6u);
}

TEST_F(SongListTest, ALockedSongCannotBePlayedAndBuyingUsesTheBoards) {
    OpenHome();
    Tab(kPremium);
    UISongListItem* row = RowOf(kPremium, "Velvet Night");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(Shows(row->btnPlay));
    EXPECT_TRUE(Shows(row->btnBoughtSong));
    EXPECT_EQ(row->txtPriceToBought->text, "x20");

    // 5 diamonds do not cover the price of 20: the diamond board opens and the song stays locked.
    profile()->SetDiamond(5);
    ui->Click(row->btnBoughtSong->gameObject());
    Seconds(0.5f);
    EXPECT_NE(ShownPopUp("UI_PopUp_Diamond"), nullptr);
    EXPECT_FALSE(profile()->IsOwnSong(*row->songDataModel));
    UIPopUpManager::Instance()->CloseNewestPopUp();
    Seconds(0.5f);

    profile()->SetDiamond(25);
    ui->Click(row->btnBoughtSong->gameObject());
    Frames();
    // No RefreshView is called here: the row has to change its buttons by itself after the
    // purchase.
    EXPECT_TRUE(Shows(row->btnPlay));
    EXPECT_FALSE(Shows(row->btnBoughtSong));
    // 25 diamonds less the price of 20.
    EXPECT_EQ(profile()->Diamond(), 5);
    auto stored = profile_test::Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->listSongBought, std::vector<std::string>{"Velvet Night"});
}

TEST_F(SongListTest, PricesAndBoardsOfLockedRows) {
    struct Case {
        const char* name;
        int diamonds, coins, myDiamonds, myCoins;
        const char* price;
        bool bought;
        const char* board;  // opened when not bought
    } cases[] = {
        {"both prices, diamonds short, coins enough", 10, 50, 3, 60, "x10", true, ""},
        {"coins only, too few", 0, 50, 0, 10, "x50", false, "UI_PopUp_Coin"},
        {"no price at all", 0, 0, 100, 100, "x0", false, "UI_PopUp_Diamond"},
    };
    int id = 400;
    std::vector<SongPtr> songs;
    for (const Case& c : cases) songs.push_back(Premium(++id, c.name, c.diamonds, c.coins));
    auto& store = GameManager::Instance()->StoreData();
    for (auto& s : songs) store.listAllSongs.push_back(s);
    store.ForceUpdateListSong();
    OpenHome();
    Tab(kPremium);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UISongListItem* row = RowOf(kPremium, c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->txtPriceToBought->text, c.price);
        profile()->SetDiamond(c.myDiamonds);
        profile()->SetCoin(c.myCoins);
        // Calls the row's handler directly, so this test covers the choice of currency and board
        // and not the click itself.
        row->OnBoughtSong();
        Seconds(0.5f);
        EXPECT_EQ(profile()->IsOwnSong(*row->songDataModel), c.bought);
        if (!c.bought) {
            EXPECT_NE(ShownPopUp(c.board), nullptr);
        }
        // The board of one case has to be gone before the next case looks for its own.
        UIPopUpManager::Instance()->CloseNewestPopUp();
        Seconds(0.5f);
    }
    // Diamonds were short, so the coins paid.
    EXPECT_EQ(profile()->Coin(), 100);
}

TEST_F(SongListTest, PlayingTakesALifeOrOpensTheLifeBoard) {
    OpenHome();
    UISongListItem* row = RowOf(kLevels, "Morning Bell");
    ASSERT_NE(row, nullptr);
    // Set after the home scene opened, so the lives must be read at the click and not when the row
    // was built.
    profile()->SetLife(0);
    ui->Click(row->btnPlay->gameObject());
    Seconds(0.5f);
    EXPECT_NE(ShownPopUp("UI_PopUp_Life"), nullptr);
    EXPECT_EQ(ActiveScene(), SceneIDs::MenuHome);

    UIPopUpManager::Instance()->CloseNewestPopUp();
    Seconds(0.5f);
    profile()->SetLife(5);
    ui->Click(row->btnPlay->gameObject());
    // The life is taken and the song chosen within the click itself, before another frame runs.
    // The change of scene follows later, so it is waited for.
    EXPECT_EQ(profile()->Life(), 4);
    EXPECT_EQ(GameManager::CurrentSong()->Name, "Morning Bell");
    EXPECT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MainGame; }, 10));
}

TEST_F(SongListTest, LockedLevelSongsShowTheirLevelAndReusedRowsShowNothingElse) {
    OpenHome();
    // Level 1: "Lantern" needs level 2.
    UISongListItem* row = RowOf(kLevels, "Lantern");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(Shows(row->txtLvRequired));
    EXPECT_EQ(row->txtLvRequired->text, "Level 2 required");
    EXPECT_FALSE(Shows(row->btnPlay));
    // The same row object shows a premium song, then the level song again.
    row->SetUp(GameManager::Instance()->StoreData().GetSongInformationByName("Velvet Night"), 0, false);
    EXPECT_TRUE(Shows(row->btnBoughtSong));
    row->SetUp(GameManager::Instance()->StoreData().GetSongInformationByName("Lantern"), 2, false);
    EXPECT_FALSE(Shows(row->btnBoughtSong));
    EXPECT_FALSE(Shows(row->btnUnlockAds));
    // At exactly its level the song is owned.
    profile()->SetLevel(2);
    row->RefreshView();
    EXPECT_TRUE(Shows(row->btnPlay));
    EXPECT_FALSE(Shows(row->txtLvRequired));
}

TEST_F(SongListTest, StarsOrCrownsOfTheBestResult) {
    OpenHome();
    UISongListItem* row = RowOf(kLevels, "Morning Bell");
    ASSERT_NE(row, nullptr);
    auto lit = [&] {
        int n = 0;
        // All star images stay in place and the unlit ones are only faded, so alpha tells them
        // apart.
        for (auto& img : row->uiStar->imgStar) n += img->color.a > 0.5f;
        return n;
    };
    EXPECT_EQ(lit(), 0);
    profile()->UpdateSongScore({"Morning Bell", 120, 2, 0});
    row->RefreshView();
    EXPECT_EQ(lit(), 2);
    EXPECT_EQ(row->uiStar->imgStar[0]->sprite->name, "icon_star");
    // The first crown changes the whole row: 3 stars with 1 crown show one lit crown, so the lit
    // count falls from 2 to 1 although the result is better.
    profile()->UpdateSongScore({"Morning Bell", 300, 3, 1});
    row->RefreshView();
    EXPECT_EQ(lit(), 1);
    EXPECT_EQ(row->uiStar->imgStar[0]->sprite->name, "icon_crown");
}

TEST_F(SongListTest, RemovingTheLastFavouriteEmptiesTheTabAtOnce) {
    OpenHome();
    UISongListItem* row = RowOf(kLevels, "River Song");
    ui->Click(row->btnFavorite->gameObject());
    EXPECT_TRUE(profile()->IsFavoriteSong(*row->songDataModel));
    // The favourite is in the saved profile right after the click, with no frame in between.
    EXPECT_EQ(profile_test::Stored()->listSongFavorite, std::vector<std::string>{"River Song"});
    Tab(kFavourites);
    ASSERT_EQ(ShownNames(kFavourites), std::vector<std::string>{"River Song"});
    // The row in the favourites list is another object than the one clicked before, so it is
    // fetched from that list.
    ui->Click(Rows(kFavourites)[0]->btnFavorite->gameObject());
    Frames();
    EXPECT_TRUE(ShownNames(kFavourites).empty());
}

TEST_F(SongListTest, AVideoUnlockIsSavedAtOnceAndPlays) {
    // Neither price is set, only the video unlock. The row then offers the video button instead of
    // the "x0" buy button.
    Add({Premium(501, "Silver Road", 0, 0, true)});
    OpenHome();
    Tab(kPremium);
    UISongListItem* row = RowOf(kPremium, "Silver Road");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(Shows(row->btnUnlockAds));
    EXPECT_FALSE(Shows(row->btnBoughtSong));

    // No video: after the wait for one the player is told, and the song stays locked.
    ads_test::UseAds(false);
    ui->Click(row->btnUnlockAds.Get());
    // Waits past the time in which a video may still turn up; only then does the notification
    // appear that is closed below.
    Seconds(6);
    EXPECT_FALSE(profile()->IsOwnSong(*row->songDataModel));
    ui->Click("UI_PopUp_Notification/ButtonOk");
    Seconds(1);

    ads_test::UseAds(true);
    ui->Click(row->btnUnlockAds.Get());
    Frames(4);
    // The unlock is stored like a purchase, in the list of bought songs, within a few frames of
    // the video.
    EXPECT_EQ(profile_test::Stored()->listSongBought, std::vector<std::string>{"Silver Road"});
    EXPECT_EQ(LastEventValue(UISongListItem::VIEW_ADS_TO_UNLOCK_SONG), "Silver Road");
    // The unlock goes straight on to playing: the song becomes the current one without a click on
    // Play.
    EXPECT_EQ(GameManager::CurrentSong()->Name, "Silver Road");
}

TEST_F(SongListTest, ARecycledMusicRowWithoutAPictureShowsTheDefaultOne) {
    auto special = eng::SpriteLibrary::Get("icon_gift");
    Add({Music(601, "Tide Song", 7), Music(602, "Plain Song", 0)});
    OpenHome();
    // A picture is found by its name, which has to equal the song's BackgroundID, here 7. The
    // sprite is copied before it is renamed, so the library's gift icon keeps its own name.
    home()->specialSongDetail = {std::make_shared<eng::Sprite>(*special)};
    home()->specialSongDetail[0]->name = "7";
    Tab(kPremium);
    UISongListItem* row = RowOf(kPremium, "Tide Song");
    ASSERT_NE(row, nullptr);
    // The premium list gives music songs their own kind of row, although both kinds share one
    // list.
    EXPECT_NE(dynamic_cast<UISongMusicItem*>(row), nullptr);
    // The pictures were set after the scene had built its rows, so the row has to look again.
    row->RefreshView();
    EXPECT_EQ(row->imgStatusSong->sprite->name, "7");
    // No picture is named 0, so the default has to replace the "7" that this row still shows from
    // the previous song.
    row->SetUp(GameManager::Instance()->StoreData().GetSongInformationByName("Plain Song"), -1, false);
    EXPECT_EQ(row->imgStatusSong->sprite, home()->defaultSongMusicDetail);
}

TEST_F(SongListTest, TheListRecyclesItsRowsWhileScrolling) {
    auto& store = GameManager::Instance()->StoreData();
    for (int i = 0; i < 40; ++i) store.listAllSongs.push_back(result_test::Song(700 + i, "Tune " + std::to_string(i), 1, 1));
    store.ForceUpdateListSong();
    OpenHome();
    eng::LoopListView* v = view(kLevels);
    // The 40 new songs and the 6 level songs of the catalogue.
    EXPECT_EQ(v->ItemTotalCount(), 46);
    int made = v->CreatedItemCount();
    // Rows are made for the visible part and a small reserve, not for all 46 songs.
    EXPECT_LT(made, 16);
    std::set<std::string> seen;
    // A drag moves the list by a part of its length, so names are collected after each one until
    // the last song appears. The limit of 60 ends the loop if it never does.
    for (int step = 0; step < 60; ++step) {
        eng::Vec2 centre = ui->ScreenCenter("Canvas/Home/TabMusic/Lists/ListLevel");
        ui->Drag(centre, centre + eng::Vec2{0, 300}, 4);
        for (const auto& name : ShownNames(kLevels)) seen.insert(name);
        if (seen.count("Tune 39")) break;
    }
    EXPECT_TRUE(seen.count("Tune 39"));
    EXPECT_GE(seen.size(), 40u);
    // Scrolling through the whole list may add two rows at most; beyond that, rows that left the
    // view have to be used again.
    EXPECT_LE(v->CreatedItemCount(), made + 2);
}
