// The real mixer, pulled offline: what comes out for notes, effects and instances.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/engine/Log.h"

using audio_test::kSilence;
using audio_test::Peak;
using audio_test::Render;

namespace {

// Frames per pull. Many tests render one such buffer after a control call so that the mixer can
// act on it and finish its fade before the output is judged.
constexpr int kBuffer = 256;

// Renders until `seconds` of output have passed; returns the peak of the last `tail` seconds.
float PeakAfter(eng::SdlAudioEngine& e, double seconds, double tail = 0.05) {
    const int frames = static_cast<int>(seconds * e.SampleRate());
    auto out = Render(e, frames);
    // Output is interleaved stereo, hence two samples per frame. At 48000 Hz, 1 s gives 96000
    // samples and a 0.05 s tail starts the search at 91200. The tail must not be longer than the
    // render, or the unsigned subtraction wraps.
    return Peak(out, out.size() - static_cast<size_t>(tail * e.SampleRate()) * 2);
}

// Gives each test its own engine, fully loaded and shown to be silent, so whatever is heard later
// comes from the test itself.
struct AudioMixerTest : ::testing::Test {
    std::unique_ptr<eng::SdlAudioEngine> audio;
    void SetUp() override {
        eng::AudioSettings s;
        s.reverb = false;  // so that silence after a stop is exact
        audio = audio_test::OfflineEngine(s);
        ASSERT_TRUE(audio);
        audio->StartLoading();
        ASSERT_TRUE(audio->WaitUntilReady(60));
        ASSERT_LT(Peak(Render(*audio, kBuffer)), kSilence);
    }
};

}  // namespace

TEST_F(AudioMixerTest, PianoNoteSoundsWithinOneBuffer) {
    for (const char* path : {"event:/PianoNote/c1", "event:/PianoNote/a-3", "event:/PianoNote/c5"}) {
        // Cuts the previous path's note and renders its remainder away; otherwise it could pass
        // the check on behalf of the next one.
        audio->StopAllNotes(true);
        Render(*audio, kBuffer);
        audio->PlayOneShot(path);
        EXPECT_GT(Peak(Render(*audio, kBuffer)), 0.01f) << path;
    }
}

TEST_F(AudioMixerTest, NotesAreLetGoAfterTheHoldTime) {
    // The hold time is part of the settings an engine is built with, so each value needs an engine
    // of its own.
    auto levelAfter = [](float hold) {
        eng::AudioSettings s;
        s.reverb = false;
        s.noteHoldSeconds = hold;
        auto e = audio_test::OfflineEngine(s);
        e->StartLoading();
        e->WaitUntilReady(60);
        e->PlayNote(60);
        return PeakAfter(*e, 2.0, 0.2);
    };
    // Both levels are taken from 1.8 s to 2.0 s after the note began: the first is still held
    // then, the second was let go about 1.7 s earlier. The limit is relative to the held note.
    const float held = levelAfter(4.0f), let = levelAfter(0.1f);
    EXPECT_GT(held, 0.005f);
    EXPECT_LT(let, held / 4);
}

TEST_F(AudioMixerTest, OneShotPlaysOutAndFreesItsSlot) {
    audio->PlayOneShot("event:/SoundFX/coin");
    EXPECT_EQ(audio->LiveInstances(), 1);
    EXPECT_GT(Peak(Render(*audio, kBuffer)), 0.1f);
    // The coin lasts 0.7 s; afterwards nothing sounds and the slot comes back.
    EXPECT_LT(PeakAfter(*audio, 1.0), kSilence);
    audio->Update();
    EXPECT_EQ(audio->LiveInstances(), 0);
}

TEST_F(AudioMixerTest, StopSilencesWithinABuffer) {
    eng::EventInstance beat = audio->CreateInstance("event:/SoundFX/heartbeat");
    ASSERT_TRUE(beat.IsValid());
    beat.Start();
    EXPECT_TRUE(beat.IsPlaying());
    // A looping sound is still going well past its own length (0.86 s).
    auto out = Render(*audio, 2 * audio->SampleRate());
    // The second half starts 1 s in, past the sound's own length, so only a repeat can be heard
    // there.
    EXPECT_GT(Peak(out, out.size() / 2), 0.1f);
    EXPECT_TRUE(beat.IsPlaying());
    beat.Start();  // again: from the top
    EXPECT_GT(Peak(Render(*audio, kBuffer)), 0.05f);

    beat.Stop();
    // The state changes at once with Stop, before the mixer has rendered the fade.
    EXPECT_FALSE(beat.IsPlaying());
    Render(*audio, kBuffer);  // the fade to zero
    EXPECT_LT(Peak(Render(*audio, 4 * kBuffer)), kSilence);
    beat.Release();
    Render(*audio, kBuffer);  // the mixer lets go of it
    audio->Update();
    EXPECT_EQ(audio->LiveInstances(), 0);
}

