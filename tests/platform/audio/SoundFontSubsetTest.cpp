// The soundfont read as if it held only the piano: the synthesiser finds one preset, and what it
// plays is what it plays from the whole font, sample for sample.
#include <gtest/gtest.h>

#include <fluidsynth.h>

#include <fstream>

#include "AudioTestSupport.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/SoundFontSubset.h"

namespace {

// Owns one FluidSynth instance with its settings and loaded font. Both variants are configured
// alike and differ only in the loader, so a difference in output can only come from the font data.
struct Synth {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    int font = -1;
    explicit Synth(bool pianoOnly) {
        fluid_settings_setnum(settings, "synth.sample-rate", 48000);
        // Samples are loaded when a preset is selected rather than all at once with the font.
        fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
        fluid_settings_setint(settings, "synth.chorus.active", 0);
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        synth = new_fluid_synth(settings);
        // The loader has to be in place before the font is loaded, because fluid_synth_sfload goes
        // through the loaders registered by then.
        if (pianoOnly) eng::AddPianoOnlyLoader(synth, settings);
        font = fluid_synth_sfload(synth, eng::DefaultSoundFont().c_str(), 0);
        if (font != FLUID_FAILED) fluid_synth_program_select(synth, 0, font, 0, 0);
    }
    ~Synth() {
        // The synth uses the settings object, so it has to go first.
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
    int Presets() {
        fluid_sfont_t* sf = fluid_synth_get_sfont_by_id(synth, font);
        int n = 0;
        fluid_sfont_iteration_start(sf);
        while (fluid_sfont_iteration_next(sf)) ++n;
        return n;
    }
    // Renders 400 blocks of 256 frames, a little over two seconds, with a fixed run of notes so
    // that two instances can be compared.
    std::vector<float> Play() {
        std::vector<float> out;
        std::vector<float> l(256), r(256);
        for (int block = 0; block < 400; ++block) {
            // A note starts at blocks 0, 50, up to 350. The keys run 21, 32, up to 98 and the
            // velocities 40, 50, up to 110, which covers samples across the keyboard and several
            // loudness levels.
            if (block % 50 == 0) fluid_synth_noteon(synth, 0, 21 + block / 50 * 11, 40 + block / 5);
            // Notes are let go 30 blocks after they start, so the next 20 blocks also cover the
            // release.
            if (block % 50 == 30) fluid_synth_all_notes_off(synth, 0);
            fluid_synth_write_float(synth, 256, l.data(), 0, 1, r.data(), 0, 1);
            // The left block is followed by the right one, not interleaved. That is enough for
            // comparing two runs and for taking a peak.
            out.insert(out.end(), l.begin(), l.end());
            out.insert(out.end(), r.begin(), r.end());
        }
        return out;
    }
};

}  // namespace

TEST(SoundFontSubset, TheSynthesiserFindsOnlyThePianoAndPlaysItAsFromTheWholeFont) {
    if (eng::DefaultSoundFont().empty()) GTEST_SKIP() << "no soundfont installed";
    Synth whole(false), piano(true);
    ASSERT_NE(whole.font, FLUID_FAILED);
    ASSERT_NE(piano.font, FLUID_FAILED);
    EXPECT_GT(whole.Presets(), 100);
    EXPECT_EQ(piano.Presets(), 1);
    const auto a = whole.Play(), b = piano.Play();
    // Two silent buffers would also be equal, so the sound itself is checked first.
    EXPECT_GT(audio_test::Peak(a), 0.01f);
    EXPECT_EQ(a, b);
}

TEST(SoundFontSubset, OnlyTheHeaderOfTheFileIsHeldAndTheRestReadsAsTheFile) {
    if (eng::DefaultSoundFont().empty()) GTEST_SKIP() << "no soundfont installed";
    std::string error;
    auto source = eng::SoundFontSubset::FileSource(eng::DefaultSoundFont(), &error);
    ASSERT_TRUE(source) << error;
    // Taken now because the source is moved into the subset on the next step.
    const int64_t fileSize = source->Size();
    auto subset = eng::SoundFontSubset::Make(std::move(source), 0, 0, &error);
    ASSERT_TRUE(subset) << error;
    EXPECT_LT(subset->Size(), fileSize);
    EXPECT_GT(subset->Size(), fileSize * 9 / 10);  // the samples are all there
    uint8_t head[12];
    ASSERT_TRUE(subset->Read(0, head, 12));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 4), "RIFF");
    // The RIFF size field is little-endian and leaves out its own first 8 bytes. The top byte is
    // widened before the shift because a value of 128 or more would overflow an int.
    EXPECT_EQ(head[4] | head[5] << 8 | head[6] << 16 | static_cast<int64_t>(head[7]) << 24, subset->Size() - 8);
    // The first chunk is the file's own.
    auto again = eng::SoundFontSubset::FileSource(eng::DefaultSoundFont());
    std::vector<uint8_t> mine(4096), file(4096);
    // Offset 12 is the first byte after the RIFF header, whose size field has to differ between
    // the two.
    ASSERT_TRUE(subset->Read(12, mine.data(), 4096));
    ASSERT_TRUE(again->Read(12, file.data(), 4096));
    EXPECT_EQ(mine, file);
    // Two of the four bytes would lie past the end. Such a read fails as a whole instead of
    // returning a part.
    EXPECT_FALSE(subset->Read(subset->Size() - 2, mine.data(), 4));
    EXPECT_FALSE(subset->Read(-1, mine.data(), 1));
}

TEST(SoundFontSubset, WhatIsNoSoundFontOrLacksThePresetIsRefused) {
    audio_test::TempDir dir;
    std::string error;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A well-formed header whose size of 4 covers just the "sfbk" tag, so there are no lists to
    // find.
    std::vector<uint8_t> riffOnly = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'};
    std::vector<uint8_t> runsPast = riffOnly;
    runsPast[4] = 100;
    // The list claims 200 bytes but only its 4-byte type follows, so the claimed size has to be
    // checked against the real end.
    runsPast.insert(runsPast.end(), {'L', 'I', 'S', 'T', 200, 0, 0, 0, 'p', 'd', 't', 'a'});
    for (const Case& c : std::vector<Case>{{"empty", {}}, {"text", {'h', 'e', 'l', 'l', 'o'}}, {"no lists", riffOnly}, {"a list past the end", runsPast}}) {
        EXPECT_FALSE(eng::SoundFontSubset::Make(eng::SoundFontSubset::MemorySource(c.bytes), 0, 0, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    EXPECT_FALSE(eng::SoundFontSubset::FileSource(dir.File("nothere.sf2"), &error));
    // The remaining check needs a real font. The cases above have already run, so the test returns
    // instead of reporting itself as skipped.
    if (eng::DefaultSoundFont().empty()) return;
    // Clears the text left by the earlier failures, so the message found below belongs to this
    // call.
    error.clear();
    EXPECT_FALSE(eng::SoundFontSubset::Make(eng::SoundFontSubset::FileSource(eng::DefaultSoundFont()), 5, 77, &error));
    EXPECT_NE(error.find("no preset 5:77"), std::string::npos) << error;
}
