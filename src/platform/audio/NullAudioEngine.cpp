/*
 * Stands in for a sounding engine by appending an AudioRecord for each request it accepts.
 * Instance calls first look their handle up in table_, and a stale one changes and records
 * nothing. The song channel keeps no running position: it works it out on demand from a base
 * frame, the clock time of that base, the rate and the pitch. Whatever alters how the position
 * advances must therefore call Rebase before the change.
 */
#include "platform/audio/NullAudioEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/PianoNotes.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace eng {

using Kind = AudioRecord::Kind;

// table_ and instancePaths_ get the same size, at least one, so a slot number from the table
// indexes both.
NullAudioEngine::NullAudioEngine(const Clock& clock, const AudioSettings& settings)
    : clock_(clock), settings_(settings), table_(std::max(1, settings.maxInstances)),
      instancePaths_(static_cast<size_t>(std::max(1, settings.maxInstances))) {
    haveBank_ = bank_.LoadManifest(settings.soundsDir.empty() ? DefaultSoundsDir() : settings.soundsDir);
}

void NullAudioEngine::StartLoading() {}

// The reference points into records_ and may dangle after the next Record, so callers fill in the
// remaining fields at once.
AudioRecord& NullAudioEngine::Record(Kind kind, std::string_view path) {
    AudioRecord& r = records_.emplace_back();
    r.kind = kind;
    r.time = clock_.Seconds();
    r.path = std::string(path);
    return r;
}

std::vector<AudioRecord> NullAudioEngine::RecordsOf(Kind kind) const {
    std::vector<AudioRecord> out;
    std::copy_if(records_.begin(), records_.end(), std::back_inserter(out), [kind](const AudioRecord& r) { return r.kind == kind; });
    return out;
}

// With a manifest, an unknown path is logged the first time only: insert reports whether the path
// was new to warned_.
int NullAudioEngine::BankIndex(std::string_view path) {
    if (!haveBank_) return path.starts_with("event:/") ? 0 : -1;
    const int index = bank_.Find(path);
    if (index < 0 && warned_.insert(std::string(path)).second) Log::Warning("Audio: no event " + std::string(path));
    return index;
}

bool NullAudioEngine::HasEvent(std::string_view path) const {
    if (PianoKeyFromEventPath(path) >= 0) return true;
    // A path with the piano prefix but no valid key is refused here, without asking the bank or
    // the "event:/" rule.
    if (path.starts_with(kPianoNotePrefix)) return false;
    return haveBank_ ? bank_.Find(path) >= 0 : path.starts_with("event:/");
}

void NullAudioEngine::PlayOneShot(std::string_view path, float volume) {
    // Piano paths become Note records through PlayNote, which drops a volume of zero or less;
    // other effects are recorded at whatever volume was asked.
    if (path.starts_with(kPianoNotePrefix)) {
        const int key = PianoKeyFromEventPath(path);
        if (key < 0) {
            if (warned_.insert(std::string(path)).second) Log::Warning("Audio: no event " + std::string(path));
            return;
        }
        PlayNote(key, volume);
        return;
    }
    if (BankIndex(path) < 0) return;
    Record(Kind::OneShot, path).volume = volume;
}

bool NullAudioEngine::PlayNote(int key, float volume) {
    if (key < kLowestPianoKey || key > kHighestPianoKey || volume <= 0.0f) return false;
    const std::string name = PianoKeyName(key);
    // The path is rebuilt from the key, so a note asked for by key and one asked for by path leave
    // the same record.
    AudioRecord& r = Record(Kind::Note, std::string(kPianoNotePrefix) + name);
    r.note = name;
    r.key = key;
    r.volume = volume;
    return true;
}

void NullAudioEngine::StopAllNotes(bool immediate) { Record(Kind::NotesOff).value = immediate ? 1 : 0; }

EventInstance NullAudioEngine::CreateInstance(std::string_view path) {
    const int bank = BankIndex(path);
    if (bank < 0) return {};
    const int slot = table_.Allocate(bank);
    if (slot < 0) {
        Log::Warning("Audio: every event instance is in use");
        return {};
    }
    // Later calls bring only slot and generation, so the path is kept here for their records. A
    // reused slot overwrites it.
    instancePaths_[static_cast<size_t>(slot)] = std::string(path);
    return MakeHandle(static_cast<uint32_t>(slot), table_.At(static_cast<size_t>(slot)).gen);
}

