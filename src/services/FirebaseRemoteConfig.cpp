// The remote-configuration share of the cloud wrapper: the record's values as defaults, one fetch
// per run, and the application of what came back to the record, the listen mode and the first
// song, before the game manager applies and saves the record; the engine's remote settings are
// filled from the same values.
#include <limits>

#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/sdk/RemoteSettings.h"
#include "platform/storage/Prefs.h"
#include "services/FirebaseController.h"
#include "services/GameAnalyser.h"

namespace Velmoor::Tambrel {

namespace {

constexpr int kSegmentTests = 10;
constexpr int kFirstSongDefault = 0;
constexpr int kListenModeDefault = 1;

// The engine's own remote settings come from the same values as the remote configuration. A key
// is kept only when it holds its type (an integer within 32 bits for the skin); anything else
// counts as missing, so its reader keeps its default.
std::map<std::string, eng::RemoteSettings::Value> EngineSettings(const nlohmann::json& values) {
    std::map<std::string, eng::RemoteSettings::Value> settings;
    auto at = [&values](const char* key) -> const nlohmann::json* {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &*it;
    };
    if (auto* v = at("update_new_game"); v && v->is_boolean()) settings["update_new_game"] = v->get<bool>();
    if (auto* v = at("link_new_game"); v && v->is_string()) settings["link_new_game"] = v->get<std::string>();
    if (auto* v = at("cfg_default_themes_ingame"); v && v->is_number_integer()) {
        const bool fits = v->is_number_unsigned() ? v->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                                                  : v->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                                        v->get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (fits) settings["cfg_default_themes_ingame"] = static_cast<int>(v->get<int64_t>());
    }
    return settings;
}

}  // namespace

std::string FirebaseController::RemoteConfigUrl() {
    if (eng::OnlineServices::UsesServer()) return eng::OnlineServices::ServerUrl() + "/v1/remote-config";
    return GameManager::DEFAULT_URL_DOWNLOAD_FILE + "RemoteConfig.json";
}

eng::RemoteConfig& FirebaseController::RemoteConfigValues() {
    if (!remoteConfig_) remoteConfig_ = std::make_unique<eng::RemoteConfig>();
    return *remoteConfig_;
}

void FirebaseController::InitializeRemoteConfig() {
    if (remoteConfigStarted_) return;
    remoteConfigStarted_ = true;
    const RemoteConfigDataModel& r = GameManager::RemoteConfigData();
    RemoteConfigValues().SetDefaults({
        {"cfg_listen_mode", kListenModeDefault},
        {"cfg_list_song", r.CfgListSong},
        {"ads_continue_style", r.AdsContinueStyle},
        {"cfg_ab_testing", r.ABSegment},
        {"first_time_show_continue", r.FirstTimeShowContinue},
        {"first_user_show_interstitial", r.FirstUserShowInterstitial},
        {"interstitial_first_time_show", r.TimeShowFirstInterstitial},
        {"interstitial_show_time", r.TimeShowInterstitial},
        {"rewarded_ads_show_time", r.TimeShowRewardedVideo},
        {"interstitial_max_time_play", r.InterstitialMaxTimePlay},
        {"rewarded_wait_load", r.RewardedWaitLoad},
        {"rewarded_time_wait_load", r.RewardedTimeWaitLoad},
        {"rewarded_continue_force_show", r.RewardedContinueForceShow},
        {"banner_position", r.BannerPosition},
        {"first_song_index", kFirstSongDefault},
        {"rate_max_count_show", r.RateMaxCountShow},
        {"rate_min_star", r.RateMinStar},
    });
    eng::Log::Info("RemoteConfig configured and ready!");
    FetchDataAsync();
}

void FirebaseController::FetchDataAsync() {
    eng::Log::Info("Fetching data...");
    eng::Ref<FirebaseController> ref(this);
    // The completion comes through the dispatcher, on the main thread.
    RemoteConfigValues().FetchAsync(RemoteConfigUrl(), 0, [ref](eng::RemoteFetchStatus status) {
        if (auto* self = ref.Get()) self->ApplyRemoteConfig(status);
    });
}

void FirebaseController::ApplyRemoteConfig(eng::RemoteFetchStatus status) {
    if (status != eng::RemoteFetchStatus::Success) eng::Log::Info("Fetch failed.");
    else eng::Log::Info("Fetch completed successfully!");
    eng::RemoteConfig& remote = RemoteConfigValues();
    remote.Activate();
    // Integers arrive as 64-bit values; one that does not fit the record's 32 bits counts as
    // missing rather than wrapping into some other setting.
    auto int32 = [&remote](const char* key, int fallback) {
        const int64_t v = remote.GetLong(key);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            eng::Log::Warning(std::string("[RemoteConfig] ") + key + " is out of range; the default is kept");
            return fallback;
        }
        return static_cast<int>(v);
    };
    auto real = [&remote](const char* key) { return static_cast<float>(remote.GetDouble(key)); };

