#include "gameplay/MainGameSceneManager.h"

#include <cmath>

#include "core/EventDispatcher.h"
#include "core/GameConfig.h"
#include "core/LoadingScreen.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/host/Network.h"
#include "platform/storage/Prefs.h"
#include "services/GameAnalyser.h"
#include "songs/LevelLoader.h"
#include "songs/SongUploader.h"

namespace Velmoor::Tambrel {

MainGameSceneManager::MainGameSceneManager() { s_instance = this; }

void MainGameSceneManager::OnEnable() {
    EventDispatcher::Instance()->RegisterListener(EventID::OnGameOver, EventCallback::Of(this, &MainGameSceneManager::OnGameOver));
    GameManager::Instance()->AddButtonBackAction(this, &MainGameSceneManager::OnLevaveGame, "OnLevaveGame");
}

void MainGameSceneManager::OnDisable() {
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance()->RemoveListener(EventID::OnGameOver, EventCallback::Of(this, &MainGameSceneManager::OnGameOver));
}

void MainGameSceneManager::Start() {
    if (!loadOnStart) return;
    TambrelGamePlay::SECOND_PER_TILE = 0.5f;
    if (GameRun::playMode == PlayMode::SongUpload) {
        if (LevelLoader* loader = LevelLoader::Instance()) loaded = loader->LoadLevel(SongUploader::Instance()->currentSong);
    } else if (GameRun::CurrentSong) loaded = LoadLevel(GameRun::CurrentSong);
    else eng::Log::Error("[MainGameSceneManager] No song to play.");
    if (!loaded) {
        SongLoadFailed();
        return;
    }

    // An online game starts itself without a start tile: the tutorial waits for a game of the
    // player's own.
    if (GameRun::playMode == PlayMode::Online || eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME, 0) != 0) {
        StartCoroutine(WaitForRewardedVideo(false), "WaitForRewardedVideo");
        return;
    }
    // The first-play flags wait for the first tap (OnGameStarted): a player who leaves this board
    // first meets the tutorial, and on the next launch the first song, again.
    TambrelGamePlay::IsNotShowAdsFirstTime = !GameManager::RemoteConfigData().FirstTimeShowContinue;
    TambrelGamePlay::IsTutorialFirstGame = true;
    StartCoroutine(WaitForRewardedVideo(true), "WaitForRewardedVideo");
}

bool MainGameSceneManager::HasStarted() const {
    if (started_) return true;
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    if (!game) return false;
    GameStage stage = game->CurrentGameStage;
    return stage != GameStage::None && stage != GameStage::Initialized;
}

void MainGameSceneManager::Update() {
    if (!started_ && HasStarted()) OnGameStarted();
}

void MainGameSceneManager::OnGameStarted() {
    started_ = true;
    GameManager::LifeTakenByPlay = false;
    if (eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME, 0) == 0) eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME, 1);
    if (eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_JOIN_GAME, 0) == 0) eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_JOIN_GAME, 1);
}

void MainGameSceneManager::SongLoadFailed() {
    // A board without tiles would never end: the player is told, keeps the life and goes back.
    std::string name = GameRun::CurrentSong ? GameRun::CurrentSong->Name : std::string();
    eng::Log::Error("[MainGameSceneManager] The song \"" + name + "\" gave no tiles; back to the home screen.");
    GameManager::Instance()->GiveBackPlayLife();
    EventDispatcher::Instance()->PostEvent(EventID::LoadSongFailed);
    auto goBack = [] { SceneHelper::LoadScene(SceneIDs::MenuHome, nullptr, false); };
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreateNotificationPopUp(ScriptLocalization::Get("SONG_LOAD_FAILED"), ScriptLocalization::Get("SONG_LOAD_FAILED_TEXT"),
                                        goBack);
    else goBack();
}

bool MainGameSceneManager::LoadLevel(const SongPtr& song) {
    LevelLoader* loader = LevelLoader::Instance();
    if (!loader || !song) return false;
    LevelDataModel level;
    level.songInfor = song;
    return loader->LoadLevel(level);
}

eng::Task MainGameSceneManager::WaitForRewardedVideo(bool withTip) {
    waiting_ = true;
    LoadingScreen::Instance()->OnLoadingScreen(false);
    // It ends as soon as a video is ready, at once without a network (no video can come), as soon
    // as the ad provider has answered that it has none (or there is no provider), and after at
    // most two seconds.
    auto videoReady = [] { return GameplayBridge::HasVideoRewarded && GameplayBridge::HasVideoRewarded(); };
    auto answered = [] { return !GameplayBridge::HasRewardedVideoAnswer || GameplayBridge::HasRewardedVideoAnswer(); };
    float waited = 0;
    while (!videoReady() && !answered() && eng::Network::IsReachable() && waited <= MAX_WAIT_REWARDED) {
        waited += eng::Time::deltaTime();
        co_await eng::WaitFrame();
    }
    LoadingScreen::Instance()->OffLoadingScreen();
    waiting_ = false;
    if (withTip) GameplayBridge::Call(GameplayBridge::handOff.FirstTip);
    else GameplayBridge::Call(GameplayBridge::handOff.EndlessQuestion);
}

void MainGameSceneManager::OnGameOver(const EventParam&) {
    // After the end only the switch to the result is left.
    if (ended_) return;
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
    // The offer reports whether it opened; one that cannot open ends the game.
    if (game && game->CanContinue() && GameplayBridge::handOff.ContinueOffered && GameplayBridge::handOff.ContinueOffered())
        return;
    EndGame();
}

int MainGameSceneManager::Percent(int consumed, int tiles) {
    if (tiles <= 0) return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(consumed) * 100.0 / static_cast<double>(tiles)));
}

void MainGameSceneManager::EndGame() {
    // The continue offer and the loss both lead here; the game ends once.
    if (ended_) return;
    ended_ = true;
    if (GameRun::IsPlayMusic) GameplayBridge::Call(GameplayBridge::songAudio.Stop);
    if (GameRun::playMode != PlayMode::SongUpload) {
        TambrelGamePlay* game = TambrelGamePlay::Instance();
        int percent = game ? Percent(game->numTileConsumed, static_cast<int>(game->listTilesData.size())) : 0;
        int group = PercentGroup(percent);
        eng::Log::Info("End Game Percent: " + std::to_string(percent) + "_" + std::to_string(group));
        std::string name = GameRun::CurrentSong ? GameRun::CurrentSong->Name : "";
        GameAnalyser::Instance()->EndSong(name, percent, group);
        GameAnalyser::Instance()->playIndividualSong(name, percent);
    }
    TambrelGamePlay::IsTutorialFirstGame = false;
    GameplayBridge::Call(GameplayBridge::handOff.Result);
}

void MainGameSceneManager::OnLevaveGame() {
    // Leaving before the first tap: the game was never played, so its life comes back.
    if (!HasStarted()) GameManager::Instance()->GiveBackPlayLife();
    SceneHelper::LoadScene(SceneIDs::MenuHome, nullptr, false);
}

}  // namespace Velmoor::Tambrel
