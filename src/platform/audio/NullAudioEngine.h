#pragma once
// The engine that plays nothing: for tests and --headless. It records every request with the time
// of the clock it was given, and moves the song position with that clock (times the pitch), so a
// test can tell what sounded when.
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/InstanceTable.h"
#include "platform/audio/SoundBank.h"

namespace eng {

struct AudioRecord {
    enum class Kind {
        OneShot,     // an effect played once
        Note,        // a piano note (by path or by key)
        Start, Stop, Release, Volume, Pause, Resume,  // an event instance
        NotesOff,
        SongLoad, SongUnload, SongSeek, SongPause, SongResume, SongPitch, SongVolume, SongLoop,
        Master,
    };
    Kind kind = Kind::OneShot;
    double time = 0;        // clock seconds
    std::string path;       // event path; for SongLoad the file, or "<memory>"
    std::string note;       // piano key name, for Note
    int key = -1;           // MIDI key, for Note
    float volume = 1.0f;    // the volume asked for (Start: the instance's volume at the time)
    double value = 0;       // SongSeek ms, SongPitch pitch, SongLoop 0/1, NotesOff 1 when immediate
    uint64_t instance = 0;  // EventInstance::Id() of instance records
};

class NullAudioEngine final : public AudioEngine {
public:
    // Reads the bank manifest (when there is one) so that unknown paths are refused as the real
    // engine refuses them; without a manifest every "event:/" path is taken.
    NullAudioEngine(const Clock& clock, const AudioSettings& settings = {});

    void StartLoading() override;
    bool IsReady() const override { return true; }
    bool WaitUntilReady(double) override { return true; }
    void Update() override {}

    void PlayOneShot(std::string_view path, float volume = 1.0f) override;
    bool PlayNote(int key, float volume = 1.0f) override;
    void StopAllNotes(bool immediate) override;
    EventInstance CreateInstance(std::string_view path) override;
    bool HasEvent(std::string_view path) const override;
    SongChannel& Song() override { return song_; }
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return master_; }
    int SampleRate() const override { return settings_.sampleRate; }

    const std::vector<AudioRecord>& Records() const { return records_; }
    std::vector<AudioRecord> RecordsOf(AudioRecord::Kind kind) const;
    void ClearRecords() { records_.clear(); }
    int LiveInstances() const { return table_.InUse(); }

protected:
    bool InstanceValid(uint32_t slot, uint32_t gen) const override { return table_.Get(slot, gen) != nullptr; }
    void InstanceStart(uint32_t slot, uint32_t gen) override;
    void InstanceStop(uint32_t slot, uint32_t gen) override;
    void InstanceRelease(uint32_t slot, uint32_t gen) override;
    void InstanceSetVolume(uint32_t slot, uint32_t gen, float volume) override;
    float InstanceGetVolume(uint32_t slot, uint32_t gen) const override;
    void InstanceSetPaused(uint32_t slot, uint32_t gen, bool paused) override;
    bool InstanceGetPaused(uint32_t slot, uint32_t gen) const override;
    bool InstanceIsPlaying(uint32_t slot, uint32_t gen) const override;

private:
    class ClockSongChannel final : public SongChannel {
    public:
        explicit ClockSongChannel(NullAudioEngine& owner) : owner_(owner) {}
        bool LoadFile(const std::string& path) override;
        bool LoadMemory(std::span<const uint8_t> bytes) override;
        bool LoadPcm(PcmBuffer&& pcm) override;
        void Unload() override;
        bool IsLoaded() const override { return loaded_; }
        uint32_t LengthMs() const override;
        uint32_t PositionMs() const override;
        void SetPositionMs(int64_t ms) override;
        void SetPaused(bool paused) override;
        bool Paused() const override { return paused_; }
        void SetLoop(bool loop) override;
        bool Loop() const override { return loop_; }
        void SetPitch(float pitch) override;
        float Pitch() const override { return pitch_; }
        void SetVolume(float volume) override;
        float Volume() const override { return volume_; }

    private:
        bool Loaded(const std::string& what, bool ok, int rate, int64_t frames);
        double FramesNow() const;
        void Rebase();

        NullAudioEngine& owner_;
        bool loaded_ = false;
        int rate_ = 0;
        int64_t frames_ = 0;
        bool paused_ = true;
        bool loop_ = true;
        float pitch_ = 1.0f;
        float volume_ = 1.0f;
        double baseFrames_ = 0;  // position at baseTime_
        double baseTime_ = 0;
    };

    AudioRecord& Record(AudioRecord::Kind kind, std::string_view path = {});
    int BankIndex(std::string_view path);  // -1 unknown; 0 when there is no manifest

    const Clock& clock_;
    AudioSettings settings_;
    SoundBank bank_;
    bool haveBank_ = false;
    InstanceTable table_;
    std::vector<std::string> instancePaths_;
    ClockSongChannel song_{*this};
    float master_ = 1.0f;
    std::vector<AudioRecord> records_;
    std::set<std::string, std::less<>> warned_;
};

}  // namespace eng
