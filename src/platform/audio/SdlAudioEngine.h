#pragma once
// The engine that sounds: an SDL2 audio device whose callback runs our mixer (FluidSynth for
// the piano, decoded effect and music voices, the song channel resampled with libsamplerate).
// Without a device (AudioSettings::openDevice false) the same mixer is pulled with RenderOffline.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/InstanceTable.h"
#include "platform/audio/SoundBank.h"

namespace eng {

class SdlAudioEngine final : public AudioEngine {
public:
    // Null (and the reason in `error`) when the device cannot be opened.
    static std::unique_ptr<SdlAudioEngine> Open(const AudioSettings& settings, std::string* error = nullptr);
    ~SdlAudioEngine() override;

    void StartLoading() override;
    bool IsReady() const override { return ready_.load(std::memory_order_acquire); }
    bool WaitUntilReady(double timeoutSeconds) override;
    void Update() override;

    void PlayOneShot(std::string_view path, float volume = 1.0f) override;
    bool PlayNote(int key, float volume = 1.0f) override;
    void StopAllNotes(bool immediate) override;
    EventInstance CreateInstance(std::string_view path) override;
    bool HasEvent(std::string_view path) const override;
    SongChannel& Song() override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return master_; }
    int SampleRate() const override { return rate_; }

    // Mixes `frames` stereo frames into `out` (2 floats a frame). Only without a device; false
    // otherwise.
    bool RenderOffline(float* out, int frames);
    // Sees every mixed buffer, on the audio thread (for measurements). Empty to remove.
    void SetMixTap(std::function<void(const float* samples, int frames)> tap);
    // Frames per device callback (what SDL granted), 0 without a device.
    int BufferFrames() const { return bufferFrames_; }
    bool HasDevice() const { return device_ != 0; }
    int LiveInstances() const { return table_.InUse(); }
    // Streams of background entries open (decoding or waiting to be freed).
    int OpenStreams() const;
    int SynthVoices() const { return mixer_->SynthVoices(); }
    // The soundfont is loaded: notes play from now on.
    bool PianoReady() const { return synthOffered_.load(std::memory_order_acquire); }
    const SoundBank& Bank() const { return bank_; }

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
    class MixerSongChannel;
    explicit SdlAudioEngine(const AudioSettings& settings);
    static void Callback(void* user, uint8_t* stream, int len);
    int AllocateSlot(int bank);
    void Reclaim();
    // Each start of a background entry plays a stream of its own, topped up by a worker thread
    // (and, without a device, by RenderOffline before it mixes).
    MusicStream* OpenStream(int bank);
    void CloseStream(MusicStream* stream);
    void CloseFinishedStreams();
    void FillStreams();
    void StreamLoop();
    // The stream an instance's next start plays (made when the instance is, so that it is ready).
    MusicStream* TakeStreamFor(size_t slot);
    void WarnOnce(std::string_view path);

    AudioSettings settings_;
    int rate_ = 0;
    int bufferFrames_ = 0;
    uint32_t device_ = 0;  // SDL_AudioDeviceID
    bool sdlAudioInit_ = false;

    SoundBank bank_;
    std::unique_ptr<AudioMixer> mixer_;
    InstanceTable table_;
    std::unique_ptr<MixerSongChannel> song_;
    float master_ = 1.0f;
    std::set<std::string, std::less<>> warned_;

    bool loadingStarted_ = false;
    std::thread loader_;
    std::thread streamWorker_;
    std::atomic<bool> synthOffered_{false};
    std::atomic<bool> synthFailed_{false};
    std::atomic<bool> ready_{false};
    // Guards the list of streams and `ready_` changes; `cv_` tells of both, and of filled streams.
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::shared_ptr<MusicStream>> streams_;
    bool streamsChanged_ = false;
    bool stopping_ = false;
    std::vector<MusicStream*> nextStream_;  // per instance slot, main thread only
};

}  // namespace eng
