/*
 * Drives the audio service's one song channel and decides when the song is over. The three loads
 * hand the channel's result to one shared step, which leaves the channel either unloaded with
 * length 0, or looping, paused and with its length recorded. Playing and resuming both seek first,
 * and the seek resets the position that the end check compares with, so a jump backwards is not
 * taken for a wrap.
 */
#include "songs/ClipToSound.h"

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioService.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"

namespace Velmoor::Tambrel {

eng::SongChannel& ClipToSound::Channel() const { return eng::AudioService::Get().Song(); }

void ClipToSound::Initialize() {
    if (initialized_) return;
    initialized_ = true;
}

bool ClipToSound::Loaded(bool ok, const char* what) {
    eng::SongChannel& channel = Channel();
    lastPosition_ = 0;
    if (!ok) {
        // The sound before is gone either way: a failed load must not leave the old song playing.
        channel.Unload();
        soundLength = 0;
        eng::Log::Error(std::string("The song's audio cannot be played (") + what + ")");
        return false;
    }
    channel.SetLoop(true);
    // Loaded means ready but silent: the sound starts only with PlaySound, Resume or
    // SetPaused(false).
    channel.SetPaused(true);
    soundLength = channel.LengthMs();
    return true;
}

bool ClipToSound::LoadSound(const std::string& clipPath) {
    bool ok = Loaded(Channel().LoadFile(clipPath), "file");
    if (ok) eng::Log::Info("Creat success");
    return ok;
}

bool ClipToSound::LoadSound(std::span<const uint8_t> bytes) {
    bool ok = Loaded(Channel().LoadMemory(bytes), "memory");
    if (ok) eng::Log::Info("LoadSound success");
    return ok;
}

bool ClipToSound::LoadSound(eng::PcmBuffer pcm) { return Loaded(Channel().LoadPcm(std::move(pcm)), "decoded"); }

void ClipToSound::Seek(uint32_t ms) {
    Channel().SetPositionMs(ms);
    lastPosition_ = ms;
}

void ClipToSound::PlaySound(uint32_t sampleMs) {
    Seek(sampleMs);
    Channel().SetPaused(false);
}

void ClipToSound::Resume(uint32_t sampleMs) { PlaySound(sampleMs); }

void ClipToSound::SetPaused(bool paused) { Channel().SetPaused(paused); }

void ClipToSound::Stop() { Channel().SetPaused(true); }

void ClipToSound::ChangeSpeed(float factor) {
    eng::Log::Info(eng::Format("Change pitch: {0}", factor));
    Channel().SetPitch(factor);
}

bool ClipToSound::IsEndSong() {
    eng::SongChannel& channel = Channel();
    if (!channel.IsLoaded()) return true;
    const uint32_t position = channel.PositionMs();
    // The sound loops, so its end shows either as the last few milliseconds or, when a frame
    // stepped over them, as a position behind the one seen before.
    const bool wrapped = !channel.Paused() && position < lastPosition_;
    lastPosition_ = position;
    // The first test keeps the unsigned subtraction from going below zero. With a length of
    // 180000, position 179801 leaves 199 and ends the song, while 179800 leaves 200 and does not.
    const bool nearEnd = position >= soundLength || soundLength - position < END_MARGIN_MS;
    if (!nearEnd && !wrapped) return false;
    // Paused here because the loop would otherwise start the song again.
    channel.SetPaused(true);
    return true;
}

void ClipToSound::Release() {
    Channel().Unload();
    soundLength = 0;
    lastPosition_ = 0;
}

}  // namespace Velmoor::Tambrel
