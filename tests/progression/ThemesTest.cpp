/*
 * Checks the home themes and the in-game tile skins by what ends up saved, owned, shown, posted
 * and logged. ThemesFixture clears the state both halves share: the theme manager, the configured
 * and current skins, and a listener that records home themes as they are posted. HomeThemesTest
 * calls the managers directly and opens no scene. TileSkinsTest opens the main game scene, which
 * settles the skin as it opens, so several tests open it twice to see what the next game makes of
 * a saved choice. Between those openings the choice travels through prefs and the user record.
 */
#include "../services/AdsTestSupport.h"
#include <gtest/gtest.h>

#include "../core/FlowTestSupport.h"
#include "core/GameConfig.h"
#include "core/UIPopUpManager.h"
#include "gameplay/MainGameScene.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/TambrelGamePlay.h"
#include "gameplay/ThemesInGameController.h"
#include "gameplay/TileSkinCatalog.h"
#include "home/UIPopUpEventHalloween.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "progression/HomeThemes.h"
#include "progression/ThemesManager.h"
#include "services/GameAnalyser.h"

namespace {

using namespace flow_test;

// The theme manager, the skin index, the configured default and the current skin are statics or
// singletons that outlive a test, so they are put back both before and after each one.
struct ThemesFixture : FlowFixture {
    std::vector<std::string> posted;  // names of the home themes posted with ChangeThemes

    void SetUp() override {
        FlowFixture::SetUp();
        ThemesManager::Instance()->ResetForTests();
        ThemesInGameController::currentIndex = -1;
        GameConfig::DEFAULT_THEMES_IN_GAME = 2;
        TileSkins::SetCurrent(TileSkins::Default());
        EventDispatcher::Instance()->RegisterListener(EventID::ChangeThemes, EventCallback::Lambda([this](const EventParam& p) {
            // The pointer form of any_cast gives null for a payload of another type, so such an
            // event is passed over instead of throwing.
            if (const auto* t = std::any_cast<ThemesDataModel>(&p)) posted.push_back(t->name);
        }));
    }
    void TearDown() override {
        ThemesManager::Instance()->ResetForTests();
        ThemesInGameController::currentIndex = -1;
        GameConfig::DEFAULT_THEMES_IN_GAME = 2;
        TileSkins::SetCurrent(TileSkins::Default());
        // Choosing a skin writes its tail width into this static, and SetUp does not touch it.
        // Without this line a later test would start with the last skin's width.
        TambrelGamePlay::SIZE_TAIL_X = 2.7f;
        FlowFixture::TearDown();
    }
    static ThemesManager& Themes() { return *ThemesManager::Instance(); }
    // Counts exact matches over the analyser's whole list, so a count that is still 1 after a
    // second action proves that the action logged nothing.
    static int Logged(const std::string& name) {
        int n = 0;
        for (auto& e : GameAnalyser::Instance()->LoggedEvents()) n += e.name == name;
        return n;
    }
};

// ---- home themes

struct HomeThemesTest : ThemesFixture {};

// Other code looks a theme up by using its index as the position in the table, so the two must
// agree. Load needs the "Themes/" prefix: a bare name or a path with a parent step gives null, not
// a default theme.
TEST_F(HomeThemesTest, TheTableHasTenThemesInOrderWithTheWinterThemeNine) {
    const auto& all = HomeThemes::All();
    ASSERT_EQ(all.size(), 10u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].index, static_cast<int>(i));
        EXPECT_FALSE(all[i].effectMenuHome.empty());
    }
    EXPECT_EQ(all[9].name, "Themes_Winter");
    ASSERT_NE(ThemesManager::Load("Themes/Themes_Winter"), nullptr);
    EXPECT_EQ(ThemesManager::Load("Themes/Themes_Winter")->index, 9);
    EXPECT_EQ(ThemesManager::Load("Themes_Winter"), nullptr);
    EXPECT_EQ(ThemesManager::Load("Themes/../Themes_Winter"), nullptr);
}