TEST_F(AudioMixerTest, ReleaseLetsTheSoundFinish) {
    eng::EventInstance gift = audio->CreateInstance("event:/SoundFX/gift");
    gift.Start();
    Render(*audio, kBuffer);
    // Release gives up the handle, not the sound: the handle turns invalid immediately, while the
    // slot stays taken until the sound has played out.
    gift.Release();
    EXPECT_FALSE(gift.IsValid());
    EXPECT_GT(Peak(Render(*audio, 4 * kBuffer)), 0.05f);
    audio->Update();
    EXPECT_EQ(audio->LiveInstances(), 1);  // still playing
    EXPECT_LT(PeakAfter(*audio, 1.5), kSilence);
    audio->Update();
    EXPECT_EQ(audio->LiveInstances(), 0);
}

TEST_F(AudioMixerTest, InstanceEndsByItselfWhenNotLooping) {
    eng::EventInstance star = audio->CreateInstance("event:/SoundFX/star");
    star.Start();
    Render(*audio, audio->SampleRate());  // the star lasts 0.8 s
    EXPECT_FALSE(star.IsPlaying());
    // Reaching the end does not release the instance; its holder can start the same one again.
    EXPECT_TRUE(star.IsValid());
    star.Start();
    EXPECT_TRUE(star.IsPlaying());
    EXPECT_GT(Peak(Render(*audio, kBuffer)), 0.05f);
}

TEST_F(AudioMixerTest, PauseHoldsThePlaceAndVolumeScales) {
    eng::EventInstance a = audio->CreateInstance("event:/SoundFX/heartbeat");
    a.Start();
    // Twelve unbroken buffers from the top, against which the paused run is compared by position.
    const auto reference = Render(*audio, 12 * kBuffer);

    eng::EventInstance b = audio->CreateInstance("event:/SoundFX/heartbeat");
    // The fade of this one falls into the next render, which is why only the size of that render
    // is used, not its samples.
    a.Stop();
    b.Start();
    auto first = Render(*audio, 4 * kBuffer);
    b.SetPaused(true);
    Render(*audio, kBuffer);  // the fade out
    EXPECT_LT(Peak(Render(*audio, 10 * kBuffer)), kSilence);
    b.SetPaused(false);
    Render(*audio, kBuffer);  // the fade back in
    auto after = Render(*audio, 3 * kBuffer);
    // After the pause the sound goes on from where it stood (two buffers were faded).
    ASSERT_LE(first.size() + 2 * kBuffer * 2 + after.size(), reference.size());
    // Four buffers played and two faded put the resumed sound at frame 6 * 256 = 1536, sample
    // 3072; the paused buffers in between must not count. The odd step of 97 visits both channels.
    for (size_t i = 0; i < after.size(); i += 97)
        ASSERT_NEAR(after[i], reference[first.size() + 2 * kBuffer * 2 + i], 1e-5f) << i;

    eng::EventInstance c = audio->CreateInstance("event:/SoundFX/heartbeat");
    b.Stop();
    c.SetVolume(0.5f);
    c.Start();
    EXPECT_FLOAT_EQ(c.GetVolume(), 0.5f);
    auto half = Render(*audio, 8 * kBuffer);
    // Volume scales linearly. The peaks are comparable only while the loudest sample lies in the
    // first eight of the reference's twelve buffers.
    EXPECT_NEAR(Peak(half), 0.5f * Peak(reference), 0.01f);
}

TEST_F(AudioMixerTest, StoppingAPausedInstanceEndsIt) {
    eng::EventInstance beat = audio->CreateInstance("event:/SoundFX/heartbeat");
    beat.Start();
    Render(*audio, kBuffer);
    beat.SetPaused(true);
    Render(*audio, 2 * kBuffer);
    // A paused instance makes no output, yet stopping and releasing it must still free the slot
    // within one buffer.
    beat.Stop();
    beat.Release();
    Render(*audio, kBuffer);
    audio->Update();
    EXPECT_EQ(audio->LiveInstances(), 0);
}

