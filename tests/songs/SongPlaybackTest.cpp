// The playback of a music or uploaded song under the tiles, on the recording audio engine whose
// song position moves with the manual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/engine/EngineTestSupport.h"
#include "SongSoundFiles.h"
#include "core/GameManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudioEngine.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "songs/SongUploader.h"

using namespace Velmoor::Tambrel;
using Kind = eng::AudioRecord::Kind;

namespace {

// Each test starts with the 2 s sound loaded in music mode, on a fresh audio service. Most numbers
// below rest on that length: 2000 ms, with the end rule starting at 200 ms before it.
class SongPlayback : public ::testing::Test, public EngineFixtureBase {
protected:
    void SetUp() override {
        eng::AudioService::Reset();
        // Fetched after the reset, so that the recorder belongs to the service this test uses.
        null = eng::AudioService::Null();
        ASSERT_TRUE(song_test::WriteSound(File("two.wav"), song_test::SoundFormat::Wav, 2.0, song_test::Tone()));
        ASSERT_TRUE(song_test::WriteSound(File("three.wav"), song_test::SoundFormat::Wav, 3.0, song_test::Tone()));
        uploader = SongUploader::Instance();
        uploader->Initialize();
        GameManager::IsPlayMusic = true;
        ASSERT_TRUE(uploader->clipToSound()->LoadSound(File("two.wav")));
    }
    void TearDown() override {
        // The mode is a static flag and would otherwise stay on for later tests.
        GameManager::IsPlayMusic = false;
        eng::AudioService::Reset();
    }
    std::string File(const std::string& name) const { return (data.Path() / name).string(); }
    eng::SongChannel& channel() { return eng::AudioService::Get().Song(); }
    // The value of the latest seek in milliseconds, or -1 when there was none, which no expected
    // position equals.
    double LastSeek() const {
        auto seeks = null->RecordsOf(Kind::SongSeek);
        return seeks.empty() ? -1 : seeks.back().value;
    }

