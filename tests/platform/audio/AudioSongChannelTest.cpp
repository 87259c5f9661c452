// The song channel of the real mixer, rendered offline against a ramp fixture whose sample
// values tell where in the file they came from.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioDecoder.h"

using audio_test::kSilence;
using audio_test::Peak;
using audio_test::Ramp;
using audio_test::Render;

namespace {

// Equal to the engine's output rate, so at pitch 1 one output frame of ramp48.wav is one frame of
// the file. ramp44.wav has to go through the resampler.
constexpr int kRate = 48000;

struct AudioSongChannelTest : ::testing::Test {
    // Must stay ahead of the two paths: members are initialised in declaration order and both
    // paths call dir.File.
    audio_test::TempDir dir;
    std::unique_ptr<eng::SdlAudioEngine> audio = audio_test::OfflineEngine();
    std::string wav48 = dir.File("ramp48.wav");
    std::string wav44 = dir.File("ramp44.wav");
    void SetUp() override {
        ASSERT_TRUE(audio);
        ASSERT_EQ(audio->SampleRate(), kRate);
        audio_test::WriteRampWav(wav48, kRate, 3.0);
        audio_test::WriteRampWav(wav44, 44100, 3.0);
    }
    eng::SongChannel& song() { return audio->Song(); }
    // The value the fixture has at a time of the track.
    static float At(double seconds) { return Ramp(static_cast<int64_t>(seconds * kRate), 3 * kRate); }
};

}  // namespace

TEST_F(AudioSongChannelTest, PlaysFromTheSeekPointAndPausesInPlace) {
    ASSERT_TRUE(song().LoadFile(wav48));
    EXPECT_EQ(song().LengthMs(), 3000u);
    EXPECT_LT(Peak(Render(*audio, 4800)), kSilence);  // loaded paused
    EXPECT_EQ(song().PositionMs(), 0u);

    song().SetPositionMs(2000);
    EXPECT_EQ(song().PositionMs(), 2000u);  // seen at once, before the mixer has run
    song().SetPaused(false);
    // 480 frames at 48000 Hz are 10 ms, which moves the position from 2000 to 2010. The first left
    // sample is the ramp at 2 s: -0.8 + 1.6 * 2 / 3, about 0.267.
    auto out = Render(*audio, 480);
    EXPECT_NEAR(out[0], At(2.0), 1e-3f);
    EXPECT_NEAR(out[1], -At(2.0), 1e-3f);  // right channel stays right
    EXPECT_NEAR(out[2 * 479], At(2.0 + 479.0 / kRate), 1e-3f);
    EXPECT_EQ(song().PositionMs(), 2010u);

    song().SetPaused(true);
    EXPECT_LT(Peak(Render(*audio, 4800)), kSilence);
    EXPECT_EQ(song().PositionMs(), 2010u);
    song().SetPaused(false);
    // The 4800 silent frames rendered while paused must not have used up any of the track, so
    // playback resumes at 2010 ms.
    out = Render(*audio, 2);
    EXPECT_NEAR(out[0], At(2.01), 1e-3f);
}

TEST_F(AudioSongChannelTest, LoopsUnlessTold) {
    ASSERT_TRUE(song().LoadFile(wav48));
    song().SetPositionMs(2900);
    song().SetPaused(false);
    // 2900 + 200 ms is 3100, which wraps to 100 on a track of 3000 ms.
    Render(*audio, 9600);  // 0.2 s: past the end and round again
    EXPECT_EQ(song().PositionMs(), 100u);

    song().SetLoop(false);
    song().SetPositionMs(2900);
    auto out = Render(*audio, 9600);
    EXPECT_EQ(song().PositionMs(), 3000u);
    // The track ends 100 ms into this output, at frame 4800. The silent part is checked from frame
    // 4900 and the loud part up to 4700, leaving 100 frames of margin on both sides. The factor 2
    // turns frames into interleaved samples.
    EXPECT_LT(Peak(out, 2 * 4900), kSilence);  // silent after the end
    EXPECT_GT(Peak(out, 0, 2 * 4700), 0.5f);
}

TEST_F(AudioSongChannelTest, PitchChangesTheRate) {
    struct Case {
        const char* file;
        float pitch;
        uint32_t expectMs;  // after 1 s of output from 0.5 s
    };
    // The expected position is 500 + 1000 * pitch, whatever the rate of the file: at 1.5 it is
    // 2000 ms. The 44100 Hz rows would fail if the channel advanced one file frame for each output
    // frame.
    const Case cases[] = {
        {"ramp48.wav", 2.0f, 2500}, {"ramp48.wav", 0.5f, 1000}, {"ramp44.wav", 1.0f, 1500}, {"ramp44.wav", 1.5f, 2000},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(song().LoadFile(dir.File(c.file)));
        song().SetPositionMs(500);
        song().SetPitch(c.pitch);
        EXPECT_FLOAT_EQ(song().Pitch(), c.pitch);
        song().SetPaused(false);
        auto out = Render(*audio, kRate);
        // The resampler keeps a few milliseconds in hand.
        EXPECT_NEAR(static_cast<double>(song().PositionMs()), c.expectMs, 5.0) << c.file << " x" << c.pitch;
        // What comes out is the track at that place, not noise.
        const double trackSeconds = 0.5 + 0.75 * c.pitch;
        // Output frame 36000 lies 0.75 s in. At pitch 2 that is 2.0 s of track. The ramp rises
        // about 0.53 per second, so a tolerance of 0.01 allows some 19 ms of drift. At depends
        // only on the time in the track, so it also holds for the 44100 Hz fixture.
        EXPECT_NEAR(out[2 * (kRate * 3 / 4)], At(trackSeconds), 0.01f) << c.file << " x" << c.pitch;
    }
    // Pitch is clamped to the range 0.1 to 8, and the getter returns the clamped value.
    song().SetPitch(100.0f);
    EXPECT_FLOAT_EQ(song().Pitch(), 8.0f);
    song().SetPitch(-1.0f);
    EXPECT_FLOAT_EQ(song().Pitch(), 0.1f);
}

