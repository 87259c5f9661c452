#pragma once
// The game booted in-process on a manual clock with a temp data folder, for the start-up tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../platform/engine/StepUntil.h"
#include "FlowTestSupport.h"
#include "app/GameApp.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/GameInitializer.h"
#include "core/UIPopupGameTerm.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/host/Host.h"
#include "platform/host/RegionCheck.h"
#include "platform/localization/Localization.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/TestDriver.h"
#include "services/AdsController.h"
#include "services/FirebaseController.h"
#include "songs/SoundManager.h"

namespace startup_test {

using namespace Velmoor::Tambrel;

struct StartupFixture : ::testing::Test {
    eng::ScopedDataFolder folder;
    eng::LogCapture log;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<eng::TestDriver> ui;
    int savedFirstSong = GameConfig::FIRST_SONG_ID_PLAY;

    void SetUp() override {
        ResetProcess();
        eng::RegionCheck::SetRegion("outside");
        eng::RegionCheck::SetReplyDelay(0);
    }
    void TearDown() override {
        eng::RegionCheck::Reset();
        ui.reset();
        app.reset();
        ResetProcess();
        GameConfig::FIRST_SONG_ID_PLAY = savedFirstSong;
        eng::Log::SetEnabled(false);
    }
    static void ResetProcess() {
        GameInitializer::isInit = false;
        UIPopupGameTerm::IsAnswer = false;
        AdsController::ADS_CONSENT = "1";
        FirebaseController::IsLoadConfigCompleted = false;
        eng::RemoteConfig::SimulateNoAnswer(false);
        SoundManager::ResetForTests();
        eng::RegionCheck::Reset();
        flow_test::ResetRunStatics();
        eng::Host::ClearOpenedUrls();
        eng::Localization::Reset();
    }

    // The first song must be in the catalogue for a first launch to play it.
    static void EnsureFirstSongInCatalogue() {
        auto& store = GameManager::Instance()->StoreData();
        if (store.GetSongInformationByStoreID(GameConfig::FIRST_SONG_ID_PLAY)) return;
        auto song = std::make_shared<SongDataModel>();
        song->ID = GameConfig::FIRST_SONG_ID_PLAY;
        song->Name = "First song";
        store.listAllSongs.push_back(song);
    }

    // A launch that is not the first: no first song, the home scene.
    void MarkNotFirstLaunch() { eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_JOIN_GAME, 1); }

    std::string serverUrl;  // the app's --server-url
    void Boot(double secondsBeforeBoot = 0, bool debug = false) {
        AppOptions o;
        o.serverUrl = serverUrl;
        o.headless = true;
        o.manualClock = true;
        o.debug = debug;
        ui.reset();
        app = std::make_unique<GameApp>(o);
        ui = std::make_unique<eng::TestDriver>(app->engine());
        if (secondsBeforeBoot > 0) clock().Advance(secondsBeforeBoot);
        app->Boot();
    }
    // Ends the run (tests that launch the game more than once).
    void Shutdown() {
        eng::RegionCheck::Reset();
        ui.reset();
        app.reset();
    }
    eng::Engine& engine() { return app->engine(); }
    eng::ManualClock& clock() { return *app->engine().manualClock(); }
    void Frames(int n = 1) { engine().StepFrames(n); }
    // Steps frames until the predicate holds or `seconds` of clock time have passed.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) { return ::StepUntil(engine(), done, seconds); }
    int ActiveScene() {
        auto* s = eng::SceneManager::GetActiveScene();
        return s ? s->buildIndex() : -1;
    }
    GameInitializer* Initializer() {
        auto found = eng::FindObjectsOfType<GameInitializer>();
        return found.empty() ? nullptr : found.front();
    }
    static inline const std::string kPanel = "Canvas/" + UIPopupGameTerm::TEMPLATE;
    eng::GameObject* ConsentPanel() { return eng::GameObject::Find(kPanel); }
    // Steps until the start-up has asked for the region, then lets the reply thread finish.
    void UntilRegionAsked() {
        ASSERT_TRUE(StepUntil([] { return eng::RegionCheck::RequestCount() > 0; }, 2));
        eng::RegionCheck::WaitIdle();
    }
};

}  // namespace startup_test
