// Background tracks played from their files a piece at a time: the ring on its own, then the real
// mixer pulled offline, compared sample for sample with the whole decoded file.
#include <gtest/gtest.h>

#include <fstream>

#include "AudioTestSupport.h"
#include "platform/audio/MusicStream.h"

using audio_test::kSilence;
using audio_test::Peak;
using audio_test::Render;

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = eng::AudioMixer::kBlock;
constexpr float kFromShort = 1.0f / 32768.0f;

// A 16-bit stereo WAV: the left channel rises over the file (so a sample tells where it came
// from), the right one is a saw of period `period` (so two files are told apart).
void WriteTrack(const std::string& path, int rate, int64_t frames, int period) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<float> data(static_cast<size_t>(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        data[static_cast<size_t>(2 * i)] = audio_test::Ramp(i, frames);
        data[static_cast<size_t>(2 * i + 1)] = 0.5f * static_cast<float>(i % period) / period - 0.25f;
    }
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
}

// The stereo frames a stream of `path` yields over `frames` frames, looping.
std::vector<int16_t> Expected(const eng::PcmBuffer& pcm, int64_t frames, int64_t offset = 0) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        const int64_t at = (offset + i) % pcm.frames;
        out[static_cast<size_t>(2 * i)] = pcm.samples[static_cast<size_t>(at * pcm.channels)];
        out[static_cast<size_t>(2 * i + 1)] = pcm.samples[static_cast<size_t>(at * pcm.channels + (pcm.channels > 1 ? 1 : 0))];
    }
    return out;
}

// Frames of the output from `from` that differ from `want` (scaled to floats), or -1 when all match.
int64_t FirstMismatch(const std::vector<float>& out, int64_t from, const std::vector<int16_t>& want, float tolerance = 1e-6f) {
    for (size_t i = 0; i < want.size(); ++i)
        if (std::abs(out[static_cast<size_t>(from) * 2 + i] - want[i] * kFromShort) > tolerance) return static_cast<int64_t>(i / 2);
    return -1;
}

struct Fixture {
    audio_test::TempDir dir;
    // Longer than the ring, so a track is read in many pieces and the ring wraps many times.
    const int64_t longFrames = 3 * kRate + 123;
    Fixture() {
        WriteTrack(dir.File("long.wav"), kRate, longFrames, 100);
        WriteTrack(dir.File("other.wav"), kRate, 2 * kRate + 7, 37);
        WriteTrack(dir.File("once.wav"), kRate, 2 * kRate, 50);
        WriteTrack(dir.File("slow.wav"), kRate / 2, kRate, 64);
        WriteTrack(dir.File("click.wav"), kRate, kRate / 10, 10);
        std::ofstream(dir.File("bank.txt")) << "event:/Music/long long.wav loop background\n"
                                               "event:/Music/other other.wav loop background\n"
                                               "event:/Music/once once.wav background\n"
                                               "event:/Music/slow slow.wav loop background\n"
                                               "event:/Music/missing nothere.wav loop background\n"
                                               "event:/Sfx/click click.wav\n";
    }
    eng::PcmBuffer Decoded(const std::string& name) const { return *eng::DecodeAudioFile(dir.File(name)); }
};

struct AudioMusicStream : ::testing::Test, Fixture {
    std::unique_ptr<eng::SdlAudioEngine> audio;
    void SetUp() override {
        eng::AudioSettings s;
        s.reverb = false;
        s.soundsDir = dir.path.string();
        s.sampleRate = kRate;
        audio = audio_test::OfflineEngine(s);
        ASSERT_TRUE(audio);
        audio->StartLoading();
        ASSERT_TRUE(audio->WaitUntilReady(60));
    }
    // Renders in uneven calls, as a device would pull.
    std::vector<float> Pull(int64_t frames) {
        std::vector<float> out;
        for (int64_t done = 0; done < frames;) {
            const int n = static_cast<int>(std::min<int64_t>(frames - done, 7 * kBlock + 11));
            auto part = Render(*audio, n);
            out.insert(out.end(), part.begin(), part.end());
            done += n;
        }
        return out;
    }
};

}  // namespace

