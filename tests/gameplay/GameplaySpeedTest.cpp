// Speeds, stars and crowns.
#include "GameplayTestSupport.h"

namespace gptest {

class GameplaySpeed : public GameplayFixture {
protected:
    SpeedGameController& speed() { return *b.speed; }
    // One score event with `consumed` tiles consumed.
    void ScoreAt(int consumed) {
        // Sets the count directly, so any point of a long game can be reached without playing up
        // to it. IncreaseScore then judges the awards from this count.
        game().numTileConsumed = consumed;
        game().IncreaseScore(1.0f);
    }
};

TEST_F(GameplaySpeed, AwardsOfAHundredTileSong) {
    Load(Normals(100));
    game().CurrentGameStage = GameStage::Playing;
    // The steps build on a third rounded down: 100 / 3 = 33, twice that is 66, and four times is
    // 132, not 133. Then come whole passes at 100, 200 and 300, and a last step at 100,000 passes.
    EXPECT_EQ(speed().starRecords, (std::array<int64_t, 7>{33, 66, 100, 132, 200, 300, 10000000}));
    struct Step {
        int consumed, stars, crowns;
    } steps[] = {{1, 0, 0},   {32, 0, 0},   {33, 1, 0},   {34, 1, 0},   {65, 1, 0},   {66, 2, 0},   {99, 2, 0},  {100, 3, 0},
                 {131, 3, 0}, {132, 3, 1},  {199, 3, 1},  {200, 3, 2},  {299, 3, 2},  {300, 3, 3},  {5000, 3, 3}};
    for (auto s : steps) {
        ScoreAt(s.consumed);
        EXPECT_EQ(CounterGame::GetValue(KeyCounter::Star), s.stars) << s.consumed;
        EXPECT_EQ(CounterGame::GetValue(KeyCounter::Crown), s.crowns) << s.consumed;
        // currentNumStar counts stars and crowns together, so it runs from 0 to 6.
        EXPECT_EQ(game().currentNumStar, s.stars + s.crowns) << s.consumed;
    }
}

TEST_F(GameplaySpeed, AwardStepsOfAVeryLongSongDoNotOverflow) {
    Load(Normals(100));
    // Only the number of tiles matters here, so the list is enlarged in place and PrepareNewGame
    // works the steps out again.
    game().listTilesData.resize(30000);
    speed().PrepareNewGame();
    EXPECT_EQ(speed().starRecords[5], 90000);
    // 30000 x 100000 is 3,000,000,000, above the 32-bit signed limit of 2,147,483,647, so the
    // product must be formed in 64 bits.
    EXPECT_EQ(speed().starRecords[6], int64_t{3000000000});
}

TEST_F(GameplaySpeed, SpeedsAtEachAwardFollowTheSongCappedByTheTable) {
    // Song speeds in tiles per second; the second star is slower than the first and the last
    // crown is far beyond its table entry.
    GameRun::CurrentSong->TilePerSecond = {2.0f, 2.1f, 2.05f, 2.4f, 2.5f, 2.7f, 9.0f};
    Load(Normals(100));
    FreezeBoard();
    EXPECT_FLOAT_EQ(speed().baseRunSpeed, 9.6f);
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, 9.6f);
    EXPECT_FLOAT_EQ(speed().maxRunSpeed, 96.0f);
    // The song's own values times 4.8 are 9.6, 10.08, 9.84, 11.52, 12, 12.96 and 43.2. The third
    // is slower than the second and becomes 9.6 x 1.1 = 10.56; the last is capped at 9.6 x 1.5 =
    // 14.4.
    const float want[7] = {9.6f, 10.08f, 9.6f * 1.1f, 11.52f, 12.0f, 12.96f, 9.6f * 1.5f};
    for (int j = 0; j < 7; ++j) EXPECT_NEAR(speed().speedNotesStar[static_cast<size_t>(j)], want[j], 1e-4) << j;
    EXPECT_FLOAT_EQ(speed().GetSpeedRatio(), 1.0f);

