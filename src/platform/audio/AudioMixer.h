#pragma once
// The mixer behind SdlAudioEngine. The main thread sends commands through a queue; Render runs
// on the audio thread (or on the caller's, for offline rendering) and mixes the piano synthesiser,
// the effect voices and the song channel. Render takes no lock and allocates nothing.
#include <fluidsynth.h>
#include <samplerate.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/MusicStream.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/SpscRing.h"

namespace eng {

struct MixCommand {
    enum class Type : uint8_t {
        Start, Stop, Release, Volume, Pause,
        NoteOn, NotesOff, NotesSilence,
        SongSet, SongSeek, SongPause, SongPitch, SongVolume, SongLoop,
        Master,
    };
    Type type = Type::Start;
    bool flag = false;   // paused, loop
    uint32_t slot = 0;
    uint32_t gen = 0;
    uint32_t seq = 0;
    int32_t value_i = 0;  // bank index, key
    float value = 0.0f;   // volume, pitch
    int64_t frames = 0;   // seek target (frames of the song)
    uint64_t serial = 0;  // song commands that move the position
    const PcmBuffer* pcm = nullptr;
    MusicStream* stream = nullptr;  // what a Start of a background entry plays; its owner is the sender
};

// A synthesiser with its settings, made on the loader thread and handed to the mixer.
struct PianoSynth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    ~PianoSynth();
};

std::unique_ptr<PianoSynth> CreatePianoSynth(const AudioSettings& settings, int sampleRate, std::string* error);

class AudioMixer {
public:
    static constexpr int kChannels = 2;
    static constexpr int kBlock = 256;  // frames mixed per step; note timing is this fine

    AudioMixer(int sampleRate, const SoundBank& bank, const AudioSettings& settings);
    // The audio thread must have stopped.
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // --- any thread but the audio thread ---
    // False when the queue is full (the command is lost).
    bool Push(const MixCommand& command);
    // Takes ownership; the audio thread picks it up before its next commands.
    void OfferSynth(std::unique_ptr<PianoSynth> synth);
    // Frees song buffers the audio thread has let go.
    void CollectGarbage();
    // A stream the audio thread will read no more (false when there is none): its sender may free it.
    bool TakeFinishedStream(MusicStream*& stream) { return finishedStreams_.Pop(stream); }

    // --- read by the main thread, written by the audio thread ---
    bool SynthAdopted() const { return synthAdopted_.load(std::memory_order_acquire); }
    // (gen << 32 | seq) of the last start that ended in this slot.
    uint64_t EndedStart(size_t slot) const { return shared_[slot].ended.load(std::memory_order_acquire); }
    uint32_t FreedGen(size_t slot) const { return shared_[slot].freed.load(std::memory_order_acquire); }
    int64_t SongPositionFrames() const { return songPos_.load(std::memory_order_acquire); }
    uint64_t SongSerialDone() const { return songSerial_.load(std::memory_order_acquire); }
    bool SongEnded() const { return songEnded_.load(std::memory_order_acquire); }
    // Synthesiser voices sounding after the last mixed buffer.
    int SynthVoices() const { return synthVoices_.load(std::memory_order_relaxed); }
    uint64_t LostCommands() const { return lostCommands_.load(std::memory_order_relaxed); }

    // --- the audio thread ---
    void Render(float* out, int frames);
    // Called with every mixed buffer, on the audio thread. Set while nothing renders.
    void SetTap(std::function<void(const float* samples, int frames)> tap) { tap_ = std::move(tap); }

    int SampleRate() const { return rate_; }

private:
    struct Voice {
        bool active = false;
        bool released = false;
        bool paused = false;
        bool stopping = false;
        uint32_t gen = 0;
        uint32_t seq = 0;
        int bank = -1;
        int64_t pos = 0;
        MusicStream* stream = nullptr;  // a background entry plays from this instead of the bank
        float volume = 1.0f;
        float gain = 1.0f;  // what the last block ended at, ramped towards volume
    };
    struct SlotShared {
        std::atomic<uint64_t> ended{0};
        std::atomic<uint32_t> freed{0};
    };
    struct SongState {
        const PcmBuffer* pcm = nullptr;
        int64_t pos = 0;
        bool paused = true;
        bool loop = true;
        bool ended = false;
        bool resampling = false;
        float pitch = 1.0f;
        float volume = 1.0f;
        float gain = 1.0f;
    };

    void Apply(const MixCommand& c);
    void RenderBlock(float* out, int n);
    bool Mixes(Voice& v, size_t slot, bool ready);
    void MixVoice(Voice& v, size_t slot, float* out, int n);
    void MixStreamVoice(Voice& v, size_t slot, float* out, int n);
    void LetGoStream(Voice& v);
    void EndVoice(Voice& v, size_t slot);
    void RenderSong(float* out, int n);
    // Copies `frames` frames of the song from `pos` into stereo floats.
    void SongToStereo(int64_t pos, int frames, float* dst) const;
    void DiscardSong();

    const int rate_;
    const SoundBank& bank_;
    const int64_t holdFrames_;
    const int velocity_;

    std::mutex pushMutex_;  // serialises producers; the consumer never takes it
    SpscRing<MixCommand> commands_{4096};
    SpscRing<const PcmBuffer*> garbage_{64};
    SpscRing<MusicStream*> finishedStreams_{1024};
    std::atomic<PianoSynth*> offeredSynth_{nullptr};
    std::unique_ptr<PianoSynth> synth_;  // the audio thread's
    std::atomic<bool> synthAdopted_{false};

    std::vector<Voice> voices_;
    std::unique_ptr<SlotShared[]> shared_;
    int64_t noteOffAt_[128];
    uint8_t waitingVelocity_[128] = {};  // notes asked for before the synthesiser came, per key
    int64_t rendered_ = 0;

    SongState song_;
    SRC_STATE* src_ = nullptr;
    std::atomic<int64_t> songPos_{0};
    std::atomic<uint64_t> songSerial_{0};
    std::atomic<bool> songEnded_{false};

    float master_ = 1.0f;
    float masterGain_ = 1.0f;

    std::atomic<uint64_t> lostCommands_{0};
    std::atomic<int> synthVoices_{0};
    std::function<void(const float*, int)> tap_;

    std::vector<float> synthL_, synthR_, songOut_, songIn_;
};

}  // namespace eng
