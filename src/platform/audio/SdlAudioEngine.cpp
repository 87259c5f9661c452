/*
 * Plays sounds, piano notes and one song by turning calls into MixCommand records for an
 * AudioMixer, which the SDL callback pulls, or RenderOffline when there is no device. Open builds
 * the device, mixer and song channel; StartLoading then fills the bank and starts a loader thread
 * for the synth and a worker that keeps music streams topped up. An event instance is a table slot
 * plus a generation, and the mixer reports back by generation and start number, so late reports
 * about earlier use are told apart. Update must run regularly to close finished streams and return
 * released slots. The mutex covers the stream list and the flags the worker and WaitUntilReady
 * sleep on.
 */
#include "platform/audio/SdlAudioEngine.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/audio/PianoNotes.h"
#include "platform/engine/Log.h"

namespace eng {

using Cmd = MixCommand::Type;

// The song channel as the main thread sees it: what it last asked for, and the position the
// audio thread reports once it has caught up with the last seek.
class SdlAudioEngine::MixerSongChannel final : public SongChannel {
public:
    explicit MixerSongChannel(AudioMixer& mixer) : mixer_(mixer) {}

    bool LoadFile(const std::string& path) override {
        std::string error;
        auto pcm = DecodeAudioFile(path, &error);
        if (!pcm) Log::Warning("Song " + path + " not loaded: " + error);
        return Set(std::move(pcm));
    }
    bool LoadMemory(std::span<const uint8_t> bytes) override {
        std::string error;
        auto pcm = DecodeAudioMemory(bytes, &error);
        if (!pcm) Log::Warning("Song from memory not loaded: " + error);
        return Set(std::move(pcm));
    }
    // A buffer without frames, channels or a rate counts as a failed load, and like any failed
    // load it also unloads the song that was there.
    bool LoadPcm(PcmBuffer&& pcm) override {
        if (pcm.frames <= 0 || pcm.channels <= 0 || pcm.sampleRate <= 0) return Set(std::nullopt);
        return Set(std::move(pcm));
    }
    void Unload() override { Set(std::nullopt); }
    bool IsLoaded() const override { return loaded_; }
    uint32_t LengthMs() const override { return loaded_ ? ToMs(frames_) : 0; }
    uint32_t PositionMs() const override {
        if (!loaded_) return 0;
        // Until the mixer has reached the last seek or song change, its position still belongs to
        // the time before it, so the requested target is returned instead.
        if (mixer_.SongSerialDone() != serial_) return ToMs(pendingFrames_);
        return ToMs(mixer_.SongPositionFrames());
    }
    void SetPositionMs(int64_t ms) override {
        if (!loaded_) return;
        // The time is limited to the song before the conversion, so a huge value cannot overflow
        // the product. At 44100 Hz, 1500 ms becomes 1500 * 44100 / 1000 = 66150 frames.
        const int64_t frames = std::clamp<int64_t>(ms, 0, LengthMs()) * rate_ / 1000;
        pendingFrames_ = std::min(frames, frames_);
        MixCommand c{.type = Cmd::SongSeek};
        c.frames = pendingFrames_;
        // Seeks and song changes share this counter; PositionMs compares it with the last serial
        // the mixer has finished.
        c.serial = ++serial_;
        mixer_.Push(c);
    }
    void SetPaused(bool paused) override {
        paused_ = paused;
        mixer_.Push({.type = Cmd::SongPause, .flag = paused});
    }
    bool Paused() const override { return paused_; }
    void SetLoop(bool loop) override {
        loop_ = loop;
        mixer_.Push({.type = Cmd::SongLoop, .flag = loop});
    }
    bool Loop() const override { return loop_; }
    void SetPitch(float pitch) override {
        pitch_ = std::clamp(pitch, 0.1f, 8.0f);
        MixCommand c{.type = Cmd::SongPitch};
        c.value = pitch_;
        mixer_.Push(c);
    }
    float Pitch() const override { return pitch_; }
    void SetVolume(float volume) override {
        volume_ = std::max(0.0f, volume);
        MixCommand c{.type = Cmd::SongVolume};
        c.value = volume_;
        mixer_.Push(c);
    }
    float Volume() const override { return volume_; }

private:
    // Common end of the three loads and Unload. An empty `pcm` unloads the current song, or does
    // nothing when none is loaded; either way the result is false.
    bool Set(std::optional<PcmBuffer> pcm) {
        mixer_.CollectGarbage();
        const bool ok = pcm.has_value();
        if (!ok && !loaded_) return false;
        loaded_ = ok;
        // Rate and length must be read before the buffer is moved into the command below.
        rate_ = ok ? pcm->sampleRate : 0;
        frames_ = ok ? pcm->frames : 0;
        // A new song begins paused, at normal pitch and volume, so a caller has to unpause it and
        // set these again after each load. The loop setting is kept and travels with the command.
        paused_ = true;
        pitch_ = 1.0f;
        volume_ = 1.0f;
        pendingFrames_ = 0;
        MixCommand c{.type = Cmd::SongSet, .flag = loop_};
        c.pcm = ok ? new PcmBuffer(std::move(*pcm)) : nullptr;
        c.serial = ++serial_;
        mixer_.Push(c);
        return ok;
    }
    uint32_t ToMs(int64_t frames) const {
        // Works in 64 bits and caps the result to what uint32_t holds: 66150 frames at 44100 Hz
        // give 1500 ms. A rate of 0 means no song and gives 0.
        return rate_ > 0 ? static_cast<uint32_t>(std::clamp<int64_t>(frames * 1000 / rate_, 0, UINT32_MAX)) : 0;
    }

