/*
 * Sends gameplay events to as many as three analytics sinks and keeps a copy of each in memory.
 * The LogEvent overloads build a JSON object and hand it to SendAll, which picks the sinks;
 * EndSong and playIndividualSong call Send directly, as their parameters differ by sink. Send is
 * the single point where an event is stamped and recorded. LoggedEvents reads the memory copy
 * back, while Update and OnApplicationQuit drive the shared analytics service.
 */
#include "services/GameAnalyser.h"

#include "core/GameEventManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/Prefs.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"

namespace Velmoor::Tambrel {

namespace {
bool SocialReady() { return FacebookController::HasInstance() && FacebookController::Instance()->IsInitialized(); }
}  // namespace

// The text is taken by value, so the caller's string stays as it was. Only the space character
// changes: "Blue Sky" becomes "Blue_Sky", while tabs and punctuation remain.
std::string GameAnalyser::Underscored(std::string text) {
    for (char& c : text)
        if (c == ' ') c = '_';
    return text;
}

void GameAnalyser::Send(const std::string& sink, const std::string& name, nlohmann::json params) {
    eng::AnalyticsEvent e;
    e.sink = sink;
    e.name = name;
    e.params = std::move(params);
    e.time = eng::Time::clock().UtcMillis();
    memory_.Record(e);
    eng::AnalyticsService::Record(e);
}

void GameAnalyser::SendAll(const std::string& name, const nlohmann::json& params, bool social) {
    if (FirebaseController::SafeUseFirebase) Send(SINK_CLOUD, name, params);
    // The engine sink has no condition, which is why LoggedEvents can filter on it and see each
    // event once.
    Send(SINK_ENGINE, name, params);
    if (social) Send(SINK_SOCIAL, name, params);
}

void GameAnalyser::LogEvent(const std::string& name) { SendAll(name, nlohmann::json::object()); }

void GameAnalyser::LogEvent(const std::string& name, const std::string& parameterName, int parameterValue) {
    // The nested braces make a one-key object such as {"index": 7}, which LoggedEvents later
    // unpacks.
    SendAll(name, {{parameterName, parameterValue}});
}

void GameAnalyser::LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) {
    // The social SDK takes a text-valued event only once it has started.
    SendAll(name, {{parameterName, parameterValue}}, SocialReady());
}

void GameAnalyser::LogEvent(const std::string& name, const std::string& parameterName, double parameterValue) {
    SendAll(name, {{parameterName, parameterValue}});
}

void GameAnalyser::ViewAdsToTakeEventGift() {
    LogEvent(AnalyticsEventID::VIEW_ADS_TO_TAKE_EVENT_GIFT, INDEX, GameEventManager::Instance()->EventName());
}

void GameAnalyser::EndSong(const std::string& songName, int percent, int percentGroup) {
    const std::string name2 = "z_" + Underscored(songName);
    eng::Log::Info("SongName: " + name2);
    const nlohmann::json all{{"song_name", songName}, {"percent", percent}, {"percent_group", percentGroup}};
    if (FirebaseController::SafeUseFirebase) {
        Send(SINK_CLOUD, AnalyticsEventID::END_SONG, all);
        // The event name already carries the song, so this sink gets no song_name here; the other
        // two get the full set.
        Send(SINK_CLOUD, name2, {{"percent", percent}, {"percent_group", percentGroup}});
    }
    Send(SINK_ENGINE, AnalyticsEventID::END_SONG, all);
    Send(SINK_ENGINE, name2, all);
    Send(SINK_SOCIAL, AnalyticsEventID::END_SONG, all);
    Send(SINK_SOCIAL, name2, all);
}

void GameAnalyser::playIndividualSong(const std::string& songName, int percent) {
    const std::string key = "VLSC_" + Underscored(songName);
    if (eng::Prefs::GetInt(key, 0) == 1) return;
    // A missing counter reads as 0, so the first new song sends "y_play_1" and the third
    // "y_play_3".
    const int count = eng::Prefs::GetInt("VL_SONG_COUNT", 0) + 1;
    eng::Log::Info("SongName: " + key);
    const std::string numbered = "y_play_" + std::to_string(count);
    const nlohmann::json all{{"song_name", songName}, {"song_count", count}, {"song_percent", percent}};
    if (FirebaseController::SafeUseFirebase) {
        Send(SINK_CLOUD, "play_individual_song", all);
        Send(SINK_CLOUD, numbered, {{"song_name", songName}, {"song_percent", percent}});
    }
    for (const std::string* sink : {&SINK_ENGINE, &SINK_SOCIAL}) {
        Send(*sink, "play_individual_song", all);
        Send(*sink, numbered, all);
    }
    // Mark and counter are written together after the events: a repeat for this song then stops at
    // the check above, and the next new song gets count + 1.
    eng::Prefs::SetInt(key, 1);
    eng::Prefs::SetInt("VL_SONG_COUNT", count);
}

void GameAnalyser::SetUserProperty(const std::string& name, const std::string& value) {
    // Returning before the map is touched means UserProperties() holds only values that were also
    // sent.
    if (!FirebaseController::SafeUseFirebase) return;
    userProperties_[name] = value;
    Send(SINK_CLOUD, "set_user_property", {{name, value}});
}

std::vector<GameAnalyser::LoggedEvent> GameAnalyser::LoggedEvents() const {
    std::vector<LoggedEvent> out;
    for (const auto& e : memory_.Events()) {
        if (e.sink != SINK_ENGINE) continue;
        LoggedEvent l{e.name, "", "", e.params};
        if (e.params.size() == 1) {
            l.parameterName = e.params.begin().key();
            const auto& v = e.params.begin().value();
            // Text is taken raw because dump() would add quotes; a number such as 7 becomes "7".
            l.parameterValue = v.is_string() ? v.get<std::string>() : v.dump();
        }
        out.push_back(std::move(l));
    }
    return out;
}

void GameAnalyser::Update() { eng::AnalyticsService::Tick(eng::Time::realtimeSinceStartupAsDouble()); }

void GameAnalyser::OnApplicationQuit() {
    if (auto* file = eng::AnalyticsService::File()) file->Flush();
}

}  // namespace Velmoor::Tambrel
