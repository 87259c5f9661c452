#include "platform/audio/AudioService.h"

#include "platform/audio/NullAudioEngine.h"
#include "platform/engine/Time.h"

namespace eng {
namespace {
// Reads whichever engine's clock runs now, so a recording engine made in one test keeps the
// right time in the next.
class CurrentClock final : public Clock {
public:
    double Seconds() const override { return Time::clock().Seconds(); }
    int64_t UtcMillis() const override { return Time::clock().UtcMillis(); }
    int LocalOffsetSeconds() const override { return Time::clock().LocalOffsetSeconds(); }
};

std::unique_ptr<AudioEngine>& Slot() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
}  // namespace

AudioEngine& AudioService::Get() {
    auto& e = Slot();
    if (!e) {
        static CurrentClock clock;
        auto null = std::make_unique<NullAudioEngine>(clock);
        null->StartLoading();
        e = std::move(null);
    }
    return *e;
}

void AudioService::Set(std::unique_ptr<AudioEngine> engine) { Slot() = std::move(engine); }
void AudioService::Reset() { Slot().reset(); }
NullAudioEngine* AudioService::Null() { return dynamic_cast<NullAudioEngine*>(&Get()); }

}  // namespace eng