TEST_F(AudioMixerTest, StaleHandlesDoNothing) {
    eng::EventInstance first = audio->CreateInstance("event:/SoundFX/heartbeat");
    // A copied handle refers to the same instance, so releasing through one makes both stale, even
    // if a later instance takes over the slot.
    eng::EventInstance stale = first;
    first.Release();
    audio->Update();
    eng::EventInstance next = audio->CreateInstance("event:/SoundFX/heartbeat");
    next.Start();
    stale.Stop();
    // Had this reached the new instance, the peak check below would find silence.
    stale.SetVolume(0);
    EXPECT_FALSE(stale.IsValid());
    EXPECT_TRUE(next.IsPlaying());
    EXPECT_GT(Peak(Render(*audio, 4 * kBuffer)), 0.05f);
}

TEST_F(AudioMixerTest, UnknownPathsAndAFullPoolAreRefused) {
    eng::LogCapture log;
    EXPECT_FALSE(audio->CreateInstance("event:/SoundFX/nothing").IsValid());
    EXPECT_FALSE(audio->HasEvent("event:/SoundFX/nothing"));
    EXPECT_TRUE(audio->HasEvent("event:/SoundFX/Music_0"));
    EXPECT_TRUE(audio->HasEvent("event:/PianoNote/#g-1"));
    EXPECT_FALSE(audio->PlayNote(20));
    EXPECT_TRUE(log.Contains("event:/SoundFX/nothing"));

    eng::AudioSettings s;
    s.maxInstances = 3;
    auto small = audio_test::OfflineEngine(s);
    // There is no wait for loading here: instances can be created, and the pool filled, while
    // sounds are still coming in.
    small->StartLoading();
    std::vector<eng::EventInstance> held;
    for (int i = 0; i < 3; ++i) held.push_back(small->CreateInstance("event:/SoundFX/coin"));
    for (auto& h : held) EXPECT_TRUE(h.IsValid());
    EXPECT_FALSE(small->CreateInstance("event:/SoundFX/coin").IsValid());
    held[0].Release();
    // The released slot is taken back as soon as the mixer has let go of it.
    Render(*small, kBuffer);
    // No Update comes before this, so creating an instance must itself reclaim released slots.
    EXPECT_TRUE(small->CreateInstance("event:/SoundFX/coin").IsValid());
}

TEST_F(AudioMixerTest, MusicLoopsAndMasterVolumeScalesEverything) {
    eng::EventInstance music = audio->CreateInstance("event:/SoundFX/Music_3");
    music.Start();
    // The wait in SetUp came before this instance existed, so its stream needs another.
    ASSERT_TRUE(audio->WaitUntilReady(60));  // its stream is read ahead
    auto out = Render(*audio, audio->SampleRate());
    EXPECT_GT(Peak(out), 0.05f);
    audio->SetMasterVolume(0.0f);
    // Gives the volume change one buffer to take effect. A muted track still counts as playing.
    Render(*audio, kBuffer);
    EXPECT_LT(Peak(Render(*audio, kBuffer)), kSilence);
    EXPECT_TRUE(music.IsPlaying());
}

TEST(AudioMixerLoading, NotesBeforeTheSoundFontSoundOnceItIsIn) {
    auto audio = audio_test::OfflineEngine();
    EXPECT_FALSE(audio->IsReady());
    // Accepted even though loading has not been started; the note is kept and sounds in the first
    // buffer after the soundfont is in.
    EXPECT_TRUE(audio->PlayNote(60));  // nothing loaded yet: waits
    EXPECT_LT(Peak(Render(*audio, kBuffer)), kSilence);
    audio->StartLoading();
    audio->PlayOneShot("event:/PianoNote/c1");
    ASSERT_TRUE(audio->WaitUntilReady(60));
    EXPECT_GT(Peak(Render(*audio, kBuffer)), 0.01f);

    // Let go before the soundfont came: nothing rings.
    auto quiet = audio_test::OfflineEngine();
    quiet->PlayNote(64);
    // Has to drop notes that are still waiting as well as sounding ones, or this one would start
    // once loading is done.
    quiet->StopAllNotes(true);
    quiet->StartLoading();
    ASSERT_TRUE(quiet->WaitUntilReady(60));
    Render(*quiet, kBuffer);
    EXPECT_LT(Peak(Render(*quiet, kBuffer)), kSilence);
}

TEST(AudioMixerLoading, MusicStartedWhileDecodingBeginsWhenReady) {
    auto audio = audio_test::OfflineEngine();
    audio->StartLoading();
    eng::EventInstance music = audio->CreateInstance("event:/SoundFX/Music_1");
    ASSERT_TRUE(music.IsValid());
    // Starting before the data is there is remembered: the instance counts as playing once loading
    // is done, with no second Start.
    music.Start();
    ASSERT_TRUE(audio->WaitUntilReady(60));
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_GT(Peak(Render(*audio, audio->SampleRate())), 0.05f);
}
