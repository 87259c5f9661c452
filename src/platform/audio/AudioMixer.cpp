/*
 * Mixes piano notes, event voices and one song into stereo float output on the audio thread. Other
 * threads queue commands through Push and hand over a synthesiser through OfferSynth; Render takes
 * up both, then mixes block by block. Results travel back through atomics, and used-up songs and
 * streams through rings, so the audio thread need not free them. Gains move in a straight line
 * across a block, so a volume change does not jump.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/SoundFontSubset.h"
#include "platform/engine/Log.h"

namespace eng {
namespace {

thread_local bool t_rendering = false;

// FluidSynth logs warnings into ours, except from inside Render (the log locks and allocates).
void FluidLog(int level, const char* message, void*) {
    if (t_rendering || !message) return;
    Log::Write(level <= FLUID_ERR ? LogLevel::Error : LogLevel::Warning, std::string("FluidSynth: ") + message);
}

void RouteFluidLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, FluidLog, nullptr);
        fluid_set_log_function(FLUID_ERR, FluidLog, nullptr);
        fluid_set_log_function(FLUID_WARN, FluidLog, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

constexpr float kFromShort = 1.0f / 32768.0f;

// Above 0.8 the output bends smoothly towards 1 instead of clipping hard (chords pile up).
inline float Limit(float x) {
    // The curve meets the straight part at 0.8 with the same slope, so there is no kink. An input
    // of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.952, and 2.0 gives just under 1; copysign puts the
    // sign back.
    const float a = std::abs(x);
    if (a <= 0.8f) return x;
    return std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
}

// Names one start of one instance in a single atomic word, so both halves are read together: gen 3
// and seq 5 give 0x0000000300000005.
uint64_t PackStart(uint32_t gen, uint32_t seq) { return (static_cast<uint64_t>(gen) << 32) | seq; }

}  // namespace

// The synthesiser goes first because it was built from the settings and may still use them. Either
// pointer can be null when CreatePianoSynth gave up half way.
PianoSynth::~PianoSynth() {
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
}

std::unique_ptr<PianoSynth> CreatePianoSynth(const AudioSettings& s, int sampleRate, std::string* error) {
    RouteFluidLog();
    const std::string font = s.soundFont.empty() ? DefaultSoundFont() : s.soundFont;
    if (font.empty()) {
        if (error) *error = "no soundfont installed";
        return nullptr;
    }
    auto p = std::make_unique<PianoSynth>();
    p->settings = new_fluid_settings();
    if (!p->settings) {
        if (error) *error = "cannot create synthesiser settings";
        return nullptr;
    }
    fluid_settings_setnum(p->settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint(p->settings, "synth.polyphony", std::max(64, s.polyphony));
    fluid_settings_setnum(p->settings, "synth.gain", s.noteGain);
    // Only the audio thread touches the synthesiser, so its own locking is not needed.
    fluid_settings_setint(p->settings, "synth.threadsafe-api", 0);
    fluid_settings_setint(p->settings, "synth.reverb.active", s.reverb ? 1 : 0);
    fluid_settings_setint(p->settings, "synth.chorus.active", 0);
    fluid_settings_setint(p->settings, "synth.cpu-cores", 1);
    // Only the samples of the presets in use are read: the piano, not the whole General MIDI set.
    fluid_settings_setint(p->settings, "synth.dynamic-sample-loading", 1);
    p->synth = new_fluid_synth(p->settings);
    if (!p->synth) {
        if (error) *error = "cannot create synthesiser";
        return nullptr;
    }
    // The font is read as if it held the piano alone: the zones of its other presets are not built.
    AddPianoOnlyLoader(p->synth, p->settings);
    // Loaded without selecting presets: a selection on every channel would read the drum kit's
    // samples for the percussion channel (more than the piano's), and only channel 0 plays.
    const int fontId = fluid_synth_sfload(p->synth, font.c_str(), 0);
    if (fontId == FLUID_FAILED) {
        if (error) *error = "cannot load soundfont " + font;
        return nullptr;
    }
    if (fluid_synth_program_select(p->synth, 0, fontId, 0, 0) == FLUID_FAILED) {  // acoustic grand piano
        if (error) *error = "no piano in soundfont " + font;
        return nullptr;
    }
    return p;
}

AudioMixer::AudioMixer(int sampleRate, const SoundBank& bank, const AudioSettings& settings)
    : rate_(sampleRate),
      bank_(bank),
      holdFrames_(static_cast<int64_t>(std::max(0.0f, settings.noteHoldSeconds) * sampleRate)),
      velocity_(std::clamp(settings.noteVelocity, 1, 127)),
      voices_(static_cast<size_t>(std::max(1, settings.maxInstances))),
      shared_(std::make_unique<SlotShared[]>(voices_.size())) {
    // -1 marks a key with no release due, since 0 is a valid frame number.
    std::fill(std::begin(noteOffAt_), std::end(noteOffAt_), -1);
    int err = 0;
    src_ = src_new(SRC_SINC_FASTEST, kChannels, &err);
    // Sized here for the largest block so that mixing need not grow them; RenderBlock must not be
    // given more than kBlock frames.
    synthL_.resize(kBlock);
    synthR_.resize(kBlock);
    songOut_.resize(kBlock * kChannels);
    songIn_.resize(4 * kBlock * kChannels);
}

// Render must no longer be running, as this pops the command queue itself. Songs still queued
// belong to their commands and are deleted here. Garbage is collected last because DiscardSong has
// just put the current song there.
AudioMixer::~AudioMixer() {
    if (src_) src_delete(src_);
    delete offeredSynth_.exchange(nullptr);
    DiscardSong();
    MixCommand c;
    while (commands_.Pop(c))
        if (c.type == MixCommand::Type::SongSet) delete c.pcm;
    CollectGarbage();
}

// Takes ownership of the song buffer in a SongSet whatever the outcome: on a full queue it is
// deleted here, so the caller must not free it after false. The lock is for pushing threads;
// Render pops without it.
bool AudioMixer::Push(const MixCommand& command) {
    std::lock_guard<std::mutex> lock(pushMutex_);
    if (commands_.Push(command)) return true;
    lostCommands_.fetch_add(1, std::memory_order_relaxed);
    if (command.type == MixCommand::Type::SongSet) delete command.pcm;
    return false;
}

// A synthesiser offered earlier but not yet adopted is replaced and deleted here. The exchange
// ensures that either Render or this call gets it, not both.
void AudioMixer::OfferSynth(std::unique_ptr<PianoSynth> synth) {
    delete offeredSynth_.exchange(synth.release(), std::memory_order_acq_rel);
}

void AudioMixer::CollectGarbage() {
    const PcmBuffer* p = nullptr;
    while (garbage_.Pop(p)) delete p;
}

void AudioMixer::DiscardSong() {
    if (!song_.pcm) return;
    // The ring is only full when nobody collects; then the buffer is lost rather than freed
    // here on the audio thread.
    if (!garbage_.Push(song_.pcm)) lostCommands_.fetch_add(1, std::memory_order_relaxed);
    song_.pcm = nullptr;
}

// Runs inside Render, before the first block. Stop, volume and pause commands carry the generation
// they were meant for and are ignored when the slot holds another, so a late Stop cannot hit a
// newer instance.
void AudioMixer::Apply(const MixCommand& c) {
    using T = MixCommand::Type;
    switch (c.type) {
        case T::Start: {
            Voice& v = voices_[c.slot];
            LetGoStream(v);  // started again: a fresh stream plays from the beginning
            v = Voice{};
            v.stream = c.stream;
            v.active = true;
            v.gen = c.gen;
            v.seq = c.seq;
            v.bank = c.value_i;
            v.volume = v.gain = c.value;
            v.paused = c.flag;
            break;
        }
        case T::Stop: {
            Voice& v = voices_[c.slot];
            if (v.gen == c.gen && v.active) v.stopping = true;
            break;
        }
        case T::Release: {
            Voice& v = voices_[c.slot];
            if (v.gen != c.gen) {  // never started
                LetGoStream(v);
                v = Voice{};
                v.gen = c.gen;
            }
            v.released = true;
            // An idle voice frees its slot now; a playing one does so in EndVoice, once stopped or
            // played out.
            if (!v.active) shared_[c.slot].freed.store(c.gen, std::memory_order_release);
            break;
        }
        case T::Volume:
            if (voices_[c.slot].gen == c.gen) voices_[c.slot].volume = c.value;
            break;
        case T::Pause:
            if (voices_[c.slot].gen == c.gen) voices_[c.slot].paused = c.flag;
            break;
        case T::NoteOn: {
            if (c.value_i < 0 || c.value_i > 127) break;
            // At least 1, because velocity 0 means note off in MIDI and marks "nothing waiting" in
            // waitingVelocity_. With velocity_ at 100, a volume of 0.5 gives 50 and 2.0 is held to
            // 127.
            const int velocity = std::clamp(static_cast<int>(std::lround(velocity_ * c.value)), 1, 127);
            if (!synth_) {
                // Sounds as soon as the soundfont is in (a tap must never go unheard).
                waitingVelocity_[c.value_i] = static_cast<uint8_t>(velocity);
                break;
            }
            fluid_synth_noteon(synth_->synth, 0, c.value_i, velocity);
            noteOffAt_[c.value_i] = rendered_ + holdFrames_;
            break;
        }
        case T::NotesOff:
        case T::NotesSilence:
            std::fill(std::begin(waitingVelocity_), std::end(waitingVelocity_), uint8_t{0});
            if (synth_) {
                if (c.type == T::NotesOff) fluid_synth_all_notes_off(synth_->synth, -1);
                else fluid_synth_all_sounds_off(synth_->synth, -1);
            }
            std::fill(std::begin(noteOffAt_), std::end(noteOffAt_), -1);
            break;
        case T::SongSet:
            DiscardSong();
            song_ = SongState{};
            song_.pcm = c.pcm;
            song_.loop = c.flag;
            if (src_) src_reset(src_);
            songPos_.store(0, std::memory_order_release);
            songEnded_.store(false, std::memory_order_release);
            // Stored last with release order, so a thread that reads this serial with acquire also
            // sees the position and end flag reset for the new song.
            songSerial_.store(c.serial, std::memory_order_release);
            break;
        case T::SongSeek:
            if (song_.pcm) {
                // The end itself is a valid target: the next unpaused RenderSong then loops to 0
                // or marks the song ended. Resetting the converter drops samples it kept from the
                // old place.
                song_.pos = std::clamp<int64_t>(c.frames, 0, song_.pcm->frames);
                song_.ended = false;
                if (src_) src_reset(src_);
                songPos_.store(song_.pos, std::memory_order_release);
                songEnded_.store(false, std::memory_order_release);
            }
            songSerial_.store(c.serial, std::memory_order_release);
            break;
        case T::SongPause:
            song_.paused = c.flag;
            break;
        case T::SongPitch:
            song_.pitch = c.value;
            break;
        case T::SongVolume:
            song_.volume = c.value;
            break;
        case T::SongLoop:
            song_.loop = c.flag;
            break;
        case T::Master:
            master_ = c.value;
            break;
    }
}

void AudioMixer::Render(float* out, int frames) {
    t_rendering = true;
    if (!synth_) {
        if (PianoSynth* offered = offeredSynth_.exchange(nullptr, std::memory_order_acq_rel)) {
            synth_.reset(offered);
            synthAdopted_.store(true, std::memory_order_release);
            // The hold counts from now, not from the tap, so a note that waited still gets its
            // full length. These notes start before the queue is read, so a NotesOff queued
            // meanwhile still reaches them.
            for (int key = 0; key < 128; ++key) {
                if (waitingVelocity_[key] == 0) continue;
                fluid_synth_noteon(synth_->synth, 0, key, waitingVelocity_[key]);
                noteOffAt_[key] = rendered_ + holdFrames_;
                waitingVelocity_[key] = 0;
            }
        }
    }
    MixCommand c;
    while (commands_.Pop(c)) Apply(c);
    for (int done = 0; done < frames;) {
        const int n = std::min(kBlock, frames - done);
        RenderBlock(out + static_cast<size_t>(done) * kChannels, n);
        done += n;
    }
    if (synth_) synthVoices_.store(fluid_synth_get_active_voice_count(synth_->synth), std::memory_order_relaxed);
    if (song_.pcm) songPos_.store(song_.pos, std::memory_order_release);
    songEnded_.store(song_.ended, std::memory_order_release);
    if (tap_) tap_(out, frames);
    t_rendering = false;
}

void AudioMixer::RenderBlock(float* out, int n) {
    std::fill(out, out + static_cast<size_t>(n) * kChannels, 0.0f);
    if (synth_) {
        for (int key = 0; key < 128; ++key) {
            // The release is moved to the start of the block that reaches it, so a note can be let
            // go up to one block early.
            if (noteOffAt_[key] >= 0 && noteOffAt_[key] <= rendered_ + n) {
                fluid_synth_noteoff(synth_->synth, 0, key);
                noteOffAt_[key] = -1;
            }
        }
        fluid_synth_write_float(synth_->synth, n, synthL_.data(), 0, 1, synthR_.data(), 0, 1);
        for (int i = 0; i < n; ++i) {
            out[2 * i] += synthL_[i];
            out[2 * i + 1] += synthR_[i];
        }
    }
    for (size_t s = 0; s < voices_.size(); ++s)
        if (voices_[s].active) MixVoice(voices_[s], s, out, n);
    RenderSong(out, n);

    const float from = masterGain_, to = master_;
    // (i + 1) / n puts the last frame exactly on the target, where the next block begins: 0 to 1
    // over 4 frames gives 0.25, 0.5, 0.75, 1. The limiter follows the gain, so it acts on the
    // level actually sent out.
    for (int i = 0; i < n; ++i) {
        const float g = from + (to - from) * static_cast<float>(i + 1) / n;
        out[2 * i] = Limit(out[2 * i] * g);
        out[2 * i + 1] = Limit(out[2 * i + 1] * g);
    }
    masterGain_ = to;
    rendered_ += n;
}

void AudioMixer::LetGoStream(Voice& v) {
    if (!v.stream) return;
    // Only full when nobody collects; then the stream stays with its owner until it closes.
    if (!finishedStreams_.Push(v.stream)) lostCommands_.fetch_add(1, std::memory_order_relaxed);
    v.stream = nullptr;
}

// The stored generation and start number tell which run ended, so the end of an earlier run is not
// taken for that of a restart. A voice not released keeps its slot and can be started again.
void AudioMixer::EndVoice(Voice& v, size_t slot) {
    LetGoStream(v);
    v.active = false;
    shared_[slot].ended.store(PackStart(v.gen, v.seq), std::memory_order_release);
    if (v.released) shared_[slot].freed.store(v.gen, std::memory_order_release);
}

// A sound not decoded yet (`ready` false) waits silently, then starts from its beginning; a
// stopped voice ends once faded out; a paused one holds its place once faded out.
bool AudioMixer::Mixes(Voice& v, size_t slot, bool ready) {
    // A voice stopped before its sound is ready has nothing to fade, so it ends at once.
    if (!ready || (v.stopping && v.gain == 0.0f)) {
        if (v.stopping) EndVoice(v, slot);
        return false;
    }
    return !(v.paused && v.gain == 0.0f);
}

void AudioMixer::MixVoice(Voice& v, size_t slot, float* out, int n) {
    if (v.stream) {
        MixStreamVoice(v, slot, out, n);
        return;
    }
    if (v.bank < 0 || v.bank >= bank_.Size()) {
        EndVoice(v, slot);
        return;
    }
    const PcmBuffer* pcm = bank_.Entry(v.bank).pcm.load(std::memory_order_acquire);
    if (!Mixes(v, slot, pcm != nullptr)) return;
    const float target = v.stopping || v.paused ? 0.0f : v.volume;
    const bool loop = bank_.Entry(v.bank).loop;
    const int ch = pcm->channels;
    const int right = ch > 1 ? 1 : 0;
    const int16_t* data = pcm->samples.data();
    const float from = v.gain;
    for (int i = 0; i < n; ++i) {
        // A sound can end in mid-block: frames already mixed stay, and the rest of `out` keeps
        // what the other sources added.
        if (v.pos >= pcm->frames) {
            if (!loop) {
                EndVoice(v, slot);
                return;
            }
            v.pos = 0;
        }
        const float g = (from + (target - from) * static_cast<float>(i + 1) / n) * kFromShort;
        const int16_t* f = data + v.pos * ch;
        out[2 * i] += f[0] * g;
        out[2 * i + 1] += f[right] * g;
        ++v.pos;
    }
    v.gain = target;
    if (v.stopping) EndVoice(v, slot);
}

// As MixVoice, from the stream's ring: the same samples and gains as the decoded sound would give.
void AudioMixer::MixStreamVoice(Voice& v, size_t slot, float* out, int n) {
    MusicStream& s = *v.stream;
    if (!Mixes(v, slot, s.Ready())) return;
    const float target = v.stopping || v.paused ? 0.0f : v.volume;
    const bool finished = s.Finished();  // before Available: the last frames are in once it is set
    const int64_t available = s.Available();
    if (available < n && !finished) {
        // The decoder fell behind (a second's worth of slack): silence rather than a wait here.
        if (v.stopping) EndVoice(v, slot);
        return;
    }
    // Fewer than n frames get here only when the stream has finished: with 100 left and n at 256,
    // 100 are mixed, the rest of `out` is left alone and the voice ends. If exactly n were left,
    // the next block finds k at 0 and ends it.
    const int k = static_cast<int>(std::min<int64_t>(n, available));
    const float from = v.gain;
    for (int i = 0; i < k; ++i) {
        const float g = (from + (target - from) * static_cast<float>(i + 1) / n) * kFromShort;
        const int16_t* f = s.Frame(i);
        out[2 * i] += f[0] * g;
        out[2 * i + 1] += f[1] * g;
    }
    s.Consume(k);
    v.pos += k;
    if (k < n) {  // the end of a sound that does not loop
        EndVoice(v, slot);
        return;
    }
    v.gain = target;
    if (v.stopping) EndVoice(v, slot);
}

void AudioMixer::SongToStereo(int64_t pos, int frames, float* dst) const {
    const PcmBuffer& p = *song_.pcm;
    const int ch = p.channels;
    const int right = ch > 1 ? 1 : 0;
    const int16_t* f = p.samples.data() + pos * ch;
    for (int i = 0; i < frames; ++i, f += ch) {
        dst[2 * i] = f[0] * kFromShort;
        dst[2 * i + 1] = f[right] * kFromShort;
    }
}

void AudioMixer::RenderSong(float* out, int n) {
    if (!song_.pcm || song_.paused || song_.ended) return;
    const PcmBuffer& p = *song_.pcm;
    float* dst = songOut_.data();
    int produced = 0;
    // Output frames per input frame: a 44100 Hz song on a 48000 Hz mixer at pitch 1 gives about
    // 1.088. A 48000 Hz song at pitch 2 gives 0.5, so it is read twice as fast.
    const double ratio = static_cast<double>(rate_) / (p.sampleRate * static_cast<double>(song_.pitch));
    if (std::abs(ratio - 1.0) < 1e-9 || !src_) {
        song_.resampling = false;
        while (produced < n) {
            if (song_.pos >= p.frames) {
                if (!song_.loop) {
                    song_.ended = true;
                    break;
                }
                song_.pos = 0;
            }
            const int k = static_cast<int>(std::min<int64_t>(n - produced, p.frames - song_.pos));
            SongToStereo(song_.pos, k, dst + 2 * produced);
            song_.pos += k;
            produced += k;
        }
    } else {
        if (!song_.resampling) {
            // The converter sat idle while frames were copied directly, so what it remembers
            // belongs to an older place in the song.
            src_reset(src_);
            song_.resampling = true;
        }
        const int inCapacity = static_cast<int>(songIn_.size() / kChannels);
        // One pass may not fill the block, since its input is capped by songIn_ and by the end of
        // the song. The count bounds the work done on the audio thread.
        for (int guard = 0; produced < n && guard < 64; ++guard) {
            if (song_.pos >= p.frames) {
                if (!song_.loop) {
                    song_.ended = true;
                    break;
                }
                // The converter is not reset here, so its filter runs on across the join from last
                // frame to first.
                song_.pos = 0;
            }
            // Asks for a little more than the exact need: 256 frames at ratio 0.5 take 512 + 8 =
            // 520. Input the converter leaves over is offered again, because the position moves
            // only by input_frames_used.
            const int want = static_cast<int>(std::ceil((n - produced) / ratio)) + 8;
            const int k = static_cast<int>(std::min<int64_t>({want, inCapacity, p.frames - song_.pos}));
            SongToStereo(song_.pos, k, songIn_.data());
            SRC_DATA d{};
            d.data_in = songIn_.data();
            d.input_frames = k;
            d.data_out = dst + 2 * produced;
            d.output_frames = n - produced;
            d.src_ratio = ratio;
            if (src_process(src_, &d) != 0) break;
            song_.pos += d.input_frames_used;
            produced += static_cast<int>(d.output_frames_gen);
            if (d.input_frames_used == 0 && d.output_frames_gen == 0) break;
        }
    }
    // Whatever was not produced, at the end of the song or after a converter error, becomes
    // silence; `dst` may still hold the previous block there.
    std::fill(dst + 2 * produced, dst + 2 * n, 0.0f);
    const float from = song_.gain, to = song_.volume;
    for (int i = 0; i < n; ++i) {
        const float g = from + (to - from) * static_cast<float>(i + 1) / n;
        out[2 * i] += dst[2 * i] * g;
        out[2 * i + 1] += dst[2 * i + 1] * g;
    }
    song_.gain = to;
}

}  // namespace eng
