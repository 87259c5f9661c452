// The result screen driven through the headless app: what it shows, what it stores, what its
// buttons start.
#include "ResultTestSupport.h"
#include "home/LevelUpReward.h"

#include "core/HighScoreManager.h"
#include "core/ScriptLocalization.h"
#include "platform/engine/Format.h"
#include "platform/storage/Prefs.h"
#include "progression/FXEndGame.h"
#include "songs/SongUploader.h"

using namespace result_test;
using Step = GameResultController::Step;

namespace {

// Plays the result sequence in the real result scene and checks its texts, the saved profile and
// the scene that each button leads to. Game sets the counters of the finished game, OpenResult
// loads the screen and decides the awards, and Finish waits for the last step and for the fly-ins.
// Anything that the opening reads, such as level, old best, last played song or play mode,
// therefore has to be set before OpenResult. Tests that need a fixed level or exact coins call
// NoLevelUp first; the award tests keep the small level table of the fixture.
int Lit(const std::string& path) {
    auto* go = eng::GameObject::Find(path);
    auto* fx = go ? go->GetComponent<FXEndGame>() : nullptr;
    // A missing object or component gives -1, so it cannot pass for the valid result of 0 lit
    // stars.
    return fx ? fx->LitCount() : -1;
}

}  // namespace

TEST_F(ResultFixture, ResultShowsScoreWithStarsOrCrowns) {
    struct Case {
        int score, stars, crowns;
        bool crownShown;
        int lit;
    };
    // One crown is enough to replace the star row: 3 stars with 2 crowns light two crowns, not
    // three stars. Without crowns the number of lit stars is the star count.
    for (Case c : {Case{120, 2, 0, false, 2}, Case{0, 0, 0, false, 0}, Case{900, 3, 2, true, 2}, Case{1500, 3, 3, true, 3}}) {
        SCOPED_TRACE(c.score);
        Game("Morning Bell", c.score, c.stars, c.crowns);
        OpenResult();
        ASSERT_TRUE(RunTo(Step::CheckScore));
        EXPECT_EQ(ui->GetText("Result/TextScore"), std::to_string(c.score));
        EXPECT_EQ(ui->GetText("Result/TextSongName"), "Morning Bell");
        EXPECT_EQ(Shown("Result/CrownFX"), c.crownShown);
        EXPECT_EQ(Lit(c.crownShown ? "Canvas/Result/CrownFX" : "Canvas/Result/StarFX"), c.lit);
        Finish();
    }
}

