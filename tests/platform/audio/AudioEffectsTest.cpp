// The generated sound bank: every event the game plays is there, decodes, and sounds like a
// finished effect (loud enough, not clipped, ending quietly or looping cleanly).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/SoundBank.h"

namespace {

// Takes a range in frames, multiplies it by the channel count to index interleaved samples, and
// gives the largest magnitude as a share of full scale. Widening to int lets -32768 have a
// positive counterpart. An empty range gives 0; the bounds are not checked, so callers must keep
// within the buffer.
float PeakOf(const eng::PcmBuffer& p, int64_t from, int64_t to) {
    int m = 0;
    for (int64_t i = from * p.channels; i < to * p.channels; ++i) m = std::max(m, std::abs(static_cast<int>(p.samples[static_cast<size_t>(i)])));
    return static_cast<float>(m) / 32768.0f;
}

}  // namespace

TEST(AudioEffects, EveryEventDecodes) {
    eng::SoundBank bank;
    std::string error;
    ASSERT_TRUE(bank.LoadManifest(eng::DefaultSoundsDir(), &error)) << error;
    struct Want {
        bool loop;
        double minSeconds, maxSeconds;
    };
    // Lengths are in seconds. The heartbeat needs its own entry below because it loops yet is as
    // short as an effect.
    const Want effect{false, 0.03, 3.0}, music{true, 30.0, 60.0};
    const std::map<std::string, Want> wanted = {
        {"event:/SoundFX/coin", effect}, {"event:/SoundFX/diamond", effect}, {"event:/SoundFX/error_piano", effect},
        {"event:/SoundFX/gift", effect}, {"event:/SoundFX/level_up", effect}, {"event:/SoundFX/life", effect},
        {"event:/SoundFX/new_best", effect}, {"event:/SoundFX/star", effect}, {"event:/SoundFX/unlock_song", effect},
        {"event:/SoundFX/handclap", effect}, {"event:/SoundFX/ButtonClick", effect},
        {"event:/SoundFX/heartbeat", {true, 0.4, 2.0}},
        {"event:/SoundFX/Music_0", music}, {"event:/SoundFX/Music_1", music}, {"event:/SoundFX/Music_2", music},
        {"event:/SoundFX/Music_3", music},
    };
    // With the lookups below this works both ways: a sound added to the manifest must also be
    // added to the table above.
    EXPECT_EQ(bank.Size(), static_cast<int>(wanted.size()));
    std::vector<std::vector<int16_t>> seen;
    for (const auto& [path, want] : wanted) {
        const int index = bank.Find(path);
        // Must stop the test here, as the index is used for Entry next.
        ASSERT_GE(index, 0) << path;
        const eng::BankEntry& e = bank.Entry(index);
        EXPECT_EQ(e.loop, want.loop) << path;
        auto pcm = eng::DecodeAudioFile(e.file, &error);
        ASSERT_TRUE(pcm) << path << ": " << error;
        EXPECT_GE(pcm->Seconds(), want.minSeconds) << path;
        EXPECT_LE(pcm->Seconds(), want.maxSeconds) << path;
        const float peak = PeakOf(*pcm, 0, pcm->frames);
        EXPECT_GT(peak, 0.3f) << path;
        EXPECT_LT(peak, 0.99f) << path;  // headroom, no clipping
        // The tail checked is 1/200 s, or 5 ms: 240 frames at 48000 Hz.
        if (!want.loop) {
            // Ends in silence, so stopping at the end does not click.
            EXPECT_LT(PeakOf(*pcm, pcm->frames - pcm->sampleRate / 200, pcm->frames), 0.01f) << path;
        } else {
            // The last and first samples meet: the loop has no jump in it.
            const int ch = pcm->channels;
            const auto& s = pcm->samples;
            // Compares the first channel only. The subtraction is done in int, so it can't
            // overflow; 3000 is about 9% of full scale.
            const int jump = std::abs(s[static_cast<size_t>((pcm->frames - 1) * ch)] - s[0]);
            EXPECT_LT(jump, 3000) << path;
        }
        for (const auto& other : seen) EXPECT_NE(other, pcm->samples) << path << " is a copy of another sound";
        // Moving empties the buffer, so this has to stay the last use of pcm.
        seen.push_back(std::move(pcm->samples));
    }
}

TEST(AudioEffects, ManifestLines) {
    eng::SoundBank bank;
    // The comment and the blank line yield no entries, and relative file names are joined to the
    // given directory.
    ASSERT_TRUE(bank.ParseManifest("# comment\n\nevent:/A a.wav loop\nevent:/B sub/b.ogg loop background\n", "/x"));
    ASSERT_EQ(bank.Size(), 2);
    EXPECT_EQ(bank.Entry(0).file, "/x/a.wav");
    EXPECT_TRUE(bank.Entry(0).loop);
    EXPECT_FALSE(bank.Entry(0).background);
    EXPECT_TRUE(bank.Entry(1).background);
    EXPECT_EQ(bank.Find("event:/B"), 1);
    EXPECT_EQ(bank.Find("event:/C"), -1);
    std::string error;
    // A line without a file fails the whole parse. The two entries from the earlier parse are gone
    // afterwards too, so a failure leaves the bank empty.
    EXPECT_FALSE(bank.ParseManifest("event:/A\n", "/x", &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    EXPECT_EQ(bank.Size(), 0);
    EXPECT_FALSE(bank.LoadManifest("/nonexistent"));
}
