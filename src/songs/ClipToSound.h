#pragma once
// Plays a music song's audio on the audio engine's song channel: loaded whole and paused at 0,
// started and resumed at a tile's time, sped up with the game, and stopped short of its end.
#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/GameObject.h"

namespace eng {
class SongChannel;
struct PcmBuffer;
}  // namespace eng

namespace Velmoor::Tambrel {

class ClipToSound : public eng::Component {
public:
    // Less than this many milliseconds left counts as the end of the song.
    static constexpr uint32_t END_MARGIN_MS = 200;

    void Initialize();
    // One sound at a time: each load releases the one before. False when the audio does not
    // decode (and then no sound is loaded).
    bool LoadSound(const std::string& clipPath);
    bool LoadSound(std::span<const uint8_t> bytes);
    // An uploaded song's audio, decoded already.
    bool LoadSound(eng::PcmBuffer pcm);

    void PlaySound(uint32_t sampleMs);
    void Resume(uint32_t sampleMs);
    void SetPaused(bool paused);
    // Pauses; the sound stays loaded at its position.
    void Stop();
    void ChangeSpeed(float factor);
    // True (and paused) once fewer than END_MARGIN_MS remain, or once the looping sound has
    // wrapped round to its start since the last seek.
    bool IsEndSong();
    void Release();

    uint32_t soundLength = 0;

private:
    eng::SongChannel& Channel() const;
    bool Loaded(bool ok, const char* what);
    void Seek(uint32_t ms);

    bool initialized_ = false;
    uint32_t lastPosition_ = 0;  // the position last seen by IsEndSong, since the last seek
};

}  // namespace Velmoor::Tambrel
