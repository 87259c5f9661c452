/*
 * Plays an 8-tile song with the bonus settings under the test's control and checks where bonus
 * tiles drop, what taking or missing one does, and when none may appear. Settings go into the
 * shared GameConfig before Load, then the song is started and PlayUntil taps the ordinary tiles
 * until the wanted state is reached. Bonuses that are taken arrive in `taken` through the display
 * hook, so a test can tell a taken bonus from one that merely left the board.
 */
#include "GameplayTestSupport.h"

using namespace gptest;

namespace {

struct BonusTiles : GameplayFixture {
    std::vector<eng::Vec3> taken;  // where the display was asked to fly a bonus from
    GameConfigDataModel saved;

    void SetUp() override {
        GameplayFixture::SetUp();
        // GameConfig is shared state that outlives the board, so it is copied before the changes
        // and written back in TearDown. Otherwise the forced drops would reach later tests.
        saved = GameManager::GameConfig();
        GameManager::GameConfig().BonusChance = 100;
        GameManager::GameConfig().MaxBonusPerGame = 3;
        GameManager::GameConfig().ScoreToDropBonus = 0;
        GameplayBridge::display.TakeBonusBox = [this](eng::Vec3 p) { taken.push_back(p); };
    }
    void TearDown() override {
        GameManager::GameConfig() = saved;
        GameplayFixture::TearDown();
    }
    // Plays every due tile (not the bonuses) at the play line until `done` holds.
    bool PlayUntil(const std::function<bool()>& done, int frames = 6000) {
        // Each round either taps a due tile or steps one frame, so `frames` limits rounds rather
        // than elapsed time. A lost game ends the wait early with false.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            if (stage() == GameStage::GameOver) return false;
            NoteSimple* due = game().FirstClickable();
            if (due && due->GetBottomPosition() <= game().posYPlayAuto) Tap(Centre(due));
            else engine.StepFrames(1);
        }
        // The last round may have brought the condition about, so it is asked once more before
        // giving up.
        return done();
    }
    // Columns of the tiles whose rows overlap the bonus.
    static bool Overlaps(const NoteSimple* a, const NoteSimple* b) {
        // The order of the arguments matters: `a` is the ordinary tile and `b` the bonus. A Big
        // tile is compared by height whatever its column.
        if (a->indexColumn != b->indexColumn && a->GetTypeNote() != TileType::Big) return false;
        float a0 = a->GetBottomPosition(), a1 = a0 + a->heightInUnit;
        float b0 = b->GetBottomPosition(), b1 = b0 + b->heightInUnit;
        // The margin keeps tiles that only touch from counting. A tile from 0 to 4.8 and a bonus
        // from 4.8 to 9.6 do not overlap, since 4.8 < 4.799 is false.
        return a0 < b1 - 1e-3f && b0 < a1 - 1e-3f;
    }
};

TEST_F(BonusTiles, DropFromTheSecondPassInAFreeColumnBesideTheNewTile) {
    Load(Normals(8));
    TapStart();
    ASSERT_TRUE(PlayUntil([&] { return !game().listNoteBonus.empty(); }));
    // Nothing before the second pass.
    EXPECT_GT(game().numTileGenerated, 8);
    NoteSimple* bonus = game().listNoteBonus.front();
    EXPECT_NE(bonus->gameObject()->name().find(TambrelGamePlay::NOTE_BONUS), std::string::npos);
    EXPECT_EQ(bonus->GetTypeNote(), TileType::Bonus);
    // It never shares a column with a tile whose row it overlaps, nor with the two tiles under it.
    NoteSimple* beside = game().listNoteActive.back();
    // PlayUntil tests its condition before each further tap or frame, so the last active tile is
    // still the one the bonus was dropped beside.
    EXPECT_NEAR(bonus->GetBottomPosition(), beside->GetBottomPosition(), 1e-4);
    for (NoteSimple* n : game().listNoteActive) EXPECT_FALSE(Overlaps(n, bonus));
    const size_t n = game().listNoteActive.size();
    for (size_t back = 1; back <= 3; ++back) EXPECT_NE(game().listNoteActive[n - back]->indexColumn, bonus->indexColumn);
}

