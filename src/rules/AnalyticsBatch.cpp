/*
 * Cleans analytics texts for sending and checks a received JSON batch before it is turned into
 * events. ClipUtf8, AnalyticsText and AnalyticsParamName shorten or replace what does not fit,
 * while ParseAnalyticsBatch repairs nothing: the first bad event rejects the whole batch with a
 * reason. Both sides rest on SequenceLength, so they agree on what counts as a character.
 */
#include "rules/AnalyticsBatch.h"

#include "rules/JsonDepth.h"

namespace Velmoor::Tambrel::Rules {

namespace {

// The returned nullopt turns into the caller's empty optional, so a check can fail in one
// statement. A null why drops the reason.
std::nullopt_t Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
}

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not a valid one.
size_t SequenceLength(std::string_view text, size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is
    // 14, so three. A continuation byte in first place matches none and gives 0.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return 0;
    return n;
}

bool ValidText(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceLength(text, i);
        if (n == 0) return false;
        // Control characters are refused, tab and newline among them.
        if (n == 1 && (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f)) return false;
        i += n;
    }
    return true;
}

bool ValidParamName(std::string_view name) {
    if (name.empty() || name.size() > MaxAnalyticsParamNameLength) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace

bool IsValidAnalyticsSink(std::string_view sink) { return sink == "cloud" || sink == "engine" || sink == "social"; }

bool IsValidAnalyticsName(std::string_view name) {
    return !name.empty() && name.size() <= MaxAnalyticsNameLength && ValidText(name);
}

// Cuts between characters, not inside one: "aé" takes 3 bytes, so a limit of 2 gives "a". A byte
// that starts no sequence counts as one and is kept.
std::string ClipUtf8(std::string_view text, size_t maxBytes) {
    size_t end = 0;
    while (end < text.size()) {
        size_t n = SequenceLength(text, end);
        if (n == 0) n = 1;
        if (end + n > maxBytes) break;
        end += n;
    }
    return std::string(text.substr(0, end));
}

// Puts one underscore for each control character or broken byte, so "a", a newline and "b" become
// "a_b". A character that would pass the limit ends the text.
std::string AnalyticsText(std::string_view text, size_t maxBytes) {
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < maxBytes;) {
        size_t n = SequenceLength(text, i);
        if (n == 0 || (n == 1 && (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f))) {
            out.push_back('_');
            i += n == 0 ? 1 : n;
            continue;
        }
        if (out.size() + n > maxBytes) break;
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

// Works byte by byte, so a two-byte "é" becomes two underscores. An empty name becomes "_", since
// ValidParamName refuses an empty one.
std::string AnalyticsParamName(std::string_view name) {
    std::string out;
    for (char c : name.substr(0, MaxAnalyticsParamNameLength))
        out.push_back(((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) ? c : '_');
    return out.empty() ? "_" : out;
}

std::optional<std::vector<AnalyticsEventIn>> ParseAnalyticsBatch(std::string_view text, std::string* why) {
    // Checked on the raw text before the parser builds anything. Four levels are what a batch
    // uses: the object, its events, one event and its params.
    if (!JsonDepthWithin(text, 4)) return Fail(why, "the batch nests too deep");
    // With exceptions off, bad JSON comes back as a discarded value, which the next line tests.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Fail(why, "the batch is not a JSON object");
    auto events = j.find("events");
    if (events == j.end() || !events->is_array()) return Fail(why, "the batch has no list of events");
    if (events->empty()) return Fail(why, "the batch is empty");
    if (events->size() > MaxAnalyticsEvents) return Fail(why, "more than 100 events in one batch");
    std::vector<AnalyticsEventIn> out;
    out.reserve(events->size());
    for (const auto& e : *events) {
        if (!e.is_object()) return Fail(why, "an event is not an object");
        AnalyticsEventIn in;
        auto sink = e.find("sink");
        // The type test has to come first, as get_ref throws when the value is not a string.
        if (sink == e.end() || !sink->is_string() || !IsValidAnalyticsSink(sink->get_ref<const std::string&>()))
            return Fail(why, "an event names no known sink");
        in.sink = sink->get<std::string>();
        auto name = e.find("name");
        if (name == e.end() || !name->is_string() || !IsValidAnalyticsName(name->get_ref<const std::string&>()))
            return Fail(why, "an event's name is missing, too long or not text");
        in.name = name->get<std::string>();
        auto time = e.find("time");
        // An unsigned number too large for int64_t turns negative in the conversion and is refused
        // by the same test.
        if (time == e.end() || !time->is_number_integer() || time->get<int64_t>() < 0)
            return Fail(why, "an event has no time");
        in.time = time->get<int64_t>();
        // An event without params still gets an empty object, so readers need no special case.
        in.params = nlohmann::json::object();
        if (auto params = e.find("params"); params != e.end()) {
            if (!params->is_object() || params->size() > MaxAnalyticsParams)
                return Fail(why, "an event's parameters are not an object of at most 8 entries");
            for (auto it = params->begin(); it != params->end(); ++it) {
                if (!ValidParamName(it.key())) return Fail(why, "a parameter name is not valid");
                const auto& v = it.value();
                if (v.is_string()) {
                    const auto& s = v.get_ref<const std::string&>();
                    if (s.size() > MaxAnalyticsTextLength || !ValidText(s))
                        return Fail(why, "a parameter text is too long or not text");
                } else if (!v.is_boolean() && !v.is_number()) {
                    // A null, a list or a nested object ends here.
                    return Fail(why, "a parameter is not a bool, a number or a text");
                }
            }
            in.params = *params;
        }
        out.push_back(std::move(in));
    }
    return out;
}

}  // namespace Velmoor::Tambrel::Rules
