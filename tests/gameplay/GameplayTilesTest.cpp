// Long tiles with their holds and dots, big tiles with their stand-still.
#include "GameplayTestSupport.h"

namespace gptest {

class GameplayTiles : public GameplayFixture {
protected:
    // Starts the game and brings tile i (after pressing the ones before it) to the play line.
    NoteSimple* PlayUpTo(size_t i) {
        TapStart();
        for (size_t k = 0; k < i; ++k) {
            NoteSimple* n = Tile(k);
            EXPECT_TRUE(StepUntilBottom(n, -4.8f));
            Tap(Centre(n));
        }
        NoteSimple* n = Tile(i);
        EXPECT_TRUE(StepUntilBottom(n, -4.8f));
        return n;
    }
    // Holds a finger on the long tile from `above` units over its bottom until the hold completes.
    int HoldToTheEnd(NoteMulti* n, float above, float* moved = nullptr) {
        float start = n->GetBottomPosition();
        int f = Down({TambrelGamePlay::ColumnX(n->indexColumn), n->GetBottomPosition() + above});
        int frames = 0;
        while (!n->IsMoveComplete() && frames < 2000) {
            engine.StepFrames(1);
            ++frames;
        }
        if (moved) *moved = start - n->GetBottomPosition();
        Up(f);
        engine.StepFrames(1);
        return frames;
    }
};

TEST_F(GameplayTiles, ALongTileHeldToItsEndScoresItsLength) {
    struct Case {
        float seconds;
        int completion;
    } cases[] = {{1.25f, 2}, {1.75f, 4}, {1.0f, 2}, {2.5f, 5}};
    for (auto c : cases) {
        Rebuild();
        Load(MakeTiles({T{}, T{TileType::LongNote, c.seconds, TileType::Normal, 3}, T{}, T{}}));
        auto* n = dynamic_cast<NoteMulti*>(PlayUpTo(1));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->tileData->score, c.completion);
        float moved = 0;
        HoldToTheEnd(n, 3, &moved);
        EXPECT_TRUE(n->IsMoveComplete());
        // The bar starts 5 above the bottom (3 + 2) and completes at the height minus 0.9; it
        // follows the board one frame late.
        EXPECT_NEAR(moved, n->heightInUnit - 0.9f - 5, 0.4f) << c.seconds;
        EXPECT_EQ(Score(), 1 + 1 + c.completion) << c.seconds;
        EXPECT_EQ(stage(), GameStage::Playing);
    }
}

TEST_F(GameplayTiles, PressingStartsTheBarAtTheFingerAndLiftingEarlyGivesNoCompletion) {
    Load(MakeTiles({T{}, T{TileType::LongNote, 2.0f, TileType::Normal, 4}, T{}, T{}}));
    auto* n = dynamic_cast<NoteMulti*>(PlayUpTo(1));
    int f = Down({TambrelGamePlay::ColumnX(n->indexColumn), n->GetBottomPosition() + 3});
    engine.StepFrames(1);
    EXPECT_NEAR(n->cacheYHeight, 5, 1e-4);
    EXPECT_TRUE(n->GetFinish());
    engine.StepFrames(10);
    EXPECT_GT(n->cacheYHeight, 5.5f);
    Up(f);
    engine.StepFrames(1);
    EXPECT_FALSE(n->IsMoveComplete());
    EXPECT_TRUE(Cancelled());  // its later notes stay silent
    float bar = n->cacheYHeight;
    engine.StepFrames(30);
    EXPECT_FLOAT_EQ(n->cacheYHeight, bar);
    EXPECT_EQ(Score(), 2);
    // The game goes on; the next press lets notes sound again.
    Tap(Centre(game().FirstClickable()));
    EXPECT_FALSE(Cancelled());
    EXPECT_EQ(stage(), GameStage::Playing);
}

TEST_F(GameplayTiles, AHeldBarDoesNotGrowWhileTheBoardStands) {
    Load(MakeTiles({T{}, T{TileType::LongNote, 3.0f, TileType::Normal, 2}, T{}, T{}}));
    auto* n = dynamic_cast<NoteMulti*>(PlayUpTo(1));
    Down({TambrelGamePlay::ColumnX(n->indexColumn), n->GetBottomPosition() + 1});
    engine.StepFrames(3);
    float bar = n->cacheYHeight;
    game().ContinueGame();  // frozen, finger still down
    engine.StepFrames(60);
    EXPECT_LT(n->cacheYHeight - bar, 0.2f);  // at most the frame in which it froze
    EXPECT_FALSE(n->IsMoveComplete());
}

TEST_F(GameplayTiles, LongTilesAreCappedAndShowTheirDots) {
    Load(MakeTiles({T{TileType::LongNote, 4.0f, TileType::Normal, 2}, T{TileType::LongNote, 1.0f, TileType::Normal, 5}, T{}}));
    auto* capped = dynamic_cast<NoteMulti*>(Tile(0));
    auto* dotted = dynamic_cast<NoteMulti*>(Tile(1));
    EXPECT_FLOAT_EQ(capped->height, 3.0f);
    EXPECT_FLOAT_EQ(capped->heightInUnit, 28.8f);
    EXPECT_EQ(capped->ShownDots(), 1);
    // 5 notes in 1 s: 3 points, 2 dots, at 5.1 and 8.2.
    ASSERT_EQ(dotted->ShownDots(), 2);
    std::vector<float> ys;
    for (auto* d : dotted->dotObjPool)
        if (d->gameObject()->activeSelf()) ys.push_back(d->gameObject()->localPosition.y);
    EXPECT_NEAR(ys[0], 5.1f, 1e-4);
    EXPECT_NEAR(ys[1], 8.2f, 1e-4);
    // Collider and looks follow the height.
    EXPECT_FLOAT_EQ(dotted->myCollider->size.y, 9.6f);
    EXPECT_FLOAT_EQ(dotted->myCollider->offset.y, 4.8f);
}

