/*
 * Opens the real game scene on a song of generated tiles, lets an automatic player press them on a
 * manual clock, and reads the display back by object path: texts, fills, sprites and visibility.
 * Tests that need the scene go through one fixture, where OpenWith comes first, PlayUntil advances
 * the game to a condition, and the checks follow. Three plain tests cover the fill formula, the
 * digit layout and the count-up without that scene. Song, settings, stored preferences and bridge
 * callbacks are process-wide, so values a scene reads while opening must be set before it opens.
 */
#include <gtest/gtest.h>

#include "../core/FlowTestSupport.h"
#include "../support/TextPlacement.h"
#include "core/GameConfig.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/CounterGame.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/MainGameScene.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/ScoreToImage.h"
#include "gameplay/ScoreToSprite.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/TambrelGamePlay.h"
#include "gameplay/UIMainGameController.h"
#include "platform/localization/Localization.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "progression/GameResultController.h"
#include "progression/ResultScene.h"
#include "services/GameAnalyser.h"
#include "songs/LevelLoader.h"
#include "songs/SoundManager.h"

using namespace flow_test;

namespace {

// Ends in a slash, so a child path can be appended directly.
const std::string HUD = "CanvasHUD/HUD/";

// Game() and Hud() look up the current instance at each call and keep no pointer, because several
// tests open the scene again and would otherwise hold objects of the old one.
struct InGameDisplay : FlowFixture {
    // Build indexes in the order the scenes were loaded, filled by the callback from SetUp. Tests
    // use it to tell a direct reload from one that passes through the loading scene.
    std::vector<int> scenes;

    void SetUp() override {
        FlowFixture::SetUp();
        eng::SceneManager::RegisterScene(SceneIDs::MainGame, "MainGame", &MainGameScene::Build);
        eng::SceneManager::AddSceneLoaded([this](eng::Scene& s) { scenes.push_back(s.buildIndex()); });
        TambrelGamePlay::IsTutorialFirstGame = false;
        TambrelGamePlay::IsNotShowAdsFirstTime = false;
        PrepareOfflineGame();
        // Marks the first song's three stars as already won, so its early ending cannot cut the
        // other tests short. The test of that ending sets this back to 0.
        eng::Prefs::SetInt(PlayerPrefDefine::FIRST_SONG_PLAY_GOT_3_STAR, 1);
        firstSong = GameConfig::FIRST_SONG_ID_PLAY;
        // A copy, not a reference: the bonus test overwrites fields of the shared configuration,
        // and TearDown assigns the whole copy back.
        savedConfig = GameManager::GameConfig();
    }
    void TearDown() override {
        GameConfig::FIRST_SONG_ID_PLAY = firstSong;
        GameManager::GameConfig() = savedConfig;
        // The banner test hangs callbacks on the bridge that capture its local variables by
        // reference, so they must not be called after that test has returned.
        GameplayBridge::Reset();
        TambrelGamePlay::IsTutorialFirstGame = false;
        FlowFixture::TearDown();
    }
    int firstSong = 0;
    GameConfigDataModel savedConfig;

    TambrelGamePlay& Game() { return *TambrelGamePlay::Instance(); }
    UIMainGameController& Hud() { return *UIMainGameController::Instance(); }
    ScoreToSprite& Score() { return *Hud().scoreDisplay.Get(); }
    float Fill(const char* bar) { return ui->GetFill(HUD + "Top/Percent/" + bar); }
    bool Shown(const std::string& path) { return ui->IsActive(HUD + path); }