    // The first star ramps to 10.08 over 2 s, only while playing.
    game().CurrentGameStage = GameStage::Playing;
    ScoreAt(33);
    EXPECT_TRUE(speed().isIncreasingSpeed);
    engine.StepSeconds(1.0f);
    // Half of the 2 s ramp covers half of the 0.48 difference: 9.6 + 0.24. One frame adds 0.004,
    // which the tolerance absorbs.
    EXPECT_NEAR(SpeedGameController::CurrentRunSpeed, 9.84f, 0.01f);
    // Outside Playing the ramp pauses and keeps its progress, so the second half still needs its
    // full second afterwards.
    game().CurrentGameStage = GameStage::Continue;
    engine.StepSeconds(1.0f);
    EXPECT_NEAR(SpeedGameController::CurrentRunSpeed, 9.84f, 0.01f);
    game().CurrentGameStage = GameStage::Playing;
    engine.StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, 10.08f);
    EXPECT_FALSE(speed().isIncreasingSpeed);
}

TEST_F(GameplaySpeed, AFastSongStartsAtTwentyFive) {
    GameRun::CurrentSong->TilePerSecond = {6, 6.3f, 6.6f, 7.2f, 7.5f, 8.1f, 9};
    Load(Normals(30));
    // 6 tiles per second would be 28.8 units, above the limit of 25 for the start speed.
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, 25.0f);
    EXPECT_FLOAT_EQ(speed().baseRunSpeed, 25.0f);
    EXPECT_FLOAT_EQ(speed().speedNotesStar[0], 25.0f);
    EXPECT_NEAR(speed().maxRunSpeed, 288.0f, 1e-3);  // from the speed before the cap
    // Award speeds scale from the capped start and keep the song's proportions: 25 x 6.3 / 6 =
    // 26.25.
    EXPECT_NEAR(speed().speedNotesStar[1], 26.25f, 1e-4);
    // A music song keeps its own start speed.
    GameRun::IsPlayMusic = true;
    Load(Normals(30));
    EXPECT_NEAR(SpeedGameController::CurrentRunSpeed, 28.8f, 1e-4);
}

TEST_F(GameplaySpeed, ShortSongsStopShortOfTheAwards) {
    struct Case {
        int tiles, maxAwards;
    } cases[] = {{1, 0}, {2, 0}, {3, 6}, {4, 2}, {5, 2}, {8, 2}, {9, 6}};
    for (auto c : cases) {
        Rebuild();
        Load(Normals(c.tiles));
        game().CurrentGameStage = GameStage::Playing;
        for (int k = 1; k <= 10 * c.tiles; ++k) ScoreAt(k);
        EXPECT_EQ(game().currentNumStar, c.maxAwards) << c.tiles;
    }
}

TEST_F(GameplaySpeed, AfterSixAwardsEveryPassRaisesTheSpeedByATenth) {
    Load(Normals(30));
    FreezeBoard();
    game().CurrentGameStage = GameStage::Playing;
    for (int k : {10, 20, 30, 40, 60, 90}) ScoreAt(k);
    ASSERT_EQ(game().currentNumStar, 6);
    // Six awards were given without a frame between them, so only the last target counts, and its
    // 2 s ramp must end before the speed is read.
    engine.StepSeconds(2.1f);
    const float top = SpeedGameController::CurrentRunSpeed;
    EXPECT_NEAR(top, speed().speedNotesStar[6], 1e-4);
    ScoreAt(100);  // not the end of a pass
    EXPECT_FALSE(speed().isIncreasingSpeed);
    // The raise comes with the last tile of a pass, at remainder 29 of 30, so the new speed is
    // under way when the next pass begins.
    ScoreAt(119);  // 119 mod 30 = 29
    EXPECT_NEAR(speed().m_targetSpeed, top * 1.1f, 1e-4);
    // This ramp is shorter than the 2 s of an award: 0.6 s is enough to finish it.
    engine.StepSeconds(0.6f);
    EXPECT_NEAR(SpeedGameController::CurrentRunSpeed, top * 1.1f, 1e-4);
    // The ratio keeps the speed from before the ramp: 14.4 / 9.6 = 1.5, although the board already
    // runs a tenth faster.
    EXPECT_NEAR(speed().GetSpeedRatio(), top / 9.6f, 1e-4);  // taken at the start of the ramp
}