TEST_F(AudioSongChannelTest, VolumeScalesTheSong) {
    ASSERT_TRUE(song().LoadFile(wav48));
    // Near the end of the ramp the fixture is at about 0.75, so the gain shows clearly. Around 1.5
    // s the ramp crosses zero and a wrong volume would go unnoticed.
    song().SetPositionMs(2900);
    song().SetVolume(0.25f);
    song().SetPaused(false);
    Render(*audio, 256);  // the ramp to the new volume
    auto out = Render(*audio, 4);
    // The 256 frames rendered while the volume settles have also advanced the track, so they are
    // added to the expected place.
    EXPECT_NEAR(out[0], 0.25f * At(2900.0 / 1000 + 256.0 / kRate), 1e-3f);
}

TEST_F(AudioSongChannelTest, LoadsFromMemoryAndReleasesTheOldSound) {
    const auto bytes = audio_test::ReadBytes(wav44);
    ASSERT_TRUE(song().LoadFile(wav48));
    song().SetPaused(false);
    Render(*audio, kRate / 2);
    // The load replaces a song that is still playing. The new one must start at 0 and paused, with
    // nothing left of the old one in the next buffer.
    ASSERT_TRUE(song().LoadMemory(bytes));
    EXPECT_EQ(song().PositionMs(), 0u);
    EXPECT_TRUE(song().Paused());
    EXPECT_LT(Peak(Render(*audio, 256)), kSilence);
    audio->Update();  // frees the first sound
    EXPECT_EQ(song().LengthMs(), 3000u);
    song().SetPaused(false);
    Render(*audio, kRate);
    EXPECT_NEAR(static_cast<double>(song().PositionMs()), 1000.0, 5.0);
}

TEST_F(AudioSongChannelTest, UndecodableInputLeavesNothingLoaded) {
    ASSERT_TRUE(song().LoadFile(wav48));
    song().SetPaused(false);
    std::vector<uint8_t> truncated = audio_test::ReadBytes(wav48);
    truncated.resize(30);  // a header cut short
    EXPECT_FALSE(song().LoadMemory(truncated));
    EXPECT_FALSE(song().IsLoaded());
    // The failed load also silences the song that was playing, since it was unloaded before or by
    // the attempt.
    EXPECT_LT(Peak(Render(*audio, 256)), kSilence);
    EXPECT_FALSE(song().LoadMemory({}));
    EXPECT_FALSE(song().LoadFile(dir.File("none.flac")));
    song().SetPositionMs(100);  // no sound: nothing happens
    EXPECT_EQ(song().PositionMs(), 0u);
}

TEST(AudioDecoder, FormatsAndLimits) {
    audio_test::TempDir dir;
    // Every container the songs may come in, written by libsndfile itself.
    struct Case {
        const char* name;
        int format;
    };
    const Case cases[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"a.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    };
    for (const auto& c : cases) {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = c.format;
        const std::string path = dir.File(c.name);
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        // This is also where a libsndfile built without one of the encoders stops the test, with
        // its own reason in the message.
        ASSERT_TRUE(f) << c.name << ": " << sf_strerror(nullptr);
        std::vector<float> tone(4410 * 2);
        // Samples are interleaved, so i / 2 is the frame and both channels get the same value. A
        // step of 0.06 radians per frame is a tone of about 421 Hz.
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(static_cast<float>(i / 2) * 0.06f);
        // Ten blocks of 4410 frames make 44100, the one second expected below.
        for (int k = 0; k < 10; ++k) sf_writef_float(f, tone.data(), 4410);
        sf_close(f);
        auto pcm = eng::DecodeAudioFile(path);
        ASSERT_TRUE(pcm) << c.name;
        EXPECT_EQ(pcm->sampleRate, 44100) << c.name;
        EXPECT_EQ(pcm->channels, 2) << c.name;
        EXPECT_NEAR(pcm->Seconds(), 1.0, 0.06) << c.name;  // MP3 frames pad the end
        auto mem = eng::DecodeAudioMemory(audio_test::ReadBytes(path));
        ASSERT_TRUE(mem) << c.name;
        // Decoding from memory must give exactly as many frames as decoding the same bytes from
        // the file.
        EXPECT_EQ(mem->frames, pcm->frames) << c.name;
    }
    std::string error;
    const std::vector<uint8_t> junk(4096, 0xff);
    EXPECT_FALSE(eng::DecodeAudioMemory(junk, &error));
    EXPECT_FALSE(error.empty());
}
