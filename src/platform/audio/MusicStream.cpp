/*
 * Decodes a sound file a piece at a time into a ring of stereo 16-bit frames, changing the sample
 * rate on the way when the file's differs from the mixer's. Fill asks Produce for pieces while
 * there is room; Produce takes them from ReadPass and, for a looping sound, opens the file again
 * when a pass runs out. written_ and read_ count frames from the start and never wrap, so their
 * difference is the unread amount and mask_ turns either into a ring index.
 */
#include "platform/audio/MusicStream.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/Log.h"

namespace eng {
namespace {

// The mixer plays the first channel on the left and the second (or the first again) on the right.
void ToStereo(const int16_t* in, int channels, int64_t frames, int16_t* out) {
    // Mono input repeats its one sample on both sides; channels after the second are stepped over.
    const int right = channels > 1 ? 1 : 0;
    for (int64_t i = 0; i < frames; ++i, in += channels) {
        out[2 * i] = in[0];
        out[2 * i + 1] = in[right];
    }
}

}  // namespace

MusicStream::MusicStream(std::string path, bool loop, int sampleRate, int ringFrames)
    : path_(std::move(path)), loop_(loop), rate_(sampleRate) {
    // Rounding up lets mask_ replace a modulo: 3000 frames asked for become 4096, and anything
    // below 64 becomes 64.
    int64_t n = 64;
    while (n < ringFrames) n <<= 1;
    mask_ = n - 1;
    // At most a quarter of the ring, so a small ring can be topped up before it runs dry: 1024
    // frames give pieces of 256.
    piece_ = std::min<int64_t>(kPieceFrames, n / 4);
    ring_.resize(static_cast<size_t>(n) * 2);
    piece16_.resize(static_cast<size_t>(piece_) * 2);
}

MusicStream::~MusicStream() {
    if (src_) src_delete(src_);
}

bool MusicStream::OpenPass() {
    std::string error;
    if (!reader_.Open(path_, &error)) {
        Log::Warning("Music " + path_ + " not played: " + error);
        return false;
    }
    const size_t samples = static_cast<size_t>(piece_) * reader_.Channels();
    if (file16_.size() < samples) file16_.resize(samples);
    passFrames_ = 0;
    inFrames_ = inPos_ = 0;
    inputEnded_ = false;
    if (reader_.SampleRate() == rate_) return true;
    // The same converter as a whole decoded sound's (ResamplePcm), run a piece at a time.
    if (!src_) {
        int err = 0;
        src_ = src_new(SRC_SINC_MEDIUM_QUALITY, reader_.Channels(), &err);
        if (!src_) {
            Log::Warning("Music " + path_ + " not played: " + src_strerror(err));
            return false;
        }
    } else {
        // Clears the samples the converter kept from the end of the last pass, which would
        // otherwise leak into the new start.
        src_reset(src_);
    }
    ratio_ = static_cast<double>(rate_) / reader_.SampleRate();
    inFloat_.resize(samples);
    outFloat_.resize(samples);
    return true;
}

int64_t MusicStream::ReadPass(int16_t* out, int64_t frames) {
    const int ch = reader_.Channels();
    if (!src_ || reader_.SampleRate() == rate_) {
        const int64_t got = reader_.Read(file16_.data(), frames);
        ToStereo(file16_.data(), ch, got, out);
        return got;
    }
    // A converter that takes nothing and gives nothing would spin: a bounded number of tries.
    for (int guard = 0; guard < 64; ++guard) {
        // The converter may leave input unused, so more is read only once the last piece is used
        // up.
        if (inPos_ == inFrames_ && !inputEnded_) {
            inFrames_ = reader_.Read(file16_.data(), piece_);
            inPos_ = 0;
            // An empty read marks the end of input, after which the converter still gives out the
            // tail it holds back.
            inputEnded_ = inFrames_ == 0;
            src_short_to_float_array(file16_.data(), inFloat_.data(), static_cast<int>(inFrames_ * ch));
        }
        SRC_DATA d{};
        d.data_in = inFloat_.data() + inPos_ * ch;
        d.input_frames = static_cast<long>(inFrames_ - inPos_);
        d.data_out = outFloat_.data();
        d.output_frames = static_cast<long>(std::min(frames, piece_));
        d.src_ratio = ratio_;
        d.end_of_input = inputEnded_ ? 1 : 0;
        if (src_process(src_, &d) != 0) return 0;
        inPos_ += d.input_frames_used;
        if (d.output_frames_gen > 0) {
            // file16_ can be reused for the output because its input was already copied to
            // inFloat_.
            src_float_to_short_array(outFloat_.data(), file16_.data(), static_cast<int>(d.output_frames_gen * ch));
            ToStereo(file16_.data(), ch, d.output_frames_gen, out);
            return d.output_frames_gen;
        }
        if (inputEnded_) return 0;
    }
    return 0;
}

int64_t MusicStream::Produce(int16_t* out, int64_t frames) {
    if (!reader_.IsOpen() && !OpenPass()) return -1;
    // The first try may land exactly on the end of the file and give nothing; the second then
    // reads from the new pass.
    for (int pass = 0; pass < 2; ++pass) {
        const int64_t got = ReadPass(out, frames);
        if (got > 0) {
            passFrames_ += got;
            return got;
        }
        if (!loop_) return 0;
        if (passFrames_ == 0) break;  // an empty file would start over for ever
        // Opened again rather than sought: the second pass decodes exactly as the first.
        if (!OpenPass()) return -1;
    }
    Log::Warning("Music " + path_ + " not played: no audio frames");
    return -1;
}

void MusicStream::Finish(bool failed) {
    reader_.Close();
    // ready_ is stored last, so a thread that sees it set by this call also sees the final
    // finished_ and failed_.
    failed_.store(failed, std::memory_order_release);
    finished_.store(true, std::memory_order_release);
    ready_.store(true, std::memory_order_release);
}

void MusicStream::Fill() {
    std::lock_guard<std::mutex> lock(fillMutex_);
    if (finished_.load(std::memory_order_relaxed)) return;
    const int64_t size = mask_ + 1;
    for (;;) {
        const int64_t w = written_.load(std::memory_order_relaxed);
        // With a ring of 65536, w at 70000 and read_ at 10000, 60000 frames are unread and 5536
        // are free: room for one piece of 4096. The acquire pairs with Consume, so frames are
        // overwritten only after the reader is done with them.
        const int64_t space = size - (w - read_.load(std::memory_order_acquire));
        if (space < piece_) break;
        const int64_t got = Produce(piece16_.data(), piece_);
        if (got <= 0) {
            // Counts as a failure only if no frame was ever written; a later error just ends the
            // sound.
            Finish(got < 0 && passFrames_ == 0 && w == 0);
            return;
        }
        const int64_t at = w & mask_;
        // A piece that crosses the end of the ring is split: at index 64000 of 65536, 4096 frames
        // go in as 1536 here and 2560 at the front.
        const int64_t first = std::min(got, size - at);
        std::memcpy(&ring_[static_cast<size_t>(at) * 2], piece16_.data(), static_cast<size_t>(first) * 2 * sizeof(int16_t));
        if (first < got) std::memcpy(ring_.data(), piece16_.data() + first * 2, static_cast<size_t>(got - first) * 2 * sizeof(int16_t));
        // Published after the copy, so the reader never counts frames whose samples are not there
        // yet.
        written_.store(w + got, std::memory_order_release);
    }
    ready_.store(true, std::memory_order_release);
}

}  // namespace eng
