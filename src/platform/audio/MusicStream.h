#pragma once
// A long sound (a menu track) played from its file a piece at a time: a producer decodes into a
// ring that the audio thread reads, so a playing track holds about a second of samples instead of
// all of them. Producers (Fill) are serialised by the stream itself and may run on any thread but
// the audio thread; the reading side takes no lock and allocates nothing.
#include <samplerate.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"

namespace eng {

class MusicStream {
public:
    static constexpr int kRingFrames = 1 << 16;  // about 1.4 s at 48 kHz
    static constexpr int kPieceFrames = 4096;    // decoded at a time

    // Nothing is read before the first Fill. `sampleRate` is the mixer's; a file at another rate is
    // resampled on the way in. The ring holds `ringFrames` (rounded up to a power of two) stereo frames.
    MusicStream(std::string path, bool loop, int sampleRate, int ringFrames = kRingFrames);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // --- producers ---
    // Decodes until the ring is full or the sound is over. A looping sound starts over from the
    // beginning of its file when it reaches the end.
    void Fill();

    // --- any thread ---
    // Filled once, or over, or unreadable: playing may begin.
    bool Ready() const { return ready_.load(std::memory_order_acquire); }
    // Every frame there will be has been written (a sound that does not loop, or a failure).
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    const std::string& Path() const { return path_; }
    int64_t RingFrames() const { return mask_ + 1; }

    // --- the reader (audio thread) ---
    // Frames written and not yet read. Call Finished first to know whether more will come.
    int64_t Available() const { return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed); }
    // The i-th unread stereo frame (two samples), i < Available().
    const int16_t* Frame(int64_t i) const {
        return &ring_[static_cast<size_t>((read_.load(std::memory_order_relaxed) + i) & mask_) * 2];
    }
    void Consume(int64_t frames) { read_.store(read_.load(std::memory_order_relaxed) + frames, std::memory_order_release); }

private:
    // Up to `frames` stereo frames into `out`: > 0 frames made, 0 the end of a sound that does not
    // loop, < 0 a failure.
    int64_t Produce(int16_t* out, int64_t frames);
    // From the current pass over the file; 0 at its end.
    int64_t ReadPass(int16_t* out, int64_t frames);
    bool OpenPass();
    void Finish(bool failed);

    const std::string path_;
    const bool loop_;
    const int rate_;
    int64_t mask_ = 0;
    int64_t piece_ = kPieceFrames;
    std::vector<int16_t> ring_;

    std::mutex fillMutex_;  // the producers'
    AudioFileReader reader_;
    int64_t passFrames_ = 0;
    std::vector<int16_t> piece16_, file16_;
    SRC_STATE* src_ = nullptr;
    double ratio_ = 1.0;
    std::vector<float> inFloat_, outFloat_;
    int64_t inFrames_ = 0, inPos_ = 0;
    bool inputEnded_ = false;

    std::atomic<int64_t> written_{0};
    std::atomic<int64_t> read_{0};
    std::atomic<bool> ready_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> failed_{false};
};

}  // namespace eng
