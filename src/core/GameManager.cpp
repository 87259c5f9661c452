/*
 * Loads the game's configuration, song catalogue and level table at start and keeps them current
 * from a content address. Initialize reads saved or built-in copies first, so the game can run
 * without a reply, and sends a request for the version file. OnVersionReply passes the version
 * record on to CheckVersionToDownloadFile, which starts the downloads of the configuration and the
 * song list. A reply is parsed before it is saved; the configuration applies at once, while the
 * song list waits for the result scene before it is merged into the catalogue. pendingRequests_
 * counts the work still under way.
 */
#include "tambrel/BuildPaths.h"
#include "core/GameManager.h"

#include <filesystem>

#include "core/AmazonStorageController.h"
#include "core/ConfigMerge.h"
#include "core/GameEventManager.h"
#include "core/GameConfigJson.h"
#include "core/StorageManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/host/Host.h"
#include "platform/storage/Json.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/Resources.h"
#include "services/AdsController.h"
#include "services/FirebaseController.h"
#include "songs/SongJson.h"

#ifndef TAMBREL_CONTENT_SERVER_DIR
#define TAMBREL_CONTENT_SERVER_DIR TAMBREL_SOURCE_DIR "/content/server"
#endif

namespace Velmoor::Tambrel {

using Config = ::Velmoor::Tambrel::GameConfig;
using eng::Log;

namespace {

std::string BuiltInText(const std::string& resource) {
    auto text = eng::Resources::LoadText(resource);
    if (!text) Log::Error("Missing built-in resource: " + resource);
    return text.value_or("");
}

template <typename T>
std::optional<T> ParseRecord(std::string_view text) {
    auto parsed = eng::Json::FromText<T>(text);
    if (!parsed.ok()) return std::nullopt;
    return std::move(parsed.value);
}

// The built-in copy, or a default record when even that cannot be read.
template <typename T>
T ParseBuiltIn(const std::string& resource) {
    if (auto record = ParseRecord<T>(BuiltInText(resource))) return std::move(*record);
    Log::Error("Cant parse file: " + resource);
    return T{};
}

// A configuration file: its saved copy, else (absent, unreadable or unparseable) the built-in one.
template <typename T>
T LoadSavedOrBuiltIn(const std::string& key, const std::string& resource, const std::string& parseName) {
    // The text stays empty when the copy is absent or unreadable, so the single check below covers
    // both cases; a copy that fails to parse takes the last line.
    std::string text;
    if (eng::SaveStore::HasKey(key, GameManager::es2Setting())) {
        auto saved = eng::SaveStore::Load(key, GameManager::es2Setting());
        if (saved.ok()) text = std::move(saved.text);
        else Log::Error("File corrupted: " + key);
    }
    if (text.empty()) return ParseBuiltIn<T>(resource);
    if (auto record = ParseRecord<T>(text)) return std::move(*record);
    Log::Error("Cant parse file: " + parseName);
    return ParseBuiltIn<T>(resource);
}

std::string Seconds() { return std::to_string(eng::Time::realtimeSinceStartup()); }

}  // namespace

std::string GameManager::BuiltInContentUrl() {
    std::error_code ec;
    auto folder = std::filesystem::absolute(TAMBREL_CONTENT_SERVER_DIR, ec);
    // The closing slash matters: file names are appended to the address as they are.
    return eng::FileUrl((ec ? std::filesystem::path(TAMBREL_CONTENT_SERVER_DIR) : folder).string()) + "/";
}

void GameManager::SetContentUrl(const std::string& url) {
    if (url.empty()) return;
    std::string base = url;
    // A bare folder stands for its file:// address.
    if (base.find("://") == std::string::npos) {
        std::error_code ec;
        auto folder = std::filesystem::absolute(base, ec);
        base = eng::FileUrl((ec ? std::filesystem::path(base) : folder).string());
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    DEFAULT_URL_DOWNLOAD_FILE = base + "/";
    AmazonStorageController::URL_AMAZON = base;
}

void GameManager::UseBuiltInContentUrlIfUnset() {
    std::string builtIn = BuiltInContentUrl();
    // Each address is filled only when empty, so one given earlier through SetContentUrl stays in
    // force.
    if (DEFAULT_URL_DOWNLOAD_FILE.empty()) DEFAULT_URL_DOWNLOAD_FILE = builtIn;
    if (AmazonStorageController::URL_AMAZON.empty())
        AmazonStorageController::URL_AMAZON = builtIn.substr(0, builtIn.size() - 1);
}

const eng::SaveSetting& GameManager::es2Setting() { return m_es2Setting; }

// Callers before Initialize get the built-in record, parsed once on first use; the reference is to
// the manager's own copy, so a change through it is seen by other readers too.
RemoteConfigDataModel& GameManager::RemoteConfigData() {
    if (!m_remoteConfig) m_remoteConfig = ParseBuiltIn<RemoteConfigDataModel>(REMOTE_CONFIG_PATH);
    return *m_remoteConfig;
}

GameConfigDataModel& GameManager::GameConfig() {
    if (!m_gameConfig) m_gameConfig = ParseBuiltIn<GameConfigDataModel>(GAME_CONFIG_RESOURCE);
    return *m_gameConfig;
}

std::string GameManager::CurrentRegion() {
    // A regionSource that is set overrides the device. Otherwise the country code decides, and the
    // language code stands in when the country is empty.
    if (regionSource) return regionSource();
    std::string country = eng::Host::CountryCode();
    Log::Info("Android current country:" + country);
    return country.empty() ? eng::Host::LanguageCode() : country;
}

// The order matters. The content address is needed before IEInitGame builds its request, the
// encrypted save setting before the first SaveStore call, and the catalogue of LoadSongDataModel
// before LoadSongMusicConfig merges a list into it.
void GameManager::Initialize() {
    InitRunSettings();
    UseBuiltInContentUrlIfUnset();
    m_es2Setting = eng::SaveSetting{};
    m_es2Setting.encrypt = true;
    LoadRemoteConfig();
    IEInitGame();
    Log::Info("IEInitGame " + Seconds());
    LoadSongDataModel();
    Log::Info("LoadSongDataModel: " + Seconds());
    LoadSongMusicConfig();
    Log::Info("LoadSongMusicConfig: " + Seconds());
    LoadConfigUserLevelItem();
    Log::Info("LoadConfigUserLevelItem " + Seconds());
    GetListenMode();
    FinishRunSettings();
}

ConfigUserLevelItem GameManager::GetConfigUserByLevel(int level) const {
    return FindConfigUserByLevel(configUserLevelItems, level);
}

void GameManager::LoadRemoteConfig() {
    std::string text;
    if (eng::SaveStore::HasKey(REMOTE_CONFIG_PATH, es2Setting())) {
        auto saved = eng::SaveStore::Load(REMOTE_CONFIG_PATH, es2Setting());
        if (saved.ok()) text = std::move(saved.text);
    }
    auto record = text.empty() ? std::nullopt : ParseRecord<RemoteConfigDataModel>(text);
    m_remoteConfig = record ? std::move(*record) : ParseBuiltIn<RemoteConfigDataModel>(REMOTE_CONFIG_PATH);
    UpdateNewRemoteconfig();
}

void GameManager::UpdateNewRemoteconfig() {
    // A value other than -1 here releases a DownloadSongMusic that is waiting for its list number.
    Config::CFG_LIST_SONG = RemoteConfigData().CfgListSong;
    const std::string& segment = RemoteConfigData().ABSegment;
    FirebaseController::Instance()->SetABSegment(segment);
    if (AdsController::CurrentAdsController() && !segment.empty()) AdsController::Instance()->ChangeAdsSegment();
}

void GameManager::IEInitGame() {
    m_gameConfigVersion =
        LoadSavedOrBuiltIn<GameConfigVersion>(GAME_CONFIG_VERSION_KEY, GAME_CONFIG_VERSION_RESOURCE, "GameConfigVersionNew");
    m_gameConfig = LoadSavedOrBuiltIn<GameConfigDataModel>(GAME_CONFIG_KEY, GAME_CONFIG_RESOURCE, GAME_CONFIG_KEY);

    // m_gameConfig is set before this request because the reply is compared with its Version.
    Request(DEFAULT_URL_DOWNLOAD_FILE + GAME_CONFIG_VERSION_KEY, &GameManager::OnVersionReply);
    IsLoadGameConfig = true;

    if (StorageManager::HasInstance())
        if (IStorageController* storage = StorageManager::Instance()->storageController)
            storage->SetUp(m_gameConfig->URLStorage);
}

void GameManager::Request(const std::string& url, void (GameManager::*handler)(const eng::HttpResponse&)) {
    // Counted before the send, so the callback finds its own request in the count even if it runs
    // at once.
    ++pendingRequests_;
    eng::HttpRequestOptions options;
    options.maxBytes = kMaxConfigFileBytes;
    http_.Get(
        url,
        [this, handler](const eng::HttpResponse& r) {
            // Lowered before the handler runs, so a download the handler starts is counted on its
            // own.
            --pendingRequests_;
            (this->*handler)(r);
        },
        {}, std::move(options));
}

void GameManager::OnVersionReply(const eng::HttpResponse& response) {
    if (!response.Ok()) return;
    Log::Info("Load new ConfigVersion file success!");
    auto version = ParseRecord<GameConfigVersion>(response.body);
    if (!version) {
        Log::Error("Download file failed: GameConfigVersionNew");
        return;
    }
    CheckVersionToDownloadFile(*version);
}

// The downloads are decided by the Version inside the loaded records, not by the saved version
// file: a configuration at 4 against 5 on the server starts a download, 5 against 5 does not. A
// download that fails leaves its record at the old Version, so the next check asks for it again.
void GameManager::CheckVersionToDownloadFile(const GameConfigVersion& newConfigVersion) {
    bool started = false;
    if (GameConfig().Version < newConfigVersion.GameConfig) {
        DownloadGameConfig();
        started = true;
    }
    if (m_listSongMusicConfig.Version < newConfigVersion.SongMusicVersion) {
        StartCoroutine(DownloadSongMusic(), "DownloadSongMusic");
        started = true;
    }
    if (!started) return;
    // When the save fails the key is removed, and the next start reads the built-in version file.
    if (!eng::SaveStore::Save(GAME_CONFIG_VERSION_KEY, eng::Json::ToText(newConfigVersion), es2Setting())) {
        Log::Info("Delete file GameConfigVersion.json");
        eng::SaveStore::DeleteKey(GAME_CONFIG_VERSION_KEY);
    }
}

void GameManager::DownloadGameConfig() {
    Request(DEFAULT_URL_DOWNLOAD_FILE + GAME_CONFIG_KEY, &GameManager::OnGameConfigReply);
}

void GameManager::OnGameConfigReply(const eng::HttpResponse& response) {
    if (!response.Ok()) return;
    Log::Info("Load new config file success");
    // Kept only once it reads: a broken download must not replace the working copy.
    auto config = ParseRecord<GameConfigDataModel>(response.body);
    if (!config) {
        Log::Error("Cant parse file: " + GAME_CONFIG_KEY);
        return;
    }
    // The body is saved as received. Even when the save fails the new configuration applies to
    // this run; only the next start goes back to the built-in copy.
    if (!eng::SaveStore::Save(GAME_CONFIG_KEY, response.body, es2Setting())) {
        Log::Info("Delete file");
        eng::SaveStore::DeleteKey(GAME_CONFIG_KEY);
    }
    Log::Info("Download new GameConfig version");
    ApplyGameConfig(std::move(*config));
}

void GameManager::ApplyGameConfig(GameConfigDataModel config) {
    m_gameConfig = std::move(config);
    // The event manager holds its own copy of the event, so it has to be filled again with each
    // new configuration.
    GameEventManager::Instance()->Initialize(*m_gameConfig);
}

// List 0 outside VN gives ListSongMusicConfig.json; list 2 in VN gives
// ListSongMusicConfig_2_VN.json.
std::string GameManager::SongMusicFileName(int listNumber, const std::string& region) {
    std::string name = listNumber == 0 ? "ListSongMusicConfig" : "ListSongMusicConfig_" + std::to_string(listNumber);
    if (region == "VN") name += "_VN";
    return name + ".json";
}

eng::Task GameManager::DownloadSongMusic() {
    // Counted from the start: a list still waiting for its number is a download to come.
    ++pendingRequests_;
    co_await eng::WaitUntil([] { return Config::CFG_LIST_SONG != -1; });
    std::string region = CurrentRegion();
    Log::Info("Current region: " + region);
    std::string url = DEFAULT_URL_DOWNLOAD_FILE + SongMusicFileName(Config::CFG_LIST_SONG, region);
    Log::Info("URL download list song music: " + url);
    // Hands the count over to Request, which raises it again for the real transfer.
    --pendingRequests_;
    Request(url, &GameManager::OnSongMusicReply);
}

void GameManager::OnSongMusicReply(const eng::HttpResponse& response) {
    if (!response.Ok()) return;
    std::string error;
    auto list = ParseListSongMusicConfig(response.body, &error);
    if (!list) {
        Log::Error("Cant parse file: " + SONG_MUSIC_KEY + " " + error);
        return;
    }
    // A list that asks for more than VERSION_SONG_CONFIG is refused: with the built-in 3, a
    // minimum of 4 raises the update flag, and the list in use is saved in its place.
    if (list->MinVersionSupported > Config::VERSION_SONG_CONFIG) {
        NeedShowPopupUpdateGame = true;
        Log::Info("Cant used new version list song config!");
        eng::SaveStore::Save(SONG_MUSIC_KEY, eng::Json::ToText(m_listSongMusicConfig), es2Setting());
        return;
    }
    Log::Info("Download new SongMusic version");
    // A failed save is tried once more after the key is removed; the update below starts whatever
    // the outcome.
    if (!eng::SaveStore::Save(SONG_MUSIC_KEY, response.body, es2Setting())) {
        Log::Error("Cant save file ListSongMusicConfig.json!");
        eng::SaveStore::DeleteKey(SONG_MUSIC_KEY);
        eng::SaveStore::Save(SONG_MUSIC_KEY, response.body, es2Setting());
    }
    StartCoroutine(UpdateListSongMusicConfig(std::move(*list)), "UpdateListSongMusicConfig");
}

// The list is taken by value because the coroutine outlives the call that started it. An equal
// Version counts as nothing new.
eng::Task GameManager::UpdateListSongMusicConfig(ListSongMusicConfig newList) {
    if (m_listSongMusicConfig.Version >= newList.Version) {
        Log::Info("[SongConfig] ListSong downloaded is odler than current list song!");
        co_return;
    }
    // The catalogue never changes under a song list or a game.
    co_await eng::WaitUntil([] {
        eng::Scene* scene = eng::SceneManager::GetActiveScene();
        return scene && scene->buildIndex() == RESULT_SCENE;
    });
    Log::Info("Update new list song!");
    // Merged before the move below, after which the contents of newList can no longer be relied
    // on.
    MergeIntoCatalogue(newList);
    m_listSongMusicConfig = std::move(newList);
    m_storeDataModel.ForceUpdateListSong();
}

void GameManager::MergeIntoCatalogue(const ListSongMusicConfig& list) { MergeSongMusicConfig(m_storeDataModel, list); }

void GameManager::LoadSongDataModel() {
    std::string error;
    auto store = ParseStoreDataModel(BuiltInText(CATALOGUE_RESOURCE), &error);
    if (!store) Log::Error("Cant parse file: " + CATALOGUE_RESOURCE + " " + error);
    m_storeDataModel = store ? std::move(*store) : StoreDataModel{};
}

void GameManager::LoadSongMusicConfig() {
    auto builtIn = ParseListSongMusicConfig(BuiltInText(SONG_MUSIC_RESOURCE));
    if (!builtIn) Log::Error("Cant parse file: " + SONG_MUSIC_RESOURCE);
    ListSongMusicConfig resource = builtIn ? std::move(*builtIn) : ListSongMusicConfig{};
    ListSongMusicConfig saved;
    if (eng::SaveStore::HasKey(SONG_MUSIC_KEY, es2Setting())) {
        auto loaded = eng::SaveStore::Load(SONG_MUSIC_KEY, es2Setting());
        if (!loaded.ok()) Log::Error("cant load data: " + SONG_MUSIC_KEY);
        else if (!loaded.text.empty()) {
            if (auto list = ParseListSongMusicConfig(loaded.text)) saved = std::move(*list);
            else Log::Error("Cant parse file: " + SONG_MUSIC_KEY);
        }
    }
    std::string versions = std::to_string(resource.Version) + "_" + std::to_string(saved.Version);
    // The saved list wins only with a strictly higher Version: 13 saved against 12 built in uses
    // the saved one, 12 against 12 the built-in one. A game update that ships a newer list
    // therefore takes over from an older download.
    if (resource.Version < saved.Version) {
        Log::Info("[SongConfig] Used from server: " + versions);
        m_listSongMusicConfig = std::move(saved);
    } else {
        Log::Info("[SongConfig] Used from resource: " + versions);
        m_listSongMusicConfig = std::move(resource);
    }
    MergeIntoCatalogue(m_listSongMusicConfig);
}

void GameManager::LoadConfigUserLevelItem() {
    // This table has no saved copy. If it cannot be read it is empty, and GetConfigUserByLevel
    // answers each level with the fallback row.
    configUserLevelItems = ParseBuiltIn<ConfigUserLevelItemList>(LEVEL_TABLE_RESOURCE).configUserLevelItems;
}

void GameManager::GetListenMode() {
    // A player with no stored choice gets GameConfig::LISTEN_MODE.
    ListenMode = static_cast<::Velmoor::Tambrel::ListenMode>(
        eng::Prefs::GetInt(PlayerPrefDefine::LISTEN_MODE, Config::LISTEN_MODE));
}

}  // namespace Velmoor::Tambrel
