#include "gameplay/MainGameSceneManager.h"

#include <cmath>

#include "core/EventDispatcher.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/engine/Log.h"
#include "songs/LevelLoader.h"

namespace Velmoor::Tambrel {

MainGameSceneManager::MainGameSceneManager() { s_instance = this; }

void MainGameSceneManager::OnEnable() {
    EventDispatcher::Instance()->RegisterListener(EventID::OnGameOver, EventCallback::Of(this, &MainGameSceneManager::OnGameOver));
}

void MainGameSceneManager::OnDisable() {
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance()->RemoveListener(EventID::OnGameOver, EventCallback::Of(this, &MainGameSceneManager::OnGameOver));
}

void MainGameSceneManager::Start() {
    if (!loadOnStart) return;
    TambrelGamePlay::SECOND_PER_TILE = 0.5f;
    if (GameRun::CurrentSong) loaded = LoadLevel(GameRun::CurrentSong);
    else eng::Log::Error("[MainGameSceneManager] No song to play.");
}

bool MainGameSceneManager::LoadLevel(const SongPtr& song) {
    LevelLoader* loader = LevelLoader::Instance();
    if (!loader || !song) return false;
    LevelDataModel level;
    level.songInfor = song;
    return loader->LoadLevel(level);
}

void MainGameSceneManager::OnGameOver(const EventParam&) {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    if (GameRun::playMode == PlayMode::Online) {
        GameplayBridge::Call(GameplayBridge::handOff.OnlineResult);
        return;
    }
    if (TambrelGamePlay::IsTutorialFirstGame) {
        // The first game of an install lost before any press: a free continue with the tip.
        if (game) game->CurrentGameStage = GameStage::Continue;
        GameplayBridge::Call(GameplayBridge::handOff.TutorialTip);
        return;
    }
    if (game && game->CanContinue() && GameplayBridge::handOff.ContinueOffered) {
        GameplayBridge::handOff.ContinueOffered();
        return;
    }
    EndGame();
}

int MainGameSceneManager::Percent(int consumed, int tiles) {
    if (tiles <= 0) return 0;
    return static_cast<int>(std::nearbyint(static_cast<float>(consumed) * 100.0f / static_cast<float>(tiles)));
}

void MainGameSceneManager::EndGame() {
    if (GameRun::IsPlayMusic) GameplayBridge::Call(GameplayBridge::songAudio.Stop);
    if (GameRun::playMode != PlayMode::SongUpload)
        if (TambrelGamePlay* game = TambrelGamePlay::Instance()) {
            int percent = Percent(game->numTileConsumed, static_cast<int>(game->listTilesData.size()));
            int group = percent / 10 * 10 + 10;
            eng::Log::Info("End Game Percent: " + std::to_string(percent) + "_" + std::to_string(group));
        }
    TambrelGamePlay::IsTutorialFirstGame = false;
    GameplayBridge::Call(GameplayBridge::handOff.Result);
}

}  // namespace Velmoor::Tambrel
