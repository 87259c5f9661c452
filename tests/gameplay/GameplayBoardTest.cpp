// Tile generation, recycling and the frame order of the board.
#include "GameplayTestSupport.h"

namespace gptest {

class GameplayBoard : public GameplayFixture {};

TEST_F(GameplayBoard, FirstTileOfTheGameAndOfEveryLaterPass) {
    Load(Normals(3));
    ASSERT_GE(game().listNoteActive.size(), 10u);
    // Tile 0: 15 + 4.8 x 0.5; the tiles of the song stand edge to edge (4.8 apart).
    EXPECT_FLOAT_EQ(Tile(0)->gameObject()->localPosition.y, 15 + 2.4f);
    EXPECT_EQ(Tile(0)->indexColumn, 0);
    EXPECT_TRUE(Tile(0)->isFirstNote);
    EXPECT_NEAR(Tile(1)->gameObject()->localPosition.y, 17.4f + 4.8f, 1e-4);
    EXPECT_NEAR(Tile(2)->gameObject()->localPosition.y, 17.4f + 9.6f, 1e-4);
    EXPECT_TRUE(Tile(2)->isLastNote);
    // The next pass begins 60 units above the normal gap, and its first tile is marked.
    EXPECT_TRUE(Tile(3)->isFirstNote);
    EXPECT_FALSE(Tile(3)->isLastNote);
    EXPECT_NEAR(Tile(3)->gameObject()->localPosition.y, 17.4f + 14.4f + 60, 1e-4);
    EXPECT_NEAR(Tile(4)->gameObject()->localPosition.y, 17.4f + 19.2f + 60, 1e-4);
    EXPECT_EQ(game().numTileGenerated, 10);
    EXPECT_EQ(stage(), GameStage::Initialized);
}

TEST_F(GameplayBoard, ConsecutiveTilesNeverShareAColumn) {
    for (unsigned seed : {1u, 2u, 3u, 99u}) {
        RandomExtension::Seed(seed);
        Load(Normals(200));
        for (int i = 0; i < 190; ++i) game().GenerateNextTile();
        const auto& list = game().listNoteActive;
        for (size_t i = 1; i < list.size(); ++i) EXPECT_NE(list[i]->indexColumn, list[i - 1]->indexColumn) << "seed " << seed << " tile " << i;
    }
}

TEST_F(GameplayBoard, DualTilesGoBesideOrNextToTheTileBefore) {
    // A normal tile, then four Dual tiles: two pairs.
    Load(MakeTiles({T{}, T{TileType::Normal, 0.5f, TileType::Dual}, T{TileType::Normal, 0.5f, TileType::Dual},
                    T{TileType::Normal, 0.5f, TileType::Dual}, T{TileType::Normal, 0.5f, TileType::Dual}, T{}}));
    auto col = [&](size_t i) { return Tile(i)->indexColumn; };
    auto y = [&](size_t i) { return Tile(i)->gameObject()->localPosition.y; };
    auto neighbour = [](int a, int b) { return (a + 1) % 4 == b || (a + 3) % 4 == b; };
    EXPECT_TRUE(neighbour(col(0), col(1)));
    EXPECT_FLOAT_EQ(y(1), y(0) + 4.8f);
    EXPECT_EQ(col(2), (col(1) + 2) % 4);  // its pair partner, same height
    EXPECT_FLOAT_EQ(y(2), y(1));
    EXPECT_TRUE(neighbour(col(2), col(3)));
    EXPECT_FLOAT_EQ(y(3), y(2) + 4.8f);
    EXPECT_EQ(col(4), (col(3) + 2) % 4);
    EXPECT_FLOAT_EQ(y(4), y(3));
    EXPECT_TRUE(neighbour(col(4), col(5)));  // a normal tile after a Dual one
}

TEST_F(GameplayBoard, TimedSongsSpaceTilesByTheirStartTimes) {
    GameRun::CurrentSong->IsMidi = true;
    TileList tiles = Normals(4);
    tiles[1].startTime = 1.0f;   // 1 s after tile 0: 9.6 units at 0.5 s per tile
    tiles[2].startTime = 1.0f;   // no time between them: the height of the tile before
    tiles[3].startTime = 1.25f;
    Load(tiles);
    auto y = [&](size_t i) { return Tile(i)->gameObject()->localPosition.y; };
    EXPECT_NEAR(y(1) - y(0), 9.6f, 1e-4);
    EXPECT_NEAR(y(2) - y(1), 4.8f, 1e-4);
    EXPECT_NEAR(y(3) - y(2), 2.4f, 1e-4);
}

TEST_F(GameplayBoard, TilesScrollOnlyOnceTheGameRunsAndAreRecycledInThePool) {
    Load(Normals(20));
    float y0 = Tile(0)->GetBottomPosition();
    engine.StepFrames(30);
    EXPECT_FLOAT_EQ(Tile(0)->GetBottomPosition(), y0);  // waits for the start tile
    TapStart();
    EXPECT_EQ(stage(), GameStage::Playing);
    // 9.6 units per second (2 tiles per second).
    float before = Tile(0)->GetBottomPosition();
    engine.StepFrames(60);
    EXPECT_NEAR(before - Tile(0)->GetBottomPosition(), 9.6f, 1e-3);
    int normalsAlive = b.pool->CountActive(TambrelGamePlay::NOTE_NORMAL);
    // Play 30 tiles: the board keeps ten tiles, the pool makes none beyond its warm set.
    for (int i = 0; i < 30; ++i) {
        NoteSimple* n = game().FirstClickable();
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(StepUntilBottom(n, -4.8f));
        Tap(Centre(n));
        ASSERT_EQ(stage(), GameStage::Playing) << "tile " << i;
    }
    EXPECT_EQ(game().listNoteActive.size(), 10u);
    EXPECT_EQ(b.pool->CountActive(TambrelGamePlay::NOTE_NORMAL), normalsAlive);
    EXPECT_EQ(b.pool->CountIdle(TambrelGamePlay::NOTE_NORMAL) + normalsAlive, 12);
    EXPECT_EQ(game().numTileConsumed, 30);
    EXPECT_EQ(Score(), 30);
}

// A taller window shows more of the board below: the miss line and the play line move down
// with the screen's bottom, so a tile still on screen is not called missed.
TEST_F(GameplayBoard, TheLinesFollowTheScreenWhenTheWindowIsResized) {
    Load(Normals(20));
    EXPECT_FLOAT_EQ(game().ScreenBottom(), -9.6f);
    EXPECT_FLOAT_EQ(game().posYPlayAuto, -9.6f + 4.8f);
    eng::Screen::SetSize(1080, 2400);
    engine.StepFrames(1);
    const float bottom = -BoardCameraFit::HalfHeightFor(1080.0f / 2400.0f);
    ASSERT_LT(bottom, -9.6f);
    EXPECT_FLOAT_EQ(game().ScreenBottom(), bottom);
    EXPECT_FLOAT_EQ(game().posYPlayAuto, bottom + 4.8f);
    ASSERT_NE(game().playLine, nullptr);
    EXPECT_FLOAT_EQ(game().playLine->localPosition.y, bottom + 4.8f);

    // The first tile sinks below where the old screen ended, but stays on the new one.
    TapStart();
    NoteSimple* first = Tile(0);
    ASSERT_TRUE(StepUntilBottom(first, bottom - 1.0f));
    engine.StepFrames(1);
    EXPECT_EQ(stage(), GameStage::Playing);
    EXPECT_EQ(gameOvers, 0);
}

TEST_F(GameplayBoard, AnEmptySongStartsNothing) {
    BuiltTiles none;
    eng::LogCapture log;
    EXPECT_FALSE(b.loader->LoadTiles(none));
    EXPECT_EQ(stage(), GameStage::None);
    EXPECT_TRUE(game().listNoteActive.empty());
}

TEST_F(GameplayBoard, ContinueCostsAndTheTileToPlay) {
    Load(Normals(5));
    EXPECT_EQ(game().DiamondCostContinue(), 1);
    game().ContinueGame();
    EXPECT_EQ(game().DiamondCostContinue(), 2);
    game().ContinueGame();
    EXPECT_EQ(game().DiamondCostContinue(), 4);
    game().ContinueGame();
    EXPECT_EQ(game().DiamondCostContinue(), 4);
    EXPECT_EQ(game().GetNoteNeedTouch(), Tile(0));
    EXPECT_EQ(game().GetFirstNoteWrong().y, Tile(0)->gameObject()->WorldPosition().y);
}

}  // namespace gptest