TEST_F(GameplaySpeed, NoAwardAtTenTimesTheStartSpeedNorWhileListening) {
    Load(Normals(30));
    game().CurrentGameStage = GameStage::Listening;
    for (int k = 1; k <= 100; ++k) ScoreAt(k);
    EXPECT_EQ(game().currentNumStar, 0);
    EXPECT_EQ(Score(), 0);
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, 9.6f);
    game().CurrentGameStage = GameStage::Playing;
    // Puts the speed at its limit by hand. 10 tiles are the first star's step in a 30-tile song,
    // so the speed limit alone withholds the award.
    SpeedGameController::CurrentRunSpeed = speed().maxRunSpeed;
    ScoreAt(10);
    EXPECT_EQ(game().currentNumStar, 0);
}

TEST_F(GameplaySpeed, EndlessModeSkipsToThreeStars) {
    Load(Normals(40));
    game().ChangeModeGame(1);
    EXPECT_EQ(game().currentNumStar, 3);
    EXPECT_EQ(CounterGame::GetValue(KeyCounter::Star), 3);
    // One whole pass of 40 tiles, which is where the third star is due.
    EXPECT_EQ(game().numTileConsumed, 40);
    EXPECT_EQ(Score(), 120);
    // No frame has been stepped since the change, so the speed is set at once and not through a
    // ramp.
    EXPECT_NEAR(SpeedGameController::CurrentRunSpeed, speed().speedNotesStar[3], 1e-5);
    EXPECT_TRUE(b.start->endless);
    game().ChangeModeGame(0);
    // Going back to the normal mode takes none of the score away.
    EXPECT_EQ(Score(), 120);
}

TEST_F(GameplaySpeed, ASongWithAudioRaisesItsSpeedOnlyAfterItsAudioEnds) {
    bool ended = false;
    std::vector<float> pitches;
    GameplayBridge::songAudio.IsEndOfSong = [&] { return ended; };
    GameplayBridge::songAudio.ChangeSpeed = [&](float p) { pitches.push_back(p); };
    GameRun::IsPlayMusic = true;
    Load(Normals(30));
    FreezeBoard();
    // Loading alone sets the audio to its normal rate, exactly once.
    ASSERT_EQ(pitches, std::vector<float>{1.0f});
    game().CurrentGameStage = GameStage::Playing;
    // The first two stars of a music song keep the start speed; the third is 1.2 times faster.
    for (int k : {10, 20, 30}) ScoreAt(k);
    EXPECT_EQ(game().currentNumStar, 3);
    engine.StepSeconds(1);
    EXPECT_FALSE(speed().isIncreasingSpeed);
    // The last note alone does not release the raise. The audio must also report its end, so
    // frames stepped before that leave everything unchanged.
    speed().LastNoteCompleted();
    engine.StepFrames(5);
    EXPECT_FALSE(speed().isCompletedSong);
    ended = true;
    engine.StepFrames(2);
    EXPECT_TRUE(speed().isIncreasingSpeed);
    // The completed mark is cleared once the ramp starts, so one end of the audio brings one
    // raise.
    EXPECT_FALSE(speed().isCompletedSong);
    engine.StepSeconds(0.6f);
    EXPECT_NEAR(SpeedGameController::CurrentRunSpeed, 9.6f * 1.2f, 1e-4);
    // The rate of the audio rose with it.
    ASSERT_FALSE(pitches.empty());
    // The audio rate is the board speed over the start speed, 11.52 / 9.6 = 1.2, which keeps music
    // and tiles together.
    EXPECT_NEAR(pitches.back(), 1.2f, 1e-4);
}

}  // namespace gptest
