// Whole games played by the perfect player: the awards and speeds of three passes, and the
// developer option that plays a built-in song to three crowns.
#include "tambrel/BuildPaths.h"
#include <array>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "GameplayTestSupport.h"
#include "TambrelBinary.h"
#include "core/ScriptLocalization.h"
#include "gameplay/AutoPlayer.h"
#include "platform/render/SpriteRenderer.h"

namespace gptest {

using tambrel_test::BinaryRun;
using tambrel_test::Tambrel;

class GameplayPass : public GameplayFixture {
protected:
    struct Award {
        int consumed, stars, crowns;
        float speedBefore;
    };
    std::vector<Award> awards;
    int lastAwards = 0;

    void WatchAwards() {
        EventDispatcher::Instance()->RegisterListener(EventID::OnIncreaseScore, EventCallback::Lambda([this](const EventParam&) {
            if (game().currentNumStar == lastAwards) return;
            lastAwards = game().currentNumStar;
            awards.push_back({game().numTileConsumed, CounterGame::GetValue(KeyCounter::Star), CounterGame::GetValue(KeyCounter::Crown),
                              SpeedGameController::CurrentRunSpeed});
        }));
    }
    AutoPlayer* AddPlayer() { return eng::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(); }
};

TEST_F(GameplayPass, ThreePassesOfASongWithLongTilesAndPairs) {
    // 30 tiles: a long tile of 1 s (score 2) and one of 1.25 s (2), two Dual pairs.
    std::vector<T> spec(30, T{});
    spec[3] = T{TileType::LongNote, 1.0f, TileType::Normal, 3};
    spec[11] = T{TileType::LongNote, 1.25f, TileType::Normal, 2};
    spec[6] = spec[7] = T{TileType::Normal, 0.5f, TileType::Dual};
    spec[20] = spec[21] = T{TileType::Normal, 0.5f, TileType::Dual};
    TileList tiles = MakeTiles(spec);
    tiles[7].startTime = tiles[6].startTime;
    tiles[21].startTime = tiles[20].startTime;
    WatchAwards();
    Load(tiles);
    AutoPlayer* player = AddPlayer();
    bool done = false;
    player->onFinished = [&] { done = true; };
    for (int i = 0; i < 60 * 120 && !done; ++i) engine.StepFrames(1);
    ASSERT_TRUE(done);
    EXPECT_EQ(gameOvers, 0);
    EXPECT_NE(stage(), GameStage::GameOver);

    // Stars at a third, two thirds and all of a pass; crowns at four thirds, two and three passes.
    const int at[6] = {10, 20, 30, 40, 60, 90};
    ASSERT_EQ(awards.size(), 6u);
    for (int m = 0; m < 6; ++m) {
        EXPECT_EQ(awards[static_cast<size_t>(m)].consumed, at[m]) << m;
        EXPECT_EQ(awards[static_cast<size_t>(m)].stars, std::min(m + 1, 3)) << m;
        EXPECT_EQ(awards[static_cast<size_t>(m)].crowns, std::max(m - 2, 0)) << m;
        // Each ramp (2 s) is over before the next award: the speed is the last award's level.
        EXPECT_NEAR(awards[static_cast<size_t>(m)].speedBefore, b.speed->speedNotesStar[static_cast<size_t>(m)], 1e-3) << m;
    }
    EXPECT_EQ(game().numTileConsumed, 90);
    // One point per tile, and each long tile's length in all three passes.
    EXPECT_EQ(Score(), 90 + 3 * (2 + 2));
    EXPECT_EQ(AutoPlayer::Summary(), "score=102 stars=3 crowns=3 tiles=90");
    // The speeds of the song, capped by the table of a built-in song.
    const std::array<float, 7> want{9.6f, 10.08f, 10.56f, 11.52f, 12.0f, 12.96f, 14.4f};
    for (size_t j = 0; j < 7; ++j) EXPECT_NEAR(b.speed->speedNotesStar[j], want[j], 1e-3) << j;
}

TEST_F(GameplayPass, TheAutomaticPlayerStopsWhenTheGameIsLost) {
    Load(Normals(40));
    AutoPlayer* player = AddPlayer();
    player->stopAtThreeCrowns = false;
    bool done = false;
    player->onFinished = [&] { done = true; };
    engine.StepSeconds(6);
    ASSERT_FALSE(done);
    player->SetEnabled(false);  // the player looks away
    for (int i = 0; i < 600 && stage() != GameStage::GameOver; ++i) engine.StepFrames(1);
    player->SetEnabled(true);
    engine.StepFrames(1);
    EXPECT_TRUE(done);
}

// The empty stretch before each repeat tells the player what comes: the words stand in the
// middle of the screen while no tile is in view, never on a tile, and say "faster" once every
// pass raises the speed (after three crowns).
TEST_F(GameplayPass, TheGapBeforeARepeatSaysWhatComes) {
    Load(Normals(20));
    AutoPlayer* player = AddPlayer();
    player->stopAtThreeCrowns = false;
    eng::TextMesh* words = game().passBanner;
    ASSERT_NE(words, nullptr);
    const float bottom = game().ScreenBottom(), top = bottom + 19.2f;
    int emptyFrames = 0, emptyWithWords = 0;
    std::vector<std::string> said;
    // Four passes: crowns come at 4/3, 2 and 3 passes.
    for (int i = 0; i < 60 * 90 && game().numTileConsumed < 80; ++i) {
        engine.StepFrames(1);
        ASSERT_EQ(gameOvers, 0);
        bool empty = stage() == GameStage::Playing && game().numTileConsumed > 0;
        for (NoteSimple* n : game().listNoteActive)
            if (n->GetTopPosition() > bottom && n->GetBottomPosition() < top) empty = false;
        const bool shown = words->gameObject()->activeInHierarchy();
        const float y = words->gameObject()->WorldPosition().y;
        if (empty) {
            ++emptyFrames;
            if (shown && y > bottom + 2 && y < top - 2) ++emptyWithWords;
        }
        if (shown) {
            for (NoteSimple* n : game().listNoteActive)
                EXPECT_FALSE(y > n->GetBottomPosition() - 1 && y < n->GetTopPosition() + 1) << "frame " << i;
        }
        if (empty && shown && (said.empty() || said.back() != words->text)) said.push_back(words->text);
    }
    EXPECT_GE(game().numTileConsumed, 80);
    EXPECT_GT(emptyFrames, 60);
    EXPECT_EQ(emptyWithWords, emptyFrames);
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said.front(), ScriptLocalization::Get("PASS_AGAIN"));
    EXPECT_EQ(said.back(), ScriptLocalization::Get("PASS_AGAIN_FASTER"));
}

TEST(GameplayAutoplayOption, PlaysSong100001ToThreeCrownsHeadless) {
    BinaryRun r = Tambrel("--autoplay 100001", false);
    EXPECT_EQ(r.status, 0);
    tambrel_test::AutoplaySummary s(r.out);
    ASSERT_TRUE(s.read) << r.out;
    EXPECT_EQ(s.stars, 3);
    EXPECT_EQ(s.crowns, 3);
    EXPECT_GT(s.tiles, 0);
    EXPECT_GE(s.score, s.tiles);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST(GameplayAutoplayOption, AnUnknownSongIsRefused) {
    BinaryRun r = Tambrel("--autoplay 42", true);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("no song with id 42"), std::string::npos) << r.out;
}

}  // namespace gptest
