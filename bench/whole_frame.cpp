// The whole frame of the game while a song is played: the app as the executable builds it (every
// scene, manager and canvas), the perfect player's touches through the input step, the board, the
// in-game display, the sounds handed to the real mixer (no device: nothing pulls it), and drawing
// into the software renderer at 540x960 (what a headless screenshot run draws on). Heap allocations are counted at the allocator and reported per frame once the
// song has been played a while (the pools are warm).
#include <benchmark/benchmark.h>

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "app/GameApp.h"
#include "platform/audio/AudioService.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

#include "CountingNew.h"

namespace {
// WHOLE_FRAME_TRACE=N prints the call stacks of the first N allocations of the measured frames.
std::atomic<int> g_trace{0};
thread_local bool t_tracing = false;
void Trace() {
    if (g_trace.load(std::memory_order_relaxed) <= 0 || t_tracing) return;
    t_tracing = true;
    g_trace.fetch_sub(1);
    void* frames[24];
    const int n = backtrace(frames, 24);
    std::fputs("---- allocation\n", stderr);
    backtrace_symbols_fd(frames, n, 2);
    t_tracing = false;
}
}  // namespace

using namespace Velmoor::Tambrel;

namespace {

void BM_WholeFrame(benchmark::State& state) {
    eng::ScopedDataFolder data;
    AppOptions o;
    o.headless = true;
    o.screenshot = (data.Path() / "frame.png").string();  // a software surface to draw on
    o.width = static_cast<int>(state.range(0));
    o.height = static_cast<int>(state.range(1));
    o.autoplay = 100001;
    o.dataDir = data.Path().string();
    GameApp app(o);
    // The real mixer (pulled by nobody) instead of the silent recorder of a headless run, which
    // keeps a record of every sound.
    eng::AudioSettings audio;
    audio.openDevice = false;
    eng::AudioService::Set(eng::CreateAudioEngine(eng::AudioBackend::Sdl, audio, app.engine().clock()));
    eng::AudioService::Get().StartLoading();
    eng::AudioService::Get().WaitUntilReady(30);
    app.Boot();
    // Into the song: loading, the start tile, then a while of play so that every pool has grown.
    for (int i = 0; i < 60 * 20 && !app.engine().quitRequested(); ++i) app.engine().StepFrames(1);
    if (app.engine().quitRequested()) {
        state.SkipWithError("the song ended before the measurement");
        return;
    }
    long long frames = 0;
    if (const char* trace = std::getenv("WHOLE_FRAME_TRACE")) {
        void* warm[1];
        backtrace(warm, 1);  // loads the unwinder before counting starts
        g_trace = std::atoi(trace);
        bench_allocs::onAllocate = Trace;
    }
    const long long allocs0 = bench_allocs::count.load();
    for (auto _ : state) {
        app.engine().StepFrames(1);
        ++frames;
    }
    const long long allocs = bench_allocs::count.load() - allocs0;
    g_trace = 0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["drawn"] = app.platform().drawing() ? 1 : 0;
}
BENCHMARK(BM_WholeFrame)->Args({540, 960})->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