TEST(MusicStreamRing, YieldsTheFileInOrderThroughManyWrapsAndLoops) {
    Fixture f;
    const eng::PcmBuffer whole = f.Decoded("other.wav");
    for (bool loop : {true, false}) {
        eng::MusicStream stream(f.dir.File("other.wav"), loop, kRate, 1000);
        EXPECT_EQ(stream.RingFrames(), 1024);
        EXPECT_FALSE(stream.Ready());
        const int64_t want = loop ? 3 * whole.frames + 500 : whole.frames;
        const std::vector<int16_t> expected = Expected(whole, want);
        int64_t read = 0;
        for (int step = 0; read < want && step < 100000; ++step) {
            stream.Fill();
            ASSERT_TRUE(stream.Ready());
            ASSERT_LE(stream.Available(), stream.RingFrames());
            // Reads of uneven sizes, so the ring's wrap falls anywhere in them.
            const int64_t n = std::min({stream.Available(), want - read, int64_t{97 + step % 300}});
            for (int64_t i = 0; i < n; ++i) {
                ASSERT_EQ(stream.Frame(i)[0], expected[static_cast<size_t>(2 * (read + i))]) << "frame " << read + i;
                ASSERT_EQ(stream.Frame(i)[1], expected[static_cast<size_t>(2 * (read + i) + 1)]) << "frame " << read + i;
            }
            stream.Consume(n);
            read += n;
        }
        EXPECT_EQ(read, want);
        stream.Fill();
        EXPECT_EQ(stream.Finished(), !loop);
        if (!loop) {
            EXPECT_EQ(stream.Available(), 0);
        }
        EXPECT_FALSE(stream.Failed());
    }
}

TEST(MusicStreamRing, AFileThatCannotBeReadFinishesAsFailed) {
    Fixture f;
    std::ofstream(f.dir.File("empty.wav")) << "not a sound";
    for (const char* name : {"nothere.wav", "empty.wav"}) {
        eng::MusicStream stream(f.dir.File(name), true, kRate);
        stream.Fill();
        EXPECT_TRUE(stream.Ready()) << name;
        EXPECT_TRUE(stream.Finished()) << name;
        EXPECT_TRUE(stream.Failed()) << name;
        EXPECT_EQ(stream.Available(), 0) << name;
    }
}

TEST_F(AudioMusicStream, ALongTrackPlaysThroughInOrderAndLoops) {
    ASSERT_GT(longFrames, 2 * eng::MusicStream::kRingFrames);
    const eng::SoundBank& bank = audio->Bank();
    EXPECT_TRUE(bank.IsDecoded(bank.Find("event:/Sfx/click")));
    EXPECT_FALSE(bank.IsDecoded(bank.Find("event:/Music/long")));  // never held whole
    EXPECT_EQ(audio->OpenStreams(), 0);

    eng::EventInstance music = audio->CreateInstance("event:/Music/long");
    EXPECT_EQ(audio->OpenStreams(), 1);  // made with the instance, so that its start is ready
    music.Start();
    ASSERT_TRUE(audio->WaitUntilReady(60));
    const int64_t frames = 2 * longFrames + longFrames / 2;
    auto out = Pull(frames);
    EXPECT_EQ(FirstMismatch(out, 0, Expected(Decoded("long.wav"), frames)), -1);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(audio->OpenStreams(), 1);
}

TEST_F(AudioMusicStream, StopEndsTheTrackAndFreesItsStreamAndAStartBeginsAgain) {
    eng::EventInstance music = audio->CreateInstance("event:/Music/long");
    music.Start();
    Pull(kRate / 2);
    music.Stop();
    Render(*audio, kBlock);  // the fade to silence
    EXPECT_LT(Peak(Render(*audio, kBlock)), kSilence);
    EXPECT_FALSE(music.IsPlaying());
    audio->Update();
    EXPECT_EQ(audio->OpenStreams(), 0);

    // Started again while playing: from the beginning, each time.
    for (int start = 0; start < 2; ++start) {
        music.Start();
        auto out = Pull(kRate / 4);
        EXPECT_EQ(FirstMismatch(out, 0, Expected(Decoded("long.wav"), kRate / 4)), -1) << "start " << start;
        audio->Update();
        EXPECT_EQ(audio->OpenStreams(), 1);
    }
    music.Stop();
    music.Release();
    Render(*audio, kBlock);
    audio->Update();
    EXPECT_EQ(audio->OpenStreams(), 0);
    EXPECT_EQ(audio->LiveInstances(), 0);
}