TEST_F(ResultFixture, ResultScoreCountsUpInFortiethsOfTheScore) {
    struct Case {
        int score, frames;
    };
    // Each frame adds a fortieth of the score in whole points, but at least 1. So 400 goes up by
    // 10 in 40 frames, 39 by 1 in 39 frames, and 81 by 2, reaching 80 after 40 frames and 81 in
    // the 41st. A score of 0 has nothing to count.
    for (Case c : {Case{400, 40}, Case{39, 39}, Case{0, 0}, Case{81, 41}}) {
        SCOPED_TRACE(c.score);
        Game("Morning Bell", c.score, 1);
        OpenResult();
        ASSERT_TRUE(RunTo(Step::CountScore));
        int frames = 0;
        while (result()->step() == Step::CountScore) {
            Frames();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(ui->GetText("Result/TextScore"), std::to_string(c.score));
        Finish();
    }
}

TEST_F(ResultFixture, ResultStoresANewBestAndNotAnEqualScore) {
    struct Case {
        const char* what;
        bool hasRow;
        int oldScore, oldStar, oldCrown;
        int score, stars, crowns;
        bool newBest;
        int storedScore, storedStar, storedCrown;
    };
    // Only a strictly higher score replaces the best one, but stars and crowns each keep their own
    // maximum. After 100 points with 3 stars and 1 crown, a game of 150 with 2 stars and none
    // stores 150, 3, 1. A lower game can still raise the crowns: 300, 2, 0 followed by 120, 1, 2
    // stores 300, 2, 2.
    const Case cases[] = {
        {"first play", false, 0, 0, 0, 150, 2, 0, true, 150, 2, 0},
        {"higher score", true, 100, 3, 1, 150, 2, 0, true, 150, 3, 1},
        {"equal score", true, 150, 1, 0, 150, 3, 0, false, 150, 3, 0},
        {"lower score", true, 300, 2, 0, 120, 1, 2, false, 300, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one profile, so the row of the previous case has to go before this one's
        // old best is put in.
        record().listHightScore.clear();
        if (c.hasRow) record().listHightScore.push_back({"River Song", c.oldScore, c.oldStar, c.oldCrown});
        Game("River Song", c.score, c.stars, c.crowns);
        OpenResult();
        Finish();
        EXPECT_EQ(Shown("Result/TextNewBestScore"), c.newBest);
        if (c.newBest) EXPECT_EQ(ui->GetText("Result/TextNewBestScore"), ScriptLocalization::NEW_BEST_SCORE());
        else EXPECT_EQ(ui->GetText("Result/TextBestScore"), eng::Format(ScriptLocalization::HIGHEST_SCORE(), c.oldScore));
        // This is the star count from before the game, even though the row has been overwritten by
        // now: the equal score case expects 1 here and 3 in storage.
        EXPECT_EQ(result()->PreviousBestStar(), c.hasRow ? c.oldStar : 0);
        // A repeated song updates its existing row; a second row for the same name would break
        // this.
        ASSERT_EQ(record().listHightScore.size(), 1u);
        // Reads the saved profile back, so a change that was made only in memory would fail here.
        auto stored = profile_test::Stored();
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->listHightScore.size(), 1u);
        const SongItemModel& row = stored->listHightScore[0];
        EXPECT_EQ(row.highestScore, c.storedScore);
        EXPECT_EQ(row.highestStar, c.storedStar);
        EXPECT_EQ(row.highestCrown, c.storedCrown);
    }
}

TEST_F(ResultFixture, ResultUploadedSongStoresNoBestButCountsAchievements) {
    GameManager::PlayMode = PlayMode::SongUpload;
    SongUploader::Instance()->currentSong.songName = "my_recording";
    // The catalogue song is still set as the current one, but in upload mode the title has to come
    // from the uploader's song.
    Game("Morning Bell", 500, 3, 3);
    OpenResult();
    Finish();
    EXPECT_EQ(ui->GetText("Result/TextSongName"), "my_recording");
    EXPECT_TRUE(record().listHightScore.empty());
    EXPECT_FALSE(Shown("Result/TextNewBestScore"));
    // A game with 3 stars and 3 crowns counts once for both kinds, in the lasting and in the daily
    // property.
    for (const auto& property : {AchievementHelper::SONG_3_STAR, AchievementHelper::SONG_3_STAR_DAILY,
                                 AchievementHelper::SONG_3_CROWN, AchievementHelper::SONG_3_CROWN_DAILY})
        EXPECT_EQ(AchievementHelper::Instance()->GetPropertyValue(property), 1) << property;
}

TEST_F(ResultFixture, ResultAwardsAreStoredWhenTheScreenOpensAndShownWhenTheirIconsLand) {
    // This test keeps the level table of the fixture, since it needs the level-ups that NoLevelUp
    // would prevent.
    record().listHightScore.clear();
    // The experience is 13 for the score plus 150 for each star: 13 + 3 * 150 = 463.
    Game("Morning Bell", 100, 3);  // 463 experience, 10 coins
    record().currentEXP = 0;
    record().coin = 5;
    // Level 1 needs 100, level 2 needs 200: 463 reaches level 3 with 163 left.
    OpenResult();
    Frames();
    // Decided and saved at once: a kill from here on loses nothing.
    auto stored = profile_test::Stored();
    ASSERT_TRUE(stored);
    // Taken from LevelUpReward instead of a fixed number, so the check follows the level table.
    // Both levels passed are counted, not only the last one.
    const int levelCoins = LevelUpReward::Of({2, 3}).coin;  // the level-ups are paid with them
    EXPECT_EQ(stored->coin, 15 + levelCoins);
    EXPECT_EQ(stored->level, 3);
    EXPECT_EQ(stored->currentEXP, 163);
    ASSERT_EQ(stored->listHightScore.size(), 1u);
    EXPECT_EQ(stored->listHightScore[0].highestScore, 100);
    EXPECT_EQ(ui->GetText("TopBar/Bar/ButtonCoin/Value"), "5") << "the bar waits for the fly-in";

    ASSERT_TRUE(RunTo(Step::Rewards));
    EXPECT_EQ(result()->expAdded, 463);
    EXPECT_EQ(result()->coinAdded, 10);
    EXPECT_EQ(ui->GetText("Result/RewardsEndGame/TextExpAdded"), "+463 XP");
    EXPECT_EQ(ui->GetText("Result/RewardsEndGame/TextCoinAdded"), "+10");
    // The flights are still in the air 0.7 s into the step and have landed by 0.9 s. The bar may
    // change only when they land.
    Seconds(0.7f);
    EXPECT_EQ(UIUserDisplay::Instance()->PendingFlights(), 2);
    EXPECT_EQ(ui->GetText("TopBar/Bar/ButtonCoin/Value"), "5");
    Seconds(0.2f);
    EXPECT_EQ(UIUserDisplay::Instance()->PendingFlights(), 0);
    Seconds(1);
    // 5 coins from before plus the game's 10. The record is ahead of the bar by levelCoins at this
    // point.
    EXPECT_EQ(ui->GetText("TopBar/Bar/ButtonCoin/Value"), "15") << "the level reward shows when its popup is taken";
    EXPECT_EQ(record().coin, 15 + levelCoins);
    EXPECT_EQ(record().level, 3);
    EXPECT_EQ(record().currentEXP, 163);
}

TEST_F(ResultFixture, ResultLeavingDuringTheFlightLosesNothing) {
    Game("Morning Bell", 100, 1);  // 13 + 150 = 163 experience, 10 coins
    record().coin = 0;
    OpenResult();
    ASSERT_TRUE(RunTo(Step::Rewards));
    Seconds(0.3f);
    // Makes sure that the scene really is left in mid-flight; with the flights already landed the
    // test would prove nothing.
    ASSERT_EQ(UIUserDisplay::Instance()->PendingFlights(), 2);
    // Loads the home scene directly, without the Home button, so no button handler gets a chance
    // to finish the payment.
    eng::SceneManager::LoadScene(SceneIDs::MenuHome);
    Frames();
    EXPECT_EQ(ActiveScene(), SceneIDs::MenuHome);
    // 163 reaches level 2 (100) with 63 left; the reward of level 2 is paid although its popup
    // never opened: 20 coins and 2 diamonds, beside the game's 10 coins.
    EXPECT_EQ(record().level, 2);
    EXPECT_EQ(record().currentEXP, 63);
    EXPECT_EQ(record().coin, 30);
    EXPECT_EQ(record().diamond, 2);
    // The saved copy has to agree too, not just the record in memory.
    auto stored = profile_test::Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->coin, 30);
    EXPECT_EQ(stored->level, 2);
}

