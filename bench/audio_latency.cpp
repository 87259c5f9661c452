// Tap-to-sound latency: from the tap to the first non-silent sample of the note in the mixed
// output. Measured offline on a modelled frame and buffer timeline, and through a real SDL device
// on the "dummy" driver (SDL_AUDIODRIVER picks another, e.g. "disk") from the PlayNote call; plus
// the cost of mixing one buffer and the start-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio/SdlAudioEngine.h"
#include "platform/input/Input.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kSilence = 1e-4f;

int FirstSound(const float* samples, int frames) {
    for (int i = 0; i < frames; ++i)
        if (std::abs(samples[2 * i]) > kSilence || std::abs(samples[2 * i + 1]) > kSilence) return i;
    return -1;
}

eng::AudioSettings BenchSettings() {
    eng::AudioSettings s;
    s.reverb = false;  // a reverb tail would hide the silence between taps
    return s;
}

void Percentiles(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

// Offline, on a modelled timeline: a tap lands at any moment of a 60 Hz frame; the frame that
// follows reads it and asks for the note (its real cost until then, measured, counts); the
// mixer takes the command at the start of the next buffer of its own cycle (at any phase of the
// frame's); the latency ends at the first sounding sample of the mixed output. That is what a
// player waits for from the tap event, short of the device's own queue ("plus_device_ms").
void BM_TapToSoundOffline(benchmark::State& state) {
    auto audio = eng::SdlAudioEngine::Open([] {
        auto s = BenchSettings();
        s.openDevice = false;
        return s;
    }());
    audio->StartLoading();
    audio->WaitUntilReady(60);
    const int buffer = static_cast<int>(state.range(0));
    const double rate = audio->SampleRate();
    const double frame = 1.0 / 60.0, period = buffer / rate;
    std::vector<float> out(static_cast<size_t>(buffer) * 2);
    std::vector<double> ms;
    int key = 40;
    double tapPhase = 0, bufferPhase = 0;
    for (auto _ : state) {
        state.PauseTiming();
        audio->StopAllNotes(true);
        audio->RenderOffline(out.data(), buffer);
        audio->RenderOffline(out.data(), buffer);
        // Spread evenly (golden ratio steps) over a frame and over a buffer, independently.
        tapPhase = std::fmod(tapPhase + 0.618034, 1.0);
        bufferPhase = std::fmod(bufferPhase + 0.754878, 1.0);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        eng::Input::NewFrame();  // the frame's input step, then the tile's note
        audio->PlayNote(key);
        const double work = std::chrono::duration<double>(Clock::now() - t0).count();
        // From the tap to the frame that reads it, then to the buffer after the note was asked for.
        const double frameWait = (1.0 - tapPhase) * frame;
        const double sinceBuffer = std::fmod(bufferPhase * period + work, period);
        double latency = frameWait + work + (period - sinceBuffer);
        int frames = 0;
        for (int blocks = 0; blocks < 100; ++blocks) {
            audio->RenderOffline(out.data(), buffer);
            const int first = FirstSound(out.data(), buffer);
            if (first >= 0) {
                frames += first;
                break;
            }
            frames += buffer;
        }
        latency += frames / rate;
        ms.push_back(1000.0 * latency);
        key = key < 90 ? key + 7 : 40;
    }
    Percentiles(state, ms);
    state.counters["buffer_ms"] = 1000.0 * period;
    state.counters["frame_ms"] = 1000.0 * frame;
    state.counters["plus_device_ms"] = 1000.0 * period;
}
BENCHMARK(BM_TapToSoundOffline)->Arg(256)->Arg(512)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Through the device: the mix tap sees each buffer as it goes to the driver; a sample's time is
// the moment its buffer was handed over plus its place in the buffer. A hardware device adds
// its own queue on top (about one more buffer with SDL's double buffering): "plus_device_ms".
void BM_TapToSoundDevice(benchmark::State& state) {
    auto s = BenchSettings();
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    s.driver = driver && *driver ? driver : "dummy";
    s.bufferFrames = static_cast<int>(state.range(0));
    std::string error;
    auto audio = eng::SdlAudioEngine::Open(s, &error);
    if (!audio) {
        state.SkipWithError(error.c_str());
        return;
    }
    audio->StartLoading();
    audio->WaitUntilReady(60);

    std::atomic<bool> armed{false};
    std::atomic<int> silentBuffers{0};
    std::atomic<int64_t> heardAt{0};  // steady-clock nanoseconds
    const int rate = audio->SampleRate();
    audio->SetMixTap([&](const float* samples, int frames) {
        const auto now = Clock::now().time_since_epoch();
        const int first = FirstSound(samples, frames);
        if (first < 0) {
            silentBuffers.fetch_add(1);
            return;
        }
        if (armed.exchange(false)) {
            const auto at = now + std::chrono::nanoseconds(static_cast<int64_t>(1e9 * first / rate));
            heardAt.store(std::chrono::duration_cast<std::chrono::nanoseconds>(at).count());
        }
    });

    std::vector<double> ms;
    int key = 40;
    const double period = static_cast<double>(audio->BufferFrames()) / rate;
    double phase = 0;
    for (auto _ : state) {
        audio->StopAllNotes(true);
        silentBuffers.store(0);
        while (silentBuffers.load() < 2) std::this_thread::sleep_for(std::chrono::microseconds(100));
        // Taps come at any moment of the device's cycle: spread them evenly over one buffer.
        phase = std::fmod(phase + 0.618034, 1.0);
        std::this_thread::sleep_for(std::chrono::duration<double>(phase * period));
        heardAt.store(0);
        armed.store(true);
        const auto t0 = Clock::now();
        audio->PlayNote(key);
        while (heardAt.load() == 0 && Clock::now() - t0 < std::chrono::seconds(2)) std::this_thread::sleep_for(std::chrono::microseconds(50));
        const double latency = heardAt.load() == 0 ? 2.0 : (heardAt.load() - std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count()) / 1e9;
        state.SetIterationTime(latency);
        ms.push_back(1000.0 * latency);
        key = key < 90 ? key + 7 : 40;
    }
    audio->SetMixTap({});
    Percentiles(state, ms);
    state.counters["buffer_frames"] = audio->BufferFrames();
    state.counters["plus_device_ms"] = 1000.0 * audio->BufferFrames() / rate;
}
BENCHMARK(BM_TapToSoundDevice)->Arg(256)->Arg(512)->Iterations(150)->UseManualTime()->Unit(benchmark::kMillisecond);

// The cost of one 256-frame buffer (5.3 ms of sound at 48 kHz) with N notes ringing, the menu
// music and the song channel resampling (pitch 1.1). The notes are cut and struck again every
// third of a second, so that exactly N keys sound (notes struck again while they ring would pile
// up to the voice cap);
// "synth_voices" is what the synthesiser really ran (a piano key can take more than one voice).
void BM_MixBuffer(benchmark::State& state) {
    auto s = BenchSettings();
    s.openDevice = false;
    s.reverb = true;
    s.noteHoldSeconds = 30;
    auto audio = eng::SdlAudioEngine::Open(s);
    audio->StartLoading();
    const int notes = static_cast<int>(state.range(0));
    auto strike = [&] {
        for (int i = 0; i < notes; ++i) audio->PlayNote(21 + (i * 7) % 88);  // distinct keys
    };
    audio->CreateInstance("event:/SoundFX/Music_3").Start();
    audio->WaitUntilReady(60);
    audio->Song().LoadFile(audio->Bank().Entry(audio->Bank().Find("event:/SoundFX/Music_1")).file);
    audio->Song().SetPitch(1.1f);
    audio->Song().SetPaused(false);
    std::vector<float> out(512);
    int64_t n = 0;
    double voices = 0;
    for (auto _ : state) {
        // The cut notes leave their voices only with the next buffer: the strike waits for it.
        if (n % 64 == 0) audio->StopAllNotes(true);
        if (n++ % 64 == 1) strike();
        audio->RenderOffline(out.data(), 256);
        benchmark::DoNotOptimize(out.data());
        voices += audio->SynthVoices();
    }
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(256.0 / audio->SampleRate(), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["synth_voices"] = n ? voices / static_cast<double>(n) : 0;
}
BENCHMARK(BM_MixBuffer)->Arg(0)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
// Start-up: from StartLoading until notes play (the soundfont) and until the first menu track,
// asked for at once as the home screen does, is decoded.
void BM_Loading(benchmark::State& state) {
    std::vector<double> piano, all;
    for (auto _ : state) {
        auto s = BenchSettings();
        s.openDevice = false;
        auto audio = eng::SdlAudioEngine::Open(s);
        const auto t0 = Clock::now();
        audio->StartLoading();
        const double effects = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        audio->CreateInstance("event:/SoundFX/Music_3").Start();
        while (!audio->PianoReady()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        piano.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        audio->WaitUntilReady(60);
        all.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        state.counters["main_thread_ms"] = effects;
    }
    state.counters["piano_ready_ms"] = piano.back();
    state.counters["music_ready_ms"] = all.back();
}
BENCHMARK(BM_Loading)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
