// Loading a song for a game: the longest built-in score (decrypt, parse, convert, build tiles), the
// same score made 10 and 100 times as long (every track repeated, section after section: parse,
// convert, build tiles), and the longest MIDI song (parse, build tiles). Memory is reported as the
// bytes allocated by one load next to the bytes of the tile list it produced, and as the number
// of allocations per tile, counted in one more load after the timed ones (counting at the
// allocator would otherwise be timed with them).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "platform/storage/Resources.h"
#include "platform/storage/SaveStore.h"
#include "songs/SongLoader.h"
#include "songs/TileBuilder.h"

#include <malloc.h>

#include <nlohmann/json.hpp>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Live heap bytes and their peak since the last reset, counted at the allocator while counting
// is on (it is off while loads are timed: the game's allocator does not count).
std::atomic<bool> g_counting{false};
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};
std::atomic<long long> g_allocs{0};
void ResetPeak() { g_peak = g_live.load(); }
long long PeakAbove(long long base) { return g_peak.load() - base; }
}  // namespace

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    if (!g_counting.load(std::memory_order_relaxed)) return p;
    ++g_allocs;
    long long now = g_live += static_cast<long long>(malloc_usable_size(p));
    for (long long peak = g_peak; now > peak && !g_peak.compare_exchange_weak(peak, now);) {}
    return p;
}
void operator delete(void* p) noexcept {
    if (p && g_counting.load(std::memory_order_relaxed)) g_live -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

using namespace Velmoor::Tambrel;

namespace {
// The built-in score with the most text, and the largest MIDI song.
std::string Longest(const std::string& ext) {
    std::string best;
    uintmax_t bestSize = 0;
    for (const auto& root : eng::Resources::Roots()) {
        auto dir = root / "Songs";
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ext && e.file_size() > bestSize) {
                bestSize = e.file_size();
                best = e.path().filename().string();
            }
    }
    return best;
}

size_t TileBytes(const TileList& tiles) {
    size_t n = tiles.capacity() * sizeof(TileData);
    for (auto& t : tiles) n += t.notes.capacity() * sizeof(NotePtr);
    return n;
}

// Runs one load per iteration and reports the tiles, the peak heap of a load and the tile list's
// own bytes.
template <typename Load>
void MeasureLoads(benchmark::State& state, const std::string& label, Load load) {
    size_t tiles = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        BuiltTiles built = load();
        benchmark::DoNotOptimize(built);
        tiles = built.tiles.size();
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    // One more load, untimed, with the allocator counting.
    size_t peak = 0, tileBytes = 0;
    long long allocs = 0;
    g_counting = true;
    {
        const long long base = g_live;
        const long long allocs0 = g_allocs.load();
        ResetPeak();
        BuiltTiles built = load();
        peak = static_cast<size_t>(PeakAbove(base));
        allocs = g_allocs.load() - allocs0;
        tileBytes = TileBytes(built.tiles);
    }
    g_counting = false;
    state.SetLabel(label);
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
    state.counters["tile_list_bytes"] = static_cast<double>(tileBytes);
    state.counters["allocs_per_tile"] = tiles ? static_cast<double>(allocs) / static_cast<double>(tiles) : 0;
    state.counters["us_per_tile"] = tiles && state.iterations() ? us / static_cast<double>(state.iterations()) / static_cast<double>(tiles) : 0;
}

void BM_LoadBuiltInScore(benchmark::State& state) {
    std::string file = Longest(".bytes");
    if (file.empty()) {
        state.SkipWithError("no built-in scores");
        return;
    }
    std::string id = file.substr(0, file.size() - 6);
    SongLoader loader;
    MeasureLoads(state, id, [&] {
        auto song = loader.Load(id);
        return BuildScoreTiles(song->listView, song->dictNote, id);
    });
}
BENCHMARK(BM_LoadBuiltInScore)->Unit(benchmark::kMillisecond);

// The longest built-in score with every track `times` as long: its sections repeated in order (each
// track the same number of times, so that the sections stay aligned), as one chapter text.
std::string LongerScore(int times) {
    std::string file = Longest(".bytes");
    if (file.empty()) return {};
    auto read = eng::SaveStore::LoadResource("Songs/" + file);
    if (!read.ok()) return {};
    auto json = nlohmann::json::parse(read.text, nullptr, false);
    if (json.is_discarded() || !json.contains("musics")) return {};
    for (auto& chapter : json["musics"]) {
        for (auto& score : chapter["scores"]) {
            const std::string one = score.get<std::string>();
            std::string many;
            for (int i = 0; i < times; ++i) many += (i ? ";" : "") + one;
            score = many;
        }
    }
    return json.dump();
}

void BM_LoadLongerScore(benchmark::State& state) {
    const int times = static_cast<int>(state.range(0));
    const std::string text = LongerScore(times);
    if (text.empty()) {
        state.SkipWithError("no built-in scores");
        return;
    }
    MeasureLoads(state, std::to_string(times) + "x " + Longest(".bytes"), [&] {
        auto song = SongLoader::ConvertScore(text);
        return song ? BuildScoreTiles(song->listView, song->dictNote, "") : BuiltTiles{};
    });
}
BENCHMARK(BM_LoadLongerScore)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_LoadMidiSong(benchmark::State& state) {
    std::string file = Longest(".mid");
    if (file.empty()) file = Longest(".txt");
    if (file.empty()) {
        state.SkipWithError("no built-in MIDI songs");
        return;
    }
    auto text = eng::Resources::LoadText("Songs/" + file);
    std::vector<uint8_t> bytes(text->begin(), text->end());
    SongLoader loader;
    MeasureLoads(state, file, [&] {
        auto song = loader.LoadSongMidi(bytes);
        std::map<int, std::shared_ptr<TBDuetNote>> slots;
        return BuildMidiTiles(song->listView, song->listPlayBack, slots);
    });
}
BENCHMARK(BM_LoadMidiSong)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
