#pragma once
// The one front through which the game reports usage events. Each event goes to the three
// analytics services: the cloud's (only while the cloud is usable), the engine's (a custom
// event) and the social network's (an app event). Their events are recorded in the data folder
// (and sent to the shared server with --server-url); the front also keeps the last ones in
// memory, where the game's own checks read them.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/SingletonMono.h"
#include "platform/sdk/Analytics.h"
#include "services/AnalyticsEventID.h"

namespace Velmoor::Tambrel {

class GameAnalyser : public SingletonMono<GameAnalyser> {
public:
    static inline const std::string INDEX = "index";
    static inline const std::string SINK_CLOUD = "cloud", SINK_ENGINE = "engine", SINK_SOCIAL = "social";

    bool isInit = false;
    float m_timeoutWaitEvent = 10;

    void Initialize() { isInit = true; }

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& parameterName, int parameterValue);
    void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue);
    void LogEvent(const std::string& name, const std::string& parameterName, double parameterValue);
    void LogEvent(const std::string& name, const std::string& parameterValue) { LogEvent(name, INDEX, parameterValue); }
    // Avoids a text literal choosing the bool-like overload.
    void LogEvent(const std::string& name, const std::string& parameterName, const char* parameterValue) {
        LogEvent(name, parameterName, std::string(parameterValue));
    }

    void PlaySong(int songID) { LogEvent(AnalyticsEventID::PLAY_SONG, INDEX, songID); }
    void DownloadSong(const std::string& songName) { LogEvent(AnalyticsEventID::DOWNLOAD_SONG, INDEX, songName); }
    void PlaySongUpload() { LogEvent(AnalyticsEventID::PLAY_SONG_UPLOAD); }
    void PlayOnline() { LogEvent(AnalyticsEventID::PLAY_ONLINE); }
    void ChangeThemesHome(int index) { LogEvent(AnalyticsEventID::CHANGE_THEMES_HOME, INDEX, index); }
    void OnChangeThemesInGame(int index) { LogEvent(AnalyticsEventID::CHANGE_THEMES_IN_GAME, INDEX, index); }
    void BuyToContinueGame(int count) { LogEvent(AnalyticsEventID::BUY_TO_CONTINUE, INDEX, count); }
    void ViewAdsToTakeEventGift();
    void ViewAdsToReward() { LogEvent(AnalyticsEventID::VIEW_ADS_TO_REWARD); }
    void ViewAdsToContinue() { LogEvent(AnalyticsEventID::VIEW_ADS_TO_CONTINUE); }
    void ViewAdsToSpin() { LogEvent(AnalyticsEventID::VIEW_ADS_TO_SPIN); }
    void ViewAdsToContinueMiniGame(const std::string& gameID) {
        LogEvent(AnalyticsEventID::VIEW_ADS_TO_CONTINUE_MINIGAME, INDEX, gameID);
    }
    void DownloadFileFailed(const std::string& name, const std::string& value) {
        LogEvent(AnalyticsEventID::DOWNLOAD_FILE_FAILED, name, value);
    }
    // At the end of every game: "end_song" and "z_" + the song's name, blanks as "_".
    void EndSong(const std::string& songName, int percent, int percentGroup);
    // The first play of each song (once per song per install): "play_individual_song" and
    // "y_play_" + how many songs have had it.
    void playIndividualSong(const std::string& songName, int percent);

    // The cloud analytics' user properties (the A/B segment), set only while the cloud is usable.
    void SetUserProperty(const std::string& name, const std::string& value);
    const std::map<std::string, std::string>& UserProperties() const { return userProperties_; }

    // ---- What was recorded, for the game's own checks ----
    struct LoggedEvent {
        std::string name;
        std::string parameterName, parameterValue;  // the single parameter, as text; empty otherwise
        nlohmann::json params;
    };
    // The engine's custom events (every event reaches that service), oldest first.
    std::vector<LoggedEvent> LoggedEvents() const;
    // Every service's events, oldest first.
    const eng::MemoryAnalyticsSink& Recorded() const { return memory_; }

    void Update() override;
    void OnApplicationQuit() override;

private:
    void Send(const std::string& sink, const std::string& name, nlohmann::json params);
    void SendAll(const std::string& name, const nlohmann::json& params, bool social = true);
    static std::string Underscored(std::string text);

    eng::MemoryAnalyticsSink memory_{4096};
    std::map<std::string, std::string> userProperties_;
};

}  // namespace Velmoor::Tambrel