    // Only a reference, so the engine has to destroy the channel before the mixer.
    AudioMixer& mixer_;
    bool loaded_ = false;
    int rate_ = 0;
    int64_t frames_ = 0;
    bool paused_ = true;
    bool loop_ = true;
    float pitch_ = 1.0f;
    float volume_ = 1.0f;
    uint64_t serial_ = 0;
    // Target of the last seek in frames, 0 after a song change; stands in for the position until
    // the mixer catches up.
    int64_t pendingFrames_ = 0;
};

// At least one slot is made even for a setting of 0 or less. `nextStream_` takes its size from
// `table_`, which works because the header declares `table_` first.
SdlAudioEngine::SdlAudioEngine(const AudioSettings& settings)
    : settings_(settings), table_(std::max(1, settings.maxInstances)), nextStream_(table_.Size(), nullptr) {}

// The engine lives on the heap from the start because the device keeps its address as callback
// data. On an early return the destructor undoes whatever was already opened.
std::unique_ptr<SdlAudioEngine> SdlAudioEngine::Open(const AudioSettings& settings, std::string* error) {
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine(settings));
    SdlAudioEngine& e = *engine;
    if (settings.openDevice) {
        // The setting wins over SDL_AUDIODRIVER, and only for this start of the audio subsystem.
        if (!settings.driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, settings.driver.c_str(), SDL_HINT_OVERRIDE);
        const int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (!settings.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (init != 0) {
            if (error) *error = std::string("SDL audio: ") + SDL_GetError();
            return nullptr;
        }
        e.sdlAudioInit_ = true;
        SDL_AudioSpec want{}, have{};
        want.freq = settings.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = AudioMixer::kChannels;
        // Clamped before the cast to 16 bits: a setting of 100000 becomes 8192, where the bare
        // cast would wrap to 34464.
        want.samples = static_cast<Uint16>(std::clamp(settings.bufferFrames, 32, 8192));
        want.callback = &SdlAudioEngine::Callback;
        want.userdata = &e;
        // Only the rate and buffer size may differ from the request. SDL converts the format and
        // channel count itself, which lets Callback treat the buffer as floats with kChannels per
        // frame.
        e.device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (e.device_ == 0) {
            if (error) *error = std::string("SDL audio device: ") + SDL_GetError();
            return nullptr;
        }
        // The granted rate, not the requested one, is what the mixer, effects, synth and streams
        // are built for.
        e.rate_ = have.freq;
        e.bufferFrames_ = have.samples;
        Log::Info("Audio device: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ", " +
                  std::to_string(have.freq) + " Hz, " + std::to_string(have.samples) + " frames");
    } else {
        e.rate_ = std::clamp(settings.sampleRate, 8000, 192000);
    }
    e.mixer_ = std::make_unique<AudioMixer>(e.rate_, e.bank_, settings);
    e.song_ = std::make_unique<MixerSongChannel>(*e.mixer_);
    // SDL opens devices paused. Unpausing comes last because the callback uses `mixer_` without
    // checking that it exists.
    if (e.device_) SDL_PauseAudioDevice(e.device_, 0);
    return engine;
}

// The order matters: first the callback ends, then the loader, which still uses the mixer, then
// the stream worker, and only then the song channel and the mixer it refers to.
SdlAudioEngine::~SdlAudioEngine() {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (loader_.joinable()) loader_.join();
    {
        // Set under the lock so that the worker cannot test the flag, miss the notification and
        // then sleep for good.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    if (streamWorker_.joinable()) streamWorker_.join();
    song_.reset();
    mixer_.reset();
}

void SdlAudioEngine::Callback(void* user, uint8_t* stream, int len) {
    auto* e = static_cast<SdlAudioEngine*>(user);
    // `len` counts bytes, Render wants frames: with two channels, 4096 bytes are 4096 / (4 * 2) =
    // 512 frames.
    e->mixer_->Render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * AudioMixer::kChannels));
}

