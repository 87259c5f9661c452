// The game manager's run: the song to play and the play-song entry, the back-key stack, the run's
// display settings, the engine's remote settings and the daily reminder.
#include <algorithm>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/host/DisplaySettings.h"
#include "platform/host/Host.h"
#include "platform/host/Notifications.h"
#include "platform/input/Input.h"
#include "platform/sdk/RemoteSettings.h"
#include "platform/storage/Json.h"
#include "platform/storage/Prefs.h"
#include "core/GameConfigJson.h"
#include "progression/AchievementHelper.h"
#include "services/AdsController.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"
#include "services/GameAnalyser.h"
#include "songs/SongUploader.h"

namespace Velmoor::Tambrel {

using eng::Log;

namespace {
const char* Bool(bool b) { return b ? "True" : "False"; }
}  // namespace

// ---- The song of the run ----

SongPtr GameManager::CurrentSong() { return m_currentSongData; }

// The comparison is by pointer, so a second object for the same song counts as a change. Setting
// null clears the current song but leaves the saved name as it was, because the name is written
// only for a real song.
void GameManager::SetCurrentSong(SongPtr song) {
    if (song == m_currentSongData) return;
    m_currentSongData = std::move(song);
    if (m_currentSongData) eng::Prefs::SetString(PlayerPrefDefine::LAST_SONG_PLAYED, m_currentSongData->Name);
}

void GameManager::PlaySong(int songID) {
    if (SongPtr song = m_storeDataModel.GetSongInformationByStoreID(songID)) PlaySong(song);
}

// The life, the play mode and the current song are all settled before the scene change is
// requested. The loading action captures nothing, so it carries no song of its own.
void GameManager::PlaySong(const SongPtr& song) {
    if (!song) return;
    // Only songs of the level type update this preference; playing another type leaves the last
    // level song in place.
    if (song->Type == SongDataModel::TypeLevel) eng::Prefs::SetInt(PlayerPrefDefine::LAST_SONG_NORMAL_PLAYED, song->ID);
    GameAnalyser::Instance()->PlaySong(song->ID);
    if (song->IsMusic) GameAnalyser::Instance()->LogEvent("play_song_mp3", song->Name);
    // The callers check for a life first; a life is never taken below none.
    auto* profile = ProfileManager::Instance();
    // The flag must be read before the life is reduced. With 1 life it becomes true and the count
    // drops to 0; with 0 lives it becomes false and the count stays 0, so GiveBackPlayLife cannot
    // hand out a life that was never taken.
    LifeTakenByPlay = profile->Life() > 0;
    profile->SetLife(std::max(0, profile->Life() - 1));
    PlayMode = ::Velmoor::Tambrel::PlayMode::Normal;
    SetCurrentSong(song);
    SceneHelper::LoadingAction action;
    if (song->IsMusic) {
        IsPlayMusic = true;
        action = [] { SongUploader::Instance()->LoadSongStreaming(); };
    } else {
        IsPlayMusic = false;
        // A song that is neither music nor downloaded leaves the action empty, and LoadScene then
        // gets no loading step.
        if (song->IsDownloadedSong) action = [] { SongUploader::Instance()->LoadSongMidi(); };
    }
    SceneHelper::LoadScene(SceneIDs::MainGame, std::move(action), false);
}

bool GameManager::GiveBackPlayLife() {
    if (!LifeTakenByPlay) return false;
    // Clearing the flag first makes the refund single: a second call returns false until PlaySong
    // takes another life.
    LifeTakenByPlay = false;
    auto* profile = ProfileManager::Instance();
    profile->SetLife(profile->Life() + 1);
    return true;
}

// ---- Back key ----

void GameManager::Push(const BackAction& action, std::string_view method, const eng::Object* owner, eng::Component* component) {
    // An empty action is refused here, so a press of the back key is never spent on an entry that
    // does nothing.
    if (!action) return;
    Log::Info("Add action " + std::string(method));
    BackEntry entry;
    entry.action = action;
    entry.method = std::string(method);
    entry.hasOwner = owner != nullptr;
    // The entry keeps only a weak handle to the owner's life record, so waiting on the stack does
    // not extend that record's life.
    if (owner) entry.owner = owner->Life();
    entry.component = component;
    // The front is the newest entry. Removal and execution both rely on this order, as they start
    // from the front.
    _executionQueue.insert(_executionQueue.begin(), std::move(entry));
}

void GameManager::RemoveButtonBackAction(const BackAction& action) {
    // The search stops at the first match from the front. If A, B and A were pushed, the stack
    // reads A, B, A, and removing A leaves B, A.
    auto it = std::find_if(_executionQueue.begin(), _executionQueue.end(), [&](const BackEntry& e) { return e.action == action; });
    if (it != _executionQueue.end()) _executionQueue.erase(it);
}

void GameManager::ExcuteButtonBackAction() {
    // An action whose object is gone is dropped: it can neither run nor swallow the press.
    while (!_executionQueue.empty()) {
        // The entry is moved out and erased before it runs, so the action may push, remove or
        // clear entries without disturbing the one in progress.
        BackEntry entry = std::move(_executionQueue.front());
        _executionQueue.erase(_executionQueue.begin());
        if (entry.hasOwner) {
            auto life = entry.owner.lock();
            // Both checks are needed: the life record may be gone, or still held elsewhere but
            // marked as not alive. Either way the loop goes on to the next older entry.
            if (!life || !life->alive) continue;
        }
        eng::Engine::Guard(entry.action, "back action");
        Log::Info("excute action " + entry.method);
        // One press runs at most one live action; older entries wait for the next press.
        return;
    }
}

void GameManager::ClearButtonBackAction() { _executionQueue.clear(); }

void GameManager::ClearButtonBackActionForScene(const eng::Scene& loaded) {
    // An entry stays only if its component still exists, has a game object and sits in the loaded
    // scene. Entries pushed without a component, such as plain callbacks, have a null reference
    // here and are therefore dropped at each scene load.
    std::erase_if(_executionQueue, [&](const BackEntry& e) {
        eng::Component* c = e.component.Get();
        return !c || !c->gameObject() || c->gameObject()->scene() != &loaded;
    });
}

void GameManager::ButtonBackControl() {
    if (eng::Input::backPressed()) ExcuteButtonBackAction();
}

std::vector<std::string> GameManager::ButtonBackActionNames() const {
    std::vector<std::string> names;
    for (auto& e : _executionQueue) names.push_back(e.method);
    return names;
}

void GameManager::Update() {
    ButtonBackControl();
    // Uses the same UTC clock that PushNotification uses to set the firing time, so the two values
    // can be compared.
    eng::LocalNotifications::ShowDue(eng::Time::clock().UtcMillis());
}

void GameManager::OnDestroy() {
    // An id of 0 means not registered. Resetting both ids afterwards keeps a repeated call from
    // removing a listener twice.
    if (sceneLoadedId_) eng::SceneManager::RemoveSceneLoaded(sceneLoadedId_);
    if (remoteSettingsId_) eng::RemoteSettings::RemoveCompleted(remoteSettingsId_);
    sceneLoadedId_ = remoteSettingsId_ = 0;
}

// ---- Run settings ----

void GameManager::InitRunSettings() {
    FirstTimeSeeMenuHome = true;
    eng::DisplaySettings::vSyncCount = 0;
    int rate = eng::DisplaySettings::screenRefreshRate;
    Log::Info("resolutionRate: " + std::to_string(rate));
    // The target is never below 60: a 120 Hz screen gives 120, while a reported 30 or 0 gives 60.
    eng::DisplaySettings::targetFrameRate = std::max(rate, 60);
    eng::DisplaySettings::backgroundLoadingPriority = eng::LoadingPriority::High;
    eng::DisplaySettings::neverSleep = true;
    // The id guards against a second registration if this runs again. The listener holds a
    // reference that it checks on each call, so a completion arriving after the manager is gone
    // does nothing.
    if (!remoteSettingsId_) {
        eng::Ref<GameManager> self = this;
        remoteSettingsId_ = eng::RemoteSettings::AddCompleted([self](bool fromServer, bool changed, int response) {
            if (auto* gm = self.Get()) gm->HandleRemoteUpdate(fromServer, changed, response);
        });
    }
}

void GameManager::FinishRunSettings() {
    // Reads the game configuration, so that must be loaded first; an empty event name leaves the
    // event manager uninitialized.
    if (!GameConfig().EventName.empty()) GameEventManager::Instance()->Initialize();
    PushNotification();
    if (!sceneLoadedId_) {
        eng::Ref<GameManager> self = this;
        sceneLoadedId_ = eng::SceneManager::AddSceneLoaded([self](eng::Scene& scene) {
            if (auto* gm = self.Get()) gm->ClearButtonBackActionForScene(scene);
        });
    }
}

// ---- Remote values ----

void GameManager::HandleRemoteUpdate(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse) {
    Log::Info(std::string("HandleRemoteUpdate!") + Bool(wasUpdatedFromServer) + "_" + Bool(settingsChanged) + "_" +
              std::to_string(serverResponse));
    if (eng::RemoteSettings::GetBool("update_new_game", false)) {
        std::string link = eng::RemoteSettings::GetString("link_new_game", "");
        // Only a web page is ever offered to the player.
        if (link.empty() || eng::Host::IsSafeWebUrl(link)) {
            URL_NEW_GAME = link;
            Log::Info("URL NEW Game: " + URL_NEW_GAME);
        } else {
            Log::Warning("[GameManager] The new-game link is not a web page; it is not offered.");
        }
    }
    // The default of -1 marks a missing value, in which case the current skin stays.
    int themes = eng::RemoteSettings::GetInt("cfg_default_themes_ingame", -1);
    if (themes != -1) ::Velmoor::Tambrel::GameConfig::DEFAULT_THEMES_IN_GAME = themes;
}

bool GameManager::OpenNewGameLink() const { return !URL_NEW_GAME.empty() && eng::Host::OpenURL(URL_NEW_GAME); }

void GameManager::SaveNewRemoteConfig() {
    eng::SaveStore::Save(REMOTE_CONFIG_PATH, eng::Json::ToText(RemoteConfigData()), es2Setting());
}

void GameManager::ReloadGame() {
    Log::Info("Reload Game!!!");
    AchievementHelper::Instance()->Initialize();
    if (!FacebookController::Instance()->UserID().empty()) Log::Info("Reload Game: logged in with the social network");
    SceneHelper::LoadScene(SceneIDs::MenuHome, nullptr, false);
}

// ---- The daily reminder ----

void GameManager::PushNotification() {
    // Below Android API level 19 nothing is cleared or scheduled.
    if (eng::LocalNotifications::SdkLevel() < 19) return;
    // Clearing before scheduling leaves one pending reminder, which each call pushes further
    // ahead.
    eng::LocalNotifications::ClearAll();
    eng::LocalNotification n;
    n.id = 1;
    n.title = GameConfig::GAME_NAME;
    n.text = "Play and become the best Pianist!";
    n.colorR = 255, n.colorG = 68, n.colorB = 68, n.colorA = 255;
    n.sound = n.vibrate = n.lights = true;
    n.largeIcon = "notify_icon_big";
    n.channel = "default";
    // 24 × 60 × 60 × 1000 = 86,400,000 milliseconds, one day.
    n.fireAtUtcMillis = eng::Time::clock().UtcMillis() + 86400000LL;
    eng::LocalNotifications::Schedule(n);
}

}  // namespace Velmoor::Tambrel
