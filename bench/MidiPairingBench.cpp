// Pairing note-ons with note-offs when many notes of one key are open at once (a hostile or
// badly written downloaded file), and building the tiles of a moment crowded with notes.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "platform/media/MidiReader.h"
#include "songs/TileBuilder.h"

namespace {

void BM_PairOverlappingNotesOldestFirst(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    eng::MidiTrack track;
    for (int i = 0; i < n; ++i) track.events.push_back({static_cast<uint32_t>(i), 0, 60, 100, true});
    for (int i = 0; i < n; ++i) track.events.push_back({static_cast<uint32_t>(n + i), 0, 60, 0, false});
    track.endTick = static_cast<uint32_t>(2 * n);
    for (auto _ : state) benchmark::DoNotOptimize(track.PairNotes(eng::MidiPairing::OldestFirst));
    state.SetComplexityN(n);
}
BENCHMARK(BM_PairOverlappingNotesOldestFirst)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

void BM_MidiTilesOfACrowdedMoment(benchmark::State& state) {
    using namespace Velmoor::Tambrel;
    const int n = static_cast<int>(state.range(0));
    NoteList view, play;
    for (int i = 0; i < n; ++i) view.push_back(MakeNote(1.0f, 60, 0.5f, i, 1));
    for (int i = 0; i < n; ++i) play.push_back(MakeNote(1.0f, 40 + i % 40, 0.5f, i, 1));
    for (auto _ : state) {
        std::map<int, std::shared_ptr<TBDuetNote>> slots;
        benchmark::DoNotOptimize(BuildMidiTiles(view, play, slots));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_MidiTilesOfACrowdedMoment)->RangeMultiplier(4)->Range(1 << 8, 1 << 12)->Complexity();

}  // namespace

BENCHMARK_MAIN();
