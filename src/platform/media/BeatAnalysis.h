#pragma once
// Beat analysis of a whole song (aubio): the beats and the onsets keyed by analysis frame, a
// magnitude per frame, the seconds per frame and the average tempo; and the cache file that
// keeps an analysis for the next import of the same file.
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct BeatMark {
    int length = 0;  // frames to the next beat (the last beat: the same as the one before)
    int index = 0;   // its frame
    bool operator==(const BeatMark&) const = default;
};

struct BeatAnalysis {
    std::map<int, BeatMark> beats;
    std::map<int, float> onsets;    // frame -> strength of the onset
    std::vector<float> magnitudes;  // per frame: the mean |sample| over the four hops around it, times the hop
    float frameLength = 0;          // seconds per frame
    float bpm = 0;                  // 0 when no steady beat was found
    bool operator==(const BeatAnalysis&) const = default;
};

struct BeatAnalysisSettings {
    int windowSize = 1024;
    int hopSize = 512;
};

// `mono` at `sampleRate`. A set `cancel` stops the work early (the result is then empty).
BeatAnalysis AnalyseBeats(std::span<const float> mono, int sampleRate, const std::atomic<bool>* cancel = nullptr,
                          const BeatAnalysisSettings& settings = {});

// What an analysis cache belongs to: the source file as it was when it was analysed.
struct BeatCacheKey {
    uint64_t fileSize = 0;
    int64_t modified = 0;  // modification time, nanoseconds
    int version = 0;       // the analysis version of the caller
};
// The key of a file on disk, or nothing when it cannot be read.
std::optional<BeatCacheKey> BeatCacheKeyOf(const std::string& path, int version);

std::string EncodeBeatCache(const BeatAnalysis& analysis, const BeatCacheKey& key);
// Nothing when the bytes are not a cache of this key, or are damaged.
std::optional<BeatAnalysis> DecodeBeatCache(std::string_view bytes, const BeatCacheKey& key);

}  // namespace eng