// A missing key and a bad value end differently: with no key the start theme is 9, while 42 or -3,
// both outside 0 to 9, give theme 0.
TEST_F(HomeThemesTest, StartUpTakesTheSavedThemeAndAnUnknownOneCountsAsZero) {
    struct Case {
        const char* name;
        std::optional<int> saved;
        int want;
    } cases[] = {
        {"never chosen", std::nullopt, 9},
        {"chosen 3", 3, 3},
        {"chosen 0", 0, 0},
        {"past the table", 42, 0},
        {"negative", -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Initialize works once until it is reset, so without this the second case would still
        // hold the first case's theme. Clearing the posted names keeps the count of one per case.
        Themes().ResetForTests();
        posted.clear();
        if (c.saved) eng::Prefs::SetInt(PlayerPrefDefine::CURRENT_THEMES, *c.saved);
        else eng::Prefs::DeleteKey(PlayerPrefDefine::CURRENT_THEMES);
        Themes().Initialize();
        Themes().Initialize();  // once per process
        EXPECT_EQ(Themes().CurrentThemes.index, c.want);
        EXPECT_EQ(posted.size(), 1u);
    }
}

// The overload that takes an index accepts 1 to 9. It ignores 0 although theme 0 exists, and 10 is
// the first value past the table; a refused index posts nothing.
TEST_F(HomeThemesTest, ChangingByIndexTakesOneToTheLastAndSavesIt) {
    Themes().Initialize();
    posted.clear();
    for (int index : {0, -1, 10, 99}) {
        Themes().ChangeThemes(index);
        EXPECT_TRUE(posted.empty()) << index;
    }
    Themes().ChangeThemes(4);
    EXPECT_EQ(Themes().CurrentThemes.index, 4);
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::CURRENT_THEMES, -1), 4);
    EXPECT_EQ(posted, (std::vector<std::string>{"Themes_Forest"}));
}

TEST_F(HomeThemesTest, PickingTheCurrentThemeAgainChangesAndLogsNothing) {
    Themes().Initialize();
    // Fills themesDataModels, which must happen before entry 1 is read below.
    Themes().LoadAllThemes();
    posted.clear();
    const ThemesDataModel ocean = Themes().themesDataModels[1];
    Themes().ChangeThemes(ocean);
    Themes().ChangeThemes(ocean);
    // Two calls, one post and one log entry: the second call finds theme 1 already current and
    // stops before either.
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_EQ(Logged("change_themes_home"), 1);
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::CURRENT_THEMES, -1), 1);
}

TEST_F(HomeThemesTest, TheEventGiftOwnsAndChoosesSkinFifteenAndThemeNine) {
    Themes().Initialize();
    // Moves off theme 9 first, since a start with no saved choice already lands there and the
    // gift's change would then not show.
    Themes().ChangeThemes(2);
    EXPECT_FALSE(ThemesManager::OwnsTileSkin(15));
    UIPopUpEventHalloween::GiveGift();
    UIPopUpEventHalloween::GiveGift();  // a second gift adds no second entry
    EXPECT_TRUE(ThemesManager::OwnsTileSkin(15));
    EXPECT_EQ(ProfileManager::Instance()->ListThemesBought(), (std::vector<int>{15}));
    EXPECT_EQ(ThemesManager::SavedTileSkin(), 15);
    EXPECT_EQ(Themes().CurrentThemes.index, 9);
    EXPECT_EQ(posted.back(), "Themes_Winter");
    // Saved with the user record at once, and the next start keeps the theme.
    ProfileManager::ResetStaticState();
    // ResetStaticState drops the record held in memory, so what Initialize brings back can only
    // come from storage. The theme manager gets the same treatment below.
    ProfileManager::Instance()->Initialize();
    EXPECT_TRUE(ThemesManager::OwnsTileSkin(15));
    Themes().ResetForTests();
    Themes().Initialize();
    EXPECT_EQ(Themes().CurrentThemes.index, 9);
}

// A skin's ID is its position in the catalog. Ids without an entry are tolerated: asking about -1
// answers false, giving 99 leaves the bought list empty, and after setting 77 the saved skin reads
// as 0.
TEST_F(HomeThemesTest, OwnershipOfTheSkins) {
    const auto& all = TileSkinCatalog::All();
    ASSERT_GE(all.size(), 16u);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].ID, static_cast<int>(i));
    EXPECT_TRUE(all[0].IsFree);
    EXPECT_TRUE(all[2].IsFree);
    for (int id : {0, 2}) EXPECT_TRUE(ThemesManager::OwnsTileSkin(id)) << id;
    for (int id : {1, 3, 15}) EXPECT_FALSE(ThemesManager::OwnsTileSkin(id)) << id;
    for (int id : {-1, 16, 1000}) EXPECT_FALSE(ThemesManager::OwnsTileSkin(id)) << id;
    ThemesManager::GiveTileSkin(99);
    EXPECT_TRUE(ProfileManager::Instance()->ListThemesBought().empty());
    ThemesManager::SetTileSkin(77);
    EXPECT_EQ(ThemesManager::SavedTileSkin(), 0);
}