    // Only Normal (0) and Auto (1) exist; another number would be stored as the player's choice.
    int listenMode = int32("cfg_listen_mode", kListenModeDefault);
    if (listenMode != 0 && listenMode != 1) {
        eng::Log::Warning("[RemoteConfig] cfg_listen_mode " + std::to_string(listenMode) + " is not a listen mode; the default is kept");
        listenMode = kListenModeDefault;
    }
    if (eng::Prefs::GetInt(PlayerPrefDefine::LISTEN_MODE, PlayerPrefDefine::LISTEN_MODE_UNCHOSEN) ==
        PlayerPrefDefine::LISTEN_MODE_UNCHOSEN) {
        eng::Prefs::SetInt(PlayerPrefDefine::LISTEN_MODE, listenMode);
        GameManager::ListenMode = static_cast<ListenMode>(listenMode);
        eng::Log::Info("cfg_listen_mode: " + std::to_string(listenMode));
        GameAnalyser::Instance()->LogEvent("cfg_listen_mode", listenMode == 1 ? "auto" : "manual");
    }

    RemoteConfigDataModel& r = GameManager::RemoteConfigData();
    r.CfgListSong = int32("cfg_list_song", r.CfgListSong);
    r.AdsContinueStyle = int32("ads_continue_style", r.AdsContinueStyle);
    r.ABSegment = remote.GetString("cfg_ab_testing");
    r.FirstTimeShowContinue = remote.GetBool("first_time_show_continue");
    r.FirstUserShowInterstitial = remote.GetBool("first_user_show_interstitial");
    r.TimeShowFirstInterstitial = real("interstitial_first_time_show");
    r.TimeShowInterstitial = real("interstitial_show_time");
    r.TimeShowRewardedVideo = real("rewarded_ads_show_time");
    r.InterstitialMaxTimePlay = int32("interstitial_max_time_play", r.InterstitialMaxTimePlay);
    r.RewardedWaitLoad = remote.GetBool("rewarded_wait_load");
    r.RewardedTimeWaitLoad = real("rewarded_time_wait_load");
    r.RewardedContinueForceShow = remote.GetBool("rewarded_continue_force_show");
    r.BannerPosition = int32("banner_position", r.BannerPosition);

    const int firstSong = int32("first_song_index", kFirstSongDefault);
    if (firstSong == 1) GameConfig::FIRST_SONG_ID_PLAY = 300003;
    else if (firstSong == 2) GameConfig::FIRST_SONG_ID_PLAY = 300028;

    r.RateMaxCountShow = int32("rate_max_count_show", r.RateMaxCountShow);
    r.RateMinStar = int32("rate_min_star", r.RateMinStar);

    IsLoadConfigCompleted = true;
    GameManager::Instance()->UpdateNewRemoteconfig();
    GameManager::Instance()->SaveNewRemoteConfig();
    eng::RemoteSettings::Update(EngineSettings(remote.ActiveValues()), status == eng::RemoteFetchStatus::Success,
                                status == eng::RemoteFetchStatus::Success ? 200 : 0);
}

void FirebaseController::SetABSegment(const std::string& segmentValue) {
    StartCoroutine(SetABSegmentTask(segmentValue.empty() ? "unknow" : segmentValue));
}

eng::Task FirebaseController::SetABSegmentTask(std::string segment) {
    for (int test = 1;; ++test) {
        if (SafeUseFirebase) {
            eng::Log::Info("[Firebase] Set user properties absesegment: " + segment);
            GameAnalyser::Instance()->SetUserProperty(AB_SEGMENT, segment);
            co_return;
        }
        if (test >= kSegmentTests) break;
        co_await eng::WaitSeconds(1);
    }
    eng::Log::Info("[Firebase] Time out to set ABSegment for user properties");
}

}  // namespace Velmoor::Tambrel
