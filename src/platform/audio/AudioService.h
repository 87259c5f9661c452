#pragma once
// The audio engine of the running app. The app installs the real one; without one (tests), a
// silent engine that records what it was asked is made on first use.
#include <memory>

#include "platform/audio/AudioEngine.h"

namespace eng {

class AudioService {
public:
    static AudioEngine& Get();
    static void Set(std::unique_ptr<AudioEngine> engine);
    static void Reset();
    // The recording engine, when that is the one in use (tests read what sounded).
    static class NullAudioEngine* Null();
};

}  // namespace eng
