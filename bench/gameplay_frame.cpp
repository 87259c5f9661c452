// Per-frame cost of the board on the densest built-in song at two fixed speeds: the speed it has
// reached at three crowns, and the cap (10 x the start speed). Each case holds its speed.
// A frame is the perfect player's touches, the scroll, the miss check, recycling and generation of
// tiles and the tile sounds handed to the mixer (no device: nothing pulls it). Heap allocations
// are counted at the allocator and reported per frame once the pools are warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "core/GameManager.h"
#include "core/Shared.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/CounterGame.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/audio/AudioService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "songs/SongLoader.h"
#include "songs/SoundManager.h"
#include "songs/TileBuilder.h"

#include "CountingNew.h"

using namespace Velmoor::Tambrel;

namespace {
// Tiles per second a song scrolls by at its top speed (three crowns): the speed over the mean
// distance between two tiles.
double TopTilesPerSecond(const SongDataModel& song, const BuiltTiles& built) {
    if (built.tiles.empty() || song.TilePerSecond.size() < 7) return 0;
    const float spt = built.secondPerTile > 0 ? built.secondPerTile : 0.5f;
    float base = std::min(song.TilePerSecond[0] * 4.8f, SpeedGameController::MAX_START_RUN_SPEED);
    float top = std::min(song.TilePerSecond[6] * 4.8f, base * 1.5f);
    double units = 0;
    for (size_t i = 0; i < built.tiles.size(); ++i) {
        const TileData& t = built.tiles[i];
        bool partner = t.subType == TileType::Dual && i > 0 && built.tiles[i - 1].subType == TileType::Dual &&
                       built.tiles[i - 1].startTime == t.startTime;
        if (!partner) units += 4.8 * std::min(t.duration, 6 * spt) / spt;
    }
    return units > 0 ? top * static_cast<double>(built.tiles.size()) / units : 0;
}

SongPtr DensestSong(double* tilesPerSecond) {
    GameManager::Instance()->LoadSongDataModel();
    SongPtr best;
    double bestRate = 0;
    for (const SongPtr& song : GameManager::Instance()->StoreData().listAllSongs) {
        if (song->IsMusic || song->IsMidi) continue;
        auto data = SongLoader::Instance()->Load(std::to_string(song->ID));
        if (!data || data->listView.empty()) continue;
        double rate = TopTilesPerSecond(*song, BuildScoreTiles(data->listView, data->dictNote, song->Name));
        if (rate > bestRate) bestRate = rate, best = song;
    }
    *tilesPerSecond = bestRate;
    return best;
}

// A gameplay scene on a manual clock with the perfect player, played to three crowns so that every
// pool has been used.
struct Game {
    eng::Engine engine{std::make_unique<eng::ManualClock>()};
    GameplayBoard board;
    AutoPlayer* player = nullptr;
    SongPtr song;
    double songRate = 0;
    bool ok = false;

    explicit Game(unsigned seed) {
        eng::Log::SetEnabled(false);
        eng::Screen::SetSize(1080, 1920);
        eng::AudioSettings audio;
        audio.openDevice = false;
        eng::AudioService::Set(eng::CreateAudioEngine(eng::AudioBackend::Sdl, audio, engine.clock()));
        eng::AudioService::Get().StartLoading();
        eng::AudioService::Get().WaitUntilReady(10);
        engine.AddHook(eng::FramePhase::Input, [] { eng::Input::NewFrame(); });
        GameManager::ListenMode = ListenMode::Auto;
        RandomExtension::Seed(seed);
        // Nothing of an earlier run carries over: counters, speed, fingers.
        CounterGame::Clear();
        SpeedGameController::CurrentRunSpeed = 0;
        eng::Input::Reset();
        song = DensestSong(&songRate);
        if (!song) return;
        GameRun::CurrentSong = song;
        SoundManager::Instance()->Initialize();
        board = BuildGameplayBoard();
        board.game->gameObject()->AddComponent<MainGameSceneManager>();
        player = eng::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
        player->stopAtThreeCrowns = false;
        for (int i = 0; i < 60 * 600 && CounterGame::GetValue(KeyCounter::Crown) < 3; ++i) engine.StepFrames(1);
        ok = CounterGame::GetValue(KeyCounter::Crown) >= 3;
        // The pools grow to what the fastest board needs: a while at the speed cap.
        SpeedGameController* speed = board.speed;
        const float crowned = SpeedGameController::CurrentRunSpeed;
        SpeedGameController::CurrentRunSpeed = speed->maxRunSpeed;
        speed->isIncreasingSpeed = false;
        engine.StepFrames(1800);
        SpeedGameController::CurrentRunSpeed = crowned;
        engine.StepFrames(60);
    }
    ~Game() {
        eng::Input::Reset();
        eng::AudioService::Reset();
    }
};

void Run(benchmark::State& state, bool capSpeed) {
    Game game(static_cast<unsigned>(state.range(0)));
    if (!game.ok) {
        state.SkipWithError("the song could not be played to three crowns");
        return;
    }
    SpeedGameController* speed = game.board.speed;
    // The speed stays where the case puts it: a pass that would speed the board up finds the cap
    // already reached.
    const float fixed = capSpeed ? speed->maxRunSpeed : SpeedGameController::CurrentRunSpeed;
    SpeedGameController::CurrentRunSpeed = fixed;
    speed->maxRunSpeed = fixed;
    speed->isIncreasingSpeed = false;
    game.engine.StepFrames(60);
    const float startSpeed = SpeedGameController::CurrentRunSpeed;
    const int consumed0 = game.board.game->numTileConsumed;
    long long frames = 0;
    const long long allocs0 = bench_allocs::count.load();
    for (auto _ : state) {
        game.engine.StepFrames(1);
        ++frames;
    }
    const long long allocs = bench_allocs::count.load() - allocs0;
    const bool lost = game.board.game->CurrentGameStage == GameStage::GameOver;
    state.SetLabel(game.song->Name + (lost ? " (lost!)" : ""));
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["speed_from"] = startSpeed;
    state.counters["speed_to"] = SpeedGameController::CurrentRunSpeed;
    state.counters["tiles_per_s"] =
        frames ? static_cast<double>(game.board.game->numTileConsumed - consumed0) / (static_cast<double>(frames) / 60.0) : 0;
    state.counters["song_top_tiles_per_s"] = game.songRate;
    state.counters["stage"] = static_cast<double>(game.board.game->CurrentGameStage);
}

void BM_GameplayFrameTopSpeed(benchmark::State& state) { Run(state, false); }
void BM_GameplayFrameSpeedCap(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_GameplayFrameTopSpeed)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Arg(1);
BENCHMARK(BM_GameplayFrameSpeedCap)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Arg(1);
}  // namespace

BENCHMARK_MAIN();
