/*
 * Runs the start-up as one coroutine: Start launches IEInitGame, which initialises the managers in
 * sequence, then EnterGameWhenReady settles the consent, and StartGame starts the ads and picks
 * the first song or the home scene. checkANRTime sits between the managers and gives the engine a
 * frame when they have taken long. The region reply reaches the waiting coroutine through
 * checking_ and UIPopupGameTerm::IsAnswer, which OnRegionReply works with on the main thread. The
 * static isInit makes a second visit skip the managers but not the consent check or StartGame.
 */
#include "core/GameInitializer.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "core/EventDispatcher.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/LifeManager.h"
#include "core/ProfileManager.h"
#include "core/StorageManager.h"
#include "core/UIPopupGameTerm.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/host/RegionCheck.h"
#include "platform/storage/Prefs.h"
#include "progression/AchievementHelper.h"
#include "progression/ThemesManager.h"
#include "services/AdsController.h"
#include "services/FirebaseController.h"
#include "services/GameAnalyser.h"
#include "songs/SongUploader.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {
namespace {

float Now() { return eng::Time::realtimeSinceStartup(); }

void LogStep(const char* label) { eng::Log::Info(eng::Format("{0}{1}", label, Now())); }

constexpr int kHomeScene = 1;
constexpr int kRemoteConfigWaits = 30;  // of 0.1 s each

}  // namespace

void GameInitializer::Start() {
    if (!IsDebug) eng::Log::SetEnabled(false);
    Initialize();
}

void GameInitializer::Initialize() { StartCoroutine(IEInitGame(), "IEInitGame"); }

void GameInitializer::SetLoadingBar(float fill) {
    bar_ = std::clamp(fill, 0.0f, 1.0f);
    if (auto* bar = m_loadingBar.Get()) bar->fillAmount = bar_;
}

eng::Task GameInitializer::IEInitGame() {
    co_await eng::WaitFrame();
    if (!isInit) {
        SetLoadingBar(0.15f);
        // m_startTime serves twice: as the origin of the total logged at the end and as the unit
        // by which checkANRTime grows the bar.
        m_startTime = m_lastTime = Now();
        eng::Log::Info(eng::Format("Start initialize game: {0}", m_startTime));

        EventDispatcher::Instance()->Initialize();
        co_await checkANRTime();
        // The main-thread dispatcher is the engine's own queue and needs no object.
        LogStep("EventDispatcher: ");
        co_await checkANRTime();
        StorageManager::Instance()->Initialize();
        LogStep("StorageManager: ");
        co_await checkANRTime();
        GameManager::Instance()->Initialize();
        LogStep("GameManager: ");
        co_await checkANRTime();
        GameAnalyser::Instance()->Initialize();
        LogStep("GameAnalyser");
        co_await checkANRTime();
        SongUploader::Instance()->Initialize();
        LogStep("SongUploader");
        co_await checkANRTime();
        SoundManager::Instance()->Initialize();
        LogStep("SoundManager");
        co_await checkANRTime();
        ProfileManager::Instance()->Initialize();
        LogStep("ProfileManager");
        co_await checkANRTime();
        AchievementHelper::Instance()->Initialize();
        LogStep("AchievementHelper");
        co_await checkANRTime();
        LifeManager::Instance()->Initialize();
        LogStep("LifeManager");
        co_await checkANRTime();
        ThemesManager::Instance()->Initialize();
        LogStep("ThemesManager");
        co_await checkANRTime();
        isInit = true;
    }
    eng::Log::Info(eng::Format("Initialize Game completed: {0:F2}", Now() - m_startTime));
    co_await EnterGameWhenReady();
}

eng::Task GameInitializer::checkANRTime() {
    float now = Now();
    float elapsed = now - m_lastTime;
    eng::Log::Info(eng::Format("checkANRTime: {0}", elapsed));
    // A start that reached its first step almost at once would make the unit of growth zero.
    float unit = std::max(m_startTime, MIN_START_TIME);
    // m_lastTime moves only when a frame is given, so several short steps add up until they pass
    // the limit. With a first step at 0.5 s the limit is 1 s; 1.2 s of work then adds 1.2 / 0.5 *
    // 0.15 = 0.36 to the bar. From a unit of 1.9 s up the limit stays at 3.8 s.
    if (elapsed > std::min(3.8f, 2 * unit)) {
        SetLoadingBar(bar_ + elapsed / unit * 0.15f);
        m_lastTime = now;
        co_await eng::WaitFrame();
    }
}

