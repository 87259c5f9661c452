/*
 * Plays piano notes, interface sounds and background music through the audio engine. Initialize
 * fills a table from key ids to event paths, and a key that is not in it stays silent. Notes obey
 * VolumeSound and cancelSound, the music and the sounds played by path follow Volume, and the
 * button click checks none of them. The music is a single instance that is paused, not released,
 * when it fades out.
 */
#include "songs/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameConfig.h"
#include "platform/audio/AudioService.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/storage/Prefs.h"
#include "songs/TileBuilder.h"

namespace Velmoor::Tambrel {

eng::AudioEngine& SoundManager::Audio() const { return eng::AudioService::Get(); }

void SoundManager::ResetForTests() {
    Volume = 1.0f;
    VolumeSound = 1.0f;
    isInitialized = false;
    SpeedRatio = nullptr;
}

void SoundManager::Initialize() {
    if (isInitialized) return;
    // LoadSound also sets isInitialized, so a second Initialize returns before it reads the volume
    // again.
    LoadSound("", InstrumentType::Piano);
    Volume = std::clamp(static_cast<float>(eng::Prefs::GetInt(PlayerPrefDefine::SOUND, PlayerPrefDefine::SOUND_DEFAULT)), 0.0f, 1.0f);
}

void SoundManager::LoadSound(const std::string& /*sourcesPath*/, InstrumentType instrument) {
    for (const auto& name : PianoNotesName::ListName)
        soundNameDict[ConvertStringToNoteId(instrument, name)] = "event:/PianoNote/" + name;
    isInitialized = true;
}

void SoundManager::ChangeVolume(int newVolume) {
    // The number is saved as given and only the volume in use is clamped: 3 is stored as 3 but
    // plays at 1. Initialize clamps it again when reading.
    eng::Prefs::SetInt(PlayerPrefDefine::SOUND, newVolume);
    Volume = std::clamp(static_cast<float>(newVolume), 0.0f, 1.0f);
    m_musicInstance.SetVolume(Volume);
}

void SoundManager::PlaySound(const std::string& soundPath) {
    if (Volume != 0) Audio().PlayOneShot(soundPath, Volume);
}

void SoundManager::PlayButtonSound() { Audio().PlayOneShot(BUTTON_CLICK); }

void SoundManager::PlaySound(int id, float /*volume*/) {
    auto it = soundNameDict.find(id);
    if (it == soundNameDict.end() || cancelSound || VolumeSound == 0) return;
    Audio().PlayOneShot(it->second);
}

void SoundManager::PlaySound(const std::vector<int>& ids, const std::vector<float>& volumes) {
    if (cancelSound) return;
    for (size_t i = 0; i < ids.size(); ++i) PlaySound(ids[i], i < volumes.size() ? volumes[i] : 1.0f);
}

void SoundManager::PlayPianoNotes(const NoteList& listNotes, float /*timeRatio*/, float delay) {
    if (listNotes.empty()) return;
    const float t0 = listNotes.front()->timeAppear;
    float r = SpeedRatio ? SpeedRatio() : 1.0f;
    // A ratio that is zero, negative or NaN counts as 1, as it is the divisor of every wait below.
    if (!(r > 0)) r = 1.0f;
    // Reused between tiles: a tile's immediate notes are played without allocating.
    // A key asked twice for one moment (a tile note that is also in the song's own notes) is
    // struck once, at the louder of the two volumes.
    static thread_local std::vector<int> ids;
    static thread_local std::vector<float> volumes;
    static thread_local std::vector<std::pair<int, float>> later;
    ids.clear();
    volumes.clear();
    later.clear();
    for (const auto& note : listNotes) {
        // Waits count from the first note and shrink as the speed grows: a note 0.5 s after the
        // first, with no delay and a ratio of 2, waits 0.25 s. Notes due within 0.02 s are struck
        // together right away.
        float wait = (note->timeAppear - t0 + delay) / r;
        if (wait < 0.02f) {
            auto same = std::find(ids.begin(), ids.end(), note->nodeID);
            if (same != ids.end()) {
                float& v = volumes[static_cast<size_t>(same - ids.begin())];
                v = std::max(v, note->volume);
                continue;
            }
            ids.push_back(note->nodeID);
            volumes.push_back(note->volume);
        } else {
            const int id = note->nodeID;
            // The same key is scheduled once if two waits differ by less than 0.02 s: 0.25 and
            // 0.26 give one strike, 0.25 and 0.30 give two.
            if (std::any_of(later.begin(), later.end(),
                            [&](const std::pair<int, float>& p) { return p.first == id && std::fabs(p.second - wait) < 0.02f; }))
                continue;
            later.push_back({id, wait});
            StartCoroutine(IEPlaySoundDelay(id, note->volume, wait), "note");
        }
    }
    if (!ids.empty()) PlaySound(ids, volumes);
}

eng::Task SoundManager::IEPlaySoundDelay(int id, float volume, float delay) {
    co_await eng::WaitSeconds(delay);
    // cancelSound and VolumeSound are checked after the wait, so setting either one meanwhile also
    // silences notes already scheduled.
    PlaySound(id, volume);
}

void SoundManager::PlayWithAudioSource(int id, float volume, float delay) { StartCoroutine(IEPlaySoundDelay(id, volume, delay)); }

void SoundManager::PlaySoundInstance(const std::string& soundPath) {
    if (Volume == 0) return;
    auto it = m_dicEventInstance.find(soundPath);
    // Each path keeps one instance, which is started again while it is valid; an invalid one is
    // replaced below.
    if (it != m_dicEventInstance.end() && it->second.IsValid()) {
        it->second.Start();
        return;
    }
    auto inst = Audio().CreateInstance(soundPath);
    inst.SetVolume(Volume);
    inst.Start();
    m_dicEventInstance[soundPath] = inst;
}

void SoundManager::StopSound(const std::string& path) {
    auto it = m_dicEventInstance.find(path);
    if (it == m_dicEventInstance.end()) return;
    it->second.Stop();
    it->second.Release();
    // The released instance must leave the map, so that the next PlaySoundInstance makes a new
    // one.
    m_dicEventInstance.erase(it);
}

void SoundManager::ResumeMusicBackground() {
    // The instance is made once; later calls only fade the paused music back in.
    if (!m_isCreatedSound) {
        eng::Log::Info("Create music!");
        m_musicInstance = Audio().CreateInstance(MUSICS[static_cast<size_t>(m_currentMusicIndex)]);
        m_musicInstance.SetVolume(Volume);
        m_musicInstance.Start();
        m_isCreatedSound = true;
    }
    FadeInMusic(1);
}

// A new fade replaces the one running, so a fade-out and a fade-in never fight over the volume.
void SoundManager::FadeInMusic(float timeFade) {
    StopCoroutine("fade");
    StartCoroutine(FadeIn(timeFade), "fade");
}

void SoundManager::FadeOutMusic(float timeFade) {
    StopCoroutine("fade");
    StartCoroutine(FadeOut(timeFade), "fade");
}

eng::Task SoundManager::FadeIn(float timeFade) {
    eng::Log::Info("FadeIn Music!");
    // Starting from the present volume lets a fade-in carry on smoothly from a fade-out it
    // interrupted.
    float c = m_musicInstance.GetVolume();
    float f = c;
    eng::Log::Info("FadeInMusic: currentValue " + eng::FloatToString(c) + "_" + eng::FloatToString(f));
    // The step is taken once per frame: with Volume 1 and timeFade 1 it is 0.02, so silence to
    // full takes about 50 frames. A timeFade of 0 gets there in one step.
    const float step = timeFade > 0 ? Volume / timeFade * 0.02f : 1.0f;
    m_musicInstance.SetVolume(c);
    m_musicInstance.SetPaused(false);
    while (c < Volume && step > 0) {
        c = std::min(c + step, 1.0f);
        m_musicInstance.SetVolume(c);
        co_await eng::WaitFrame();
    }
    f = m_musicInstance.GetVolume();
    eng::Log::Info("Completed FadeInMusic" + eng::FloatToString(c) + "_" + eng::FloatToString(f));
}

eng::Task SoundManager::FadeOut(float timeFade) {
    // Without a created instance there is nothing to fade or pause.
    if (!m_isCreatedSound) co_return;
    eng::Log::Info("FadeOut Music!");
    float c = m_musicInstance.GetVolume();
    eng::Log::Info("FadeOutMusic: currentValue " + eng::FloatToString(c));
    const float step = timeFade > 0 ? 1.0f / timeFade * 0.02f : 1.0f;
    // If Volume drops below the fading value, for instance when the player mutes, the loop ends
    // and the music is paused at once.
    while (c > 0 && c <= Volume) {
        c = std::max(c - step, 0.0f);
        m_musicInstance.SetVolume(c);
        co_await eng::WaitFrame();
    }
    eng::Log::Info("Pause Music");
    m_musicInstance.SetPaused(true);
}

void SoundManager::PauseMusicBackground() { FadeOutMusic(1); }

void SoundManager::ChangeMusicBackground() {
    // Wraps to the first track after the last one. The old instance is stopped and released before
    // its handle is overwritten, as nothing else here refers to it.
    m_currentMusicIndex = (m_currentMusicIndex + 1) % static_cast<int>(MUSICS.size());
    m_musicInstance.Stop();
    m_musicInstance.Release();
    m_musicInstance = Audio().CreateInstance(MUSICS[static_cast<size_t>(m_currentMusicIndex)]);
    m_musicInstance.SetVolume(Volume);
    m_musicInstance.Start();
    m_isCreatedSound = true;
}

std::vector<std::vector<int>> SoundManager::ParseSongData(const SongData& songData, const std::string& songName) const {
    std::vector<std::vector<int>> out;
    const bool capped = IsCappedSong(songName);
    auto built = BuildScoreTiles(songData.listView, songData.dictNote, songName);
    for (const auto& tile : built.tiles) {
        // A capped song leaves out tiles of more than four notes entirely, so positions in the
        // result can differ from those in built.tiles.
        if (capped && tile.notes.size() > 4) continue;
        std::vector<int> ids;
        for (const auto& n : tile.notes) ids.push_back(n->nodeID);
        out.push_back(std::move(ids));
    }
    return out;
}

}  // namespace Velmoor::Tambrel
