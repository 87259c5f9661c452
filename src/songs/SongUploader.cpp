/*
 * Brings a catalogue song's audio and chart into memory, plays the audio under the tiles, and
 * turns an audio file the player picked into a playable song. The loaders put the audio into one
 * shared clip and the chart into GameManager, then report by event. An import runs in order:
 * decode, clip load, beat analysis, saving the record, switch to the game scene. Each asynchronous
 * step carries a serial or its job, and a result that arrives after a newer start is dropped.
 * Initialize comes first, as it makes the clip that playback and both song kinds need.
 */
#include "songs/SongUploader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <filesystem>

#include "core/GameManager.h"
#include "core/LoadingSceneController.h"
#include "core/LoadingScreen.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "core/StorageManager.h"
#include "core/UIPopUpManager.h"
#include "gameplay/GameplayBridge.h"
#include "platform/audio/AudioService.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/media/AudioImport.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Json.h"
#include "platform/storage/Resources.h"
#include "platform/storage/SaveStore.h"
#include "services/GameAnalyser.h"

namespace Velmoor::Tambrel {

namespace fs = std::filesystem;
using eng::Log;

namespace {

const std::string kMusicFolder = "Music";

std::string CurrentSongName() {
    SongPtr song = GameManager::m_currentSongData;
    return song ? song->Name : std::string();
}

// With no current song this is false, so the loaders then look in the built-in resources first.
bool CurrentIsDownloaded() {
    SongPtr song = GameManager::m_currentSongData;
    return song && song->IsDownloadedSong;
}

// The file name without its last extension ("Song.json" -> "Song").
std::string WithoutExtension(const std::string& fileName) {
    auto dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// The span borrows the string's bytes and holds no copy, so the string must outlive every use of
// it.
std::span<const uint8_t> BytesOf(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

}  // namespace

void SongUploader::Initialize() {
    // A repeated call stops here, so the clip, the saved list and the playback slots are set up
    // once.
    if (isInitialized_) return;
    isInitialized_ = true;
    if (!clip_) {
        clip_ = gameObject()->AddComponent<ClipToSound>();
        clip_->Initialize();
    }
    SONG_MP3_PATH = (eng::DataFolder::Path() / kMusicFolder).string();
    Log::Info("SONG_MP3_PATH" + SONG_MP3_PATH);
    LoadSongData();
    ConnectPlayback();
}

void SongUploader::OnDestroy() {
    // Downloads are not cancelled here; their callbacks hold a Ref and do nothing to the uploader
    // once Get() returns null.
    if (job_) job_->Cancel();
    job_.reset();
}

std::string SongUploader::GetUri(const std::string& uri) {
    if (uri.find("://") != std::string::npos) return uri;
    return "file://" + uri;
}

// ---- Loading actions ----

void SongUploader::ShowPercent() {
    if (auto* loading = LoadingSceneController::Current()) {
        // Reset before the display opens, so it does not start at the percentage the previous
        // download reached.
        downloadProcess = 0;
        loading->ShowDownloadPercent();
    }
}

int SongUploader::DownloadPercent(float progress) {
    // Written as a negated test so that NaN gives 0 too; casting NaN to int would be undefined.
    // Progress above 1 is capped, so 1.7 shows 100.
    if (!(progress > 0)) return 0;
    return static_cast<int>(std::min(progress, 1.0f) * 100.0f);
}

std::function<void(float)> SongUploader::ProgressSetter() {
    eng::Ref<SongUploader> self(this);
    return [self](float p) {
        if (auto* s = self.Get()) s->downloadProcess = DownloadPercent(p);
    };
}

void SongUploader::LoadSongStreaming() {
    // The new serial makes every loader of the previous action stale, and the fresh Action clears
    // the done and ended flags.
    action_ = Action{action_.serial + 1};
    const std::string name = CurrentSongName();
    auto audio = StorageManager::SongFileName("", name, ".ogg");
    auto chart = StorageManager::SongFileName("", name, ".json");
    if (!audio || !chart) return Failed(action_.serial, "the song's name cannot name a file: \"" + name + "\"");
    // Copied because the audio loader can fail at once and post its event. The chart loader then
    // still belongs to this action, finds it ended, and does not post a second failure.
    const uint64_t serial = action_.serial;
    RunAudioLoader(*audio, serial, false);
    RunChartLoader(*chart, serial, false);
}

// Joins the current action instead of starting one: after that action has ended the call does
// nothing, and success still waits for both parts.
void SongUploader::LoadSong(const std::string& fileName) { RunAudioLoader(fileName, action_.serial, false); }

void SongUploader::LoadSongData(const std::string& fileName) { RunChartLoader(fileName, action_.serial, false); }

// The parts may finish in either order. The first only sets its flag; the second finds both set
// and posts the event.
void SongUploader::Loaded(Part part, uint64_t serial) {
    if (!Current(serial)) return;
    (part == Part::Audio ? action_.audioDone : action_.chartDone) = true;
    if (!action_.audioDone || !action_.chartDone) return;
    // Set before posting, so a listener that reacts at once already sees this action as finished.
    action_.ended = true;
    Log::Info("Post event load song success");
    EventDispatcher::Instance()->PostEvent(EventID::LoadSongSucess);
}

// The first failure ends the action. If the audio fails while the chart is still downloading, the
// chart's late result stops at the Current check.
void SongUploader::Failed(uint64_t serial, const std::string& why) {
    if (!Current(serial)) return;
    action_.ended = true;
    Log::Error("The song cannot be loaded: " + why);
    EventDispatcher::Instance()->PostEvent(EventID::LoadSongFailed);
}

// Looks in the resources, then in the local folder, then downloads and calls itself again with
// afterDownload set. That second run must find the local file; if it does not, it fails instead of
// downloading in an endless loop.
void SongUploader::RunAudioLoader(const std::string& fileName, uint64_t serial, bool afterDownload) {
    if (!Current(serial)) return;
    // A downloaded song skips the resources, so a built-in file of the same name cannot take its
    // place.
    if (!CurrentIsDownloaded()) {
        // A built-in song's audio: a resource named after the file.
        if (auto bytes = eng::Resources::Read(fileName); bytes.ok()) {
            if (!clip_ || !clip_->LoadSound(BytesOf(bytes.bytes))) return Failed(serial, "the built-in audio " + fileName + " does not play");
            return Loaded(Part::Audio, serial);
        }
        Log::Info("Dont has file in apk: " + fileName);
    }
    Log::Info("Load song");
    // SONG_MP3_PATH is empty until Initialize has run; the fallback builds the same folder.
    fs::path folder(SONG_MP3_PATH.empty() ? (eng::DataFolder::Path() / kMusicFolder).string() : SONG_MP3_PATH);
    std::error_code ec;
    // The error_code form does not throw. If the folder cannot be made, the file check below finds
    // nothing and the load goes on from there.
    fs::create_directories(folder, ec);
    const fs::path local = folder / fileName;
    if (fs::is_regular_file(local, ec)) {
        if (clip_ && clip_->LoadSound(local.string())) return Loaded(Part::Audio, serial);
        // Audio that does not decode would fail every later game as well: it goes, and the
        // next try downloads it again.
        eng::AtomicFile::Remove(local);
        return Failed(serial, "the audio " + local.string() + " does not play; it was deleted");
    }
    Log::Info("File not exist: " + local.string());
    if (afterDownload) return Failed(serial, "the download of " + fileName + " left no file");
    ShowPercent();
    eng::Ref<SongUploader> self(this);
    StorageManager::Instance()->DownloadFile(
        kMusicFolder + "/" + fileName, false,
        [self, fileName, serial] {
            auto* s = self.Get();
            if (!s) return;
            // The download is recorded even when a newer action has replaced this one; the serial
            // is checked only inside RunAudioLoader.
            GameAnalyser::Instance()->DownloadSong(fileName);
            s->RunAudioLoader(fileName, serial, true);
        },
        [self, local, serial] {
            Log::Error("Download file failed: " + local.string());
            if (auto* s = self.Get()) s->Failed(serial, "the audio could not be downloaded");
        },
        ProgressSetter());
}

// Follows the same order as the audio loader, but the local copy is an entry of the save store,
// and the chart must pass ReadChart wherever it comes from.
void SongUploader::RunChartLoader(const std::string& fileName, uint64_t serial, bool afterDownload) {
    if (!Current(serial)) return;
    if (!CurrentIsDownloaded()) {
        // Text resources are looked up without the extension, "Song.json" as "Song", while the
        // audio loader keeps the full file name.
        if (auto text = eng::Resources::LoadText(WithoutExtension(fileName))) {
            auto chart = ReadChart(*text);
            if (!chart) return Failed(serial, "the built-in chart " + fileName + " cannot be read");
            // Replaced only after ReadChart succeeded, so a bad chart leaves the previous one in
            // place.
            GameManager::m_currentSongMusicData = std::move(chart);
            return Loaded(Part::Chart, serial);
        }
        Log::Info("Dont has file in apk: " + fileName);
    }
    const std::string entry = kMusicFolder + "/" + fileName;
    const eng::SaveSetting& setting = GameManager::es2Setting();
    if (!eng::SaveStore::HasKey(entry, setting)) {
        Log::Info("File not exists " + entry);
        if (afterDownload) return Failed(serial, "the download of " + entry + " left no file");
        eng::Ref<SongUploader> self(this);
        StorageManager::Instance()->DownloadFile(
            entry, true,
            [self, fileName, serial] {
                if (auto* s = self.Get()) s->RunChartLoader(fileName, serial, true);
            },
            [self, serial] {
                if (auto* s = self.Get()) s->Failed(serial, "the chart could not be downloaded");
            },
            nullptr);
        return;
    }
    // When the store cannot load the entry with its setting, the same file is read as plain text.
    // If both fail, the text stays empty and ReadChart returns null.
    auto loaded = eng::SaveStore::Load(entry, setting);
    std::string text;
    if (loaded.ok()) {
        text = std::move(loaded.text);
    } else if (auto path = eng::DataFolder::Resolve(entry)) {
        auto plain = eng::AtomicFile::Read(*path);
        if (plain.ok()) text = std::move(plain.bytes);
    }
    auto chart = ReadChart(text);
    if (!chart) {
        Log::Warning("File corrupted! Delete file!");
        // With the entry gone, HasKey is false on the next try, which then downloads the chart
        // again instead of failing on the same file.
        eng::SaveStore::DeleteKey(entry);
        action_.chartDone = false;
        return Failed(serial, "the chart " + entry + " cannot be read");
    }
    GameManager::m_currentSongMusicData = std::move(chart);
    Loaded(Part::Chart, serial);
}

void SongUploader::LoadSongMidi() {
    // MIDI loads count their own serial and leave action_ alone, because they wait for one file
    // and not for an audio and chart pair.
    const uint64_t serial = ++midiSerial_;
    const std::string name = CurrentSongName();
    auto post = [](EventID id) { EventDispatcher::Instance()->PostEvent(id); };
    auto fileName = StorageManager::SongFileName("", name, ".txt");
    if (!fileName) {
        Log::Error("The song's name cannot name a file: \"" + name + "\"");
        return post(EventID::LoadSongFailed);
    }
    Log::Info("Load song midi: " + *fileName);
    fs::path folder(SONG_MP3_PATH.empty() ? (eng::DataFolder::Path() / kMusicFolder).string() : SONG_MP3_PATH);
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path local = folder / *fileName;
    // Being there is enough: the content is not read here, so success says only that the file
    // exists.
    if (fs::is_regular_file(local, ec)) return post(EventID::LoadSongSucess);
    Log::Info("File not exist: " + local.string());
    ShowPercent();
    eng::Ref<SongUploader> self(this);
    // Only the newest action reports: a reload while a download runs starts afresh.
    auto current = [self, serial] {
        auto* s = self.Get();
        return s && s->midiSerial_ == serial;
    };
    StorageManager::Instance()->DownloadFile(
        kMusicFolder + "/" + *fileName, false,
        [current, local, post] {
            // The check runs inside the queued call, since a newer load may start between the end
            // of the download and the moment the queue runs.
            eng::Dispatcher::Enqueue([current, local, post] {
                if (!current()) return;
                std::error_code e;
                if (fs::is_regular_file(local, e)) return post(EventID::LoadSongSucess);
                Log::Error("The download of " + local.string() + " left no file");
                post(EventID::LoadSongFailed);
            });
        },
        [current, local, post] {
            eng::Dispatcher::Enqueue([current, local, post] {
                if (!current()) return;
                Log::Error("Download file failed: " + local.string());
                post(EventID::LoadSongFailed);
            });
        },
        ProgressSetter());
}

// ---- Playback ----

uint32_t SongUploader::ToPositionMs(float seconds) {
    if (!(seconds > 0)) return 0;  // negative, zero or not a number
    // Computed in double and capped, because casting a value beyond the 32-bit range would be
    // undefined. 1.5 s gives 1500; fractions of a millisecond are cut off.
    const double ms = static_cast<double>(seconds) * 1000.0;
    return ms >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(ms);
}

void SongUploader::Play(float time, bool) {
    if (!clip_) return;
    // IsPlayMusic is false for an uploaded song, whose clip is stopped before it starts at the new
    // position.
    if (!GameManager::IsPlayMusic) clip_->Stop();
    clip_->PlaySound(ToPositionMs(time));
}

void SongUploader::Resume(float time) {
    if (!clip_) return;
    if (!GameManager::IsPlayMusic) clip_->Stop();
    clip_->Resume(ToPositionMs(time));
}

void SongUploader::Pause() {
    if (clip_) clip_->SetPaused(true);
}

void SongUploader::UnPause() {
    if (clip_) clip_->SetPaused(false);
}

void SongUploader::Stop() {
    if (clip_) clip_->Stop();
}

void SongUploader::ChangeSpeed(float pitch) {
    if (clip_) clip_->ChangeSpeed(pitch);
}

bool SongUploader::IsEndOfSong() {
    // An uploaded song ends with its tiles.
    if (!GameManager::IsPlayMusic) return true;
    // A missing clip counts as ended, so the game does not wait for a sound that cannot finish.
    return !clip_ || clip_->IsEndSong();
}

void SongUploader::ConnectPlayback() {
    auto& audio = GameplayBridge::songAudio;
    // Each slot asks for Instance() when it is called and captures no pointer, so none is left
    // pointing at a destroyed uploader.
    audio.Play = [](float time, bool isMusic) { SongUploader::Instance()->Play(time, isMusic); };
    audio.Pause = [] { SongUploader::Instance()->Pause(); };
    audio.Resume = [](float time) { SongUploader::Instance()->Resume(time); };
    audio.UnPause = [] { SongUploader::Instance()->UnPause(); };
    audio.Stop = [] { SongUploader::Instance()->Stop(); };
    audio.ChangeSpeed = [](float pitch) { SongUploader::Instance()->ChangeSpeed(pitch); };
    audio.IsEndOfSong = [] { return SongUploader::Instance()->IsEndOfSong(); };
}

// ---- The player's own songs ----

void SongUploader::LoadSongData() {
    // Cleared first, so that a missing or unreadable file leaves an empty list and not the
    // previous entries.
    SongUploadList.clear();
    eng::SaveSetting plain;
    plain.encrypt = false;
    if (!eng::SaveStore::HasKey(SONG_DATA_PATH, plain)) return;
    auto loaded = eng::SaveStore::Load(SONG_DATA_PATH, plain);
    if (!loaded.ok()) {
        Log::Error("The list of uploaded songs cannot be read; it starts empty");
        return;
    }
    auto list = eng::Json::FromText<SongUploadDataModelList>(loaded.text);
    if (!list.ok()) {
        Log::Error("The list of uploaded songs cannot be read (" + list.error + "); it starts empty");
        return;
    }
    SongUploadList = std::move(list.value.songUploadList);
}

void SongUploader::SaveSongData() {
    SongUploadDataModelList list;
    list.songUploadList = SongUploadList;
    eng::SaveSetting plain;
    // Must match the setting LoadSongData uses, or the saved list could not be read back.
    plain.encrypt = false;
    if (!eng::SaveStore::Save(SONG_DATA_PATH, eng::Json::ToText(list), plain)) Log::Error("The list of uploaded songs cannot be saved");
}

std::string SongUploader::CacheFileName(const SongUploadDataModel& song) {
    // FNV-1a of the whole path: two files of one name in two folders keep two caches.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : song.filePath) hash = (hash ^ c) * 1099511628211ull;
    std::string name;
    // Works on single bytes, at most 40, and turns whatever could upset a file name into an
    // underscore: "My/Song" becomes "My_Song". The hash after it keeps apart names that end up
    // equal.
    for (unsigned char c : song.songName.substr(0, 40)) name += (std::isalnum(c) || c == '-' || c == '_' || c == ' ') ? static_cast<char>(c) : '_';
    // Sixteen hex digits and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return name + "-" + hex + ".rthm";
}

void SongUploader::RemoveSong(const SongUploadDataModel& song) {
    // Compares whole records, so one with the same path but another tempo or version is not found
    // and nothing is deleted.
    auto it = std::find(SongUploadList.begin(), SongUploadList.end(), song);
    if (it == SongUploadList.end()) return;
    // Done before the erase because song may be a reference to the list element itself, as in
    // OnFileLoaded; after the erase it must not be read.
    eng::SaveStore::DeleteKey(CacheFileName(song));
    SongUploadList.erase(it);
    SaveSongData();
}

void SongUploader::OnSongSelected(const SongUploadDataModel& song) {
    if (job_) job_->Cancel();
    LoadingScreen::Instance()->OnLoadingScreen(true);
    currentSong = song;
    Log::Info("Song selected: " + song.filePath);
    importing_ = true;
    // A timer left from an earlier import compares its own serial with this one and ends without
    // touching the new import.
    const uint64_t serial = ++importSerial_;
    eng::Ref<SongUploader> self(this);
    job_ = eng::ImportJob::Decode(song.filePath, [self](std::shared_ptr<eng::ImportJob> job) {
        if (auto* s = self.Get()) s->OnFileLoaded(std::move(job));
    });
    StartCoroutine(ImportTimeout(serial), "ImportTimeout");
}

eng::Task SongUploader::ImportTimeout(uint64_t serial) {
    co_await eng::WaitRealSeconds(IMPORT_TIMEOUT_SECONDS);
    if (serial != importSerial_ || !importing_) co_return;
    if (job_) job_->Cancel();
    // Once job_ is empty, a late callback of the cancelled job no longer matches it and is
    // ignored.
    job_.reset();
    FailImport("the import took longer than " + eng::FloatToString(IMPORT_TIMEOUT_SECONDS) + " s");
}

void SongUploader::OnFileLoaded(std::shared_ptr<eng::ImportJob> job) {
    // A job that was replaced or timed out can still report; only the one in job_ may go on.
    if (job != job_) return;
    if (!job->ok()) return FailImport(job->path() + ": " + job->error());
    auto saved = std::find_if(SongUploadList.begin(), SongUploadList.end(),
                              [&](const SongUploadDataModel& s) { return s.filePath == currentSong.filePath; });
    // A record of the current version is taken over whole, including its name, so CacheFileName
    // gives the name its cache was written under. A record of another version is removed with its
    // cache, and the song is analysed again as new.
    if (saved != SongUploadList.end()) {
        if (saved->versionCode == VERSION_CODE) currentSong = *saved;
        else RemoveSong(*saved);
    }
    // The samples are moved into the clip, not copied. Loading them before the analysis lets a
    // song that does not play fail early.
    if (!clip_ || !job->pcm() || !clip_->LoadSound(std::move(*job->pcm()))) return FailImport("the decoded song does not play");
    job->pcm().reset();
    auto cache = eng::DataFolder::Resolve(CacheFileName(currentSong));
    eng::Ref<SongUploader> self(this);
    job->Analyse(cache ? cache->string() : std::string(), VERSION_CODE, [self](std::shared_ptr<eng::ImportJob> j) {
        if (auto* s = self.Get()) s->OnSongLoaded(std::move(j));
    });
}

void SongUploader::OnSongLoaded(std::shared_ptr<eng::ImportJob> job) {
    if (job != job_) return;
    analysis_ = job->TakeAnalysis();
    Log::Info(eng::Format("Song analysed{0}: {1} beats, {2} BPM", job->fromCache() ? " (from its cache)" : "",
                          static_cast<int>(analysis_.beats.size()), analysis_.bpm));
    auto saved = std::find_if(SongUploadList.begin(), SongUploadList.end(),
                              [&](const SongUploadDataModel& s) { return s.filePath == currentSong.filePath; });
    // The negated test also catches a NaN tempo.
    if (!(analysis_.bpm > 0)) {
        // This may erase the element saved points to, so the branch returns without using saved
        // again.
        RemoveSong(currentSong);
        return FailImport("no tempo found in " + currentSong.filePath);
    }
    // Only a song new to the list is added; a known one keeps its record and its place. The
    // version stored here is what OnFileLoaded compares on the next pick.
    if (saved == SongUploadList.end()) {
        currentSong.versionCode = VERSION_CODE;
        currentSong.bpm = analysis_.bpm;
        currentSong.frameLength = analysis_.frameLength;
        SongUploadList.push_back(currentSong);
        SaveSongData();
    }
    // Stops the timer before the scene changes, so it cannot fail an import that has already
    // succeeded.
    EndImport();
    LoadingScreen::Instance()->OffLoadingScreen();
    GameManager::IsPlayMusic = false;
    GameManager::PlayMode = PlayMode::SongUpload;
    // The clip and the analysis are already in memory, so a loading action left from an earlier
    // song must not run.
    LoadingSceneController::LoadingAction = nullptr;
    SceneHelper::LoadScene(SceneIDs::MainGame, nullptr, false);
}

void SongUploader::EndImport() {
    importing_ = false;
    job_.reset();
    StopCoroutine("ImportTimeout");
}

void SongUploader::FailImport(const std::string& why) {
    Log::Error("The song cannot be played: " + why);
    EndImport();
    if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen();
    if (auto* popups = UIPopUpManager::Instance())
        popups->CreateNotificationPopUp("Failed To Play", "Song's data can't be read. Please try another song!");
    // Called after every failure, even when the list is unchanged, because RemoveSong may have
    // dropped a record earlier in the import.
    if (onSongListChanged) onSongListChanged();
}

}  // namespace Velmoor::Tambrel