// ---- the game scene's skins

struct TileSkinsTest : ThemesFixture {
    void SetUp() override {
        ThemesFixture::SetUp();
        eng::SceneManager::RegisterScene(SceneIDs::MainGame, "MainGame", &MainGameScene::Build);
        PrepareOfflineGame();
    }
    void TearDown() override { ThemesFixture::TearDown(); }

    // A second call within a test stands for the next game: the scene opens again and the skin is
    // settled anew from what was saved.
    void OpenGame() {
        Open(SceneIDs::MainGame);
        Frames(2);
    }
    ThemesInGameController* Chooser() { return ThemesInGameController::Instance(); }
    // Returns a reference, so the case with no start tile, renderer or sprite needs a static empty
    // string to refer to.
    static const std::string& BoardSprite() {
        static std::string none;
        NoteStart* start = TambrelGamePlay::Instance()->noteStart;
        return start && start->noteNormal && start->noteNormal->sprite ? start->noteNormal->sprite->name : none;
    }
    // A missing object, renderer or sprite gives an empty name, so the comparison fails cleanly
    // instead of the test crashing.
    static std::string BackgroundSprite() {
        auto* bg = eng::GameObject::Find("Background/BG0");
        auto* r = bg ? bg->GetComponent<eng::SpriteRenderer>() : nullptr;
        return r && r->sprite ? r->sprite->name : "";
    }
    // A popup can be found and still be hidden, so it counts as shown only when it is active too.
    bool PopUpShown(const std::string& name) {
        auto* popup = UIPopUpManager::Instance()->FindPopUp(name);
        return popup && popup->activeSelf();
    }
    // Taps the real button, so skin 5 means the path ending in "Content/Skin5". A failed ASSERT
    // leaves only this helper; the calling test runs on.
    void ChooseInRow(int skin) {
        ASSERT_TRUE(ui->Click("CanvasHUD/HUD/ThemesSelector/SkinRow/Viewport/Content/Skin" + std::to_string(skin)));
        Frames();

    }
    // Goes as far as the buy button and gives no verdict: with enough coins the skin is bought,
    // with too few the coin board opens. The caller checks which happened.
    void BuyThroughThePopUp() {
        ASSERT_TRUE(ui->Click("CanvasHUD/HUD/ThemesSelector/BuyThemes"));
        Seconds(0.5f);
        ASSERT_TRUE(PopUpShown("UI_PopUp_BuyThemesInGame"));
        auto* popup = UIPopUpManager::Instance()->FindPopUp("UI_PopUp_BuyThemesInGame");
        ASSERT_TRUE(ui->Click(popup->FindChild("Panel/ButtonBuy")));
        Seconds(0.5f);
    }
    // The condition is never true, so the stepping runs for the full time.
    void Seconds(float s) { StepUntil([] { return false; }, s); }
};

// With no saved key the game takes the configured skin, 2 here, and saves it. That save is what
// makes the second opening an ordinary game, with the row shown and no second log entry.
TEST_F(TileSkinsTest, TheFirstGameShowsTheConfiguredSkinWithoutTheRow) {
    eng::Prefs::DeleteKey(PlayerPrefDefine::CURENT_THEMES_INGAME);
    OpenGame();
    EXPECT_EQ(TileSkins::Current().ID, 2);
    EXPECT_EQ(ThemesManager::SavedTileSkin(), 2);
    EXPECT_EQ(BoardSprite(), TileSkinCatalog::Get(2).NoteStart);
    EXPECT_EQ(BackgroundSprite(), TileSkinCatalog::Get(2).BGInGame[0]);
    EXPECT_FALSE(ui->IsActive("CanvasHUD/HUD/ThemesSelector/SkinRow"));
    EXPECT_FALSE(ui->IsActive("CanvasHUD/HUD/ThemesSelector/BuyThemes"));
    EXPECT_EQ(Logged("default_themes_ingame"), 1);
    // The next game offers the row and logs nothing.
    OpenGame();
    EXPECT_TRUE(ui->IsActive("CanvasHUD/HUD/ThemesSelector/SkinRow"));
    EXPECT_EQ(Logged("default_themes_ingame"), 1);
}