TEST_F(ResultFixture, ResultButtonsMeanNextAndReplayForAPassedGame) {
    NoLevelUp();
    // Song 101 was the last one played, so the next one is 102, which a level 1 player may play.
    eng::Prefs::SetInt(PlayerPrefDefine::LAST_SONG_NORMAL_PLAYED, 101);
    record().life = 5;
    // Three stars pass the game, which makes Next the main button and Replay the other one. With
    // one star the two change places.
    Game("Morning Bell", 300, 3);
    OpenResult();
    Finish();
    EXPECT_EQ(result()->MainLook(), "next");
    EXPECT_EQ(result()->AnotherLook(), "replay");
    ASSERT_EQ(result()->m_nextSong->ID, 102);
    EXPECT_TRUE(ui->Click("Result/ButtonMainFunction"));
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MainGame; }, 5));
    EXPECT_EQ(GameManager::CurrentSong()->ID, 102);
    // Starting the next song costs one life, and it also becomes the last song played.
    EXPECT_EQ(record().life, 4);
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::LAST_SONG_NORMAL_PLAYED), 102);
}

TEST_F(ResultFixture, ResultReplayPlaysTheSameSongAgain) {
    NoLevelUp();
    record().life = 5;
    // One star is not a pass, so the main button replays this song instead of going on.
    Game("Lantern", 20, 1);
    GameManager::PlayMode = PlayMode::Normal;
    OpenResult();
    Finish();
    EXPECT_EQ(result()->MainLook(), "replay");
    EXPECT_TRUE(ui->Click("Result/ButtonMainFunction"));
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MainGame; }, 5));
    EXPECT_EQ(GameManager::CurrentSong()->Name, "Lantern");
    EXPECT_EQ(record().life, 4);
    // Leaving through a result button logs the tutorial event and sets its key, which keeps the
    // event from being logged again.
    EXPECT_EQ(LoggedEvents("tutorial_action"), 1);
    EXPECT_EQ(eng::Prefs::GetInt(GameResultController::TUTORIAL_ACTION_KEY), 1);
}

