#pragma once
// The central manager of a run: the configuration files (saved copy, built-in copy, newer
// versions from the content server), the song catalogue with the downloadable songs merged in,
// and the level table.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameConfig.h"
#include "core/PlayMode.h"
#include "core/SingletonMono.h"
#include "platform/engine/Callback.h"
#include "platform/engine/Task.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/SaveStore.h"
#include "songs/SongMusicConfig.h"
#include "songs/SongMusicDataModel.h"
#include "songs/StoreDataModel.h"

namespace Velmoor::Tambrel {

enum class ListenMode { Normal = 0, Auto = 1 };

class GameManager : public SingletonMono<GameManager> {
public:
    // The content server's base address, ending in "/": the configuration files lie below it.
    // A setting (the app's --content-url); by default the content folder laid out by the build.
    static inline std::string DEFAULT_URL_DOWNLOAD_FILE;
    static inline const std::string REMOTE_CONFIG_PATH = "RemoteConfigData";

    // Saved keys and built-in resources of the configuration files.
    static inline const std::string GAME_CONFIG_VERSION_KEY = "GameConfigVersionNew.json";
    static inline const std::string GAME_CONFIG_VERSION_RESOURCE = "GameConfigVersionNew";
    static inline const std::string GAME_CONFIG_KEY = "GameConfig.json";
    static inline const std::string GAME_CONFIG_RESOURCE = "GameConfig";
    static inline const std::string SONG_MUSIC_KEY = "ListSongMusicConfig.json";
    static inline const std::string SONG_MUSIC_RESOURCE = "ListSongMusicConfig";
    static inline const std::string CATALOGUE_RESOURCE = "Database/music_json";
    static inline const std::string LEVEL_TABLE_RESOURCE = "Database/config_user_level";
    // The build index of the result scene, where a newer song list is applied.
    static constexpr int RESULT_SCENE = 3;

    // The file:// address of the build's content folder, ending in "/".
    static std::string BuiltInContentUrl();
    // Sets the content server for the configuration files and the song files alike; an empty
    // address changes nothing.
    static void SetContentUrl(const std::string& url);
    // The build's content folder for whichever of the two addresses is not set yet.
    static void UseBuiltInContentUrlIfUnset();

    // The save setting of every encrypted local file.
    static const eng::SaveSetting& es2Setting();

    // The loaded records; the built-in copy until one has been loaded.
    static RemoteConfigDataModel& RemoteConfigData();
    static GameConfigDataModel& GameConfig();
    static GameConfigVersion& ConfigVersion() { return m_gameConfigVersion; }

    // The region that picks the music-song list: the locale's country code, else the language.
    // Tests and the command line may replace it.
    static inline std::function<std::string()> regionSource;
    static std::string CurrentRegion();

    void Initialize();

    StoreDataModel& StoreData() { return m_storeDataModel; }
    void SetStoreData(StoreDataModel store) { m_storeDataModel = std::move(store); }
    const ListSongMusicConfig& CurrentSongMusicConfig() const { return m_listSongMusicConfig; }
    const std::vector<ConfigUserLevelItem>& ConfigUserLevelItems() const { return configUserLevelItems; }
    void SetConfigUserLevelItems(std::vector<ConfigUserLevelItem> items) { configUserLevelItems = std::move(items); }

    // The row of a level; a level of 0 or less counts as 1; a level the table lacks gets a
    // fallback row.
    ConfigUserLevelItem GetConfigUserByLevel(int level) const;

    void LoadRemoteConfig();
    void UpdateNewRemoteconfig();
    void IEInitGame();
    void LoadSongDataModel();
    void LoadSongMusicConfig();
    void LoadConfigUserLevelItem();
    void GetListenMode();
    void SaveSongDataModel(const SongList&) {}

    void CheckVersionToDownloadFile(const GameConfigVersion& newConfigVersion);
    void DownloadGameConfig();
    eng::Task DownloadSongMusic();
    eng::Task UpdateListSongMusicConfig(ListSongMusicConfig newList);
    // The music-song list's file name for a list number and region.
    static std::string SongMusicFileName(int listNumber, const std::string& region);

    static inline ::Velmoor::Tambrel::ListenMode ListenMode = ::Velmoor::Tambrel::ListenMode::Auto;

    bool IsLoadGameConfig = false;
    bool NeedShowPopupUpdateGame = false;

    // Requests of configuration files; tests shorten the time-outs.
    eng::HttpClient& Http() { return http_; }
    // A configuration file has been asked for and its reply has not been handled yet.
    bool HasPendingDownloads() const { return pendingRequests_ > 0; }

    // ---- The run: the song to play, the play-song entry, the back key, remote values ----

