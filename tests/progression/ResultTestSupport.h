#pragma once
// The result scene in a headless app: the real loading scene, marker scenes for home, gameplay
// and the mini-games, a small catalogue and level table, and the run's statics reset around each
// test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "../core/FlowTestSupport.h"
#include "../core/ProfileTestSupport.h"
#include "core/GameManager.h"
#include "core/LoadingSceneController.h"
#include "core/ProfileManager.h"
#include "core/SceneIDs.h"
#include "core/UIPopUpManager.h"
#include "gameplay/CounterGame.h"
#include "gameplay/TambrelGamePlay.h"
#include "home/TopBarView.h"
#include "home/UIUserDisplay.h"
#include "platform/ui/UiBuild.h"
#include "platform/engine/Scene.h"
#include "platform/ui/TestDriver.h"
#include "progression/AchievementHelper.h"
#include "progression/GameResultController.h"
#include "progression/ResultScene.h"
#include "services/AdsController.h"
#include "services/GameAnalyser.h"

namespace result_test {

using namespace Velmoor::Tambrel;

inline SongPtr Song(int id, const std::string& name, int type, int lvToUnlock, int diamonds = 0) {
    auto s = std::make_shared<SongDataModel>();
    s->ID = id;
    s->Name = name;
    s->Author = "Trad.";
    s->Type = type;
    s->LvToUnlock = lvToUnlock;
    s->DiamondToUnlock = diamonds;
    s->TilePerSecond = std::vector<float>(SongDataModel::SpeedCount, 2.0f);
    return s;
}

// Level songs at levels 1 (two), 2, 3, 4 and 5, and one premium song.
inline StoreDataModel Catalogue() {
    StoreDataModel store;
    store.listAllSongs = {Song(101, "Morning Bell", 1, 1),  Song(102, "River Song", 1, 1),  Song(103, "Lantern", 1, 2),
                          Song(104, "High Meadow", 1, 3),   Song(105, "Old Mill", 1, 4),     Song(106, "Far Shore", 1, 5),
                          Song(201, "Velvet Night", 2, 0, 20)};
    return store;
}

// Levels 1..3 need 100, 200 and 300 experience and give 10/20/30 coins and 1/2/3 diamonds;
// later levels take the fallback row (10000 experience, 1000 coins, 6 diamonds).
inline std::vector<ConfigUserLevelItem> Levels() {
    return {{1, 100, 10, 1, 1, {101, 102}}, {2, 200, 20, 2, 1, {103}}, {3, 300, 30, 3, 1, {104}}};
}

inline void ResetStatics() {
    flow_test::ResetRunStatics();
    profile_test::ResetProcessState();
    CounterGame::Clear();
    GameResultController::ResetStatics();
    TambrelGamePlay::lastNumTileConsumed = 0;
}

// The flow helpers' fixture (engine, UI driver, data folder, loading scene) with the result scene,
// the catalogue and the level table above.
struct ResultFixture : flow_test::FlowFixture {
    profile_test::KeepGameConfig keepConfig;
    std::vector<int> opened;  // scenes built, in order

    void SetUp() override {
        ResetStatics();
        FlowFixture::SetUp();
        profile_test::UseConfig(profile_test::Config(15, 600));
        GameManager::Instance()->SetStoreData(Catalogue());
        GameManager::Instance()->SetConfigUserLevelItems(Levels());
        ProfileManager::Instance();
        for (int i : {SceneIDs::MenuHome, SceneIDs::MainGame, SceneIDs::MiniGame_Menu})
            eng::SceneManager::RegisterScene(i, "Scene" + std::to_string(i), [this, i](eng::Scene&) {
                opened.push_back(i);
                eng::GameObject::Create("Marker" + std::to_string(i));
            });
        eng::SceneManager::RegisterScene(SceneIDs::ResultGame, "ResultGame", [this](eng::Scene& s) {
            opened.push_back(SceneIDs::ResultGame);
            ResultScene::Build(s);
        });
        // Later visits of the loading scene do not wait the first visit's 2 s.
        LoadingSceneController::isFirstTimeLoading = true;
    }
    void TearDown() override {
        FlowFixture::TearDown();
        ResetStatics();
    }

    // Levels that no game's experience reaches, for tests about other things than the level-up.
    static void NoLevelUp() {
        GameManager::Instance()->SetConfigUserLevelItems({{1, 1000000, 0, 0, 0, {}}, {2, 1000000, 0, 0, 0, {}},
                                                          {3, 1000000, 0, 0, 0, {}}, {4, 1000000, 0, 0, 0, {}},
                                                          {5, 1000000, 0, 0, 0, {}}, {6, 1000000, 0, 0, 0, {}}});
    }
    ProfileManager* profile() { return ProfileManager::Instance(); }
    UserDataModel& record() { return ProfileManager::GetUserDataModel(); }
    void Seconds(float s) { engine->StepSeconds(s); }

    // The game that just ended: its song, counters and the player's state going in.
    void Game(const std::string& song, int score, int stars, int crowns = 0, int gifts = 0) {
        GameManager::SetCurrentSong(GameManager::Instance()->StoreData().GetSongInformationByName(song));
        CounterGame::Clear();
        CounterGame::AddValue(KeyCounter::Score, score);
        CounterGame::AddValue(KeyCounter::Star, stars);
        CounterGame::AddValue(KeyCounter::Crown, crowns);
        CounterGame::AddValue(KeyCounter::Gift, gifts);
    }
    // Opens the result scene as the game scene does, and runs its first frame.
    void OpenResult() {
        eng::SceneManager::LoadScene(SceneIDs::ResultGame);
        Frames();
    }
    GameResultController* result() { return GameResultController::Instance(); }
    bool RunTo(GameResultController::Step step, double seconds = 20) {
        return StepUntil([&] { return result() && result()->step() >= step; }, seconds);
    }
    // Waits for the sequence to end and the fly-ins to land.
    void Finish() {
        ASSERT_TRUE(RunTo(GameResultController::Step::Done));
        ASSERT_TRUE(StepUntil([] { return UIUserDisplay::Instance() && UIUserDisplay::Instance()->PendingFlights() == 0; }));
    }
    bool Shown(const std::string& path) { return ui->IsActive(path); }
    // A scene with nothing but the top bar and the popup layer, opened as the home scene.
    void OpenBarScene() {
        eng::SceneManager::RegisterScene(SceneIDs::MenuHome, "BarScene", [](eng::Scene&) {
            eng::GameObject* canvas = eng::ui::MakeCanvas("Canvas");
            TopBarView::Build(canvas);
            UIPopUpManager::AddTo(canvas);
        });
        eng::SceneManager::LoadScene(SceneIDs::MenuHome);
        Frames();
    }
    UIUserDisplay* bar() { return UIUserDisplay::Instance(); }
    std::vector<std::string> BackActions() { return GameManager::Instance()->ButtonBackActionNames(); }
    bool HasBackAction(const std::string& name) {
        auto names = BackActions();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    int LoggedEvents(const std::string& name) {
        int n = 0;
        for (auto& e : GameAnalyser::Instance()->LoggedEvents()) n += e.name == name;
        return n;
    }
};

}  // namespace result_test