TEST_F(ResultFixture, ResultNextSongLookFollowsTheLevel) {
    struct Case {
        int lastPlayed, level;
        const char* look;
    };
    // Not passed: the other button is Next; locked look only while the player is below the next
    // song's level (the song plays at exactly its level, so it looks open there).
    for (Case c : {Case{102, 3, "next"}, Case{102, 2, "next"}, Case{102, 1, "next_locked"}}) {
        SCOPED_TRACE(c.level);
        // Song 103 follows 102 in each case and needs level 2, so levels 3, 2 and 1 lie above, at
        // and below its limit.
        eng::Prefs::SetInt(PlayerPrefDefine::LAST_SONG_NORMAL_PLAYED, c.lastPlayed);
        record().level = c.level;
        Game("River Song", 10, 1);
        OpenResult();
        Frames();
        EXPECT_EQ(result()->AnotherLook(), c.look);
        EXPECT_EQ(result()->m_nextSong->ID, 103);
        Finish();
    }
}

TEST_F(ResultFixture, ResultNextAtExactlyTheUnlockLevelStillPlays) {
    NoLevelUp();
    eng::Prefs::SetInt(PlayerPrefDefine::LAST_SONG_NORMAL_PLAYED, 102);
    // Exactly the level that song 103 asks for. NoLevelUp matters here, since an award that raised
    // the level would move the test off the limit.
    record().level = 2;
    record().life = 3;
    Game("River Song", 10, 1);
    OpenResult();
    Finish();
    EXPECT_EQ(result()->AnotherLook(), "next");
    ui->Click("Result/ButtonAnotherFunction");
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MainGame; }, 5));
    EXPECT_EQ(GameManager::CurrentSong()->ID, 103);
}

TEST_F(ResultFixture, ResultNextAboveTheLevelOrWithoutLivesStays) {
    NoLevelUp();
    eng::Prefs::SetInt(PlayerPrefDefine::LAST_SONG_NORMAL_PLAYED, 104);  // next: level 4
    // Song 105 needs level 4, so level 1 is too low while the 2 lives would be enough: the refusal
    // can only come from the level.
    record().level = 1;
    record().life = 2;
    Game("High Meadow", 10, 1);
    OpenResult();
    Finish();
    ui->Click("Result/ButtonAnotherFunction");
    Frames(3);
    EXPECT_EQ(ActiveScene(), SceneIDs::ResultGame);
    EXPECT_TRUE(UIPopUpManager::Instance()->isShowNotifi);
    EXPECT_EQ(ui->GetText("UI_PopUp_Notification/TextTitle"), GameResultController::CANT_PLAY_TITLE);
    EXPECT_EQ(ui->GetText("UI_PopUp_Notification/TextDescription"), GameResultController::CANT_PLAY_TEXT);
    // The back key closes the notification and leaves the screen where it is; the same key goes
    // home when no popup is open.
    ui->PressBack();
    Frames();
    EXPECT_FALSE(UIPopUpManager::Instance()->isShowNotifi);
    // With a song that is open but no lives left, the life board.
    record().level = 4;
    record().life = 0;
    ui->Click("Result/ButtonAnotherFunction");
    Frames(30);
    EXPECT_EQ(ActiveScene(), SceneIDs::ResultGame);
    EXPECT_TRUE(Shown("UI_PopUp_Life"));
}