    // Opens the game on a song of `tiles` normal tiles.
    void OpenWith(int tiles) {
        // The scene must be open before the tiles go in, because the loader is fetched through its
        // instance and fills the board of the open scene.
        Open(SceneIDs::MainGame);
        Frames();
        BuiltTiles built;
        for (int i = 0; i < tiles; ++i) {
            TileData d;
            d.type = TileType::Normal;
            d.duration = 0.5f;
            // Tiles lie back to back: with 0.5 s each, tile 3 starts at 1.5 s. Note numbers run
            // from 60 to 71 and then start over, so tile 12 gets 60 again, while the ids keep
            // rising from 1.
            d.startTime = 0.5f * static_cast<float>(i);
            d.notes.push_back(MakeNote(d.startTime, 60 + i % 12, 0.25f, i + 1, 1));
            built.tiles.push_back(d);
        }
        // ASSERT_TRUE needs a function that returns void, so OpenWith cannot hand back a result
        // while it checks the load here.
        ASSERT_TRUE(LevelLoader::Instance()->LoadTiles(std::move(built)));
        Frames();
    }
    // A perfect player plays until `done` holds, then leaves the board alone unless kept.
    bool PlayUntil(const std::function<bool()>& done, bool keepPlaying = false, double seconds = 120) {
        // A player kept by an earlier call is used again. After a call that destroyed it, Get()
        // has to give null here, since the reference itself is not cleared.
        if (!player.Get()) {
            player = eng::GameObject::Create("Player")->AddComponent<AutoPlayer>();
            player->stopAtThreeCrowns = false;
        }
        // The result is held back so that the player is removed on a timeout as well as on
        // success. Without a player the tiles are no longer pressed, so tests that go on waiting
        // in a running game pass keepPlaying.
        bool ok = StepUntil(done, seconds);
        if (!keepPlaying)
            if (auto* p = player.Get()) eng::GameObject::Destroy(p->gameObject());
        return ok;
    }
    eng::Ref<AutoPlayer> player;
    int EndSongs() {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (auto& e : GameAnalyser::Instance()->LoggedEvents()) n += e.name == "end_song";
        return n;
    }
};

TEST_F(InGameDisplay, TheStatusBarShowsTheSongAndItsBestScoreUntilTheStart) {
    SongItemModel best;
    best.itemName = "First";
    best.highestScore = 321;
    ProfileManager::Instance()->UpdateSongScore(best);
    // The best score is stored before this call, as the bar is read straight after the scene has
    // opened.
    OpenWith(30);
    EXPECT_EQ(ui->GetText(HUD + "Top/StatusBar/TextSongName"), "First");
    EXPECT_EQ(ui->GetText(HUD + "Top/StatusBar/TextBestScore"), "Best: 321");
    EXPECT_EQ(Score().ShownDigits(), "0");
    EXPECT_TRUE(Shown("Top/ButtonExit"));
    PlayUntil([&] { return Game().CurrentGameStage == GameStage::Playing; });
    EXPECT_FALSE(Shown("Top/StatusBar"));
    EXPECT_FALSE(Shown("Top/ButtonExit"));
}

// In every language the song's name and its best score stay on the bar, left of the listen
// button; a name too long for the bar even at the smallest size ends in "…".
TEST_F(InGameDisplay, TheStatusBarKeepsTheSongNameClearOfTheListenButton) {
    placement::LanguageKept language;
    using placement::Box;
    using placement::Drawn;
    const std::string bar = HUD + "Top/StatusBar/";
    for (const std::string name : {"Mary Had a Little Lamb", "Twinkle Twinkle Little Star and Every Other Nursery Song Ever Sung"}) {
        SCOPED_TRACE(name);
        SongItemModel best;
        best.itemName = name;
        best.highestScore = 1234567;
        ProfileManager::Instance()->UpdateSongScore(best);
        // The stored score and the current song get the same name, and both are set before the
        // scene opens.
        GameRun::CurrentSong->Name = name;
        for (const std::string& code : eng::Localization::GetAllLanguagesCode()) {
            SCOPED_TRACE(code);
            ASSERT_TRUE(eng::Localization::SetLanguage(code));
            // The scene is opened anew for each language, so the bar is laid out from the start
            // with that language's texts. Four tiles are enough because nothing is played.
            OpenWith(4);
            const eng::Rect listen = Box(ui->Find(bar + "ButtonListen"));
            for (const char* text : {"TextSongName", "TextBestScore"}) {
                SCOPED_TRACE(text);
                const eng::Rect drawn = Drawn(ui->Find(bar + text));
                EXPECT_LT(drawn.xMax(), listen.x) << "the text runs under the listen button";
                EXPECT_TRUE(placement::Inside(drawn, Box(ui->Find(HUD + "Top/StatusBar"))));
            }
        }
        const std::string shown = ui->GetText(bar + "TextSongName");
        // Comparing two booleans checks both directions: the 22-character name must appear
        // unchanged, and the 66-character one must not. The text is read after the language loop,
        // so it is the one from the last language.
        EXPECT_EQ(shown == name, name.size() < 30) << shown;
    }
}

TEST_F(InGameDisplay, TheScoreCountsWithAPunchThatEachNewScoreStartsAgain) {
    OpenWith(30);
    ASSERT_TRUE(PlayUntil([&] { return Game().numTileConsumed >= 1; }));
    // PlayUntil has removed the player by now, so no tile press adds a punch and the two calls
    // below must raise this number by exactly 2.
    const int starts = Hud().animationScore.Starts();
    // Two scores within the 0.2 s of one punch.
    Game().IncreaseScore(1);
    Frames(3);
    ASSERT_TRUE(Hud().animationScore.IsPlaying());
    EXPECT_EQ(Score().ShownDigits(), std::to_string(CounterGame::GetValue(KeyCounter::Score)));
    // Comes while the first punch is still running. The digits and the scale are read before
    // another frame is stepped, so a scale of exactly 1 shows the restart itself and not a punch
    // that has run out.
    Game().IncreaseScore(1);
    EXPECT_EQ(Hud().animationScore.Starts(), starts + 2);
    EXPECT_EQ(Score().ShownDigits(), std::to_string(CounterGame::GetValue(KeyCounter::Score)));
    EXPECT_EQ(Score().gameObject()->localScale.x, 1.0f);  // each punch starts from rest
    Frames(15);
    EXPECT_FALSE(Hud().animationScore.IsPlaying());
    EXPECT_NEAR(Score().gameObject()->localScale.x, 1.0f, 1e-5);
}

TEST_F(InGameDisplay, TheStarBarFillsByThirdsBetweenTheAwardCounts) {
    // 99 tiles: stars at 33, 66 and 99.
    OpenWith(99);
    ASSERT_TRUE(PlayUntil([&] { return Game().numTileConsumed >= 40; }));
    // The fill below is worked out for exactly 40 tiles, so a stop at 41 would make it wrong.
    ASSERT_EQ(Game().numTileConsumed, 40);
    EXPECT_EQ(Game().currentNumStar, 1);
    // One star fills a whole third. Of the 33 tiles from the first star to the second, 7 are done,
    // which adds 7/33 of the next third: 0.3333 + 0.0707 = 0.4040.
    EXPECT_NEAR(Fill("StarFill"), 1.0f / 3 + (40.0f - 33) / (66 - 33) / 3, 1e-4);  // about 0.404
    EXPECT_NEAR(Fill("StarFill"), 0.404f, 0.001f);
    EXPECT_EQ(Fill("CrownFill"), 0.0f);
    // The earned star lands on its mark.
    PlayUntil([] { return false; }, true, 1.6);
    // The condition above cannot become true, so that call simply plays on for 1.6 s. Its false
    // result is expected and not checked.
    auto* star0 = ui->Require(HUD + "Top/Percent/Star0")->GetComponent<eng::Image>();
    EXPECT_EQ(star0->sprite, Hud().m_starCompleted);
    auto* star1 = ui->Require(HUD + "Top/Percent/Star1")->GetComponent<eng::Image>();
    EXPECT_NE(star1->sprite, Hud().m_starCompleted);
}

TEST(InGameDisplayPercent, StepsOfAThirdBetweenAwardCounts) {
    // Running tile totals at which awards are earned: indexes 0 to 2 are the stars, 3 to 5 the
    // crowns.
    const std::array<int64_t, 7> records{33, 66, 99, 132, 198, 297, 9900000};
    // Here n is the number of awards already held. With n = 0, 11 of 33 tiles give a third of a
    // third, 1/9. With n = 3 the crown bar starts from empty at 99. With n = 4, 165 lies halfway
    // between 132 and 198, so 1/3 + 1/6 = 0.5. With n = 2, 500 tiles are far beyond 99 and the
    // result is held at 1.
    struct Case {
        const char* name;
        int n, consumed;
        float fill;
    } cases[] = {
        {"no star yet", 0, 11, 1.0f / 9},
        {"at the first star", 1, 33, 1.0f / 3},
        {"between the first and second", 1, 40, 0.40404f},
        {"third star", 3, 99, 0},
        {"between the first and second crown", 4, 165, 1.0f / 3 + 0.5f / 3},
        {"six awards", 6, 400, 1},
        {"far past the end", 2, 500, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(UIMainGameController::PercentFor(c.n, c.consumed, records), c.fill, 1e-4);
    }
    // A song too short for three steps (all counts 0) never divides by zero.
    const std::array<int64_t, 7> none{0, 0, 2, 0, 4, 6, 200000};
    // From the first award to the second there are 0 tiles. Such an empty step counts as complete,
    // which gives 1/3 + 1/3.
    EXPECT_NEAR(UIMainGameController::PercentFor(1, 1, none), 2.0f / 3, 1e-6);
}

TEST_F(InGameDisplay, TheFirstSongEndsThreeSecondsAfterItsThreeStarsOnlyTheFirstTime) {
    // Makes the song in play count as the first song. Together with the cleared mark below, this
    // brings on the early ending.
    GameConfig::FIRST_SONG_ID_PLAY = 100001;
    eng::Prefs::SetInt(PlayerPrefDefine::FIRST_SONG_PLAY_GOT_3_STAR, 0);
    OpenWith(9);
    ASSERT_TRUE(PlayUntil([&] { return Game().currentNumStar == 3; }));
    // Taken in the frame the third star is seen, so the difference below measures the delay in
    // game clock time.
    const double atThree = clock().Seconds();
    EXPECT_EQ(EndSongs(), 0);
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::LoadingScene; }, 5));
    EXPECT_NEAR(clock().Seconds() - atThree, 3.0, 0.1);
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::FIRST_SONG_PLAY_GOT_3_STAR), 1);
    EXPECT_EQ(EndSongs(), 1);

    // The second time the crowns take the stars' place and the game goes on.
    OpenWith(9);
    // The mark is 1 since the first round, so the same three stars must not end the game now. The
    // player is kept, because a missed tile would end it for another reason.
    ASSERT_TRUE(PlayUntil([&] { return Game().currentNumStar == 3; }, true));
    ASSERT_TRUE(StepUntil([&] { return Shown("Top/Percent/Crown0"); }, 3));
    EXPECT_FALSE(Shown("Top/Percent/Star0"));
    EXPECT_EQ(Fill("StarFill"), 1.0f);
    // At 60 frames a second this is 4 s, longer than the 3 s after which the first round ended.
    Frames(240);
    EXPECT_EQ(ActiveScene(), SceneIDs::MainGame);
    EXPECT_EQ(EndSongs(), 1);
}