// Later calls do nothing. The manifest and the short effects are loaded here on the calling
// thread, so they are in place on return; only the synth and the streams are left to threads.
void SdlAudioEngine::StartLoading() {
    if (loadingStarted_) return;
    loadingStarted_ = true;
    const std::string dir = settings_.soundsDir.empty() ? DefaultSoundsDir() : settings_.soundsDir;
    std::string error;
    // A missing or broken manifest is not fatal: notes and the song channel work without the bank.
    if (!bank_.LoadManifest(dir, &error)) Log::Warning("No sound bank: " + error);
    bank_.DecodeEffects(rate_);
    loader_ = std::thread([this] {
        using Steady = std::chrono::steady_clock;
        auto ms = [](Steady::time_point from) { return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - from).count()); };
        const auto t0 = Steady::now();
        std::string err;
        if (auto synth = CreatePianoSynth(settings_, rate_, &err)) {
            mixer_->OfferSynth(std::move(synth));
            synthOffered_.store(true, std::memory_order_release);
            Log::Info("Soundfont loaded in " + ms(t0) + " ms");
        } else {
            // A failed soundfont still leads to `ready_` below, so waiting for the engine ends;
            // PlayNote refuses notes from here on.
            synthFailed_.store(true, std::memory_order_release);
            Log::Error("Piano notes off: " + err);
        }
        {
            // WaitUntilReady tests `ready_` under this lock. Storing it under the same lock keeps
            // the change from falling between that test and the sleep, where the notification
            // would be lost.
            std::lock_guard<std::mutex> lock(mutex_);
            ready_.store(true, std::memory_order_release);
        }
        cv_.notify_all();
    });
    streamWorker_ = std::thread([this] { StreamLoop(); });
}

// The list keeps ownership; the raw pointer is what the mixer plays and what CloseStream later
// looks up. The notification matters because a worker with no open stream sleeps without a
// timeout.
MusicStream* SdlAudioEngine::OpenStream(int bank) {
    const BankEntry& e = bank_.Entry(bank);
    auto stream = std::make_shared<MusicStream>(e.file, e.loop, rate_);
    MusicStream* raw = stream.get();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        streams_.push_back(std::move(stream));
        streamsChanged_ = true;
    }
    cv_.notify_all();
    return raw;
}

