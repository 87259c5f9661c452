/*
 * Forwards calls on an event handle to the engine that made it, passing slot and generation so the
 * engine can tell which instance is meant. A default-made handle has no engine, so its calls do
 * nothing and its queries give false or 0. The rest finds the default sound paths and builds the
 * engine, turning to the silent one when the SDL one does not open.
 */
#include "tambrel/BuildPaths.h"
#include "platform/audio/AudioEngine.h"

#include <filesystem>

#include "platform/audio/NullAudioEngine.h"
#include "platform/audio/SdlAudioEngine.h"
#include "platform/engine/Log.h"

namespace eng {

bool EventInstance::IsValid() const { return engine_ && engine_->InstanceValid(slot_, gen_); }
void EventInstance::Start() { if (engine_) engine_->InstanceStart(slot_, gen_); }
void EventInstance::Stop() { if (engine_) engine_->InstanceStop(slot_, gen_); }
void EventInstance::Release() { if (engine_) engine_->InstanceRelease(slot_, gen_); }
void EventInstance::SetVolume(float volume) { if (engine_) engine_->InstanceSetVolume(slot_, gen_, volume); }
float EventInstance::GetVolume() const { return engine_ ? engine_->InstanceGetVolume(slot_, gen_) : 0.0f; }
void EventInstance::SetPaused(bool paused) { if (engine_) engine_->InstanceSetPaused(slot_, gen_, paused); }
bool EventInstance::GetPaused() const { return engine_ && engine_->InstanceGetPaused(slot_, gen_); }
bool EventInstance::IsPlaying() const { return engine_ && engine_->InstanceIsPlaying(slot_, gen_); }

std::string DefaultSoundFont() {
    for (const char* path : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
        // With an error_code, a path that cannot be examined is passed over instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return {};
}

std::string DefaultSoundsDir() {
#ifdef TAMBREL_SOUNDS_DIR
    return TAMBREL_SOUNDS_DIR;
#else
    return std::string(TAMBREL_RESOURCES_DIR) + "/Sounds";
#endif
}

std::unique_ptr<AudioEngine> CreateAudioEngine(AudioBackend backend, const AudioSettings& settings, const Clock& clock) {
    if (backend == AudioBackend::Sdl) {
        std::string error;
        if (auto engine = SdlAudioEngine::Open(settings, &error)) return engine;
        Log::Warning("No sound (" + error + "); playing silently");
    }
    return std::make_unique<NullAudioEngine>(clock, settings);
}

}  // namespace eng