TEST_F(InGameDisplay, AnAwardHidesTheScoreForTwoSecondsAndTheBannerPunches) {
    OpenWith(9);
    ASSERT_TRUE(PlayUntil([&] { return Game().currentNumStar == 3; }, true));
    EXPECT_FALSE(Score().gameObject()->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return Shown("TextEndlessMode"); }, 3));
    // Checked in the same frame in which the banner is first seen: the score must be back by the
    // time the banner appears.
    EXPECT_TRUE(Score().gameObject()->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return !Shown("TextEndlessMode"); }, 1));
    // Read after the banner has hidden, so its punch must have brought the scale back to normal by
    // then.
    EXPECT_NEAR(ui->Require(HUD + "TextEndlessMode")->localScale.x, 1.0f, 1e-4);
}

TEST_F(InGameDisplay, TheBonusBoxCountsGiftsUpToNine) {
    OpenWith(30);
    auto* count = ui->Require(HUD + "Top/BonusBox/Count")->GetComponent<eng::Image>();
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        Hud().TakeBonusBox({1.35f, 2.0f, 0});
        EXPECT_TRUE(Shown("Top/BonusBox"));
        Frames(50);  // the flight ends after 0.75 s
        // The gift counts when its flight lands, not when it is taken, hence the frames stepped
        // before this check.
        EXPECT_EQ(CounterGame::GetValue(KeyCounter::Gift), i);
        // The images are indexed by the count and end at 9, so the tenth gift keeps the picture of
        // the ninth while the counter goes on to 10.
        EXPECT_EQ(count->sprite, Hud().sprBonusCount[static_cast<size_t>(std::min(i, 9))]);
    }
    // The box hides 3 s after the last gift.
    EXPECT_TRUE(StepUntil([&] { return !Shown("Top/BonusBox"); }, 3));
    // Gifts in flight, more than there are images, all count, also when the game goes away.
    for (int i = 0; i < 6; ++i) Hud().TakeBonusBox({0, 0, 0});
    // Ten gifts were counted above. Of the six taken now without a frame between them, two count
    // at once and four are still in flight, which makes 12. Leaving the scene counts those four
    // too: 16.
    EXPECT_EQ(CounterGame::GetValue(KeyCounter::Gift), 12);
    Open(SceneIDs::MenuHome);
    EXPECT_EQ(CounterGame::GetValue(KeyCounter::Gift), 16);
}