// Does nothing for a pointer that is not in the list.
void SdlAudioEngine::CloseStream(MusicStream* stream) {
    // Declared before the lock, hence destroyed after it, so a costly release does not hold up the
    // other threads.
    std::shared_ptr<MusicStream> closing;  // freed outside the lock (or by the worker, if it is filling it)
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(streams_.begin(), streams_.end(), [stream](const auto& s) { return s.get() == stream; });
    if (it == streams_.end()) return;
    // Moved out first, so when the stream is the last one, the next line merely moves a null
    // pointer onto itself. List order is not kept.
    closing = std::move(*it);
    *it = std::move(streams_.back());
    streams_.pop_back();
}

// Takes back the streams the mixer has finished with and drops them from the list here, outside
// Render.
void SdlAudioEngine::CloseFinishedStreams() {
    MusicStream* stream = nullptr;
    while (mixer_->TakeFinishedStream(stream)) CloseStream(stream);
}

// The first start uses the stream prepared by CreateInstance. The entry is cleared because two
// starts must not share one stream, so a restart opens a fresh one.
MusicStream* SdlAudioEngine::TakeStreamFor(size_t slot) {
    MusicStream* stream = nextStream_[slot];
    nextStream_[slot] = nullptr;
    return stream ? stream : OpenStream(table_.At(slot).bank);
}

int SdlAudioEngine::OpenStreams() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(streams_.size());
}

// One filling pass on the caller's thread, used by RenderOffline. The copied shared pointers let
// decoding run without the lock and keep a stream alive if it is closed meanwhile.
void SdlAudioEngine::FillStreams() {
    std::vector<std::shared_ptr<MusicStream>> filling;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (streams_.empty()) return;
        filling = streams_;
    }
    for (auto& s : filling) s->Fill();
    std::lock_guard<std::mutex> lock(mutex_);
    cv_.notify_all();
}

void SdlAudioEngine::StreamLoop() {
    // Topped up this often while a stream is open: the ring holds more than a second.
    constexpr auto kPoll = std::chrono::milliseconds(40);
    std::vector<std::shared_ptr<MusicStream>> filling;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        filling = streams_;
        // Cleared together with the copy, under the lock: a stream added during the filling below
        // sets it again, and the wait then returns at once.
        streamsChanged_ = false;
        lock.unlock();
        bool open = false;
        for (auto& s : filling) {
            s->Fill();
            open = open || !s->Finished();
        }
        // Lets go of the copies before locking again, as this may free streams that were closed
        // during the pass.
        filling.clear();
        lock.lock();
        cv_.notify_all();  // for WaitUntilReady
        auto woken = [this] { return stopping_ || streamsChanged_; };
        // With an unfinished stream the worker wakes at least every 40 ms to refill; otherwise it
        // sleeps until a stream is added or the engine stops.
        if (open) cv_.wait_for(lock, kPoll, woken);
        else cv_.wait(lock, woken);
    }
}

// Needs both the loader to be done and every open stream to be ready; false on timeout. Without
// StartLoading nothing sets `ready_`, so the call runs out its full time.
bool SdlAudioEngine::WaitUntilReady(double timeoutSeconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] {
        return ready_.load() && std::all_of(streams_.begin(), streams_.end(), [](const auto& s) { return s->Ready(); });
    });
}

void SdlAudioEngine::Update() {
    mixer_->CollectGarbage();
    CloseFinishedStreams();
    Reclaim();
}

void SdlAudioEngine::Reclaim() {
    for (size_t s = 0; s < table_.Size(); ++s) {
        InstanceSlot& slot = table_.At(s);
        // A slot is free again only after its release and the mixer's report for this very
        // generation. If the slot is at generation 5 and the last report says 4, that report is
        // about the previous user and the slot stays.
        if (slot.inUse && slot.released && mixer_->FreedGen(s) == slot.gen) table_.Free(s);
    }
}

int SdlAudioEngine::AllocateSlot(int bank) {
    int slot = table_.Allocate(bank);
    // Slots may have been freed by the mixer since the last Update, so a full table gets one
    // reclaim and a second try.
    if (slot < 0) {
        Reclaim();
        slot = table_.Allocate(bank);
    }
    if (slot < 0) Log::Warning("Audio: every event instance is in use");
    return slot;
}