    // The song of the next or current game. Setting another song also writes its name to the
    // preference "LastSongPlayed".
    static inline SongPtr m_currentSongData;
    static SongPtr CurrentSong();
    static void SetCurrentSong(SongPtr song);
    static inline ::Velmoor::Tambrel::PlayMode PlayMode = ::Velmoor::Tambrel::PlayMode::Normal;
    // The current song plays an audio file under the tiles.
    static inline bool IsPlayMusic = false;
    // The chart of the music song being played, once its loading action has read it.
    static inline std::shared_ptr<const SongMusicDataModel> m_currentSongMusicData;
    static inline bool FirstTimeSeeMenuHome = false;
    // The last play took a life that has not been given back.
    static inline bool LifeTakenByPlay = false;
    // The levels reached by the last experience gain.
    std::vector<int>& ListLevelUp() { return listLevelUp; }
    // A newer game's web page from the remote settings; empty when there is none to offer.
    std::string URL_NEW_GAME;

    // Starts a game of the catalogue song with that id; nothing when there is none.
    void PlaySong(int songID);
    // Starts a game of the song: takes a life (never below none) and opens the gameplay scene
    // through the loading scene with the song's loading action.
    void PlaySong(const SongPtr& song);
    // A game left before its first tap costs nothing: gives back the life the last play took,
    // once. True when a life came back.
    bool GiveBackPlayLife();

    // The back-key stack, newest first. An action given with its target object is dropped, not
    // run, once that object is gone.
    using BackAction = eng::Callback<>;
    void AddButtonBackAction(const BackAction& action, std::string_view method = "action") { Push(action, method, nullptr, nullptr); }
    template <typename T>
    void AddButtonBackAction(T* target, void (T::*method)(), std::string_view name) {
        if constexpr (std::is_base_of_v<eng::Component, T>) Push(BackAction::Of(target, method), name, target, target);
        else if constexpr (std::is_base_of_v<eng::Object, T>) Push(BackAction::Of(target, method), name, target, nullptr);
        else Push(BackAction::Of(target, method), name, nullptr, nullptr);
    }
    // Removes the newest entry equal to the action (same target and method).
    void RemoveButtonBackAction(const BackAction& action);
    template <typename T>
    void RemoveButtonBackAction(T* target, void (T::*method)()) {
        RemoveButtonBackAction(BackAction::Of(target, method));
    }
    // Runs the newest action and takes it off the stack.
    void ExcuteButtonBackAction();
    void ClearButtonBackAction();
    // A scene has loaded: everything from before the load goes. The actions that the new scene's
    // own objects pushed while it was being built stay.
    void ClearButtonBackActionForScene(const eng::Scene& loaded);
    // The back key went down this frame: the newest action runs.
    void ButtonBackControl();
    size_t ButtonBackActionCount() const { return _executionQueue.size(); }
    std::vector<std::string> ButtonBackActionNames() const;

    // Completion of the engine's remote settings: the new-game link and the default in-game skin.
    void HandleRemoteUpdate(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);
    // Opens the new-game link in the browser; false when there is none or it is refused.
    bool OpenNewGameLink() const;
    void SaveNewRemoteConfig();
    // After a profile sync: the achievements again, then the home scene.
    void ReloadGame();
    // Moves the daily reminder to 24 hours from now.
    void PushNotification();

    void Update() override;
    void OnDestroy() override;

private:
    void Push(const BackAction& action, std::string_view method, const eng::Object* owner, eng::Component* component);
    // The run's display settings and the remote-settings listener, before the configuration.
    void InitRunSettings();
    // The event window, the reminder and the stack clearing at scene loads, after it.
    void FinishRunSettings();

    struct BackEntry {
        BackAction action;
        std::string method;
        std::weak_ptr<eng::ObjectLife> owner;
        bool hasOwner = false;
        // The owner when it is a component: its scene decides what a scene load keeps.
        eng::Ref<eng::Component> component;
    };
    std::vector<BackEntry> _executionQueue;
    std::vector<int> listLevelUp;
    int sceneLoadedId_ = 0;
    int remoteSettingsId_ = 0;

    void Request(const std::string& url, void (GameManager::*handler)(const eng::HttpResponse&));
    void OnVersionReply(const eng::HttpResponse& response);
    void OnGameConfigReply(const eng::HttpResponse& response);
    void OnSongMusicReply(const eng::HttpResponse& response);
    void ApplyGameConfig(GameConfigDataModel config);
    void MergeIntoCatalogue(const ListSongMusicConfig& list);

    static inline eng::SaveSetting m_es2Setting;
    static inline std::optional<RemoteConfigDataModel> m_remoteConfig;
    static inline GameConfigVersion m_gameConfigVersion;
    static inline std::optional<GameConfigDataModel> m_gameConfig;

    ListSongMusicConfig m_listSongMusicConfig;
    StoreDataModel m_storeDataModel;
    std::vector<ConfigUserLevelItem> configUserLevelItems;
    eng::HttpClient http_;
    // The configuration files and song lists are small; a larger answer is no file of ours.
    static constexpr uint64_t kMaxConfigFileBytes = 2u << 20;
    int pendingRequests_ = 0;
};

}  // namespace Velmoor::Tambrel