    eng::ScopedDataFolder data;
    eng::NullAudioEngine* null = nullptr;
    SongUploader* uploader = nullptr;
};

TEST_F(SongPlayback, TimesBecomeWholeMillisecondsAndBadTimesPlayFromTheStart) {
    // Fractions are cut, not rounded: 12345.6 ms becomes 12345. Negative and NaN times need
    // catching before the conversion, because turning them into an unsigned integer is undefined
    // in C++.
    const std::pair<float, double> cases[] = {{12.3456f, 12345}, {0.5f, 500}, {0.0f, 0}, {-0.25f, 0}, {NAN, 0}};
    for (auto [time, ms] : cases) {
        SCOPED_TRACE(time);
        EXPECT_EQ(SongUploader::ToPositionMs(time), static_cast<uint32_t>(ms));
    }
    // The channel clamps to the sound's length; the seek asked for is what the caller gave.
    uploader->Play(1.2345f, true);
    EXPECT_EQ(LastSeek(), 1234);
    EXPECT_FALSE(channel().Paused());
    uploader->Resume(-3.0f);
    EXPECT_EQ(LastSeek(), 0);
}

TEST_F(SongPlayback, EndOfSongWhenFewerThan200MsAreLeft) {
    struct Case {
        float start;
        bool ended;
    };
    // Out of 2000 ms, 1.85 s leaves 150 and ends the song, 1.75 s leaves 250 and does not, and
    // 1.9999 s is cut to 1999 and leaves 1.
    for (Case c : {Case{1.85f, true}, Case{1.75f, false}, Case{0.0f, false}, Case{1.9999f, true}}) {
        SCOPED_TRACE(c.start);
        uploader->Play(c.start, true);
        EXPECT_EQ(uploader->IsEndOfSong(), c.ended);
        EXPECT_EQ(channel().Paused(), c.ended) << "the end pauses the song; before it, it plays on";
    }
    // Playing on into the last 200 ms ends it.
    uploader->Play(1.75f, true);
    EXPECT_FALSE(uploader->IsEndOfSong());
    clock().Advance(0.1);
    EXPECT_TRUE(uploader->IsEndOfSong());
}

TEST_F(SongPlayback, LoopingPastTheEndBetweenTwoLooksCountsAsTheEnd) {
    uploader->Play(1.5f, true);
    EXPECT_FALSE(uploader->IsEndOfSong());
    clock().Advance(0.75);  // a long frame: the looping sound is back at 0.25 s
    // 1.5 + 0.75 = 2.25 s wraps to 0.25 s. From there 1750 ms are left, so the 200 ms rule alone
    // would let the song go on; the end has to be known from more than the present position.
    ASSERT_LT(channel().PositionMs(), 1000u);
    EXPECT_TRUE(uploader->IsEndOfSong());
    EXPECT_TRUE(channel().Paused());
}

TEST_F(SongPlayback, UploadedSongEndsWithItsTilesAtOnce) {
    // With music mode off, the end test answers true at once, even at position 0 with the full 2 s
    // left, and leaves the channel running.
    GameManager::IsPlayMusic = false;
    uploader->Play(0.0f, false);
    EXPECT_TRUE(uploader->IsEndOfSong());
    EXPECT_FALSE(channel().Paused()) << "an uploaded song is not stopped by the end test";
}

TEST_F(SongPlayback, StopKeepsTheSoundAndResumeSeeksFirst) {
    uploader->Play(0.5f, true);
    clock().Advance(0.3);
    uploader->Stop();
    EXPECT_TRUE(channel().IsLoaded());
    EXPECT_TRUE(channel().Paused());
    uploader->Resume(1.25f);
    EXPECT_EQ(LastSeek(), 1250);
    EXPECT_FALSE(channel().Paused());
    // Exact, since the manual clock has not moved after the seek.
    EXPECT_EQ(channel().PositionMs(), 1250u);
    uploader->Pause();
    clock().Advance(0.5);
    // Half a second passes without moving the paused song; the same half second after UnPause
    // brings it to 1750.
    EXPECT_EQ(channel().PositionMs(), 1250u);
    uploader->UnPause();
    clock().Advance(0.5);
    EXPECT_EQ(channel().PositionMs(), 1750u);
}

TEST_F(SongPlayback, SpeedChangesTheRateOfTheTrack) {
    uploader->Play(0.0f, true);
    uploader->ChangeSpeed(1.5f);
    clock().Advance(0.4);
    // 0.4 s at 1.5 times the speed is 600 ms of track.
    EXPECT_EQ(channel().PositionMs(), 600u);
    EXPECT_FLOAT_EQ(channel().Pitch(), 1.5f);
    // The end rule counts milliseconds of the track, not of playing time.
    clock().Advance(0.85);  // 1.275 s more of track: 1875 ms
    // 1875 ms of track leave 125, under the limit. The 1.25 s of playing time would leave 750 and
    // not end the song.
    EXPECT_TRUE(uploader->IsEndOfSong());
}

TEST_F(SongPlayback, ASecondSongReleasesTheFirst) {
    uploader->Play(1.0f, true);
    uploader->Pause();
    ASSERT_TRUE(uploader->clipToSound()->LoadSound(File("three.wav")));
    EXPECT_EQ(uploader->clipToSound()->soundLength, 3000u);
    // Loading puts the channel back to the start and leaves it paused, so the 1 s position of the
    // first song does not carry over.
    EXPECT_EQ(channel().PositionMs(), 0u);
    EXPECT_TRUE(channel().Paused());
    uploader->Play(2.5f, true);
    // 2.5 s lies past the end of the first sound but leaves 500 ms of the 3000 here.
    EXPECT_FALSE(uploader->IsEndOfSong()) << "the new song's length counts";
    // A sound that does not load leaves none behind, and the end test does not wait for it.
    std::string junk = File("junk.ogg");
    ASSERT_TRUE(eng::AtomicFile::Write(junk, "not a sound"));
    EXPECT_FALSE(uploader->clipToSound()->LoadSound(junk));
    EXPECT_FALSE(channel().IsLoaded());
    // With no sound loaded the end test is true, so a caller waiting for the end is not held up
    // for ever.
    EXPECT_TRUE(uploader->IsEndOfSong());
}

}  // namespace
