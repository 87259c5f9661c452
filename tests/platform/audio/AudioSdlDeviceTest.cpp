// The mixer behind a real SDL device, on the "dummy" driver so that it runs anywhere.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/engine/Clock.h"

TEST(AudioSdlDevice, DummyDriverMixesNotes) {
    eng::AudioSettings s;
    s.driver = "dummy";
    std::string error;
    auto audio = eng::SdlAudioEngine::Open(s, &error);
    ASSERT_TRUE(audio) << error;
    EXPECT_TRUE(audio->HasDevice());
    EXPECT_GT(audio->BufferFrames(), 0);
    // The tap is called from the device's audio thread while the test thread reads the results,
    // hence the atomics.
    std::atomic<float> peak{0};
    std::atomic<int> buffers{0};
    audio->SetMixTap([&](const float* samples, int frames) {
        float m = 0;
        for (int i = 0; i < 2 * frames; ++i) m = std::max(m, std::abs(samples[i]));
        if (m > peak.load()) peak.store(m);
        buffers.fetch_add(1);
    });
    EXPECT_FALSE(audio->RenderOffline(nullptr, 0));  // the device pulls, not the caller
    audio->StartLoading();
    ASSERT_TRUE(audio->WaitUntilReady(60));
    // Loading the instrument must not be audible by itself, so a later peak can only come from the
    // note.
    EXPECT_LT(peak.load(), audio_test::kSilence);
    ASSERT_TRUE(audio->PlayNote(64));
    // The device runs in real time, so the test polls until the note is heard and gives up after
    // five seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (peak.load() < 0.01f && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GT(peak.load(), 0.01f);
    EXPECT_GT(buffers.load(), 0);
    // The tap refers to peak and buffers, which are destroyed before audio because they were
    // declared after it. It has to be removed while they still exist.
    audio->SetMixTap({});
}

TEST(AudioSdlDevice, FactoryFallsBackToSilence) {
    eng::ManualClock clock;
    eng::AudioSettings s;
    s.driver = "no_such_driver";
    auto audio = eng::CreateAudioEngine(eng::AudioBackend::Sdl, s, clock);
    ASSERT_TRUE(audio);
    // A driver that cannot be opened still yields a working engine, just not the SDL one, and it
    // is ready straight after StartLoading.
    EXPECT_EQ(dynamic_cast<eng::SdlAudioEngine*>(audio.get()), nullptr);
    audio->StartLoading();
    EXPECT_TRUE(audio->IsReady());
    auto null = eng::CreateAudioEngine(eng::AudioBackend::Null, {}, clock);
    EXPECT_TRUE(audio->HasEvent("event:/SoundFX/coin"));
    EXPECT_TRUE(null->HasEvent("event:/PianoNote/c1"));
}
