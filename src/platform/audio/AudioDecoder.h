#pragma once
// Decoding of sound files (WAV, FLAC, Ogg Vorbis/Opus, MP3 and the rest libsndfile reads) into
// 16-bit interleaved PCM held in memory.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

struct PcmBuffer {
    std::vector<int16_t> samples;  // interleaved
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;

    double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

struct AudioFileInfo {
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;
};

// Files longer than this are cut here: a header can claim any length, so decoding never trusts it.
constexpr int64_t kMaxDecodeSeconds = 30 * 60;

std::optional<PcmBuffer> DecodeAudioFile(const std::string& path, std::string* error = nullptr);
std::optional<PcmBuffer> DecodeAudioMemory(std::span<const uint8_t> bytes, std::string* error = nullptr);

// A sound file read a piece at a time, converted to 16-bit samples exactly as DecodeAudioFile
// converts them (a stream of the file yields the same samples as decoding it whole).
class AudioFileReader {
public:
    AudioFileReader();
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    // Opens (again, from the start, when open already). False with the reason when it cannot.
    bool Open(const std::string& path, std::string* error = nullptr);
    void Close();
    bool IsOpen() const;
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    // Up to `frames` frames, interleaved, into `out` (Channels() samples a frame); 0 at the end.
    int64_t Read(int16_t* out, int64_t frames);

private:
    struct File;
    std::unique_ptr<File> file_;
    std::vector<float> chunk_;
    int channels_ = 0;
    int sampleRate_ = 0;
};

// Reads only the header.
std::optional<AudioFileInfo> ProbeAudioFile(const std::string& path, std::string* error = nullptr);
std::optional<AudioFileInfo> ProbeAudioMemory(std::span<const uint8_t> bytes, std::string* error = nullptr);

// The same sound at another sample rate (libsamplerate); a copy when the rate matches.
PcmBuffer ResamplePcm(const PcmBuffer& in, int sampleRate);

}  // namespace eng
