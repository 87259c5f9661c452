// Touches: the order and band rules, wrong taps, missed tiles, Dual pairs, continue.
#include "GameplayTestSupport.h"

namespace gptest {

class GameplayTouch : public GameplayFixture {
protected:
    // Starts a game of normal tiles and brings the first tile down to the play line.
    NoteSimple* StartWithFirstTileLow(int tiles = 20) {
        Load(Normals(tiles));
        TapStart();
        NoteSimple* first = Tile(0);
        EXPECT_TRUE(StepUntilBottom(first, -4.8f));
        return first;
    }
    // The column centre that is neither of the given tiles' columns.
    float OtherColumnX(const NoteSimple* a) {
        for (int c = 0; c < 4; ++c)
            if (c != a->indexColumn) return TambrelGamePlay::ColumnX(c);
        return 0;
    }
};

TEST_F(GameplayTouch, TheHitLineGrowsWithTheSpeed) {
    struct Case {
        float speed, length;
    } cases[] = {{5, 0}, {10, 0}, {22.5f, 2.4f}, {35, 4.8f}, {60, 4.8f}};
    for (auto c : cases) {
        SpeedGameController::CurrentRunSpeed = c.speed;
        eng::Vec2 end = game().DiagonPointYWithSpeedNote({1, 2});
        EXPECT_NEAR(end.x, 1.001f, 1e-6);
        EXPECT_NEAR(2 - end.y, c.length, 1e-5) << c.speed;
    }
}

TEST_F(GameplayTouch, AWrongTapInTheBandEndsTheGameAndOneAboveItIsIgnored) {
    NoteSimple* first = StartWithFirstTileLow();
    // A point above the band of the next tile where no tile lies.
    float above = first->GetTopPosition() + 0.5f, x = 0;
    bool found = false;
    for (int c = 0; c < 4 && !found; ++c) {
        x = TambrelGamePlay::ColumnX(c);
        found = true;
        for (NoteSimple* n : game().listNoteActive)
            if (n->indexColumn == c && above >= n->GetBottomPosition() && above <= n->GetTopPosition()) found = false;
    }
    ASSERT_TRUE(found);
    Tap({x, above});
    EXPECT_EQ(stage(), GameStage::Playing);
    EXPECT_EQ(gameOvers, 0);

    // In the band of the next tile, in another column: the game ends, once, after the sequence.
    first = game().FirstClickable();
    Tap({OtherColumnX(first), first->GetBottomPosition() + 1});
    EXPECT_EQ(stage(), GameStage::GameOver);
    EXPECT_EQ(gameOvers, 0);
    EXPECT_EQ(Effects(), std::vector<std::string>{SoundManager::ERROR_PIANO});
    engine.StepSeconds(1.3f);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(TambrelGamePlay::IsEndGame);
    // The board moved back: the tile to play stands 2.4 above the bottom of the screen.
    EXPECT_NEAR(first->GetBottomPosition(), game().ScreenBottom() + 2.4f, 1e-3);
    EXPECT_EQ(eng::GameObject::Find("Board/WrongMarker"), nullptr);
    engine.StepSeconds(2);
    EXPECT_EQ(gameOvers, 1);
}

TEST_F(GameplayTouch, TheWrongTapMarkerStaysRedInTheTappedColumnThroughItsBlinks) {
    NoteSimple* first = StartWithFirstTileLow();
    const float x = OtherColumnX(first);
    Tap({x, first->GetBottomPosition() + 1});
    const eng::SpritePtr red = eng::SpriteLibrary::Get("tile_wrong");
    ASSERT_TRUE(red);
    eng::GameObject* board = eng::GameObject::Find("Board");
    ASSERT_NE(board, nullptr);
    int shown = 0, frames = 0;
    for (; frames < 120; ++frames) {
        eng::GameObject* marker = board->FindChild("WrongMarker");  // also while blinked off
        if (!marker && frames > 0) break;
        ASSERT_NE(marker, nullptr);
        if (marker->activeSelf()) {
            ++shown;
            auto* look = marker->GetComponent<NoteSimple>();
            ASSERT_NE(look, nullptr);
            EXPECT_EQ(look->noteNormal->sprite, red) << "frame " << frames;
            EXPECT_FLOAT_EQ(marker->localPosition.x, x);
        }
        engine.StepFrames(1);
    }
    // Five blinks of 0.08 s shown each: about 24 frames in red, then the marker goes.
    EXPECT_GE(shown, 20);
    EXPECT_LT(frames, 120);
}

TEST_F(GameplayTouch, TilesOutOfOrderAreIgnored) {
    NoteSimple* first = StartWithFirstTileLow();
    NoteSimple* second = Tile(1);
    Tap(Centre(second));
    EXPECT_TRUE(second->IsClickable());
    EXPECT_TRUE(first->IsClickable());
    EXPECT_EQ(stage(), GameStage::Playing);
    EXPECT_EQ(Score(), 0);
    Tap(Centre(first));
    EXPECT_FALSE(first->IsClickable());
    EXPECT_EQ(Score(), 1);
}

TEST_F(GameplayTouch, AtSpeedAFingerAboveTheTileStillPressesIt) {
    NoteSimple* first = StartWithFirstTileLow();
    float x = TambrelGamePlay::ColumnX(first->indexColumn);
    // Slow: 0.1 above the tile is empty board above the band: ignored.
    SpeedGameController::CurrentRunSpeed = 10;
    Tap({x, first->GetTopPosition() + 0.1f});
    EXPECT_TRUE(first->IsClickable());
    EXPECT_EQ(stage(), GameStage::Playing);
    // Fast: a finger up to 4.8 above it reaches it.
    SpeedGameController::CurrentRunSpeed = 35;
    Tap({x, first->GetTopPosition() + 4.7f});
    EXPECT_FALSE(first->IsClickable());
    EXPECT_EQ(Score(), 1);
}

TEST_F(GameplayTouch, AMissedTileEndsTheGameOnce) {
    Load(Normals(20));
    TapStart();
    NoteSimple* first = Tile(0);
    // Let it go by: it is missed once its bottom is 2.4 below the screen.
    float lastBottom = 0;
    for (int i = 0; i < 2000 && stage() == GameStage::Playing; ++i) {
        lastBottom = first->GetBottomPosition();
        engine.StepFrames(1);
    }
    ASSERT_EQ(stage(), GameStage::GameOver);
    EXPECT_GE(lastBottom, game().ScreenBottom() - 2.4f);
    EXPECT_EQ(Effects(), std::vector<std::string>{SoundManager::ERROR_PIANO});
    engine.StepSeconds(1.0f);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_NEAR(first->GetBottomPosition(), game().ScreenBottom() + 2.4f, 1e-3);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    // The board stands: no second game over, no second error sound.
    engine.StepSeconds(3);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(Effects().size(), 1u);
}

TEST_F(GameplayTouch, DualPairPressedWithTwoFingersInOneFrame) {
    Load(MakeTiles({T{}, T{TileType::Normal, 0.5f, TileType::Dual}, T{TileType::Normal, 0.5f, TileType::Dual}, T{}, T{}}));
    TapStart();
    ASSERT_TRUE(StepUntilBottom(Tile(0), -4.8f));
    Tap(Centre(Tile(0)));
    NoteSimple* a = Tile(1);
    NoteSimple* b2 = Tile(2);
    ASSERT_FLOAT_EQ(a->GetBottomPosition(), b2->GetBottomPosition());
    ASSERT_TRUE(StepUntilBottom(a, -4.8f));
    // The partner first, then the other: both fingers land in the same frame.
    int f1 = Down(Centre(b2));
    int f2 = Down(Centre(a));
    engine.StepFrames(1);
    EXPECT_FALSE(a->IsClickable());
    EXPECT_FALSE(b2->IsClickable());
    EXPECT_EQ(Score(), 3);
    Up(f1);
    Up(f2);
    engine.StepFrames(1);
    EXPECT_EQ(stage(), GameStage::Playing);
}

TEST_F(GameplayTouch, ATapInContinueResumesAndPressesTheTileUnderIt) {
    NoteSimple* first = StartWithFirstTileLow();
    game().ContinueGame();
    float y = first->GetBottomPosition();
    engine.StepFrames(30);
    EXPECT_FLOAT_EQ(first->GetBottomPosition(), y);
    Tap(Centre(first));
    EXPECT_EQ(stage(), GameStage::Playing);
    EXPECT_FALSE(first->IsClickable());
    EXPECT_EQ(Score(), 1);
    // On an empty place it only resumes.
    game().ContinueGame();
    Tap({OtherColumnX(Tile(1)), 9.0f});
    EXPECT_EQ(stage(), GameStage::Playing);
    EXPECT_EQ(Score(), 1);
}

TEST_F(GameplayTouch, TheBoardStaysFrozenAfterTheBackgroundUntilATap) {
    NoteSimple* first = StartWithFirstTileLow();
    engine.SetPaused(true);
    EXPECT_EQ(stage(), GameStage::Continue);
    engine.SetPaused(false);
    EXPECT_EQ(stage(), GameStage::Continue);
    float y = first->GetBottomPosition();
    engine.StepFrames(20);
    EXPECT_FLOAT_EQ(first->GetBottomPosition(), y);
    Tap({OtherColumnX(first), 9.0f});
    EXPECT_EQ(stage(), GameStage::Playing);
}

TEST_F(GameplayTouch, ASongWithAudioPlaysOnAfterAQuickReturn) {
    int unpaused = 0, paused = 0;
    GameplayBridge::songAudio.Pause = [&] { ++paused; };
    GameplayBridge::songAudio.UnPause = [&] { ++unpaused; };
    GameRun::playMode = PlayMode::SongUpload;
    StartWithFirstTileLow();
    engine.SetPaused(true);
    engine.SetPaused(false);  // no clock time passed
    EXPECT_EQ(stage(), GameStage::Playing);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(unpaused, 1);
    engine.SetPaused(true);
    engine.manualClock()->Advance(0.5);
    engine.SetPaused(false);
    EXPECT_EQ(stage(), GameStage::Continue);
    EXPECT_EQ(unpaused, 1);
}

}  // namespace gptest
