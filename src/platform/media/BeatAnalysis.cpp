#include "platform/media/BeatAnalysis.h"

#include <aubio/aubio.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/engine/Log.h"

namespace eng {

namespace {

// aubio is read in when a song is first analysed rather than at start: it brings some seventy
// libraries with it (a whole set of video and picture codecs), over 10 MB of a playing game's
// memory, that a player who never imports a song never uses.
struct Aubio {
    decltype(&new_aubio_tempo) newTempo = nullptr;
    decltype(&del_aubio_tempo) delTempo = nullptr;
    decltype(&aubio_tempo_do) tempoDo = nullptr;
    decltype(&aubio_tempo_get_last) tempoGetLast = nullptr;
    decltype(&aubio_tempo_set_silence) tempoSetSilence = nullptr;
    decltype(&new_aubio_onset) newOnset = nullptr;
    decltype(&del_aubio_onset) delOnset = nullptr;
    decltype(&aubio_onset_do) onsetDo = nullptr;
    decltype(&aubio_onset_get_last) onsetGetLast = nullptr;
    decltype(&aubio_onset_get_descriptor) onsetGetDescriptor = nullptr;
    decltype(&aubio_onset_set_silence) onsetSetSilence = nullptr;
    decltype(&new_fvec) newFvec = nullptr;
    decltype(&del_fvec) delFvec = nullptr;
    bool ok = false;
};

const Aubio& LoadAubio() {
    static const Aubio aubio = [] {
        Aubio a;
        void* lib = nullptr;
        for (const char* name : {"libaubio.so.5", "libaubio.so"})
            if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!lib) {
            const char* why = dlerror();
            Log::Error(std::string("Beat analysis off: cannot load aubio (") + (why ? why : "not found") + ")");
            return a;
        }
        bool all = true;
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn) {
                Log::Error(std::string("Beat analysis off: aubio has no ") + name);
                all = false;
            }
        };
        get(a.newTempo, "new_aubio_tempo");
        get(a.delTempo, "del_aubio_tempo");
        get(a.tempoDo, "aubio_tempo_do");
        get(a.tempoGetLast, "aubio_tempo_get_last");
        get(a.tempoSetSilence, "aubio_tempo_set_silence");
        get(a.newOnset, "new_aubio_onset");
        get(a.delOnset, "del_aubio_onset");
        get(a.onsetDo, "aubio_onset_do");
        get(a.onsetGetLast, "aubio_onset_get_last");
        get(a.onsetGetDescriptor, "aubio_onset_get_descriptor");
        get(a.onsetSetSilence, "aubio_onset_set_silence");
        get(a.newFvec, "new_fvec");
        get(a.delFvec, "del_fvec");
        a.ok = all;
        return a;
    }();
    return aubio;
}

struct AubioFree {
    void operator()(aubio_tempo_t* p) const { LoadAubio().delTempo(p); }
    void operator()(aubio_onset_t* p) const { LoadAubio().delOnset(p); }
    void operator()(fvec_t* p) const { LoadAubio().delFvec(p); }
};
template <typename T>
using AubioPtr = std::unique_ptr<T, AubioFree>;

std::mutex g_aubioSetup;
constexpr float kDither = 1e-12f;
// The magnitude (sum of |sample| over a hop) below which a hop is silent: about -80 dBFS.
constexpr float kAudible = 0.05f;

// The loudness around a frame on the scale of one hop: the mean |sample| over the four hops
// centred on it, times the hop. A beat the tracker puts a frame or two beside a short sound
// still reads that sound.
float Loudness(std::span<const float> mono, size_t centre, int hop) {
    const size_t half = static_cast<size_t>(hop) * 2;
    const size_t from = centre > half ? centre - half : 0, to = std::min(mono.size(), centre + half);
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += std::fabs(mono[i]);
    return static_cast<float>(sum * hop / static_cast<double>(2 * half));
}

int FrameOf(uint_t sample, int hop) { return static_cast<int>((sample + static_cast<uint_t>(hop) / 2) / static_cast<uint_t>(hop)); }

float MedianInterval(const std::vector<int>& frames) {
    std::vector<int> gaps;
    for (size_t i = 1; i < frames.size(); ++i) gaps.push_back(frames[i] - frames[i - 1]);
    if (gaps.empty()) return 0;
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
    return static_cast<float>(gaps[gaps.size() / 2]);
}

}  // namespace