TEST(ScoreDigits, LaysOutTheShownDigitsCentredWhenTheirCountChanges) {
    // No fixture here, so the test makes its own engine, before the first game object is created.
    eng::Engine engine(std::make_unique<eng::ManualClock>());
    eng::GameObject* root = eng::GameObject::Create("Score");
    auto* score = root->AddComponent<ScoreToSprite>();
    for (int d = 0; d < 10; ++d) {
        auto s = eng::Sprite::Create(eng::Texture::Create(4, 4));
        score->spriteNumber.push_back(s);
    }
    // Neighbouring digits stand 10 + 2 = 12 apart, centred on 0. Four digits span 36 and so start
    // at -18; five span 48 and start at -24.
    score->sizeImage = 10;
    score->padding = 2;
    for (int i = 0; i < 5; ++i) {
        auto* r = eng::GameObject::Create("D" + std::to_string(i), root)->AddComponent<eng::SpriteRenderer>();
        // A y and z other than 0 make it visible if the layout overwrites more than x.
        r->gameObject()->localPosition = {0, 7, 3};
        score->imgNumber.push_back(r);
    }
    // Gathers the x of the active renderers in list order, so the expected positions run from the
    // leftmost digit to the rightmost.
    auto xs = [&] {
        std::vector<float> v;
        for (auto& r : score->imgNumber)
            if (r->gameObject()->activeSelf()) v.push_back(r->gameObject()->localPosition.x);
        return v;
    };
    struct Case {
        int score;
        std::string digits;
        std::vector<float> x;
    } cases[] = {
        {0, "0", {0}},
        {-5, "0", {0}},
        {1024, "1024", {-18, -6, 6, 18}},
        {999, "999", {-12, 0, 12}},
        {7, "7", {0}},
        {123456, "23456", {-24, -12, 0, 12, 24}},  // more digits than renderers: the lowest ones
    };
    // One display goes through all the cases. The digit count changes 1, 1, 4, 3, 1, 5, so
    // renderers must be switched off again as well as on.
    for (auto& c : cases) {
        SCOPED_TRACE(c.score);
        score->DisplayScore(c.score);
        EXPECT_EQ(score->ShownDigits(), c.digits);
        EXPECT_EQ(xs(), c.x);
    }
    // y and z stay where the scene put them.
    EXPECT_EQ(score->imgNumber[0]->gameObject()->localPosition.y, 7);
    EXPECT_EQ(score->imgNumber[0]->gameObject()->localPosition.z, 3);
}