TEST_F(AudioMusicStream, ATrackAskedWhileAnotherPlaysTakesOver) {
    eng::EventInstance first = audio->CreateInstance("event:/Music/long");
    first.Start();
    const int64_t played = kRate / 2 + 3 * kBlock;
    auto before = Pull(played);
    EXPECT_EQ(FirstMismatch(before, 0, Expected(Decoded("long.wav"), played)), -1);

    // As the menu changes its music: the first stops and goes, the next starts.
    first.Stop();
    first.Release();
    eng::EventInstance next = audio->CreateInstance("event:/Music/other");
    next.Start();
    auto out = Pull(kRate);
    // The first block holds the first track's fade; after it, the next track alone, from its start.
    EXPECT_EQ(FirstMismatch(out, kBlock, Expected(Decoded("other.wav"), kRate - kBlock, kBlock)), -1);
    audio->Update();
    EXPECT_EQ(audio->OpenStreams(), 1);
    EXPECT_EQ(audio->LiveInstances(), 1);
    EXPECT_TRUE(next.IsPlaying());
}

TEST_F(AudioMusicStream, TheSameTrackTwiceAtOncePlaysTwoPlaces) {
    eng::EventInstance a = audio->CreateInstance("event:/Music/long");
    a.SetVolume(0.5f);
    a.Start();
    const int64_t lead = kRate / 3;
    Pull(lead);
    eng::EventInstance b = audio->CreateInstance("event:/Music/long");
    b.SetVolume(0.5f);
    b.Start();
    auto out = Pull(kRate);
    const eng::PcmBuffer whole = Decoded("long.wav");
    const auto ahead = Expected(whole, kRate, lead), behind = Expected(whole, kRate);
    for (size_t i = 0; i < behind.size(); ++i)
        ASSERT_NEAR(out[i], 0.5f * (ahead[i] + behind[i]) * kFromShort, 1e-5f) << "sample " << i;
    EXPECT_EQ(audio->OpenStreams(), 2);
}

TEST_F(AudioMusicStream, ATrackThatDoesNotLoopEndsAndLetsGo) {
    const eng::PcmBuffer whole = Decoded("once.wav");
    audio->PlayOneShot("event:/Music/once");
    auto out = Pull(whole.frames + kRate / 4);
    EXPECT_EQ(FirstMismatch(out, 0, Expected(whole, whole.frames)), -1);
    EXPECT_LT(Peak(out, static_cast<size_t>(whole.frames) * 2), kSilence);
    audio->Update();
    EXPECT_EQ(audio->OpenStreams(), 0);
    EXPECT_EQ(audio->LiveInstances(), 0);
}

TEST_F(AudioMusicStream, ATrackAtAnotherRateIsResampledAsAWholeDecodedOneWouldBe) {
    const eng::PcmBuffer whole = eng::ResamplePcm(Decoded("slow.wav"), kRate);
    eng::EventInstance music = audio->CreateInstance("event:/Music/slow");
    music.SetVolume(0.5f);  // the converter's ringing at the ramp's foot stays clear of the limiter
    music.Start();
    auto out = Pull(whole.frames + kRate / 2);
    // The same converter gives the same samples; only the last few frames of a pass may differ
    // (the whole-file conversion is cut at the exact length).
    const int64_t compared = whole.frames - 64;
    for (float& x : out) x *= 2.0f;
    EXPECT_EQ(FirstMismatch(out, 0, Expected(whole, compared)), -1);
    EXPECT_GT(Peak(out, static_cast<size_t>(whole.frames + 64) * 2), 0.1f);  // and loops
}

TEST_F(AudioMusicStream, AMissingTrackEndsAtOnceWithoutHoldingAnything) {
    eng::EventInstance music = audio->CreateInstance("event:/Music/missing");
    ASSERT_TRUE(music.IsValid());
    music.Start();
    EXPECT_TRUE(audio->WaitUntilReady(60));
    EXPECT_LT(Peak(Render(*audio, kBlock)), kSilence);
    EXPECT_FALSE(music.IsPlaying());
    audio->Update();
    EXPECT_EQ(audio->OpenStreams(), 0);
}

TEST_F(AudioMusicStream, AnInstanceReleasedUnstartedLetsGoOfItsStream) {
    eng::EventInstance music = audio->CreateInstance("event:/Music/long");
    EXPECT_EQ(audio->OpenStreams(), 1);
    music.Release();
    EXPECT_EQ(audio->OpenStreams(), 0);
    Render(*audio, kBlock);
    audio->Update();
    EXPECT_EQ(audio->LiveInstances(), 0);
}