void SdlAudioEngine::WarnOnce(std::string_view path) {
    // `second` is true only for the first insertion, so an unknown event triggered every frame
    // logs a single line.
    if (warned_.insert(std::string(path)).second) Log::Warning("Audio: no event " + std::string(path));
}

bool SdlAudioEngine::HasEvent(std::string_view path) const {
    return bank_.Find(path) >= 0 || PianoKeyFromEventPath(path) >= 0;
}

// A path with the piano prefix goes to the synth and is not looked up in the bank. Anything else
// gets a slot that is started and released at once, so Reclaim can take it back without any
// handle.
void SdlAudioEngine::PlayOneShot(std::string_view path, float volume) {
    if (path.starts_with(kPianoNotePrefix)) {
        const int key = PianoKeyFromEventPath(path);
        if (key < 0) WarnOnce(path);
        else PlayNote(key, volume);
        return;
    }
    const int bank = bank_.Find(path);
    if (bank < 0) {
        WarnOnce(path);
        return;
    }
    const int slot = AllocateSlot(bank);
    if (slot < 0) return;
    InstanceSlot& s = table_.At(static_cast<size_t>(slot));
    s.startSeq = 1;
    s.released = true;
    MixCommand start{.type = Cmd::Start, .slot = static_cast<uint32_t>(slot), .gen = s.gen, .seq = 1, .value_i = bank};
    start.value = std::max(0.0f, volume);
    start.stream = bank_.Entry(bank).background ? OpenStream(bank) : nullptr;
    // If the command was not accepted, the mixer does not know the stream and cannot report it
    // finished, so it is closed here.
    if (!mixer_->Push(start) && start.stream) CloseStream(start.stream);
    mixer_->Push({.type = Cmd::Release, .slot = static_cast<uint32_t>(slot), .gen = s.gen});
}

// True means only that the command was queued. While the soundfont is still loading, notes are
// accepted too.
bool SdlAudioEngine::PlayNote(int key, float volume) {
    if (key < kLowestPianoKey || key > kHighestPianoKey || volume <= 0.0f) return false;
    if (synthFailed_.load(std::memory_order_acquire)) return false;
    MixCommand c{.type = Cmd::NoteOn, .value_i = key};
    c.value = volume;
    return mixer_->Push(c);
}

void SdlAudioEngine::StopAllNotes(bool immediate) {
    mixer_->Push({.type = immediate ? Cmd::NotesSilence : Cmd::NotesOff});
}

SongChannel& SdlAudioEngine::Song() { return *song_; }

// Looks only in the bank, so a piano note path that HasEvent accepts still gives an empty handle
// unless the bank lists it.
EventInstance SdlAudioEngine::CreateInstance(std::string_view path) {
    const int bank = bank_.Find(path);
    if (bank < 0) {
        WarnOnce(path);
        return {};
    }
    const int slot = AllocateSlot(bank);
    if (slot < 0) return {};
    // Opened ahead of the start so that the worker can fill it in the meantime.
    if (bank_.Entry(bank).background) nextStream_[static_cast<size_t>(slot)] = OpenStream(bank);
    return MakeHandle(static_cast<uint32_t>(slot), table_.At(static_cast<size_t>(slot)).gen);
}

void SdlAudioEngine::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    MixCommand c{.type = Cmd::Master};
    c.value = master_;
    mixer_->Push(c);
}

// Refused with a device, whose callback already pulls the same mixer. Zero frames succeed without
// touching `out`.
bool SdlAudioEngine::RenderOffline(float* out, int frames) {
    if (device_ || frames < 0) return false;
    // In slices the rings hold whole, each topped up first, so that a stream never runs dry here.
    // A slice is a whole number of mixing blocks, so the output is as of one call.
    constexpr int kSlice = 16 * AudioMixer::kBlock;
    static_assert(kSlice + MusicStream::kPieceFrames <= MusicStream::kRingFrames);
    for (int done = 0; done < frames;) {
        const int n = std::min(kSlice, frames - done);
        FillStreams();
        // The offset is in floats: with two channels, frame 1000 starts at index 2000.
        mixer_->Render(out + static_cast<size_t>(done) * AudioMixer::kChannels, n);
        done += n;
    }
    return true;
}

