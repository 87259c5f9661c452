// One frame of the home screen while the full song list scrolls: the list moves by a steady
// step each frame, down to its end and back up, so rows leave and come back through the pool.
// Logic only (input, components, tasks, tweens, layout of the list); nothing is drawn. Heap
// allocations are counted at the allocator and reported per frame once every row has been seen.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "home/HomeScene.h"
#include "home/UIMenuHomeController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/TestDriver.h"
#include "progression/SongListSceneController.h"
#include "progression/UISongList.h"

#include "CountingNew.h"

using namespace Velmoor::Tambrel;

namespace {

struct Home {
    eng::ScopedDataFolder folder;
    eng::Engine engine{std::make_unique<eng::ManualClock>()};
    eng::TestDriver ui{engine, {1080, 1920}};
    eng::LoopListView* list = nullptr;
    eng::ScrollRect* scroll = nullptr;
    float step = 14;  // units per frame: a brisk flick's speed

    Home() {
        eng::Log::SetEnabled(false);
        eng::Prefs::Reload();
        GameManager::Instance()->LoadSongDataModel();
        ProfileManager::Instance();
        eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_BACK_MENU, 1);
        UIMenuHomeController::currentTabViewIndex = UIMenuHomeController::TAB_MUSIC;
        SongListSceneController::currentTab = 4;  // all songs
        eng::SceneManager::RegisterScene(1, "MenuHome", &HomeScene::Build);
        eng::SceneManager::LoadScene(1);
        engine.StepFrames(60);
        auto* lists = SongListSceneController::Instance();
        if (!lists) return;
        list = lists->songList[4]->mLoopListView.Get();
        scroll = list ? list->scrollRect() : nullptr;
        // Warm: once down and back up, so every row has been drawn and every pool has grown.
        for (int i = 0; i < 4000 && scroll; ++i) Frame();
    }
    float Position() const { return scroll->content->anchoredPosition().y; }
    void Frame() {
        float max = scroll->content->sizeDelta.y - scroll->viewBounds().height;
        float y = Position() + step;
        if (y > max || y < 0) {
            step = -step;
            y = std::clamp(y, 0.0f, std::max(0.0f, max));
        }
        scroll->StopMovement();
        scroll->SetContentAnchoredPosition({0, y});
        engine.StepFrames(1);
    }
};

void BM_HomeFrameWhileTheSongListScrolls(benchmark::State& state) {
    Home home;
    if (!home.scroll) {
        state.SkipWithError("no song list");
        return;
    }
    long long frames = 0;
    const long long allocs0 = bench_allocs::count.load();
    for (auto _ : state) {
        home.Frame();
        ++frames;
    }
    const long long allocs = bench_allocs::count.load() - allocs0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["songs"] = home.list->ItemTotalCount();
    state.counters["rows_made"] = home.list->CreatedItemCount();
}

BENCHMARK(BM_HomeFrameWhileTheSongListScrolls)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
