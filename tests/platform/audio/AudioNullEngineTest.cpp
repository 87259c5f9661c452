/*
 * Drives the audio engine that makes no sound and checks the records it keeps instead. The fixture
 * hands a manual clock to the engine, so record times and the song position move only when a test
 * advances that clock. One-shots, notes, instance calls and song calls end up in one list, which
 * the tests read whole through Records or by kind through RecordsOf. The song tests write real WAV
 * files, because a length can only come from decoded data.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/NullAudioEngine.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

using eng::AudioRecord;
using Kind = eng::AudioRecord::Kind;

namespace {

struct AudioNullEngineTest : ::testing::Test {
    eng::ManualClock clock;
    eng::NullAudioEngine audio{clock};
};

}  // namespace

TEST_F(AudioNullEngineTest, RecordsWhatSoundedWhen) {
    eng::LogCapture log;
    audio.PlayOneShot("event:/SoundFX/coin");
    clock.Advance(0.5);
    audio.PlayOneShot("event:/PianoNote/#c1", 0.7f);
    audio.PlayNote(21);
    clock.Advance(0.25);
    // The unknown sound, the misspelt note and key 109 leave no record, so only four of the seven
    // calls are counted below. The two bad paths are logged instead.
    audio.PlayOneShot("event:/SoundFX/no_such_sound");
    audio.PlayOneShot("event:/PianoNote/#e1");
    EXPECT_FALSE(audio.PlayNote(109));
    audio.PlayOneShot("event:/SoundFX/ButtonClick", 0.3f);

    const auto& r = audio.Records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].kind, Kind::OneShot);
    EXPECT_EQ(r[0].path, "event:/SoundFX/coin");
    EXPECT_DOUBLE_EQ(r[0].time, 0.0);
    // A one-shot whose path names a piano key is recorded as a note. PlayNote(21) meets it from
    // the other side: the key number is turned into the name "a-3" and its path.
    EXPECT_EQ(r[1].kind, Kind::Note);
    EXPECT_EQ(r[1].note, "#c1");
    EXPECT_EQ(r[1].key, 61);
    EXPECT_EQ(r[1].path, "event:/PianoNote/#c1");
    EXPECT_FLOAT_EQ(r[1].volume, 0.7f);
    EXPECT_DOUBLE_EQ(r[1].time, 0.5);
    EXPECT_EQ(r[2].note, "a-3");
    EXPECT_EQ(r[2].path, "event:/PianoNote/a-3");
    EXPECT_EQ(r[3].path, "event:/SoundFX/ButtonClick");
    EXPECT_DOUBLE_EQ(r[3].time, 0.75);
    EXPECT_FLOAT_EQ(r[3].volume, 0.3f);
    EXPECT_TRUE(log.Contains("no_such_sound"));
    EXPECT_TRUE(log.Contains("#e1"));
}

TEST_F(AudioNullEngineTest, InstanceLifecycle) {
    eng::EventInstance beat = audio.CreateInstance("event:/SoundFX/heartbeat");
    ASSERT_TRUE(beat.IsValid());
    EXPECT_FALSE(beat.IsPlaying());
    beat.SetVolume(0.4f);
    clock.Advance(1.0);
    beat.Start();
    EXPECT_TRUE(beat.IsPlaying());
    beat.SetPaused(true);
    EXPECT_TRUE(beat.GetPaused());
    // Pausing does not end playback: a paused instance still counts as playing until Stop.
    EXPECT_TRUE(beat.IsPlaying());
    clock.Advance(1.0);
    beat.Stop();
    EXPECT_FALSE(beat.IsPlaying());
    beat.Release();
    EXPECT_FALSE(beat.IsValid());
    beat.Start();  // a released handle does nothing
    EXPECT_EQ(audio.LiveInstances(), 0);

    auto starts = audio.RecordsOf(Kind::Start);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_DOUBLE_EQ(starts[0].time, 1.0);
    EXPECT_FLOAT_EQ(starts[0].volume, 0.4f);
    // The id can still be read from a released handle, which lets its records be matched
    // afterwards.
    EXPECT_EQ(starts[0].instance, beat.Id());
    auto stops = audio.RecordsOf(Kind::Stop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_DOUBLE_EQ(stops[0].time, 2.0);
    EXPECT_EQ(stops[0].path, "event:/SoundFX/heartbeat");
    EXPECT_EQ(audio.RecordsOf(Kind::Pause).size(), 1u);
    EXPECT_EQ(audio.RecordsOf(Kind::Release).size(), 1u);

    EXPECT_FALSE(audio.CreateInstance("event:/SoundFX/none").IsValid());
}

TEST_F(AudioNullEngineTest, StaleHandleDoesNotReachTheNextInstance) {
    eng::EventInstance first = audio.CreateInstance("event:/SoundFX/heartbeat");
    // The copy carries the same id as first. Releasing through one handle must make the other
    // stale too, and the next instance gets a new id, so Stop on the old copy cannot silence it.
    eng::EventInstance old = first;
    first.Release();
    eng::EventInstance second = audio.CreateInstance("event:/SoundFX/Music_3");
    second.Start();
    old.Stop();
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_NE(old.Id(), second.Id());
}

TEST_F(AudioNullEngineTest, WithoutABankEveryEventPathIsTaken) {
    eng::AudioSettings s;
    // With no folder to read events from, the engine cannot tell known sounds from unknown ones.
    // It then accepts what has the form of an event path and still refuses "not/an/event".
    s.soundsDir = "/nonexistent";
    eng::NullAudioEngine bare(clock, s);
    bare.PlayOneShot("event:/SoundFX/anything");
    EXPECT_TRUE(bare.CreateInstance("event:/SoundFX/other").IsValid());
    EXPECT_FALSE(bare.CreateInstance("not/an/event").IsValid());
    EXPECT_EQ(bare.RecordsOf(Kind::OneShot).size(), 1u);
}

TEST_F(AudioNullEngineTest, SongPositionFollowsTheClockTimesThePitch) {
    audio_test::TempDir dir;
    const std::string wav = dir.File("song.wav");
    audio_test::WriteRampWav(wav, 44100, 3.0);
    eng::SongChannel& song = audio.Song();
    ASSERT_TRUE(song.LoadFile(wav));
    EXPECT_EQ(song.LengthMs(), 3000u);
    EXPECT_TRUE(song.Paused());
    clock.Advance(1.0);
    EXPECT_EQ(song.PositionMs(), 0u);  // a loaded song waits paused

    song.SetPaused(false);
    clock.Advance(1.0);
    EXPECT_EQ(song.PositionMs(), 1000u);
    // The new pitch counts only from this moment: 1000 ms already played plus 1000 ms of clock
    // time at 1.5 gives 2500. Applied to the whole play time it would give 3000.
    song.SetPitch(1.5f);
    clock.Advance(1.0);
    EXPECT_EQ(song.PositionMs(), 2500u);
    song.SetPaused(true);
    clock.Advance(5.0);
    EXPECT_EQ(song.PositionMs(), 2500u);

    song.SetPositionMs(100);
    song.SetPaused(false);
    clock.Advance(3.5);  // 100 + 5250 ms of track, looped over 3000
    EXPECT_EQ(song.PositionMs(), 2350u);

    // Without the loop the position stops at the length instead of wrapping, however far the clock
    // runs on.
    song.SetLoop(false);
    clock.Advance(10.0);
    EXPECT_EQ(song.PositionMs(), 3000u);

    song.SetPositionMs(-40);
    EXPECT_EQ(song.PositionMs(), 0u);
    song.SetPositionMs(99999);
    EXPECT_EQ(song.PositionMs(), 3000u);

    const auto seeks = audio.RecordsOf(Kind::SongSeek);
    // The three SetPositionMs calls are the only seeks recorded, so neither the load nor the
    // loop's wrap counts as one. The first came after 1 + 1 + 1 + 5 = 8 seconds of clock time.
    ASSERT_EQ(seeks.size(), 3u);
    EXPECT_DOUBLE_EQ(seeks[0].value, 100);
    EXPECT_DOUBLE_EQ(seeks[0].time, 8.0);
    ASSERT_EQ(audio.RecordsOf(Kind::SongPitch).size(), 1u);
    EXPECT_DOUBLE_EQ(audio.RecordsOf(Kind::SongPitch)[0].value, 1.5);
}

TEST_F(AudioNullEngineTest, SongLoadsResetAndFailuresUnload) {
    audio_test::TempDir dir;
    const std::string wav = dir.File("song.wav");
    audio_test::WriteRampWav(wav, 48000, 2.0, 1);
    eng::SongChannel& song = audio.Song();
    const auto bytes = audio_test::ReadBytes(wav);
    ASSERT_TRUE(song.LoadMemory(bytes));
    EXPECT_EQ(song.LengthMs(), 2000u);
    song.SetPitch(2.0f);
    song.SetPaused(false);
    clock.Advance(0.5);
    EXPECT_EQ(song.PositionMs(), 1000u);

    ASSERT_TRUE(song.LoadFile(wav));  // the new sound starts over, paused, at pitch 1
    EXPECT_EQ(song.PositionMs(), 0u);
    EXPECT_FLOAT_EQ(song.Pitch(), 1.0f);
    EXPECT_TRUE(song.Paused());

    // A failed load does not keep the previous song: the channel ends up empty, with length and
    // position both 0.
    const std::vector<uint8_t> junk(1000, 0x5a);
    EXPECT_FALSE(song.LoadMemory(junk));
    EXPECT_FALSE(song.IsLoaded());
    EXPECT_EQ(song.LengthMs(), 0u);
    EXPECT_EQ(song.PositionMs(), 0u);
    EXPECT_FALSE(song.LoadFile(dir.File("missing.ogg")));
}