TEST_F(InGameDisplay, ListeningPlaysTheBoardAndItsExitReloadsTheGameDirectly) {
    OpenWith(30);
    ASSERT_TRUE(ui->Click(HUD + "Top/StatusBar/ButtonListen"));
    EXPECT_EQ(Game().CurrentGameStage, GameStage::Listening);
    EXPECT_FALSE(Shown("Top/StatusBar"));
    EXPECT_TRUE(Shown("Top/ButtonExitListen"));
    // Long enough, about 5 s, for tiles to pass the play line while no finger of the test touches
    // the board.
    Frames(300);
    EXPECT_EQ(Game().CurrentGameStage, GameStage::Listening);  // nothing is missed, nothing scores
    EXPECT_EQ(CounterGame::GetValue(KeyCounter::Score), 0);
    const size_t loads = scenes.size();
    ASSERT_TRUE(ui->Click(HUD + "Top/ButtonExitListen"));
    Frames(2);
    // Exactly one more load, and it is the game itself: a detour through the loading scene would
    // add a second entry.
    ASSERT_EQ(scenes.size(), loads + 1);
    EXPECT_EQ(scenes.back(), SceneIDs::MainGame);
    EXPECT_EQ(Game().CurrentGameStage, GameStage::Initialized);
}

TEST_F(InGameDisplay, TheExitButtonLeavesForHome) {
    OpenWith(30);
    ASSERT_TRUE(ui->Click(HUD + "Top/ButtonExit"));
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MenuHome; }, 5));
    // Unlike the exit from listening, this way home passes through the loading scene, and does so
    // once.
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), SceneIDs::LoadingScene), 1);
}