TEST_F(ResultFixture, ResultWithoutLivesOpensTheLifeBoard) {
    NoLevelUp();
    record().life = 0;
    Game("Morning Bell", 10, 1);
    OpenResult();
    Finish();
    // Replay and Next both cost a life, so both have to stop at the life board.
    for (const char* button : {"Result/ButtonMainFunction", "Result/ButtonAnotherFunction"}) {
        ui->Click(button);
        Frames(30);
        EXPECT_EQ(ActiveScene(), SceneIDs::ResultGame) << button;
        EXPECT_TRUE(Shown("UI_PopUp_Life")) << button;
    }
    // A refused start must not take the count below 0.
    EXPECT_EQ(record().life, 0);
}

TEST_F(ResultFixture, ResultHomeButtonAndBackKeyGoHome) {
    NoLevelUp();
    // Both ways home are tried in one test because the event count at the end spans them: two
    // exits, one logged event.
    for (bool back : {false, true}) {
        SCOPED_TRACE(back);
        Game("Morning Bell", 10, 1);
        OpenResult();
        Finish();
        if (back) ui->PressBack();
        else ui->Click("Result/ButtonHome");
        ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MenuHome; }, 5));
    }
    EXPECT_EQ(LoggedEvents("tutorial_action"), 1) << "the tutorial event is logged once per install";
}

TEST_F(ResultFixture, ResultMissingNextOrSuggestedSongHidesItsRow) {
    StoreDataModel store;
    // The only song is of type 2, so there is no level song to go on to, and as a music song it
    // cannot be suggested either.
    store.listAllSongs = {Song(301, "Lonely Tune", 2, 0, 0)};
    store.listAllSongs[0]->IsMusic = true;  // a music song is never suggested
    GameManager::Instance()->SetStoreData(store);
    Game("Lonely Tune", 50, 3);
    OpenResult();
    Finish();
    EXPECT_EQ(result()->m_nextSong, nullptr);
    // Three stars make Next the main button, and without a next song it is hidden. Replay is the
    // other button and stays.
    EXPECT_FALSE(Shown("Result/ButtonMainFunction")) << "the Next button of a passed game";
    EXPECT_TRUE(Shown("Result/ButtonAnotherFunction"));
    EXPECT_FALSE(Shown("Result/UI_Song_Select"));
}

TEST_F(ResultFixture, ResultSuggestsAPremiumSong) {
    Game("Morning Bell", 50, 3);
    OpenResult();
    Finish();
    EXPECT_TRUE(Shown("Result/UI_Song_Select"));
    // The only premium song of the fixture's catalogue, priced at 20 diamonds, hence the "x20" on
    // its buy button.
    EXPECT_EQ(ui->GetText("Result/UI_Song_Select/TextSongName"), "Velvet Night");
    EXPECT_TRUE(Shown("Result/UI_Song_Select/ButtonBuy"));
    EXPECT_EQ(ui->GetText("Result/UI_Song_Select/ButtonBuy/Text"), "x20");
}

TEST_F(ResultFixture, ResultRetryPlaysAgainWithoutTheTutorialEvent) {
    NoLevelUp();
    record().life = 0;
    Game("Lantern", 10, 1);
    OpenResult();
    Finish();
    // Called directly, not through one of the two result buttons. It checks the lives as they do,
    // but must not log the tutorial event.
    result()->OnRetryButton();
    Frames(30);
    EXPECT_EQ(ActiveScene(), SceneIDs::ResultGame);
    EXPECT_TRUE(Shown("UI_PopUp_Life"));
    // A start refused for want of lives is not logged as a played song; only the second try below
    // counts.
    EXPECT_EQ(LoggedEvents("play_song"), 0);
    record().life = 2;
    result()->OnRetryButton();
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MainGame; }, 5));
    EXPECT_EQ(record().life, 1);
    EXPECT_EQ(LoggedEvents("play_song"), 1);
    EXPECT_EQ(LoggedEvents("tutorial_action"), 0);
}

TEST_F(ResultFixture, ResultReportsTheTilesOfTheGame) {
    // A static that the game leaves behind for the result screen. It is set before the scene
    // opens, and the fixture sets it back to 0 around each test.
    TambrelGamePlay::lastNumTileConsumed = 77;
    Game("Lantern", 10, 1);
    OpenResult();
    Frames();
    // Checked before Finish: the tiles are reported as the screen opens, not at the end of its
    // sequence.
    EXPECT_EQ(AchievementHelper::Instance()->GetPropertyValue(AchievementHelper::HIT_TILE), 77);
    Finish();
}
