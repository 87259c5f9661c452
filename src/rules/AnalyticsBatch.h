#pragma once
// A batch of usage events as the game sends it to the server:
//   {"events": [{"sink": "engine", "name": "play_song", "params": {"index": 300009}, "time": 1767052800000}, ...]}
// sink: which of the three analytics services the event was meant for ("cloud", "engine",
// "social"); params: at most MaxAnalyticsParams entries of bool, number or text; time: the
// device's Unix milliseconds. The game keeps within the limits; a batch past them is refused whole.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Velmoor::Tambrel::Rules {

constexpr size_t MaxAnalyticsEvents = 100;
constexpr size_t MaxAnalyticsNameLength = 120;
constexpr size_t MaxAnalyticsParams = 8;
constexpr size_t MaxAnalyticsParamNameLength = 40;
constexpr size_t MaxAnalyticsTextLength = 256;

struct AnalyticsEventIn {
    std::string sink, name;
    nlohmann::json params;  // an object
    int64_t time = 0;
};

bool IsValidAnalyticsSink(std::string_view sink);
// Not empty, at most MaxAnalyticsNameLength bytes, valid UTF-8 without control characters.
bool IsValidAnalyticsName(std::string_view name);
// At most `maxBytes`, cut on a whole UTF-8 character.
std::string ClipUtf8(std::string_view text, size_t maxBytes);
// What the game sends in place of outside text (a song's name, a file's path): control characters
// and broken UTF-8 become "_", then clipped to maxBytes. A parameter name keeps only letters,
// digits and "_".
std::string AnalyticsText(std::string_view text, size_t maxBytes);
std::string AnalyticsParamName(std::string_view name);

std::optional<std::vector<AnalyticsEventIn>> ParseAnalyticsBatch(std::string_view text, std::string* why = nullptr);

}  // namespace Velmoor::Tambrel::Rules
