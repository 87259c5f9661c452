// When a tile's notes sound: on the tap in the Normal listen mode, at the play line in Auto.
#include "GameplayTestSupport.h"

namespace gptest {

class GameplaySound : public GameplayFixture {};

TEST_F(GameplaySound, NotesSoundOnTheTapInNormalMode) {
    GameManager::ListenMode = ListenMode::Normal;
    Load(Normals(10));
    TapStart();
    for (int i = 0; i < 3; ++i) {
        NoteSimple* n = game().FirstClickable();
        ASSERT_TRUE(StepUntilBottom(n, -2.0f));
        // At 9.6 units per second a frame moves the board 0.16, so 20 frames take the tile from
        // -2.0 to about -5.2. That is below the play line at -4.8 but above the miss line at -9.6.
        engine.StepFrames(20);  // past the play line: still silent
        EXPECT_FALSE(n->IsPlaySound());
        size_t before = Notes().size();
        // The press is handled in the frame stepped next, so the note must carry exactly that
        // frame's time.
        int f = Down(Centre(n));
        engine.StepFrames(1);
        auto notes = Notes();
        ASSERT_EQ(notes.size(), before + 1) << i;
        EXPECT_DOUBLE_EQ(notes.back().time, clock().Seconds());
        EXPECT_EQ(notes.back().key, n->tileData->notes.front()->nodeID);
        Up(f);
        engine.StepFrames(1);
    }
}

TEST_F(GameplaySound, NotesSoundAtThePlayLineInAutoMode) {
    GameManager::ListenMode = ListenMode::Auto;
    Load(Normals(10));
    TapStart();
    EXPECT_FLOAT_EQ(game().posYPlayAuto, -4.8f);
    for (int i = 0; i < 3; ++i) {
        NoteSimple* n = game().FirstClickable();
        // The frame in which its bottom first reaches the line, and not before.
        size_t before = Notes().size();
        // The count is checked before every step, so a note sounding even one frame early fails
        // here. The loop leaves right after the frame that crossed the line.
        while (n->GetBottomPosition() > -4.8f) {
            EXPECT_EQ(Notes().size(), before);
            engine.StepFrames(1);
        }
        auto notes = Notes();
        ASSERT_EQ(notes.size(), before + 1) << i;
        EXPECT_DOUBLE_EQ(notes.back().time, clock().Seconds());
        EXPECT_EQ(notes.back().key, n->tileData->notes.front()->nodeID);
        EXPECT_TRUE(n->IsPlaySound());
        // The tap itself sounds nothing more.
        Tap(Centre(n));
        // Still one note: a tile whose sound was played at the line does not sound again when it
        // is tapped.
        EXPECT_EQ(Notes().size(), before + 1);
    }
}

TEST_F(GameplaySound, ATilesLaterNotesComeSoonerAsTheBoardSpeedsUp) {
    GameManager::ListenMode = ListenMode::Normal;
    Load(MakeTiles({T{TileType::Normal, 0.5f, TileType::Normal, 3}, T{}, T{}}));
    TapStart();
    ASSERT_TRUE(StepUntilBottom(Tile(0), -4.8f));
    // Changed before the press, so that the waits for the second and third notes already use the
    // new ratio.
    b.speed->m_speedRatio = 2;  // twice the start speed
    int f = Down(Centre(Tile(0)));
    engine.StepFrames(1);
    const double tap = clock().Seconds();
    Up(f);
    // Long enough for the last note, due 0.25 s after the tap.
    engine.StepSeconds(0.5f);
    auto notes = Notes();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_NEAR(notes[0].time - tap, 0, 1e-9);
    // At the start speed these notes would come 0.25 and 0.5 s after the tap; a ratio of 2 halves
    // both. Notes start on whole frames, hence the allowance of one and a half frames (0.025 s).
    EXPECT_NEAR(notes[1].time - tap, 0.125, 1.5 / 60);  // to the frame
    EXPECT_NEAR(notes[2].time - tap, 0.25, 1.5 / 60);
}

TEST_F(GameplaySound, ASongWithAudioHasItsPlayLineHigher) {
    GameRun::playMode = PlayMode::SongUpload;
    Load(Normals(10));
    // One and a half tiles above the bottom, at -2.4, instead of one tile, at -4.8.
    EXPECT_FLOAT_EQ(game().posYPlayAuto, -9.6f + 7.2f);
}

TEST_F(GameplaySound, TheFirstTileOfAPassStartsTheSongAudio) {
    std::vector<float> plays;
    int cleared = 0;
    GameplayBridge::songAudio.Play = [&](float t, bool) { plays.push_back(t); };
    GameplayBridge::ClearBackKeyStack = [&] { ++cleared; };
    GameRun::IsPlayMusic = true;
    TileList tiles = Normals(3);
    // With the first tile starting at 1.5 s, the value passed to Play shows that the audio begins
    // at the tile's own time and not at zero.
    for (auto& t : tiles) t.startTime += 1.5f;
    Load(tiles);
    TapStart();
    // Starting the game does not start the audio; the tap on the first song tile does.
    EXPECT_TRUE(plays.empty());
    ASSERT_TRUE(StepUntilBottom(Tile(0), -4.8f));
    Tap(Centre(Tile(0)));
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0], 1.5f);
    EXPECT_EQ(cleared, 1);
}

}  // namespace gptest
