// The import of a player's song, against aubio's own command-line tools on the same file in the
// same run: our decode + mix + beat, onset and magnitude analysis of a 3-minute Ogg song, and
// `aubiotrack` followed by `aubioonset` (each decodes the file itself). Target: ours no slower
// than 1.2 times the two tools together.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/media/BeatAnalysis.h"

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 180;

// Three minutes of a tune made here: a low thump on every beat at 112 BPM, a chord that changes
// every bar and a melody note on each beat, in stereo.
const std::string& SongFile() {
    static const std::string path = [] {
        auto p = std::filesystem::temp_directory_path() / ("tambrel-beat-bench-" + std::to_string(::getpid()) + ".ogg");
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 2;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
        const double beat = 60.0 / 112;
        const double chords[4][3] = {{261.6, 329.6, 392.0}, {220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7}};
        const double melody[8] = {523.3, 587.3, 659.3, 587.3, 523.3, 493.9, 440.0, 493.9};
        std::vector<float> block(2 * 4096);
        const auto frames = static_cast<sf_count_t>(kSeconds * kRate);
        for (sf_count_t start = 0; start < frames; start += 4096) {
            const sf_count_t n = std::min<sf_count_t>(4096, frames - start);
            for (sf_count_t i = 0; i < n; ++i) {
                const double t = static_cast<double>(start + i) / kRate;
                const int b = static_cast<int>(t / beat);
                const double into = t - b * beat;
                const auto& chord = chords[(b / 4) % 4];
                double v = 0.5 * std::exp(-into * 25) * std::sin(2 * M_PI * 55 * into);
                for (double hz : chord) v += 0.08 * std::sin(2 * M_PI * hz * t);
                v += 0.2 * std::exp(-into * 6) * std::sin(2 * M_PI * melody[b % 8] * t);
                block[static_cast<size_t>(2 * i)] = static_cast<float>(v);
                block[static_cast<size_t>(2 * i + 1)] = static_cast<float>(0.9 * v);
            }
            sf_writef_float(f, block.data(), n);
        }
        sf_close(f);
        return p.string();
    }();
    return path;
}

void BM_ImportAnalysis(benchmark::State& state) {
    const std::string& path = SongFile();
    for (auto _ : state) {
        auto pcm = eng::DecodeAudioFile(path);
        if (!pcm) {
            state.SkipWithError("the song does not decode");
            return;
        }
        std::vector<float> mono(static_cast<size_t>(pcm->frames));
        for (int64_t f = 0; f < pcm->frames; ++f)
            mono[static_cast<size_t>(f)] = (pcm->samples[static_cast<size_t>(2 * f)] + pcm->samples[static_cast<size_t>(2 * f + 1)]) / 65536.0f;
        eng::BeatAnalysis a = eng::AnalyseBeats(mono, pcm->sampleRate);
        benchmark::DoNotOptimize(a);
        state.counters["bpm"] = a.bpm;
        state.counters["beats"] = static_cast<double>(a.beats.size());
        state.counters["onsets"] = static_cast<double>(a.onsets.size());
    }
}
BENCHMARK(BM_ImportAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_AubioTrackAndOnset(benchmark::State& state) {
    const std::string& path = SongFile();
    const std::string cmd = "aubiotrack -i '" + path + "' > /dev/null 2>&1 && aubioonset -i '" + path + "' > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("aubiotrack or aubioonset failed (aubio-tools installed?)");
            return;
        }
    }
}
BENCHMARK(BM_AubioTrackAndOnset)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
