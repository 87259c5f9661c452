#pragma once
// The audio engine: sound events by path (effects, looping sounds, menu music), piano notes by
// key, and one song channel for a whole track. Two implementations: SdlAudioEngine mixes into an
// SDL2 audio device (or, with no device, into buffers pulled by the caller); NullAudioEngine
// plays nothing and records what it was asked, timed by a clock.
//
// All calls come from the main thread. Fades are not the engine's: callers step volumes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace eng {

class Clock;
class AudioEngine;
struct PcmBuffer;

struct AudioSettings {
    int sampleRate = 48000;
    int bufferFrames = 256;   // device buffer; smaller is less latency, more risk of drop-outs
    std::string driver;       // SDL audio driver ("pulseaudio", "alsa", "dummy", "disk"); empty: SDL's choice
    bool openDevice = true;   // false: no device, the mixer is pulled with SdlAudioEngine::RenderOffline
    std::string soundFont;    // General MIDI soundfont; empty: DefaultSoundFont()
    std::string soundsDir;    // folder holding bank.txt; empty: DefaultSoundsDir()
    int polyphony = 128;      // synthesiser voices, never fewer than 64
    float noteHoldSeconds = 1.5f;  // a note is let go this long after it starts, then rings out
    int noteVelocity = 100;   // MIDI velocity of a note at volume 1
    float noteGain = 1.0f;    // synthesiser output gain (a single note peaks near 0.25)
    bool reverb = true;
    int maxInstances = 128;   // event instances alive at once, one-shots included
};

// FluidR3_GM when installed, else TimGM6mb, else empty.
std::string DefaultSoundFont();
// The folder the build writes the generated sounds to.
std::string DefaultSoundsDir();

enum class AudioBackend { Sdl, Null };

// A handle to one event instance (copyable, like the engine's own handles). Calls on an invalid
// or released handle do nothing. The engine must outlive its handles.
class EventInstance {
public:
    EventInstance() = default;
    bool IsValid() const;
    // From the start (again, when already playing).
    void Start();
    // At once.
    void Stop();
    // The instance goes away once it is stopped or has played out; the handle turns invalid.
    void Release();
    void SetVolume(float volume);
    float GetVolume() const;
    void SetPaused(bool paused);
    bool GetPaused() const;
    // Started and neither stopped nor played out (a paused instance counts as playing).
    bool IsPlaying() const;
    uint64_t Id() const { return (static_cast<uint64_t>(gen_) << 32) | slot_; }
    bool operator==(const EventInstance&) const = default;

private:
    friend class AudioEngine;
    EventInstance(AudioEngine* engine, uint32_t slot, uint32_t gen) : engine_(engine), slot_(slot), gen_(gen) {}
    AudioEngine* engine_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

// The one channel that plays a whole song track. A loaded sound waits paused at 0; positions and
// lengths are milliseconds of the track (not of playing time).
class SongChannel {
public:
    virtual ~SongChannel() = default;
    // Releases the current sound, then loads a file (WAV, FLAC, Ogg, MP3) or its bytes. The new
    // sound starts paused at 0 with pitch 1 and volume 1. False when it cannot be decoded, and
    // then no sound is loaded.
    virtual bool LoadFile(const std::string& path) = 0;
    virtual bool LoadMemory(std::span<const uint8_t> bytes) = 0;
    // Sound decoded already (an uploaded song decoded off the main thread). False when empty.
    virtual bool LoadPcm(PcmBuffer&& pcm) = 0;
    virtual void Unload() = 0;
    virtual bool IsLoaded() const = 0;
    virtual uint32_t LengthMs() const = 0;
    virtual uint32_t PositionMs() const = 0;
    // Clamped to [0, length].
    virtual void SetPositionMs(int64_t ms) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual bool Paused() const = 0;
    // Looping is on unless turned off; a sound that does not loop stops at its end.
    virtual void SetLoop(bool loop) = 0;
    virtual bool Loop() const = 0;
    // Playback rate: 2 plays twice as fast and an octave higher. Clamped to [0.1, 8].
    virtual void SetPitch(float pitch) = 0;
    virtual float Pitch() const = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float Volume() const = 0;
};

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // Reads the sound bank and decodes the effects at once; loads the soundfont in a background
    // thread. Notes asked for before the soundfont is ready wait for it and sound then (a tap is
    // never lost). Music is decoded in the background when an instance of it is first made and
    // begins once it is.
    virtual void StartLoading() = 0;
    // The soundfont is in (or failed); WaitUntilReady also waits for the music asked for so far.
    virtual bool IsReady() const = 0;
    virtual bool WaitUntilReady(double timeoutSeconds) = 0;
    // Once per frame: frees what the audio thread has finished with.
    virtual void Update() = 0;

    // Plays an event once: an effect path or "event:/PianoNote/<name>".
    virtual void PlayOneShot(std::string_view path, float volume = 1.0f) = 0;
    // A piano key (21 to 108); false when dropped (no such key, or no soundfont at all).
    virtual bool PlayNote(int key, float volume = 1.0f) = 0;
    // Lets every note go (`immediate`: silences them at once).
    virtual void StopAllNotes(bool immediate) = 0;
    // An instance of an effect or music path, not yet started; invalid for an unknown path.
    virtual EventInstance CreateInstance(std::string_view path) = 0;
    virtual bool HasEvent(std::string_view path) const = 0;

    virtual SongChannel& Song() = 0;

    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;
    virtual int SampleRate() const = 0;

protected:
    friend class EventInstance;
    EventInstance MakeHandle(uint32_t slot, uint32_t gen) { return EventInstance(this, slot, gen); }
    virtual bool InstanceValid(uint32_t slot, uint32_t gen) const = 0;
    virtual void InstanceStart(uint32_t slot, uint32_t gen) = 0;
    virtual void InstanceStop(uint32_t slot, uint32_t gen) = 0;
    virtual void InstanceRelease(uint32_t slot, uint32_t gen) = 0;
    virtual void InstanceSetVolume(uint32_t slot, uint32_t gen, float volume) = 0;
    virtual float InstanceGetVolume(uint32_t slot, uint32_t gen) const = 0;
    virtual void InstanceSetPaused(uint32_t slot, uint32_t gen, bool paused) = 0;
    virtual bool InstanceGetPaused(uint32_t slot, uint32_t gen) const = 0;
    virtual bool InstanceIsPlaying(uint32_t slot, uint32_t gen) const = 0;
};

// The SDL engine, or the null one for AudioBackend::Null. When the device cannot be opened the
// null engine stands in (with a warning), so the game runs on a machine without sound.
std::unique_ptr<AudioEngine> CreateAudioEngine(AudioBackend backend, const AudioSettings& settings, const Clock& clock);

}  // namespace eng
