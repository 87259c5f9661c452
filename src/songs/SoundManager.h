#pragma once
// Every sound of the game but the audio of music songs: piano notes by note id with a tile's
// timing, the effects, the menu music with its fades, looping instances, and the sound setting.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/SingletonMono.h"
#include "platform/audio/AudioEngine.h"
#include "platform/engine/Task.h"
#include "songs/NoteData.h"
#include "songs/NoteNames.h"
#include "songs/SongData.h"

namespace Velmoor::Tambrel {

class SoundManager : public SingletonMono<SoundManager> {
public:
    static inline const std::string COIN = "event:/SoundFX/coin";
    static inline const std::string DIAMOND = "event:/SoundFX/diamond";
    static inline const std::string ERROR_PIANO = "event:/SoundFX/error_piano";
    static inline const std::string GIFT = "event:/SoundFX/gift";
    static inline const std::string LEVEL_UP = "event:/SoundFX/level_up";
    static inline const std::string LIFE = "event:/SoundFX/life";
    static inline const std::string NEW_BEST = "event:/SoundFX/new_best";
    static inline const std::string STAR = "event:/SoundFX/star";
    static inline const std::string UNLOCK_SONG = "event:/SoundFX/unlock_song";
    static inline const std::string HANDCLAP = "event:/SoundFX/handclap";
    static inline const std::string HEART_BEAT = "event:/SoundFX/heartbeat";

    // The sound setting as a volume (0 off); effects and the menu music follow it.
    static inline float Volume = 1.0f;
    // Note sounds play only while this is not 0.
    static inline float VolumeSound = 1.0f;
    // The scroll speed relative to the song's base speed; the speed controller provides it.
    static inline std::function<float()> SpeedRatio;

    // While set, no note sounds (a long tile let go early silences its waiting notes).
    bool cancelSound = false;

    void Initialize();
    void LoadSound(const std::string& sourcesPath, InstrumentType instrument);
    void ChangeVolume(int newVolume);
    void PlaySound(const std::string& soundPath);
    void PlayButtonSound();
    void PlaySound(int id, float volume);
    void PlaySound(const std::vector<int>& ids, const std::vector<float>& volumes);
    void PlayPianoNotes(const NoteList& listNotes, float timeRatio, float delay);
    eng::Task IEPlaySoundDelay(int id, float volume, float delay);
    void PlayWithAudioSource(int id, float volume, float delay);
    void PlaySoundInstance(const std::string& soundPath);
    void StopSound(const std::string& path);
    void ResumeMusicBackground();
    void FadeOutMusic(float timeFade);
    void FadeInMusic(float timeFade);
    void PauseMusicBackground();
    void ChangeMusicBackground();
    // A native Android stream volume; nothing to do on this platform.
    void AudioVolume(int nodeId, float volume) { (void)nodeId; (void)volume; }
    std::vector<std::vector<int>> ParseSongData(const SongData& songData, const std::string& songName) const;
    static bool IsInitialize() { return isInitialized; }

    // For tests and the developer panel.
    const eng::EventInstance& MusicInstance() const { return m_musicInstance; }
    int CurrentMusicIndex() const { return m_currentMusicIndex; }
    bool HasNoteSound(int id) const { return soundNameDict.count(id) > 0; }
    static void ResetForTests();

    const std::array<std::string, 4> MUSICS = {"event:/SoundFX/Music_3", "event:/SoundFX/Music_0", "event:/SoundFX/Music_1",
                                               "event:/SoundFX/Music_2"};

private:
    static inline const std::string BUTTON_CLICK = "event:/SoundFX/ButtonClick";
    static inline bool isInitialized = false;
    eng::AudioEngine& Audio() const;
    eng::Task FadeIn(float timeFade);
    eng::Task FadeOut(float timeFade);

    int m_currentMusicIndex = 0;
    eng::EventInstance m_musicInstance;
    bool m_isCreatedSound = false;
    std::map<int, std::string> soundNameDict;
    std::map<std::string, eng::EventInstance> m_dicEventInstance;
};

}  // namespace Velmoor::Tambrel