TEST_F(GameplayTiles, AFingerOnARecycledTileIsReleased) {
    // The board plays itself: finger 0's cover holds each long tile it presses.
    Load(MakeTiles({T{}, T{TileType::LongNote, 1.0f, TileType::Normal, 2}, T{}, T{}, T{}, T{}}));
    auto* n = dynamic_cast<NoteMulti*>(Tile(1));
    game().CurrentGameStage = GameStage::Listening;
    game().StartGame(-1);
    bool held = false, pressed = false;
    int i = 0;
    for (; i < 2000 && !(pressed && n->IsClickable()); ++i) {
        engine.StepFrames(1);
        NoteMulti** bound = game().dicTouch.Find(0);
        held = held || (bound && *bound == n);
        pressed = pressed || n->GetFinish();
    }
    ASSERT_LT(i, 2000);
    EXPECT_TRUE(held);
    // Recycled (and at once taken again from the pool as a new tile): no finger holds it.
    NoteMulti** bound = game().dicTouch.Find(0);
    EXPECT_TRUE(!bound || *bound != n);
    EXPECT_EQ(Score(), 0);
}

class GameplayBigTile : public GameplayTiles {
protected:
    void SetUp() override {
        GameplayTiles::SetUp();
        GameRun::IsPlayMusic = true;
    }
};

TEST_F(GameplayBigTile, FourTapsFinishItAndTheBoardStandsForItsTime) {
    Load(MakeTiles({T{}, T{TileType::Big, 3.0f, TileType::Normal, 4}, T{}, T{}}));
    auto* big = dynamic_cast<NoteBig*>(PlayUpTo(1));
    ASSERT_NE(big, nullptr);
    EXPECT_FLOAT_EQ(big->timeNoteBig, 2.0f);
    EXPECT_EQ(big->countdown->text, "4");
    float speed = SpeedGameController::CurrentRunSpeed;
    for (int i = 1; i <= 4; ++i) {
        Tap(Centre(big));
        EXPECT_EQ(big->countClick, i);
        EXPECT_EQ(SpeedGameController::CurrentRunSpeed, 0.0f);
        EXPECT_EQ(big->GetFinish(), i == 4);
    }
    EXPECT_EQ(big->countdown->text, "0");
    EXPECT_FALSE(big->countdown->gameObject()->activeSelf());
    EXPECT_EQ(Score(), 1 + 4);
    EXPECT_EQ(game().numTileConsumed, 1);  // a big tile is no consumed tile
    // 2 s from the first tap (8 frames of taps have passed).
    float y = big->GetBottomPosition();
    engine.StepSeconds(2.0f - 8.0f / 60.0f - 0.05f);
    EXPECT_FLOAT_EQ(big->GetBottomPosition(), y);
    engine.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, speed);
    engine.StepFrames(2);
    EXPECT_LT(big->GetBottomPosition(), y);
}

TEST_F(GameplayBigTile, TakenFromThePoolAgainItCountsAllItsTaps) {
    Load(MakeTiles({T{}, T{TileType::Big, 3.0f, TileType::Normal, 4}, T{}, T{}}));
    auto* big = dynamic_cast<NoteBig*>(PlayUpTo(1));
    Tap(Centre(big));
    Tap(Centre(big));
    big->Reset();
    big->SetUp(big->tileData, {0, 5, 0}, 0, 3.0f);
    EXPECT_EQ(big->countClick, 0);
    EXPECT_EQ(big->countdown->text, "4");
    EXPECT_TRUE(big->IsClickable());
}

TEST_F(GameplayBigTile, ABigTileWithoutNotesFinishesAtItsFirstTap) {
    Load(MakeTiles({T{}, T{TileType::Big, 3.0f, TileType::Normal, 0}, T{}, T{}}));
    auto* big = dynamic_cast<NoteBig*>(PlayUpTo(1));
    Tap(Centre(big));
    EXPECT_TRUE(big->GetFinish());
    EXPECT_EQ(Score(), 2);
    engine.StepSeconds(2.5f);
    EXPECT_GT(SpeedGameController::CurrentRunSpeed, 0.0f);
    EXPECT_EQ(stage(), GameStage::Playing);
}

TEST_F(GameplayBigTile, AContinueOnABigTileStopsTheBoardAgainAndGivesTheSpeedBack) {
    Load(MakeTiles({T{}, T{TileType::Big, 3.0f, TileType::Normal, 4}, T{}, T{}}));
    auto* big = dynamic_cast<NoteBig*>(PlayUpTo(1));
    float speed = SpeedGameController::CurrentRunSpeed;
    Tap(Centre(big));
    // Lost while the board stands, then continued: the board stands again for the rest.
    Tap({TambrelGamePlay::ColumnX(0) == Centre(big).x ? 4.05f : -4.05f, big->GetBottomPosition() + 1});
    ASSERT_EQ(stage(), GameStage::GameOver);
    engine.StepSeconds(1.5f);
    game().ContinueGame();
    EXPECT_TRUE(big->isContinue);
    EXPECT_NEAR(big->timeNoteBig, 2.0f * 0.75f, 1e-5);
    Tap(Centre(big));
    EXPECT_EQ(stage(), GameStage::Playing);
    Tap(Centre(big));
    Tap(Centre(big));
    EXPECT_TRUE(big->GetFinish());
    engine.StepSeconds(1.6f);
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, speed);
}

}  // namespace gptest