void SdlAudioEngine::SetMixTap(std::function<void(const float*, int)> tap) {
    // Holding the device lock keeps the callback from running while the function object is
    // replaced.
    if (device_) SDL_LockAudioDevice(device_);
    mixer_->SetTap(std::move(tap));
    if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudioEngine::InstanceStart(uint32_t slot, uint32_t gen) {
    InstanceSlot* s = table_.Get(slot, gen);
    if (!s) return;
    // Each start gets a new number, so a late report that the previous one ended is not taken for
    // the end of this one.
    ++s->startSeq;
    s->playing = true;
    // Pause state and volume set before the start travel with it, so an instance paused beforehand
    // starts paused.
    MixCommand c{.type = Cmd::Start, .flag = s->paused, .slot = slot, .gen = gen, .seq = s->startSeq, .value_i = s->bank};
    c.value = s->volume;
    c.stream = bank_.Entry(s->bank).background ? TakeStreamFor(slot) : nullptr;
    if (!mixer_->Push(c) && c.stream) CloseStream(c.stream);
}

void SdlAudioEngine::InstanceStop(uint32_t slot, uint32_t gen) {
    InstanceSlot* s = table_.Get(slot, gen);
    if (!s) return;
    s->playing = false;
    mixer_->Push({.type = Cmd::Stop, .slot = slot, .gen = gen});
}

// Only marks the slot; Reclaim frees it once the mixer reports this generation. A prepared stream
// the mixer was never given has to be closed here.
void SdlAudioEngine::InstanceRelease(uint32_t slot, uint32_t gen) {
    InstanceSlot* s = table_.Get(slot, gen);
    if (!s) return;
    s->released = true;
    if (MusicStream* unused = nextStream_[slot]) {  // never started
        nextStream_[slot] = nullptr;
        CloseStream(unused);
    }
    mixer_->Push({.type = Cmd::Release, .slot = slot, .gen = gen});
}

void SdlAudioEngine::InstanceSetVolume(uint32_t slot, uint32_t gen, float volume) {
    InstanceSlot* s = table_.Get(slot, gen);
    if (!s) return;
    // Remembered as well as sent, because the next start passes it on again.
    s->volume = std::max(0.0f, volume);
    MixCommand c{.type = Cmd::Volume, .slot = slot, .gen = gen};
    c.value = s->volume;
    mixer_->Push(c);
}

float SdlAudioEngine::InstanceGetVolume(uint32_t slot, uint32_t gen) const {
    const InstanceSlot* s = table_.Get(slot, gen);
    return s ? s->volume : 0.0f;
}

void SdlAudioEngine::InstanceSetPaused(uint32_t slot, uint32_t gen, bool paused) {
    InstanceSlot* s = table_.Get(slot, gen);
    if (!s) return;
    s->paused = paused;
    mixer_->Push({.type = Cmd::Pause, .flag = paused, .slot = slot, .gen = gen});
}

bool SdlAudioEngine::InstanceGetPaused(uint32_t slot, uint32_t gen) const {
    const InstanceSlot* s = table_.Get(slot, gen);
    return s && s->paused;
}

bool SdlAudioEngine::InstanceIsPlaying(uint32_t slot, uint32_t gen) const {
    const InstanceSlot* s = table_.Get(slot, gen);
    if (!s || !s->playing) return false;
    // `playing` stays true when a sound runs out by itself, so the mixer's last ended start
    // decides. It packs the generation above the start number: generation 2, start 3 is 2 * 2^32 +
    // 3 = 8589934595.
    return mixer_->EndedStart(slot) != ((static_cast<uint64_t>(gen) << 32) | s->startSeq);
}

}  // namespace eng