TEST_F(InGameDisplay, TheDisplayStopsHearingScoresWhenDisabled) {
    OpenWith(30);
    ASSERT_TRUE(PlayUntil([&] { return Game().numTileConsumed >= 2; }));
    const std::string shown = Score().ShownDigits();
    Hud().gameObject()->SetActive(false);
    Game().IncreaseScore(5);
    EXPECT_EQ(Score().ShownDigits(), shown);
    Hud().gameObject()->SetActive(true);
    // The 5 points scored while the display was off are in the counter already. The next score
    // heard shows the whole counter value, so the display catches up on all 6 points.
    Game().IncreaseScore(1);
    EXPECT_EQ(Score().ShownDigits(), std::to_string(CounterGame::GetValue(KeyCounter::Score)));
}

TEST_F(InGameDisplay, ABonusTakenInPlayReachesTheResultScreensBonusPopup) {
    eng::SceneManager::RegisterScene(SceneIDs::ResultGame, "ResultGame", &ResultScene::Build);
    // With these values a bonus tile drops without depending on luck. TearDown puts the saved
    // configuration back.
    GameManager::GameConfig().BonusChance = 100;
    GameManager::GameConfig().MaxBonusPerGame = 1;
    GameManager::GameConfig().ScoreToDropBonus = 0;
    OpenWith(8);
    // Set inside the condition below, so it may be used only once PlayUntil has returned true.
    // Waiting for a bottom below 0 brings the tile into the lower half of the board before it is
    // tapped.
    NoteSimple* bonus = nullptr;
    ASSERT_TRUE(PlayUntil(
        [&] {
            if (Game().listNoteBonus.empty()) return false;
            bonus = Game().listNoteBonus.front();
            return bonus->GetBottomPosition() < 0;
        },
        true));
    eng::Vec3 p = bonus->gameObject()->WorldPosition();
    // A tile's position is its bottom edge, so half its height is added to tap the middle.
    ui->TapWorld(7, {p.x, p.y + bonus->heightInUnit / 2, 0});
    EXPECT_TRUE(Shown("Top/BonusBox"));
    ASSERT_TRUE(StepUntil([] { return CounterGame::GetValue(KeyCounter::Gift) == 1; }, 1));
    // The player stops; the lost game goes to the result, which opens with the bonus popup.
    if (auto* pl = player.Get()) eng::GameObject::Destroy(pl->gameObject());
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::ResultGame; }, 20));
    Frames(5);
    ASSERT_NE(GameResultController::Instance(), nullptr);
    EXPECT_TRUE(GameResultController::Instance()->isShowingBonus);
}

