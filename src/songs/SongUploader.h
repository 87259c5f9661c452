#pragma once
// The song files of music and MIDI songs (the loading actions the loading scene runs), the
// playback of a music or uploaded song under the tiles, and the player's own songs: the import
// of an audio file with its beat analysis and the saved list of songs analysed before.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "core/SingletonMono.h"
#include "platform/engine/Task.h"
#include "platform/media/BeatAnalysis.h"
#include "songs/ClipToSound.h"
#include "songs/SongUploadDataModel.h"

namespace eng {
class ImportJob;
}

namespace Velmoor::Tambrel {

class SongUploader : public SingletonMono<SongUploader> {
public:
    static constexpr int VERSION_CODE = 1;
    static inline const std::string SONG_DATA_PATH = "song_upload";
    // The data folder + "/Music": where song files are kept.
    static inline std::string SONG_MP3_PATH;
    // An import that has not reported back after this many seconds fails.
    static inline float IMPORT_TIMEOUT_SECONDS = 90;

    void Initialize();
    bool IsInitialized() const { return isInitialized_; }

    // ---- Song files ----

    // Progress of the running download in percent.
    int downloadProcess = 0;
    // The loading action of a music song: its audio and its chart, from the built-in resources,
    // the local copies or the content server. Posts LoadSongSucess once both are loaded, or
    // LoadSongFailed once when one cannot be had.
    void LoadSongStreaming();
    // The loading action of a downloaded MIDI song.
    void LoadSongMidi();
    // The audio loader or the chart loader alone, for one file name ("<song>.ogg", "<song>.json").
    void LoadSong(const std::string& fileName);
    void LoadSongData(const std::string& fileName);
    static std::string GetUri(const std::string& uri);
    // A download's progress (0 to 1) as the whole percent shown: 0.999 shows 99.
    static int DownloadPercent(float progress);

    // ---- Playback under the tiles (times in seconds of audio) ----

    void Play(float time, bool isPlayMusic);
    void Resume(float time);
    void Pause();
    void UnPause();
    void Stop();
    void ChangeSpeed(float pitch);
    bool IsEndOfSong();
    // Fills the game's song-audio slots with the calls above.
    static void ConnectPlayback();
    // A time as a track position: negative or not-a-number times play from the start.
    static uint32_t ToPositionMs(float seconds);

    ClipToSound* clipToSound() const { return clip_.Get(); }

    // ---- The player's own songs ----

    // The song being imported or played.
    SongUploadDataModel currentSong;
    // Songs analysed successfully, in the order of their first analysis.
    std::vector<SongUploadDataModel> SongUploadList;
    // The analysis of the song being played: the beat builder reads it.
    const eng::BeatAnalysis& Analysis() const { return analysis_; }

    void LoadSongData();
    void SaveSongData();
    // Starts the import of a song file (at least its path, name and artist).
    void OnSongSelected(const SongUploadDataModel& song);
    // Deletes a saved song and its analysis cache; only when the list holds this very record.
    void RemoveSong(const SongUploadDataModel& song);
    // The analysis cache of a song file: one file name in the data folder, made from the song's
    // name and a hash of its path.
    static std::string CacheFileName(const SongUploadDataModel& song);
    // Runs after a failed import changed the saved list (the song lists refresh from it).
    static inline std::function<void()> onSongListChanged;
    // An import is running.
    bool IsImporting() const { return importing_; }

    void OnDestroy() override;

private:
    enum class Part { Audio, Chart };
    struct Action {
        uint64_t serial = 0;
        bool audioDone = false;
        bool chartDone = false;
        bool ended = false;
    };

    void RunAudioLoader(const std::string& fileName, uint64_t serial, bool afterDownload);
    void RunChartLoader(const std::string& fileName, uint64_t serial, bool afterDownload);
    void Loaded(Part part, uint64_t serial);
    void Failed(uint64_t serial, const std::string& why);
    bool Current(uint64_t serial) const { return serial == action_.serial && !action_.ended; }
    void ShowPercent();
    std::function<void(float)> ProgressSetter();

    void OnFileLoaded(std::shared_ptr<eng::ImportJob> job);
    void OnSongLoaded(std::shared_ptr<eng::ImportJob> job);
    void FailImport(const std::string& why);
    void EndImport();
    eng::Task ImportTimeout(uint64_t serial);

    bool isInitialized_ = false;
    eng::Ref<ClipToSound> clip_;
    Action action_;
    uint64_t midiSerial_ = 0;
    eng::BeatAnalysis analysis_;
    std::shared_ptr<eng::ImportJob> job_;
    bool importing_ = false;
    uint64_t importSerial_ = 0;
};

}  // namespace Velmoor::Tambrel
