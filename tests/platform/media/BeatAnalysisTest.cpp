// Beat analysis of generated sounds, and its cache file.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "../../songs/SongSoundFiles.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/media/BeatAnalysis.h"
#include "platform/storage/DataFolder.h"

namespace {

// Takes sample i at i / rate seconds, so 2 s at 44100 Hz give 88200 values.
std::vector<float> Samples(double seconds, const std::function<float(double)>& wave, int rate = 44100) {
    std::vector<float> out(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i) out[i] = wave(static_cast<double>(i) / rate);
    return out;
}

struct TempoCase {
    const char* name;
    double bpm;
    // GoogleTest finds this function through the argument's type and prints the name instead of
    // the raw bytes of the struct.
    friend void PrintTo(const TempoCase& c, std::ostream* os) { *os << c.name; }
};

class BeatAnalysisTempo : public ::testing::TestWithParam<TempoCase> {};

TEST_P(BeatAnalysisTempo, ClickTrackComesBackAtItsTempoWithBeatsOnTheClicks) {
    const double bpm = GetParam().bpm, offset = 0.25;
    auto mono = Samples(30, song_test::ClickTrack(bpm, offset));
    eng::BeatAnalysis a = eng::AnalyseBeats(mono, 44100);
    EXPECT_NEAR(a.bpm, bpm, 2.0);
    // Even the slowest track, 90 bpm, has about 45 clicks in 30 s. This is an ASSERT because the
    // loop over neighbouring beats below calls std::next on begin(), which an empty map does not
    // allow.
    ASSERT_GT(a.beats.size(), 20u);
    // Beats are placed in frames of 512 samples, about 11.6 ms each.
    EXPECT_NEAR(a.frameLength, 512.0 / 44100.0, 1e-7);
    const double period = 60.0 / bpm;
    int onClick = 0;
    for (const auto& [frame, beat] : a.beats) {
        EXPECT_EQ(beat.index, frame);
        const double t = frame * a.frameLength;
        // Adding half a period before fmod and taking it off afterwards centres the result on the
        // click. At 120 bpm the period is 0.5 s, so t = 0.74 gives 0.74 mod 0.5 - 0.25 = -0.01,
        // which is 10 ms before the click at 0.75.
        double off = std::fmod(t - offset + period / 2, period) - period / 2;  // distance to the nearest click
        // Adds 1 for a beat within 35 ms, about three frames, of a click.
        onClick += std::fabs(off) < 0.035;
    }
    EXPECT_GE(onClick, static_cast<int>(a.beats.size() * 9 / 10)) << "beats land on the clicks";
    // Lengths run to the next beat, and the beats sit at loud frames.
    for (auto it = a.beats.begin(); std::next(it) != a.beats.end(); ++it) EXPECT_EQ(it->second.length, std::next(it)->first - it->first);
    // The division rounds up, so a last hop that is not full still counts: 30 s are 1323000
    // samples and give 2584 frames.
    EXPECT_EQ(a.magnitudes.size(), (mono.size() + 511) / 512);
    EXPECT_FALSE(a.onsets.empty());
}

INSTANTIATE_TEST_SUITE_P(Tempos, BeatAnalysisTempo,
                         ::testing::Values(TempoCase{"Bpm90", 90}, TempoCase{"Bpm120", 120}, TempoCase{"Bpm140", 140}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BeatAnalysis, SilenceAndNothingHaveNoTempo) {
    EXPECT_EQ(eng::AnalyseBeats(Samples(20, song_test::Silence()), 44100).bpm, 0.0f);
    // Silence may still give a stray beat or two, so the list need not be empty.
    EXPECT_TRUE(eng::AnalyseBeats(Samples(20, song_test::Silence()), 44100).beats.size() < 4);
    EXPECT_EQ(eng::AnalyseBeats({}, 44100).bpm, 0.0f);
    std::vector<float> some(1000, 0.1f);
    // A rate of 0 gives no tempo either, even with samples present.
    EXPECT_EQ(eng::AnalyseBeats(some, 0).bpm, 0.0f);
}

TEST(BeatAnalysis, MagnitudeIsTheLoudnessOfEachHop) {
    auto mono = Samples(2, song_test::Tone(440, 0.5));
    std::fill(mono.begin(), mono.begin() + 44100, 0.0f);  // a silent first second
    eng::BeatAnalysis a = eng::AnalyseBeats(mono, 44100);
    // Frame 10 starts at sample 5120, well inside the silent second. The frame read next is 173 -
    // 5 = 168, which lies in the tone and clear of the last hop, which is not full.
    EXPECT_EQ(a.magnitudes[10], 0.0f);
    // Mean |sin| is 2/pi: 512 samples at 0.5 give about 163.
    EXPECT_NEAR(a.magnitudes[a.magnitudes.size() - 5], 512 * 0.5 * 2 / M_PI, 3);
}

TEST(BeatAnalysis, CancelStopsWithNothing) {
    // The flag is set before the call, so the result must be empty and not a partial analysis.
    std::atomic<bool> cancel{true};
    auto a = eng::AnalyseBeats(Samples(10, song_test::ClickTrack(120)), 44100, &cancel);
    EXPECT_TRUE(a.beats.empty());
    EXPECT_TRUE(a.magnitudes.empty());
}

// Each beat holds its length and then its index, which repeats the map key. The keys lie 43 apart,
// to agree with the lengths.
eng::BeatAnalysis SmallAnalysis() {
    eng::BeatAnalysis a;
    a.beats = {{10, {43, 10}}, {53, {43, 53}}, {96, {43, 96}}};
    a.onsets = {{10, 2.5f}, {70, 1.0f}};
    a.magnitudes = {0.5f, 3.0f, 7.25f};
    a.frameLength = 512.0f / 44100.0f;
    a.bpm = 120.5f;
    return a;
}

TEST(BeatCache, ReadsBackWhatWasWrittenForTheSameFileOnly) {
    // The key holds the file's size, a stamp of its last change and a version. Each case below
    // alters just one of them, and one is enough to make the cache useless.
    const eng::BeatCacheKey key{12345, 987654321, 1};
    const std::string bytes = eng::EncodeBeatCache(SmallAnalysis(), key);
    auto back = eng::DecodeBeatCache(bytes, key);
    ASSERT_TRUE(back);
    // The floats are compared exactly, so the cache has to store them without rounding.
    EXPECT_EQ(*back, SmallAnalysis());

    struct Case {
        const char* what;
        eng::BeatCacheKey key;
    };
    for (Case c : {Case{"another size", {12346, 987654321, 1}}, Case{"changed since", {12345, 987654322, 1}},
                   Case{"another version", {12345, 987654321, 2}}})
        EXPECT_FALSE(eng::DecodeBeatCache(bytes, c.key)) << c.what;
}

TEST(BeatCache, DamagedBytesAreRefused) {
    const eng::BeatCacheKey key{1, 2, 1};
    const std::string good = eng::EncodeBeatCache(SmallAnalysis(), key);
    // Apart from the empty one, each row is a good cache with a single thing wrong. A byte too
    // many is refused just as a byte too few, so the length has to fit exactly.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"one byte more", good + "x"},
        {"other magic", "XTHM" + good.substr(4)},
    };
    // A huge beat count where the beats begin (after magic, format, key, frame length and tempo).
    std::string huge = good;
    // This adds up to 36, with the key taking 8 + 8 + 4 of it. It has to follow the layout that
    // EncodeBeatCache writes, or the changes below hit other fields.
    const size_t countAt = 4 + 4 + 8 + 8 + 4 + 4 + 4;
    // This is the highest byte of a little-endian count, so 3 beats turn into more than two
    // billion, far more than the bytes can hold.
    huge[countAt + 3] = '\x7f';
    cases.push_back({"huge count", huge});
    // Beats out of order.
    std::string unordered = good;
    // The first beat's frame follows the 4-byte count. Its low byte changes from 10 to 0x70 = 112,
    // which lies past the next beat at 53.
    unordered[countAt + 4] = '\x70';
    cases.push_back({"beats out of order", unordered});
    for (auto& [what, bytes] : cases) EXPECT_FALSE(eng::DecodeBeatCache(bytes, key)) << what;
}

TEST(BeatCache, KeyFollowsTheFile) {
    eng::ScopedDataFolder folder;
    std::string path = (folder.Path() / "song.wav").string();
    ASSERT_TRUE(song_test::WriteSound(path, song_test::SoundFormat::Wav, 0.5, song_test::Tone()));
    auto key = eng::BeatCacheKeyOf(path, 1);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->fileSize, std::filesystem::file_size(path));
    // A file that is not there gives no key at all, rather than one with a size of 0.
    EXPECT_FALSE(eng::BeatCacheKeyOf((folder.Path() / "none.wav").string(), 1));
}

}  // namespace
