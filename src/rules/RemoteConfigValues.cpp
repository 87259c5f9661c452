/*
 * Turns configuration text into a JSON object through one shared gate for size, depth, syntax and
 * key count, followed by one of two treatments of the entries. The strict reader gives up at the
 * first bad entry and names it; the lenient one copies the usable entries into a new object and
 * reports the keys of the others.
 */
#include "rules/RemoteConfigValues.h"

#include "rules/JsonDepth.h"

namespace Velmoor::Tambrel::Rules {

namespace {
// Returning nullopt_t lets a caller set the reason and return an empty optional of its own type in
// one statement.
std::nullopt_t Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
}

// One JSON object within the size, depth and key-count bounds.
std::optional<nlohmann::json> ParseObject(std::string_view text, int maxDepth, const char* tooDeep, std::string* why) {
    // Size and depth are tested on the raw text, so oversized or deeply nested input never reaches
    // the recursive parser.
    if (text.size() > MaxRemoteConfigBytes) return Fail(why, "the values are larger than 64 KiB");
    if (!JsonDepthWithin(text, maxDepth)) return Fail(why, tooDeep);
    // With exceptions turned off by the last argument, bad syntax gives a discarded value, which
    // is tested next.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return Fail(why, "the values are not valid JSON");
    if (!j.is_object()) return Fail(why, "the values are not one JSON object");
    if (j.size() > MaxRemoteConfigKeys) return Fail(why, "more than 256 keys");
    return j;
}
}  // namespace

bool IsValidRemoteConfigKey(std::string_view key) {
    if (key.empty() || key.size() > MaxRemoteConfigKeyLength) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::optional<nlohmann::json> ParseRemoteConfigValues(std::string_view text, std::string* why) {
    auto parsed = ParseObject(text, 2, "a value is not a bool, a number or a text", why);
    if (!parsed) return std::nullopt;
    nlohmann::json& j = *parsed;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // This key failed its check and may be very long, so the message is cut to 80 bytes; the
        // messages below can quote the key whole.
        if (!IsValidRemoteConfigKey(it.key())) return Fail(why, "the key '" + it.key().substr(0, 80) + "' is not valid");
        const auto& v = it.value();
        if (v.is_string()) {
            if (v.get_ref<const std::string&>().size() > MaxRemoteConfigTextLength)
                return Fail(why, "the text of '" + it.key() + "' is longer than 4096 bytes");
        } else if (!v.is_boolean() && !v.is_number()) {
            return Fail(why, "the value of '" + it.key() + "' is not a bool, a number or a text");
        }
    }
    return parsed;
}

std::optional<nlohmann::json> ReadRemoteConfigValues(std::string_view text, std::string* why,
                                                     std::vector<std::string>* ignored) {
    // The depth limit is looser than in the strict reader, so that one nested value costs its own
    // entry and not the whole set.
    auto j = ParseObject(text, 16, "the values nest too deep", why);
    if (!j) return std::nullopt;
    // Starting from an object makes the result {} rather than null when no entry is usable.
    nlohmann::json out = nlohmann::json::object();
    for (auto it = j->begin(); it != j->end(); ++it) {
        const auto& v = it.value();
        const bool usable = IsValidRemoteConfigKey(it.key()) &&
                            (v.is_boolean() || v.is_number() ||
                             (v.is_string() && v.get_ref<const std::string&>().size() <= MaxRemoteConfigTextLength));
        if (usable) out[it.key()] = v;
        else if (ignored) ignored->push_back(it.key().substr(0, MaxRemoteConfigKeyLength));
    }
    return out;
}

}  // namespace Velmoor::Tambrel::Rules