void NullAudioEngine::SetMasterVolume(float volume) {
    // Held to 0..1, so 1.4 is kept and recorded as 1. Instance and song volumes have only the
    // lower bound.
    master_ = std::clamp(volume, 0.0f, 1.0f);
    Record(Kind::Master).volume = master_;
}

void NullAudioEngine::InstanceStart(uint32_t slot, uint32_t gen) {
    InstanceSlot* s = table_.Get(slot, gen);
    if (!s) return;
    // Stays true until InstanceStop, as no sound is there to reach its end. Starting again while
    // playing adds another Start record.
    s->playing = true;
    AudioRecord& r = Record(Kind::Start, instancePaths_[slot]);
    r.volume = s->volume;
    r.instance = MakeHandle(slot, gen).Id();
}

void NullAudioEngine::InstanceStop(uint32_t slot, uint32_t gen) {
    InstanceSlot* s = table_.Get(slot, gen);
    if (!s) return;
    s->playing = false;
    Record(Kind::Stop, instancePaths_[slot]).instance = MakeHandle(slot, gen).Id();
}

void NullAudioEngine::InstanceRelease(uint32_t slot, uint32_t gen) {
    if (!table_.Get(slot, gen)) return;
    Record(Kind::Release, instancePaths_[slot]).instance = MakeHandle(slot, gen).Id();
    // Free moves the slot to its next generation, so this handle is dead from here on: a second
    // release finds nothing and records nothing.
    table_.Free(slot);
}

void NullAudioEngine::InstanceSetVolume(uint32_t slot, uint32_t gen, float volume) {
    InstanceSlot* s = table_.Get(slot, gen);
    if (!s) return;
    s->volume = std::max(0.0f, volume);
    AudioRecord& r = Record(Kind::Volume, instancePaths_[slot]);
    r.volume = s->volume;
    r.instance = MakeHandle(slot, gen).Id();
}

float NullAudioEngine::InstanceGetVolume(uint32_t slot, uint32_t gen) const {
    const InstanceSlot* s = table_.Get(slot, gen);
    return s ? s->volume : 0.0f;
}

void NullAudioEngine::InstanceSetPaused(uint32_t slot, uint32_t gen, bool paused) {
    InstanceSlot* s = table_.Get(slot, gen);
    if (!s) return;
    s->paused = paused;
    Record(paused ? Kind::Pause : Kind::Resume, instancePaths_[slot]).instance = MakeHandle(slot, gen).Id();
}

bool NullAudioEngine::InstanceGetPaused(uint32_t slot, uint32_t gen) const {
    const InstanceSlot* s = table_.Get(slot, gen);
    return s && s->paused;
}

bool NullAudioEngine::InstanceIsPlaying(uint32_t slot, uint32_t gen) const {
    const InstanceSlot* s = table_.Get(slot, gen);
    return s && s->playing;
}

// --- the song channel, moved by the clock ---

bool NullAudioEngine::ClockSongChannel::Loaded(const std::string& what, bool ok, int rate, int64_t frames) {
    // Failing or unloading with no song present leaves no record. With one present, a failed load
    // drops it and records SongUnload under the path that failed. Either way the channel is left
    // paused at frame 0 with pitch and volume at 1, while loop_ keeps its setting.
    if (!ok && !loaded_) return false;
    loaded_ = ok;
    rate_ = ok ? rate : 0;
    frames_ = ok ? frames : 0;
    paused_ = true;
    pitch_ = 1.0f;
    volume_ = 1.0f;
    baseFrames_ = 0;
    baseTime_ = owner_.clock_.Seconds();
    owner_.Record(ok ? Kind::SongLoad : Kind::SongUnload, what);
    return ok;
}

bool NullAudioEngine::ClockSongChannel::LoadFile(const std::string& path) {
    std::string error;
    auto info = ProbeAudioFile(path, &error);
    if (!info) Log::Warning("Song " + path + " not loaded: " + error);
    // The file is only probed for its rate and length; one without frames counts as not loaded.
    return Loaded(path, info && info->frames > 0, info ? info->sampleRate : 0, info ? info->frames : 0);
}

