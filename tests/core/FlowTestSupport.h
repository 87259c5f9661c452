#pragma once
// A fresh engine on a manual clock with the headless UI, a temp data folder and the run's statics
// reset, for the scene-flow, popup and overlay tests. Scenes 1 to 3 are marker scenes unless a
// test registers its own; scene 6 is the real loading scene.
#include "../services/AdsTestSupport.h"
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../platform/engine/StepUntil.h"
#include "core/EventDispatcher.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/LoadingSceneController.h"
#include "core/ProfileManager.h"
#include "core/SceneIDs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/host/Network.h"
#include "platform/host/Notifications.h"
#include "platform/sdk/RemoteSettings.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/TestDriver.h"
#include "services/AdsController.h"

namespace flow_test {

using namespace Velmoor::Tambrel;

inline void ResetRunStatics() {
    LoadingSceneController::ResetStatics();
    GameManager::SetCurrentSong(nullptr);
    GameManager::PlayMode = PlayMode::Normal;
    GameManager::IsPlayMusic = false;
    ProfileManager::ResetStaticState();
    ads_test::ResetAds();
    GameManager::LifeTakenByPlay = false;
    eng::Network::SetReachableOverride(std::nullopt);
    eng::LocalNotifications::Reset();
    eng::RemoteSettings::Reset();
    eng::Prefs::Reload();
}

// A game of a short built-in song, offline, by a player who has played before.
inline void PrepareOfflineGame() {
    auto song = std::make_shared<SongDataModel>();
    song->ID = 100001;
    song->Name = "First";
    song->TilePerSecond = {3, 3, 3, 3, 3, 3, 3};
    GameManager::SetCurrentSong(song);
    GameManager::RemoteConfigData() = RemoteConfigDataModel{};
    eng::Network::SetReachableOverride(false);
    eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME, 1);
}

struct FlowFixture : ::testing::Test {
    eng::ScopedDataFolder folder;
    eng::LogCapture log;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::TestDriver> ui;

    void SetUp() override {
        ResetRunStatics();
        engine = std::make_unique<eng::Engine>(std::make_unique<eng::ManualClock>());
        ui = std::make_unique<eng::TestDriver>(*engine, eng::Vec2i{1080, 1920});
        for (int i : {0, 1, 2, 3})
            eng::SceneManager::RegisterScene(i, "Scene" + std::to_string(i), [i](eng::Scene&) {
                eng::GameObject::Create("Marker" + std::to_string(i));
            });
        eng::SceneManager::RegisterScene(SceneIDs::LoadingScene, "LoadingScene", &LoadingScene::Build);
    }
    void TearDown() override {
        ui.reset();
        engine.reset();
        ResetRunStatics();
    }

    eng::ManualClock& clock() { return *engine->manualClock(); }
    void Frames(int n = 1) { engine->StepFrames(n); }
    // Steps frames until the predicate holds or `seconds` of clock time have passed.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) { return ::StepUntil(*engine, done, seconds); }
    static int ActiveScene() {
        auto* s = eng::SceneManager::GetActiveScene();
        return s ? s->buildIndex() : -1;
    }
    // Opens a scene at once, as the start-up does.
    void Open(int scene) {
        eng::SceneManager::LoadScene(scene);
        Frames();
    }
    static void Post(EventID id) { EventDispatcher::Instance()->PostEvent(id); }
};

}  // namespace flow_test
