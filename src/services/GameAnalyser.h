#pragma once
// Stand-in for the analytics front until the online services are built: it keeps the events it
// is given (name, parameter, value) instead of sending them anywhere.
#include <string>
#include <vector>

#include "core/SingletonMono.h"

namespace Velmoor::Tambrel {

class GameAnalyser : public SingletonMono<GameAnalyser> {
public:
    static inline const std::string INDEX = "index";

    struct LoggedEvent {
        std::string name, parameterName, parameterValue;
    };

    void Initialize() { isInit = true; }
    void LogEvent(const std::string& name) { events_.push_back({name, "", ""}); }
    void LogEvent(const std::string& name, const std::string& parameterValue) { LogEvent(name, INDEX, parameterValue); }
    void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) {
        events_.push_back({name, parameterName, parameterValue});
    }
    void LogEvent(const std::string& name, const std::string& parameterName, int parameterValue) {
        LogEvent(name, parameterName, std::to_string(parameterValue));
    }
    static inline const std::string PLAY_SONG_MP3 = "play_song_mp3";
    static inline const std::string PLAY_SONG_UPLOAD = "play_song_upload";

    void PlaySong(int songID) { LogEvent("play_song", INDEX, songID); }
    void PlaySongUpload() { LogEvent(PLAY_SONG_UPLOAD); }
    void EndSong(const std::string& songName, int percent, int percentGroup) {
        LogEvent("end_song", "song_name", songName);
        LogEvent("end_song", "percent", percent);
        LogEvent("end_song", "percent_group", percentGroup);
    }
    void playIndividualSong(const std::string& songName, int percent) {
        LogEvent("play_individual_song", songName, percent);
    }
    const std::vector<LoggedEvent>& LoggedEvents() const { return events_; }

    bool isInit = false;

private:
    std::vector<LoggedEvent> events_;
};

}  // namespace Velmoor::Tambrel