bool NullAudioEngine::ClockSongChannel::LoadMemory(std::span<const uint8_t> bytes) {
    std::string error;
    auto info = ProbeAudioMemory(bytes, &error);
    if (!info) Log::Warning("Song from memory not loaded: " + error);
    return Loaded("<memory>", info && info->frames > 0, info ? info->sampleRate : 0, info ? info->frames : 0);
}

bool NullAudioEngine::ClockSongChannel::LoadPcm(PcmBuffer&& pcm) {
    // Only the rate and frame count are used; the samples are not kept.
    const bool ok = pcm.frames > 0 && pcm.channels > 0 && pcm.sampleRate > 0;
    return Loaded("<pcm>", ok, pcm.sampleRate, pcm.frames);
}

void NullAudioEngine::ClockSongChannel::Unload() { Loaded({}, false, 0, 0); }

double NullAudioEngine::ClockSongChannel::FramesNow() const {
    if (!loaded_) return 0;
    double f = baseFrames_;
    // At 48000 Hz and pitch 1.5, two seconds after a base of 0 give 144000. In a song of 100000
    // frames that wraps to 44000 when looping and stays at 100000 when not.
    if (!paused_) f += (owner_.clock_.Seconds() - baseTime_) * rate_ * pitch_;
    if (f >= static_cast<double>(frames_)) f = loop_ ? std::fmod(f, static_cast<double>(frames_)) : static_cast<double>(frames_);
    return std::max(0.0, f);
}

void NullAudioEngine::ClockSongChannel::Rebase() {
    // Must come before baseTime_ moves: in the other order the elapsed time would be zero and the
    // progress since the last base lost.
    baseFrames_ = FramesNow();
    baseTime_ = owner_.clock_.Seconds();
}

uint32_t NullAudioEngine::ClockSongChannel::LengthMs() const {
    // Multiplying first keeps the part below a second: 66150 frames at 44100 Hz give 1500 ms,
    // where dividing first would give 1000.
    return rate_ > 0 ? static_cast<uint32_t>(frames_ * 1000 / rate_) : 0;
}

uint32_t NullAudioEngine::ClockSongChannel::PositionMs() const {
    // Whole frames first, as the mixer counts them, so both engines agree on the rounding.
    return rate_ > 0 ? static_cast<uint32_t>(static_cast<int64_t>(FramesNow()) * 1000 / rate_) : 0;
}

void NullAudioEngine::ClockSongChannel::SetPositionMs(int64_t ms) {
    if (!loaded_) return;
    // Targets outside the song go to its nearest end, and the record holds the clamped value.
    // Seeking does not change the pause state. In a looping song, a seek that lands on frames_
    // reads back as position 0.
    ms = std::clamp<int64_t>(ms, 0, LengthMs());
    baseFrames_ = static_cast<double>(std::min(ms * rate_ / 1000, frames_));
    baseTime_ = owner_.clock_.Seconds();
    owner_.Record(Kind::SongSeek).value = static_cast<double>(ms);
}

void NullAudioEngine::ClockSongChannel::SetPaused(bool paused) {
    // Run under the old pause state: pausing banks the frames played so far, and resuming moves
    // the base time to now so that the pause itself is not counted.
    Rebase();
    paused_ = paused;
    owner_.Record(paused ? Kind::SongPause : Kind::SongResume);
}

void NullAudioEngine::ClockSongChannel::SetLoop(bool loop) {
    Rebase();
    loop_ = loop;
    owner_.Record(Kind::SongLoop).value = loop ? 1 : 0;
}

void NullAudioEngine::ClockSongChannel::SetPitch(float pitch) {
    // Without this the new pitch would also apply to time already played: ten seconds at pitch 1
    // followed by a change to 2 would jump to twenty.
    Rebase();
    pitch_ = std::clamp(pitch, 0.1f, 8.0f);
    owner_.Record(Kind::SongPitch).value = pitch_;
}

void NullAudioEngine::ClockSongChannel::SetVolume(float volume) {
    // Volume has no part in the position, so no Rebase is needed.
    volume_ = std::max(0.0f, volume);
    owner_.Record(Kind::SongVolume).volume = volume_;
}

}  // namespace eng