TEST_F(TileSkinsTest, ASavedOrConfiguredSkinOutsideTheTableIsSkinZero) {
    struct Case {
        const char* name;
        std::optional<int> saved;
        int configured;
    } cases[] = {{"saved 40", 40, 2}, {"saved -7", -7, 2}, {"configured 99", std::nullopt, 99}, {"configured -5", std::nullopt, -5}};
    // The saved cases keep 2 as the configured skin, so a result of 0 shows that a bad saved value
    // falls to skin 0 and not to the configured one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameConfig::DEFAULT_THEMES_IN_GAME = c.configured;
        if (c.saved) eng::Prefs::SetInt(PlayerPrefDefine::CURENT_THEMES_INGAME, *c.saved);
        else eng::Prefs::DeleteKey(PlayerPrefDefine::CURENT_THEMES_INGAME);
        OpenGame();
        EXPECT_EQ(TileSkins::Current().ID, 0);
        EXPECT_EQ(BoardSprite(), "tile_start");
    }
}

// Choosing a skin saves it at once, even unowned, so the saved value reads 5 here. Ownership is
// weighed at the next opening, where the unowned 5 gives way to 0.
TEST_F(TileSkinsTest, APreviewedSkinShowsItsPriceAndGivesWayToSkinZeroNextGame) {
    ThemesManager::SetTileSkin(0);
    OpenGame();
    EXPECT_FALSE(ui->IsActive("CanvasHUD/HUD/ThemesSelector/BuyThemes"));
    ChooseInRow(5);
    EXPECT_EQ(TileSkins::Current().ID, 5);
    EXPECT_EQ(BoardSprite(), TileSkinCatalog::Get(5).NoteStart);
    EXPECT_TRUE(ui->IsActive("CanvasHUD/HUD/ThemesSelector/BuyThemes"));
    EXPECT_EQ(ui->GetText("CanvasHUD/HUD/ThemesSelector/BuyThemes/TextPrice"), std::to_string(TileSkinCatalog::Get(5).Prices.Price));
    EXPECT_EQ(ThemesManager::SavedTileSkin(), 5);
    EXPECT_NEAR(TambrelGamePlay::SIZE_TAIL_X, TileSkinCatalog::Get(5).SizeTailX, 1e-6f);
    OpenGame();
    EXPECT_EQ(TileSkins::Current().ID, 0);
    EXPECT_EQ(BoardSprite(), "tile_start");
}

TEST_F(TileSkinsTest, TooFewCoinsOpensTheCoinBoardAndTheSkinStaysUnowned) {
    ThemesManager::SetTileSkin(0);
    OpenGame();
    ChooseInRow(3);
    // One coin short, the nearest failing amount. The refused purchase must leave the coins as
    // they were and the buy button in place.
    ProfileManager::Instance()->SetCoin(TileSkinCatalog::Get(3).Prices.Price - 1);
    BuyThroughThePopUp();
    EXPECT_TRUE(PopUpShown("UI_PopUp_Coin"));
    EXPECT_FALSE(ThemesManager::OwnsTileSkin(3));
    EXPECT_EQ(ProfileManager::Instance()->Coin(), TileSkinCatalog::Get(3).Prices.Price - 1);
    EXPECT_TRUE(ui->IsActive("CanvasHUD/HUD/ThemesSelector/BuyThemes"));
}