eng::Task GameInitializer::EnterGameWhenReady() {
    SetLoadingBar(0.6f);
    co_await eng::WaitFrame();
    // A stored consent answer skips the region request and goes straight to the start.
    if (eng::Prefs::GetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS, 0) != 0) {
        co_await StartGame();
        co_return;
    }
    checking_ = true;
    // Shared with the callback because a reply may come after the loop below has given up and this
    // coroutine has moved on.
    auto replied = std::make_shared<std::atomic<bool>>(false);
    eng::Ref<GameInitializer> self(this);
    // The reply may come on another thread: it only sets the flag there.
    eng::RegionCheck::Request(ADS_PUBLISHER_ID, [replied, self](bool isError, bool isEuRegion) {
        replied->store(true);
        eng::Dispatcher::Enqueue([self, isError, isEuRegion] { OnRegionReply(self, isError, isEuRegion); });
    });
    double requested = eng::Time::realtimeSinceStartupAsDouble();
    // The loop ends on a reply that needs no consent, on the player's answer, or after
    // REGION_REPLY_TIMEOUT with no reply. Once a reply has come the time limit no longer applies,
    // so the player may take as long as needed over the panel.
    while (checking_ && !UIPopupGameTerm::IsAnswer) {
        co_await eng::WaitFrame();
        if (!replied->load() && eng::Time::realtimeSinceStartupAsDouble() - requested > REGION_REPLY_TIMEOUT) {
            GameAnalyser::Instance()->LogEvent("user_eu_region", "not_return");
            break;
        }
    }
    co_await eng::WaitFrame();
    co_await StartGame();
}

void GameInitializer::OnRegionReply(eng::Ref<GameInitializer> self, bool isError, bool isEuRegion) {
    // An error counts like the EU region: the player is asked rather than taken to have agreed.
    // checking_ stays true here, so the waiting loop goes on until IsAnswer turns true.
    if (isError || isEuRegion) {
        GameInitializer* initializer = self.Get();
        if (initializer && !UIPopupGameTerm::IsAnswer) {
            UIPopupGameTerm::RegisterTemplate();
            eng::Templates::Instantiate(UIPopupGameTerm::TEMPLATE, initializer->m_canvas.Get());
        } else if (!initializer) {
            // Too late to ask: the start-up scene is gone. Nothing is stored, so the next launch asks.
            eng::Log::Warning("Velmoor: The consent panel cannot open after the start-up scene has closed");
        }
        eng::Log::Info(eng::Format("Velmoor: Need check EU Consent (IsError: {0}, IsEuRegion: {1})", isError, isEuRegion));
    } else {
        // The answer is stored and published even if the initialiser is gone; only checking_ needs
        // the live object.
        if (GameInitializer* initializer = self.Get()) initializer->checking_ = false;
        eng::Prefs::SetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS, 1);
        eng::Prefs::SetString(PlayerPrefDefine::CONFIG_USER_ADS, "1");
        AdsController::ADS_CONSENT.assign(1, '1');  // not = "1": gcc 12 warns wrongly on that
        UIPopupGameTerm::IsAnswer = true;
        eng::Log::Info("Velmoor: Force Consent to true");
    }
    GameAnalyser::Instance()->LogEvent("user_eu_region", isError ? "error" : isEuRegion ? "true" : "false");
}

eng::Task GameInitializer::StartGame() {
    // EnterGameWhenReady calls this after the consent wait, so the ads start with whatever answer
    // was settled by then.
    AdsController::Instance()->Initialize();
    LogStep("AdsController ");
    if (eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_JOIN_GAME, 0) != 0) {
        co_await LoadHomeScene();
        co_return;
    }
    // "first_time_join_game" turns 1 when the first game is really played (the gameplay scene
    // sets it at the first tap), so leaving the first board early brings the first song back.
    SetLoadingBar(0.8f);
    // Gives the remote configuration up to 30 waits of 0.1 s, about 3 s, because it may replace
    // FIRST_SONG_ID_PLAY, which is read just after.
    for (int waits = 0; !FirebaseController::IsLoadConfigCompleted;) {
        co_await eng::WaitSeconds(0.1f);
        if (++waits >= kRemoteConfigWaits) {
            eng::Log::Info("[RemoteConfig] Time out for wait first time play game!");
            break;
        }
    }
    const int firstSong = GameConfig::FIRST_SONG_ID_PLAY;
    GameAnalyser::Instance()->LogEvent("first_time_play_song_id", std::to_string(firstSong));
    if (!GameManager::Instance()->StoreData().GetSongInformationByStoreID(firstSong)) {
        // Playing a song the catalogue lacks would leave the player on this screen for good.
        eng::Log::Warning(eng::Format("The first song {0} is not in the catalogue; going home", firstSong));
        co_await LoadHomeScene();
        co_return;
    }
    GameManager::Instance()->PlaySong(firstSong);
}

eng::Task GameInitializer::LoadHomeScene() {
    auto load = eng::SceneManager::LoadSceneAsync(kHomeScene);
    // Activation is held back so that the scene does not switch before the music has resumed; the
    // loop ends at a progress of 0.9, and the bar stays below 0.6 + 0.38 * 0.9 = 0.942.
    load->allowSceneActivation = false;
    while (load->progress < 0.9f) {
        SetLoadingBar(0.6f + 0.38f * load->progress);
        co_await eng::WaitFrame();
    }
    SoundManager::Instance()->ResumeMusicBackground();
    LogStep("Switch Scene: ");
    load->allowSceneActivation = true;
}

}  // namespace Velmoor::Tambrel