TEST_F(BonusTiles, ATapTakesItWithoutScoreAndAMissedOneCostsNothing) {
    Load(Normals(8));
    TapStart();
    ASSERT_TRUE(PlayUntil([&] { return !game().listNoteBonus.empty(); }));
    NoteSimple* bonus = game().listNoteBonus.front();
    // Lets the bonus sink into the lower half of the screen before it is tapped; ordinary tiles
    // are still played meanwhile and still score.
    ASSERT_TRUE(PlayUntil([&] { return bonus->GetBottomPosition() < 0; }));
    // Read after the wait, so that only the tap on the bonus lies between these values and the
    // checks.
    const int score = Score(), consumed = game().numTileConsumed;
    const eng::Vec3 at = bonus->gameObject()->WorldPosition();
    Tap(Centre(bonus));
    ASSERT_EQ(taken.size(), 1u);
    // Only x is compared, because the column stays fixed while y changes as the board scrolls.
    EXPECT_NEAR(taken[0].x, at.x, 1e-4);
    EXPECT_TRUE(std::find(game().listNoteBonus.begin(), game().listNoteBonus.end(), bonus) == game().listNoteBonus.end());
    EXPECT_EQ(Score(), score);
    EXPECT_EQ(game().numTileConsumed, consumed);
    EXPECT_EQ(stage(), GameStage::Playing);

    // The next ones are left alone: they leave the board and the game goes on.
    ASSERT_TRUE(PlayUntil([&] { return !game().listNoteBonus.empty(); }));
    NoteSimple* missed = game().listNoteBonus.front();
    ASSERT_TRUE(PlayUntil([&] {
        return std::find(game().listNoteBonus.begin(), game().listNoteBonus.end(), missed) == game().listNoteBonus.end();
    }));
    EXPECT_EQ(stage(), GameStage::Playing);
    EXPECT_EQ(gameOvers, 0);
    EXPECT_EQ(taken.size(), 1u);
    // At most MaxBonusPerGame in a game.
    ASSERT_TRUE(PlayUntil([&] { return game().numTileGenerated > 40; }));
    // More than 40 generated tiles means over five passes of 8, and with the chance at 100 the
    // count still stops at the cap of 3. Taken and missed bonuses both count.
    EXPECT_EQ(game().numBonusDrawn, 3);
}

TEST_F(BonusTiles, NoneWhenTheSettingsSayNoneOrTheBoardPlaysItself) {
    struct Case {
        const char* name;
        float chance;
        int max, scoreToDrop;
        bool listen;
    } cases[] = {
        {"no bonus allowed", 100, 0, 0, false},
        {"score too low", 100, 3, 100000, false},
        {"listening", 100, 3, 0, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        GameManager::GameConfig().BonusChance = c.chance;
        GameManager::GameConfig().MaxBonusPerGame = c.max;
        GameManager::GameConfig().ScoreToDropBonus = c.scoreToDrop;
        Load(Normals(8));
        if (c.listen) {
            // The stage is set before StartGame so that the board runs in listening mode from its
            // first frame.
            game().CurrentGameStage = GameStage::Listening;
            game().StartGame(-1);
            // 900 frames are 15 s at 60 frames a second, far longer than the 8 tiles of one pass
            // last at 2 tiles per second.
            for (int i = 0; i < 900; ++i) engine.StepFrames(1);
            EXPECT_EQ(game().numBonusDrawn, 0);
            continue;
        }
        TapStart();
        ASSERT_TRUE(PlayUntil([&] { return game().numTileGenerated > 30; }));
        EXPECT_EQ(game().numBonusDrawn, 0);
        EXPECT_TRUE(game().listNoteBonus.empty());
    }
}

}  // namespace