TEST_F(InGameDisplay, TheBannerRoomMovesTheTopAndBottomObjectsByTheBannerAreas) {
    struct Case {
        const char* name;
        bool played;
        int bannerPosition;
        float topAreaBottom;
        float moved;  // of the top group, in camera half heights
    } cases[] = {
        {"no banner laid out", true, 2, 0, 0},
        {"a top banner", true, 2, -192, -0.1f},
        {"banner position 0", true, 0, -192, 0},
        {"never played before", false, 2, -192, 0},
    };
    Open(SceneIDs::MainGame);
    Frames();
    // The height of the top group before any case sets its banner values; each case is measured
    // against it.
    const float rest = ui->WorldPosition(HUD + "Top").y;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        int resized = 0;
        GameplayBridge::banner.ResizeBoard = [&] { ++resized; };
        GameplayBridge::banner.TopAreaBottomOffset = [&] { return c.topAreaBottom; };
        GameManager::RemoteConfigData().BannerPosition = c.bannerPosition;
        eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME, c.played ? 1 : 0);
        // The callbacks, the banner position and the preference are set before the scene opens,
        // because their effect is checked on the freshly opened scene.
        Open(SceneIDs::MainGame);
        Frames();
        const float half = eng::Camera::main()->orthographicSize;
        EXPECT_NEAR(ui->WorldPosition(HUD + "Top").y - rest, c.moved * half, 1e-3);
        // Resizing depends on the first play and the banner position, not on the offset: the case
        // with offset 0 still resizes once. The four cases give 1, 1, 0, 0.
        EXPECT_EQ(resized, c.played && c.bannerPosition != 0 ? 1 : 0);
    }
}

TEST_F(InGameDisplay, TheOnlineStartTextPunchesInAndHides) {
    OpenWith(30);
    Hud().DisplayStart("3");
    EXPECT_TRUE(Shown("TextStart"));
    EXPECT_EQ(ui->GetText(HUD + "TextStart"), "3!");
    // Five frames end in the middle of the punch, where the scale is off 1. The 20 after them let
    // it run out.
    Frames(5);
    EXPECT_NE(ui->Require(HUD + "TextStart")->localScale.x, 1.0f);
    Frames(20);
    EXPECT_NEAR(ui->Require(HUD + "TextStart")->localScale.x, 1.0f, 1e-5);
    Hud().OffTextStart();
    EXPECT_FALSE(Shown("TextStart"));
}

TEST(ScoreImage, CountsUpByAFortiethOfTheScoreAFrame) {
    eng::Engine engine(std::make_unique<eng::ManualClock>());
    auto* score = eng::GameObject::Create("ScoreImage")->AddComponent<ScoreToImage>();
    for (int d = 0; d < 10; ++d) score->spriteNumber.push_back(eng::Sprite::Create(eng::Texture::Create(2, 2)));
    engine.StepFrames(1);
    struct Case {
        int score, frames;
    } cases[] = {{80, 40}, {30, 30}, {1000, 40}};
    // The step is the score divided by 40 but at least 1: 80 rises by 2 and 1000 by 25, both in 40
    // frames, while 30 rises by 1 and takes 30.
    for (auto& c : cases) {
        SCOPED_TRACE(c.score);
        score->shown = 0;
        score->AnimationScore(c.score);
        int frames = 0;
        // The limit keeps a count that does not complete from hanging the test; the frame check
        // below then fails.
        while (!score->isCompleted && frames < 2000) {
            engine.StepFrames(1);
            ++frames;
        }
        EXPECT_EQ(score->shown, c.score);
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(InGameDisplay, OnlineTheBarsStatusAndStartTileHideAndTheCountdownShows) {
    // Set before the scene opens, because the display is checked as the scene first shows it. The
    // mode is static and outlives the test, so the last line sets it back.
    GameManager::PlayMode = PlayMode::Online;
    OpenWith(30);
    EXPECT_FALSE(Shown("Top/Percent"));
    EXPECT_FALSE(Shown("Top/StatusBar"));
    EXPECT_FALSE(Game().noteStart->gameObject()->activeSelf());
    EXPECT_TRUE(Hud().listPlayer.empty());  // no room, no cards
    ASSERT_TRUE(StepUntil([&] { return Shown("TextStart"); }, 4));
    EXPECT_EQ(ui->GetText(HUD + "TextStart"), "3!");
    ASSERT_TRUE(StepUntil([&] { return !Shown("TextStart"); }, 6));
    // The start tile is hidden and nothing is tapped, so it is the end of the countdown that sets
    // the game going.
    EXPECT_EQ(Game().CurrentGameStage, GameStage::Playing);
    GameManager::PlayMode = PlayMode::Normal;
}

}  // namespace
