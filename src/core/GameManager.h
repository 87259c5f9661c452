#pragma once
// The central manager of a run: the configuration files (saved copy, built-in copy, newer
// versions from the content server), the song catalogue with the downloadable songs merged in,
// and the level table.
#include <optional>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "core/SingletonMono.h"
#include "platform/engine/Task.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/SaveStore.h"
#include "songs/SongMusicConfig.h"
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

private:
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
    int pendingRequests_ = 0;
};

}  // namespace Velmoor::Tambrel
