#pragma once
// Helpers of the audio tests: WAV fixtures written on the fly, offline engines, level checks.
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SdlAudioEngine.h"

namespace audio_test {

// A temporary folder removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("tambrel_audio_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

// The value of the ramp fixture at a frame: rises steadily from -0.8 to 0.8 over the file, so a
// sample tells where in the file it came from.
inline float Ramp(int64_t frame, int64_t frames) { return -0.8f + 1.6f * static_cast<float>(frame) / static_cast<float>(frames); }

// A 16-bit WAV whose left channel is the ramp and right channel its negative.
inline void WriteRampWav(const std::string& path, int rate, double seconds, int channels = 2) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    const int64_t frames = static_cast<int64_t>(seconds * rate);
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        data[static_cast<size_t>(i * channels)] = Ramp(i, frames);
        if (channels > 1) data[static_cast<size_t>(i * channels + 1)] = -Ramp(i, frames);
    }
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f) {
        size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
        bytes.resize(n);
        std::fclose(f);
    }
    return bytes;
}

inline float Peak(const std::vector<float>& buf, size_t from = 0, size_t to = SIZE_MAX) {
    float m = 0;
    for (size_t i = from; i < std::min(to, buf.size()); ++i) m = std::max(m, std::abs(buf[i]));
    return m;
}

constexpr float kSilence = 1e-4f;  // -80 dB

// An engine without a device, pulled by the test.
inline std::unique_ptr<eng::SdlAudioEngine> OfflineEngine(eng::AudioSettings s = {}) {
    s.openDevice = false;
    return eng::SdlAudioEngine::Open(s);
}

// Renders `frames` stereo frames and returns them interleaved.
inline std::vector<float> Render(eng::SdlAudioEngine& e, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    e.RenderOffline(out.data(), frames);
    return out;
}

}  // namespace audio_test
