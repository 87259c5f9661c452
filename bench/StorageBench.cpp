// Costs of the storage layer: loading a built-in song through the encrypted store (the target
// is well under 5 ms), the one-time key derivation per password, a save, and a prefs change.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/Resources.h"
#include "platform/storage/SaveStore.h"

namespace {

// The largest built-in score, as the game reads it (the biggest file a song load decrypts).
std::string ScoreText() {
    static const std::string text = [] {
        std::string best;
        for (const auto& root : eng::Resources::Roots()) {
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(root / "Songs", ec)) {
                if (e.path().extension() != ".bytes") continue;
                auto r = eng::SaveStore::LoadResource("Songs/" + e.path().filename().string());
                if (r.ok() && r.text.size() > best.size()) best = r.text;
            }
        }
        return best;
    }();
    return text;
}

void BM_StorageLoadSong(benchmark::State& state) {
    const std::string score = ScoreText();
    if (score.empty()) {
        state.SkipWithError("no built-in scores");
        return;
    }
    eng::ScopedDataFolder temp;
    auto roots = eng::Resources::Roots();
    eng::Resources::SetRoots({temp.Path()});
    eng::DataFolder::EnsureParentFolders(temp.Path() / "Songs" / "x");
    // Songs packed in another process: every file has its own salt, never seen by this one.
    for (int i = 0; i < 64; ++i)
        eng::AtomicFile::Write(temp.Path() / "Songs" / (std::to_string(i) + ".bytes"), *eng::SaveStore::Encode(score));
    int i = 0;
    for (auto _ : state) {
        auto r = eng::SaveStore::LoadResource("Songs/" + std::to_string(i++ % 64) + ".bytes");
        benchmark::DoNotOptimize(r);
        if (!r.ok()) state.SkipWithError("song did not load");
    }
    state.counters["score_bytes"] = static_cast<double>(score.size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(score.size()));
    eng::Resources::SetRoots(roots);
}
BENCHMARK(BM_StorageLoadSong)->Unit(benchmark::kMicrosecond);

// Paid once per password and process (the first save or load).
void BM_StorageFirstUseOfAPassword(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        eng::SaveSetting setting;
        setting.password = "Bench" + std::to_string(n++) + "Password000";
        benchmark::DoNotOptimize(eng::SaveStore::Encode("x", setting));
    }
}
BENCHMARK(BM_StorageFirstUseOfAPassword)->Unit(benchmark::kMillisecond);

void BM_StorageSaveUserData(benchmark::State& state) {
    eng::ScopedDataFolder temp;
    std::string text(4096, 'u');
    for (auto _ : state) benchmark::DoNotOptimize(eng::SaveStore::Save("user_data", text));
}
BENCHMARK(BM_StorageSaveUserData)->Unit(benchmark::kMicrosecond);

void BM_StoragePrefsSetInt(benchmark::State& state) {
    eng::ScopedDataFolder temp;
    for (int i = 0; i < 40; ++i) eng::Prefs::SetString("key" + std::to_string(i), "some value");
    int v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(eng::Prefs::SetInt("Sound", v++));
}
BENCHMARK(BM_StoragePrefsSetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
