#pragma once
// Sound files written on the fly for the song tests: a click track at a tempo, silence, a tone,
// in WAV, Ogg Vorbis, FLAC or MP3.
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace song_test {

enum class SoundFormat { Wav, Ogg, Flac, Mp3 };

inline int FormatCode(SoundFormat f) {
    switch (f) {
        case SoundFormat::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case SoundFormat::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case SoundFormat::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case SoundFormat::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

// Writes `seconds` of mono sound whose sample at time t is `wave(t)`. False when libsndfile
// cannot write the format.
inline bool WriteSound(const std::string& path, SoundFormat format, double seconds, const std::function<float(double)>& wave,
                       int rate = 44100, const std::string& artist = "") {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = FormatCode(format);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    if (!artist.empty()) sf_set_string(f, SF_STR_ARTIST, artist.c_str());
    const auto frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<float> data(static_cast<size_t>(frames));
    for (sf_count_t i = 0; i < frames; ++i) data[static_cast<size_t>(i)] = wave(static_cast<double>(i) / rate);
    const sf_count_t written = sf_writef_float(f, data.data(), frames);
    sf_close(f);
    return written == frames;
}

// A click every 60/bpm seconds from `offset` on: 15 ms of a decaying 2 kHz burst.
inline std::function<float(double)> ClickTrack(double bpm, double offset = 0.25) {
    const double period = 60.0 / bpm;
    return [=](double t) -> float {
        if (t < offset) return 0.0f;
        const double into = std::fmod(t - offset, period);
        if (into > 0.015) return 0.0f;
        return static_cast<float>(0.8 * std::exp(-into * 300.0) * std::sin(2 * M_PI * 2000.0 * into));
    };
}

inline std::function<float(double)> Silence() {
    return [](double) { return 0.0f; };
}

inline std::function<float(double)> Tone(double hz = 440, double amplitude = 0.3) {
    return [=](double t) { return static_cast<float>(amplitude * std::sin(2 * M_PI * hz * t)); };
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace song_test