TEST_F(TileSkinsTest, BoughtWithEnoughCoinsTheSkinIsOwnedSavedAndTheNextGameShowsIt) {
    ThemesManager::SetTileSkin(0);
    OpenGame();
    // A copy, not a reference: BoardSprite returns the name inside a sprite that may be gone once
    // the scene opens again.
    const std::string before = BoardSprite();
    ChooseInRow(4);
    const int price = TileSkinCatalog::Get(4).Prices.Price;
    ProfileManager::Instance()->SetCoin(price);  // exactly the price
    BuyThroughThePopUp();
    EXPECT_FALSE(PopUpShown("UI_PopUp_Coin"));
    EXPECT_TRUE(ThemesManager::OwnsTileSkin(4));
    EXPECT_EQ(ProfileManager::Instance()->Coin(), 0);
    EXPECT_FALSE(ui->IsActive("CanvasHUD/HUD/ThemesSelector/BuyThemes"));
    // Saved: a fresh load of the record still has it.
    ProfileManager::ResetStaticState();
    ProfileManager::Instance()->Initialize();
    EXPECT_TRUE(ThemesManager::OwnsTileSkin(4));

    OpenGame();
    EXPECT_EQ(TileSkins::Current().ID, 4);
    EXPECT_NE(BoardSprite(), before);
    EXPECT_EQ(BoardSprite(), TileSkinCatalog::Get(4).NoteStart);
    EXPECT_EQ(BackgroundSprite(), TileSkinCatalog::Get(4).BGInGame[0]);
    // Its tiles wear it, and its effects are in the pool.
    for (NoteSimple* tile : eng::FindObjectsOfType<NoteSimple>(true))
        if (tile->noteNormal && tile->noteNormal->sprite && !dynamic_cast<NoteBonus*>(tile) && !dynamic_cast<NoteStart*>(tile)) {
            // rfind with position 0 can match only at the start, so this is a prefix test. Bonus
            // and start tiles derive from NoteSimple and are left out above.
            EXPECT_EQ(tile->noteNormal->sprite->name.rfind("skin4_", 0), 0u) << tile->noteNormal->sprite->name;
        }
    EXPECT_TRUE(TambrelGamePlay::Pool()->HasItem(TileSkinCatalog::Get(4).EffectCompletedTouch));
}

TEST_F(TileSkinsTest, ASkinOfNoPriceIsSavedAsOwned) {
    ThemesManager::SetTileSkin(0);
    OpenGame();
    ChooseInRow(5);
    // A skin whose price went to nothing (a changed table) costs no coins and is kept.
    ThemesInGameDataModel skin = TileSkins::Current();
    // Changes a copy and makes it current, leaving the catalog's price alone. OnBoughtThemes goes
    // by the current skin, so 10 coins less 0 stay 10.
    skin.Prices.Price = 0;
    TileSkins::SetCurrent(skin);
    ProfileManager::Instance()->SetCoin(10);
    Chooser()->OnBoughtThemes();
    EXPECT_EQ(ProfileManager::Instance()->Coin(), 10);
    ProfileManager::ResetStaticState();
    ProfileManager::Instance()->Initialize();
    EXPECT_TRUE(ThemesManager::OwnsTileSkin(5));
}

// The flag goes up with the popup and must come down when it closes, or the purchase could not be
// told from one still open.
TEST_F(TileSkinsTest, ASecondTapWhileThePurchaseIsOpenDoesNothing) {
    ThemesManager::SetTileSkin(0);
    OpenGame();
    ChooseInRow(1);
    Chooser()->OnBuyThemesPopUp();
    Seconds(0.5f);
    EXPECT_TRUE(Chooser()->isShowBuyThemesPopUp);
    Chooser()->OnBuyThemesPopUp();
    EXPECT_TRUE(PopUpShown("UI_PopUp_BuyThemesInGame"));
    UIPopUpManager::Instance()->FindPopUp("UI_PopUp_BuyThemesInGame")->GetComponent<UIPopUpBuyThemesInGame>()->ClosePopUp(false);
    Seconds(0.5f);
    EXPECT_FALSE(Chooser()->isShowBuyThemesPopUp);
}

TEST_F(TileSkinsTest, ASavedSkinFarAlongTheRowScrollsItIntoView) {
    for (int skin : {6, 12, 15}) {  // 15: the last, at the end of the row
        SCOPED_TRACE(skin);
        // Ownership is needed as well as the saved choice, because an unowned saved skin would be
        // replaced by skin 0 on opening.
        ThemesManager::GiveTileSkin(skin);
        ThemesManager::SetTileSkin(skin);
        OpenGame();
        EXPECT_EQ(TileSkins::Current().ID, skin);
        const std::string row = "CanvasHUD/HUD/ThemesSelector/SkinRow/Viewport";
        const eng::Rect view = eng::RectTransform::Of(ui->Require(row))->screenRect();
        const eng::Rect button = eng::RectTransform::Of(ui->Require(row + "/Content/Skin" + std::to_string(skin)))->screenRect();
        // Both edges are checked, with one unit of slack for rounding, so a button cut off at
        // either side of the viewport fails.
        EXPECT_GE(button.x, view.x - 1);
        EXPECT_LE(button.x + button.width, view.x + view.width + 1);
        // The selection frame sits on its button.
        EXPECT_EQ(Chooser()->imgSelected->parent()->name(), "Skin" + std::to_string(skin));
    }
}

}  // namespace