BeatAnalysis AnalyseBeats(std::span<const float> mono, int sampleRate, const std::atomic<bool>* cancel,
                          const BeatAnalysisSettings& settings) {
    BeatAnalysis out;
    const int hop = std::max(64, settings.hopSize);
    const int window = std::max(hop, settings.windowSize);
    const Aubio& aubio = LoadAubio();
    if (sampleRate <= 0 || mono.empty() || !aubio.ok) return out;
    out.frameLength = static_cast<float>(hop) / static_cast<float>(sampleRate);

    // The beat tracker and the onset detector each run over the song on a thread of their own.
    // Making and freeing aubio's objects sets up its FFTs, which is not safe from two threads.
    std::unique_lock<std::mutex> setup(g_aubioSetup);
    AubioPtr<aubio_tempo_t> tempo(aubio.newTempo("default", window, hop, sampleRate));
    AubioPtr<aubio_onset_t> onset(aubio.newOnset("default", window, hop, sampleRate));
    AubioPtr<fvec_t> tempoIn(aubio.newFvec(hop)), onsetIn(aubio.newFvec(hop)), beatOut(aubio.newFvec(2)), onsetOut(aubio.newFvec(2));
    setup.unlock();
    auto release = [&] {
        std::lock_guard<std::mutex> lock(g_aubioSetup);
        tempo.reset(), onset.reset(), tempoIn.reset(), onsetIn.reset(), beatOut.reset(), onsetOut.reset();
    };
    if (!tempo || !onset || !tempoIn || !onsetIn || !beatOut || !onsetOut) {
        release();
        return out;
    }
    // aubio drops a beat or an onset found on a quiet hop, which is every gap of sparse music;
    // quiet parts are judged here instead, from the magnitudes. A tiny dither keeps digital
    // silence from reading as minus infinity decibels, which no threshold lets through.
    aubio.tempoSetSilence(tempo.get(), -300);
    aubio.onsetSetSilence(onset.get(), -300);

    const size_t frames = (mono.size() + static_cast<size_t>(hop) - 1) / static_cast<size_t>(hop);
    auto fill = [&](fvec_t* in, size_t f) {
        const size_t start = f * static_cast<size_t>(hop);
        const size_t n = std::min(static_cast<size_t>(hop), mono.size() - start);
        for (size_t i = 0; i < n; ++i) in->data[i] = mono[start + i] + ((i & 1) ? kDither : -kDither);
        for (size_t i = n; i < static_cast<size_t>(hop); ++i) in->data[i] = (i & 1) ? kDither : -kDither;
    };
    auto cancelled = [&](size_t f) { return cancel && (f & 255) == 0 && cancel->load(std::memory_order_relaxed); };
    std::atomic<bool> stop{false};

    std::vector<int> beatFrames;
    std::thread tracker([&] {
        uint_t previousBeat = 0;
        for (size_t f = 0; f < frames && !stop.load(std::memory_order_relaxed); ++f) {
            if (cancelled(f)) return stop.store(true);
            fill(tempoIn.get(), f);
            // A beat shows as a new "last beat": the tracker's own flag is left unset when the
            // beat falls on a quiet hop (the gaps of a click track) or exactly on a sample.
            aubio.tempoDo(tempo.get(), tempoIn.get(), beatOut.get());
            const uint_t lastBeat = aubio.tempoGetLast(tempo.get());
            if (lastBeat != previousBeat) {
                previousBeat = lastBeat;
                int frame = FrameOf(lastBeat, hop);
                if (beatFrames.empty() || frame > beatFrames.back()) beatFrames.push_back(frame);
            }
        }
    });
    out.magnitudes.reserve(frames);
    for (size_t f = 0; f < frames && !stop.load(std::memory_order_relaxed); ++f) {
        if (cancelled(f)) stop.store(true);
        out.magnitudes.push_back(Loudness(mono, f * static_cast<size_t>(hop) + static_cast<size_t>(hop) / 2, hop));
        fill(onsetIn.get(), f);
        aubio.onsetDo(onset.get(), onsetIn.get(), onsetOut.get());
        if (onsetOut->data[0] != 0) {
            int frame = FrameOf(aubio.onsetGetLast(onset.get()), hop);
            out.onsets[frame] = aubio.onsetGetDescriptor(onset.get());
        }
    }
    tracker.join();
    release();
    if (stop.load()) return {};

    // Beats and onsets in silence are the tracker's guesses, not the song's.
    auto audible = [&](int frame) {
        for (int f = std::max(0, frame - 2); f <= frame + 2 && f < static_cast<int>(out.magnitudes.size()); ++f)
            if (out.magnitudes[static_cast<size_t>(f)] >= kAudible) return true;
        return false;
    };
    std::erase_if(beatFrames, [&](int f) { return !audible(f); });
    std::erase_if(out.onsets, [&](const auto& o) { return !audible(o.first); });

    for (size_t i = 0; i < beatFrames.size(); ++i) {
        int length = i + 1 < beatFrames.size() ? beatFrames[i + 1] - beatFrames[i]
                                                : (i > 0 ? beatFrames[i] - beatFrames[i - 1] : 0);
        out.beats[beatFrames[i]] = BeatMark{length, beatFrames[i]};
    }
    // The average tempo from the typical gap between beats; too few beats make no tempo.
    if (beatFrames.size() >= 4) {
        float gap = MedianInterval(beatFrames) * out.frameLength;
        if (gap > 0) out.bpm = 60.0f / gap;
    }
    return out;
}

