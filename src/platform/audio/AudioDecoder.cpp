/*
 * Turns audio files or bytes in memory into interleaved 16-bit samples with libsndfile, and
 * changes their sample rate with libsamplerate. SoundFile opens either source, and its Ok check
 * comes before any use of the handle or the format. Decode reads a whole sound up to a time limit,
 * Probe reports the header's values without decoding, and AudioFileReader keeps a file open to
 * hand out samples piece by piece. Decode and the reader share ReadShorts, so both convert samples
 * the same way.
 */
#include "platform/audio/AudioDecoder.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace eng {
namespace {

// A view with a read position; it does not own the bytes, which must outlive the SoundFile reading
// them.
struct MemoryFile {
    std::span<const uint8_t> bytes;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

// Positions are kept within 0 to size, so MemRead never starts outside the buffer. With 100 bytes,
// -10 from the end gives 90, and a seek to 150 stops at 100.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : size;
    f->pos = std::clamp<sf_count_t>(base + offset, 0, size);
    return f->pos;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
    // Cuts the request to what is left: at position 95 of 100 a request for 16 bytes copies 5, and
    // the next one returns 0, which means end of file.
    const sf_count_t n = std::clamp<sf_count_t>(size - f->pos, 0, std::max<sf_count_t>(count, 0));
    if (n > 0) std::memcpy(ptr, f->bytes.data() + f->pos, static_cast<size_t>(n));
    f->pos += n;
    return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// Owns an open SNDFILE and, for memory input, the reader state it points at.
class SoundFile {
public:
    explicit SoundFile(const std::string& path) { file_ = sf_open(path.c_str(), SFM_READ, &info_); }
    explicit SoundFile(std::span<const uint8_t> bytes) : mem_{bytes} {
        static SF_VIRTUAL_IO io = {MemLength, MemSeek, MemRead, MemWrite, MemTell};
        // libsndfile keeps the address of mem_ as its user data, so this object must stay where it
        // is while the file is open.
        file_ = sf_open_virtual(&io, SFM_READ, &info_, &mem_);
    }
    ~SoundFile() {
        if (file_) sf_close(file_);
    }
    // A copy would close the same handle twice, and its handle would still read through the first
    // object's mem_.
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Must pass before info() or get() is used. When opening failed there is no handle to ask, and
    // sf_strerror(nullptr) gives the error of the failed open.
    bool Ok(std::string* error) const {
        if (!file_) {
            if (error) *error = sf_strerror(nullptr);
            return false;
        }
        if (info_.channels <= 0 || info_.samplerate <= 0 || info_.samplerate > 768000) {
            if (error) *error = "unsupported channel count or sample rate";
            return false;
        }
        return true;
    }
    SNDFILE* get() const { return file_; }
    const SF_INFO& info() const { return info_; }

private:
    MemoryFile mem_;
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
};

// Read as floats and converted here: libsndfile's own float-to-short reading either clips at
// 1/32768 or rescales to the file's peak.
constexpr sf_count_t kChunk = 16384;

// Fills out with up to frames frames and returns how many it got. A frame is one sample per
// channel, so out needs room for frames * channels values. A request for 40000 frames is read as
// 16384, 16384 and 7232. The caller's chunk is scratch space that grows when needed and is reused
// between calls.
sf_count_t ReadShorts(SNDFILE* file, int channels, std::vector<float>& chunk, int16_t* out, sf_count_t frames) {
    if (frames <= 0) return 0;
    const size_t needed = static_cast<size_t>(std::min(kChunk, frames)) * channels;
    if (chunk.size() < needed) chunk.resize(needed);
    sf_count_t done = 0;
    while (done < frames) {
        const sf_count_t got = sf_readf_float(file, chunk.data(), std::min(kChunk, frames - done));
        // End of file and a read error both end the loop, and the frames read so far are still
        // returned.
        if (got <= 0) break;
        src_float_to_short_array(chunk.data(), out + done * channels, static_cast<int>(got * channels));
        done += got;
    }
    return done;
}

std::optional<PcmBuffer> Decode(SoundFile& f, std::string* error) {
    if (!f.Ok(error)) return std::nullopt;
    PcmBuffer pcm;
    pcm.channels = f.info().channels;
    pcm.sampleRate = f.info().samplerate;
    const int64_t maxFrames = kMaxDecodeSeconds * pcm.sampleRate;
    // The header only hints at the size (and may lie), so at most a minute is reserved up front.
    if (f.info().frames > 0) pcm.samples.reserve(static_cast<size_t>(std::min<int64_t>(f.info().frames, 60LL * pcm.sampleRate)) * pcm.channels);
    std::vector<float> chunk;
    std::vector<int16_t> shorts(static_cast<size_t>(kChunk) * pcm.channels);
    // A sound longer than the limit is cut there, not rejected; the last request shrinks to the
    // frames that remain.
    while (pcm.frames < maxFrames) {
        const sf_count_t got = ReadShorts(f.get(), pcm.channels, chunk, shorts.data(), std::min<sf_count_t>(kChunk, maxFrames - pcm.frames));
        if (got <= 0) break;
        pcm.samples.insert(pcm.samples.end(), shorts.begin(), shorts.begin() + got * pcm.channels);
        pcm.frames += got;
    }
    // Reading that stops early still counts as success if at least one frame came out.
    if (pcm.frames == 0) {
        if (error) *error = "no audio frames";
        return std::nullopt;
    }
    return pcm;
}

std::optional<AudioFileInfo> Probe(SoundFile& f, std::string* error) {
    if (!f.Ok(error)) return std::nullopt;
    // The length is the header's claim held within 0 and the decode limit, so it can differ from
    // what Decode delivers.
    AudioFileInfo info{f.info().channels, f.info().samplerate, std::clamp<int64_t>(f.info().frames, 0, kMaxDecodeSeconds * f.info().samplerate)};
    return info;
}

}  // namespace

std::optional<PcmBuffer> DecodeAudioFile(const std::string& path, std::string* error) {
    SoundFile f(path);
    return Decode(f, error);
}

std::optional<PcmBuffer> DecodeAudioMemory(std::span<const uint8_t> bytes, std::string* error) {
    // The bytes are needed just for this call, as the result holds its own samples.
    SoundFile f(bytes);
    return Decode(f, error);
}

std::optional<AudioFileInfo> ProbeAudioFile(const std::string& path, std::string* error) {
    SoundFile f(path);
    return Probe(f, error);
}

std::optional<AudioFileInfo> ProbeAudioMemory(std::span<const uint8_t> bytes, std::string* error) {
    SoundFile f(bytes);
    return Probe(f, error);
}

struct AudioFileReader::File {
    explicit File(const std::string& path) : sound(path) {}
    SoundFile sound;
};

AudioFileReader::AudioFileReader() = default;
// Defaulted here, after File is defined, because deleting a File needs its complete type.
AudioFileReader::~AudioFileReader() = default;

bool AudioFileReader::Open(const std::string& path, std::string* error) {
    // The old file is closed first, so a failed Open leaves the reader closed rather than on the
    // previous file.
    Close();
    auto file = std::make_unique<File>(path);
    if (!file->sound.Ok(error)) return false;
    channels_ = file->sound.info().channels;
    sampleRate_ = file->sound.info().samplerate;
    file_ = std::move(file);
    return true;
}

void AudioFileReader::Close() { file_.reset(); }

bool AudioFileReader::IsOpen() const { return file_ != nullptr; }

// Continues where the last call stopped. The result counts frames, not samples, and one smaller
// than asked for means the end or a read error.
int64_t AudioFileReader::Read(int16_t* out, int64_t frames) {
    if (!file_ || frames <= 0) return 0;
    return ReadShorts(file_->sound.get(), channels_, chunk_, out, frames);
}

PcmBuffer ResamplePcm(const PcmBuffer& in, int sampleRate) {
    // Nothing to convert, or no usable target rate: the input is returned as a copy.
    if (in.sampleRate == sampleRate || in.frames == 0 || sampleRate <= 0) return in;
    const double ratio = static_cast<double>(sampleRate) / in.sampleRate;
    std::vector<float> src(in.samples.size());
    src_short_to_float_array(in.samples.data(), src.data(), static_cast<int>(src.size()));
    // The extra frame makes up for the cut fraction: 1000 frames from 44100 to 48000 Hz give
    // 1088.4, so there is room for 1089.
    const int64_t outFrames = static_cast<int64_t>(in.frames * ratio) + 1;
    std::vector<float> dst(static_cast<size_t>(outFrames) * in.channels);
    SRC_DATA data{};
    data.data_in = src.data();
    data.input_frames = static_cast<long>(in.frames);
    data.data_out = dst.data();
    data.output_frames = static_cast<long>(outFrames);
    data.src_ratio = ratio;
    PcmBuffer out;
    out.channels = in.channels;
    out.sampleRate = sampleRate;
    // On failure the input comes back at its old rate, so callers should read sampleRate from the
    // result instead of assuming the one they asked for.
    if (src_simple(&data, SRC_SINC_MEDIUM_QUALITY, in.channels) != 0) return in;
    // The converter reports how many frames it really made, and the samples are sized to that, not
    // to the estimate.
    out.frames = data.output_frames_gen;
    out.samples.resize(static_cast<size_t>(out.frames) * in.channels);
    src_float_to_short_array(dst.data(), out.samples.data(), static_cast<int>(out.samples.size()));
    return out;
}

}  // namespace eng