// ---- The cache file ----

namespace {

constexpr char kMagic[4] = {'R', 'T', 'H', 'M'};
constexpr uint32_t kFormat = 1;
// Far above any real song (30 minutes at 8 kHz with the smallest hop), so a damaged count never
// makes a large allocation.
constexpr uint32_t kMaxEntries = 1u << 22;

void Put(std::string& s, const void* p, size_t n) { s.append(static_cast<const char*>(p), n); }
template <typename T>
void Put(std::string& s, T v) {
    Put(s, &v, sizeof v);
}

struct Reader {
    std::string_view bytes;
    size_t pos = 0;
    template <typename T>
    bool Get(T& v) {
        if (bytes.size() - pos < sizeof v) return false;
        std::memcpy(&v, bytes.data() + pos, sizeof v);
        pos += sizeof v;
        return true;
    }
    bool Count(uint32_t& n, size_t elementSize) {
        return Get(n) && n <= kMaxEntries && static_cast<uint64_t>(n) * elementSize <= bytes.size() - pos;
    }
};

}  // namespace

std::optional<BeatCacheKey> BeatCacheKeyOf(const std::string& path, int version) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    BeatCacheKey key;
    key.fileSize = size;
    key.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    key.version = version;
    return key;
}

std::string EncodeBeatCache(const BeatAnalysis& a, const BeatCacheKey& key) {
    std::string s;
    Put(s, kMagic, 4);
    Put(s, kFormat);
    Put(s, key.fileSize);
    Put(s, key.modified);
    Put(s, static_cast<int32_t>(key.version));
    Put(s, a.frameLength);
    Put(s, a.bpm);
    Put(s, static_cast<uint32_t>(a.beats.size()));
    for (const auto& [frame, beat] : a.beats) {
        Put(s, static_cast<int32_t>(frame));
        Put(s, static_cast<int32_t>(beat.length));
        Put(s, static_cast<int32_t>(beat.index));
    }
    Put(s, static_cast<uint32_t>(a.onsets.size()));
    for (const auto& [frame, strength] : a.onsets) {
        Put(s, static_cast<int32_t>(frame));
        Put(s, strength);
    }
    Put(s, static_cast<uint32_t>(a.magnitudes.size()));
    if (!a.magnitudes.empty()) Put(s, a.magnitudes.data(), a.magnitudes.size() * sizeof(float));
    return s;
}

std::optional<BeatAnalysis> DecodeBeatCache(std::string_view bytes, const BeatCacheKey& key) {
    Reader r{bytes};
    char magic[4];
    uint32_t format = 0;
    uint64_t size = 0;
    int64_t modified = 0;
    int32_t version = 0;
    BeatAnalysis a;
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
    r.pos = 4;
    (void)magic;
    if (!r.Get(format) || format != kFormat || !r.Get(size) || !r.Get(modified) || !r.Get(version)) return std::nullopt;
    if (size != key.fileSize || modified != key.modified || version != key.version) return std::nullopt;
    if (!r.Get(a.frameLength) || !r.Get(a.bpm)) return std::nullopt;
    if (!std::isfinite(a.frameLength) || a.frameLength <= 0 || !std::isfinite(a.bpm)) return std::nullopt;
    uint32_t n = 0;
    if (!r.Count(n, 12)) return std::nullopt;
    int32_t last = -1;
    for (uint32_t i = 0; i < n; ++i) {
        int32_t frame = 0, length = 0, index = 0;
        r.Get(frame), r.Get(length), r.Get(index);
        if (frame <= last || length < 0 || index < 0) return std::nullopt;
        last = frame;
        a.beats.emplace_hint(a.beats.end(), frame, BeatMark{length, index});
    }
    if (!r.Count(n, 8)) return std::nullopt;
    last = -1;
    for (uint32_t i = 0; i < n; ++i) {
        int32_t frame = 0;
        float strength = 0;
        r.Get(frame), r.Get(strength);
        if (frame <= last) return std::nullopt;
        last = frame;
        a.onsets.emplace_hint(a.onsets.end(), frame, strength);
    }
    if (!r.Count(n, sizeof(float))) return std::nullopt;
    a.magnitudes.resize(n);
    if (n) std::memcpy(a.magnitudes.data(), bytes.data() + r.pos, n * sizeof(float));
    r.pos += n * sizeof(float);
    if (r.pos != bytes.size()) return std::nullopt;
    return a;
}

}  // namespace eng
