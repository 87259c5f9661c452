/*
 * Brings a finished ordered answer up to date by editing its text instead of rebuilding it. Parse
 * records where each entry, key and node lies, Plan drops the changed rows' old entries and finds
 * where their new ones belong, and Build joins copied stretches of the old text with the new
 * entries. They must run in that order, each after the former returned true, and the kept text and
 * the changed rows must stay alive until Build is done. Text that does not have the expected form
 * makes Parse or Plan return false, and the caller then builds the answer afresh.
 */
#include "server/OrderedAnswer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace Velmoor::Tambrel::Server {

namespace {

// Parse compares these byte for byte, so they must match what the full build and
// AppendOrderedEntry write: no spaces, and the key before the value.
constexpr std::string_view kHead = "{\"children\":[";
constexpr std::string_view kEntryHead = "{\"key\":\"";
constexpr std::string_view kValue = ",\"value\":";
constexpr std::string_view kTailSome = "],\"exists\":true}";
constexpr std::string_view kTailNone = "],\"exists\":false}";
constexpr size_t npos = std::string_view::npos;

// From the opening quote at p to just past the closing one.
size_t SkipString(std::string_view t, size_t p) {
    for (size_t from = p + 1; from < t.size();) {
        const void* hit = std::memchr(t.data() + from, '"', t.size() - from);
        if (!hit) return npos;
        const size_t at = static_cast<const char*>(hit) - t.data();
        // A quote closes the string only after an even number of backslashes: one before it
        // escapes the quote, two are an escaped backslash and the quote is real.
        size_t backslashes = 0;
        while (at - backslashes - 1 > p && t[at - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return at + 1;
        from = at + 1;
    }
    return npos;
}

// Just past the JSON value that starts at p.
size_t SkipValue(std::string_view t, size_t p) {
    if (p >= t.size()) return npos;
    if (t[p] == '"') return SkipString(t, p);
    if (t[p] == '{' || t[p] == '[') {
        // Only quotes and brackets matter between the value's ends: the rest is skipped by table.
        static constexpr auto kStructural = [] {
            std::array<bool, 256> table{};
            for (unsigned char c : {'"', '{', '}', '[', ']'}) table[c] = true;
            return table;
        }();
        int depth = 0;
        while (p < t.size()) {
            while (p < t.size() && !kStructural[static_cast<unsigned char>(t[p])]) ++p;
            if (p == t.size()) break;
            const char c = t[p];
            if (c == '"') {
                p = SkipString(t, p);
                if (p == npos) return npos;
                continue;
            }
            // Both kinds of bracket share one count, which is enough to find the end of
            // well-formed JSON.
            if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return p + 1;
            ++p;
        }
        return npos;
    }
    // A number, true, false or null runs up to the next comma or closing bracket; an empty value
    // is refused.
    size_t q = p;
    while (q < t.size() && t[q] != ',' && t[q] != '}' && t[q] != ']') ++q;
    return q == p ? npos : q;
}

// The whole-number value of a top-level member of a compact JSON object.
bool MemberNumber(std::string_view node, std::string_view name, double& out) {
    if (node.size() < 2 || node[0] != '{') return false;
    size_t p = 1;
    while (p < node.size() && node[p] == '"') {
        const size_t keyEnd = SkipString(node, p);
        if (keyEnd == npos || keyEnd >= node.size() || node[keyEnd] != ':') return false;
        const size_t valueEnd = SkipValue(node, keyEnd + 1);
        if (valueEnd == npos || valueEnd >= node.size()) return false;
        // keyEnd is past the closing quote, hence the 2: in {"Play":7} p is 1 and keyEnd 7, which
        // leaves the 4 characters of Play.
        if (node.substr(p + 1, keyEnd - p - 2) == name) {
            int64_t v = 0;
            const char* first = node.data() + keyEnd + 1;
            const char* last = node.data() + valueEnd;
            auto [end, ec] = std::from_chars(first, last, v);
            // The number must fill the whole value, so 1.5 or a quoted 7 fails.
            if (ec != std::errc() || end != last) return false;
            out = static_cast<double>(v);  // as Redis keeps the score it was given
            return true;
        }
        if (node[valueEnd] != ',') return false;
        p = valueEnd + 1;
    }
    return false;
}

}  // namespace

// Row ids are plain printable ASCII and are quoted here directly, anything else by the library.
void AppendJsonString(std::string& out, std::string_view s) {
    if (!IsPlainKey(s)) {
        out += nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += s;
    out += '"';
}

// Text that passes reads the same inside JSON quotes as outside them, so keys can be compared
// without unescaping. The empty string passes too.
bool IsPlainKey(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char ch) { return ch >= 0x20 && ch < 0x7F && ch != '"' && ch != '\\'; });
}

// The node goes in as it stands, so it must already be valid compact JSON.
void AppendOrderedEntry(std::string& out, std::string_view key, std::string_view node) {
    out += "{\"key\":";
    AppendJsonString(out, key);
    out += ",\"value\":";
    out += node;
    out += '}';
}

bool OrderedAnswerPatch::Parse(std::string_view text) {
    text_ = text;
    entries_.clear();
    // Entry offsets are held in 32 bits, so longer text is refused rather than cut short.
    if (text.size() >= std::numeric_limits<uint32_t>::max() || text.substr(0, kHead.size()) != kHead) return false;
    size_t p = kHead.size();
    if (text.substr(p) == kTailNone) return true;
    entries_.reserve(text.size() / 64);
    for (;;) {
        if (text.compare(p, kEntryHead.size(), kEntryHead) != 0) return false;
        const size_t keyAt = p + kEntryHead.size() - 1;
        const size_t keyEnd = SkipString(text, keyAt);
        if (keyEnd == npos || text.compare(keyEnd, kValue.size(), kValue) != 0) return false;
        const size_t nodeAt = keyEnd + kValue.size();
        const size_t nodeEnd = SkipValue(text, nodeAt);
        if (nodeEnd == npos || nodeEnd >= text.size() || text[nodeEnd] != '}') return false;
        // With {"key":"a","value":{"x":5}} as the first entry, at 13, the entry spans 13 to 40,
        // its key 21 to 22 and its node 32 to 39; the ends are exclusive.
        entries_.push_back({static_cast<uint32_t>(p), static_cast<uint32_t>(nodeEnd + 1), static_cast<uint32_t>(keyAt + 1),
                            static_cast<uint32_t>(keyEnd - 1), static_cast<uint32_t>(nodeAt),
                            static_cast<uint32_t>(nodeEnd)});
        p = nodeEnd + 1;
        if (p < text.size() && text[p] == ',') {
            ++p;
            continue;
        }
        // Nothing may follow the tail, and a text that breaks off early fails here as well.
        return text.substr(p) == kTailSome;
    }
}

bool OrderedAnswerPatch::Order(uint32_t entry, double& score, std::string_view& key) const {
    const Entry& e = entries_[entry];
    key = text_.substr(e.keyBegin, e.keyEnd - e.keyBegin);
    return IsPlainKey(key) && MemberNumber(text_.substr(e.nodeBegin, e.nodeEnd - e.nodeBegin), child_, score);
}

bool OrderedAnswerPatch::Plan(std::vector<ChangedRow> changed) {
    // A plain key is its own text between the quotes, and no other key's text is plain, so its
    // old entry is found by comparing texts.
    std::unordered_set<std::string_view> keys;
    for (const auto& c : changed)
        if (!IsPlainKey(c.key) || !keys.insert(c.key).second) return false;
    std::unordered_set<std::string_view> removed;
    kept_.clear();
    kept_.reserve(entries_.size());
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const std::string_view key = text_.substr(e.keyBegin, e.keyEnd - e.keyBegin);
        // A changed key found twice in the kept text means the text cannot be relied on, so the
        // plan is given up.
        if (!keys.count(key)) kept_.push_back(i);
        else if (!removed.insert(key).second) return false;
    }
    std::vector<ChangedRow> present;
    for (const auto& c : changed) {
        // A row without a node or a score gets no new place; with its old entry already dropped,
        // it disappears from the answer.
        if (c.node.empty() || !c.score) continue;
        // NaN compares false with everything and would break the ordering that the sort needs.
        if (std::isnan(*c.score)) return false;
        present.push_back(c);
    }
    std::sort(present.begin(), present.end(), [](const ChangedRow& a, const ChangedRow& b) {
        return *a.score != *b.score ? *a.score < *b.score : a.key < b.key;
    });
    places_.clear();
    neighbours_.clear();
    for (const auto& row : present) {
        // Finds the first kept entry that sorts after the row. With kept scores 10, 20, 30 and a
        // row of score 20 whose key is the greater, lo ends at 2, before the 30.
        size_t lo = 0, hi = kept_.size();
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            double score;
            std::string_view key;
            if (!Order(kept_[mid], score, key)) return false;
            if (score < *row.score || (score == *row.score && key < row.key)) lo = mid + 1;
            else hi = mid;
        }
        // The entries on either side are handed to the caller, which compares their scores with
        // the index before it uses the result.
        for (size_t n : {lo - 1, lo}) {
            if (n >= kept_.size()) continue;  // lo - 1 wraps round at the start
            Neighbour nb{};
            if (!Order(kept_[n], nb.score, nb.key)) return false;
            neighbours_.push_back(nb);
        }
        // Rows come in sorted order, so the places never go backwards and Build can walk them
        // once; rows sharing a place keep their order.
        places_.push_back({lo, row});
    }
    return true;
}

std::string OrderedAnswerPatch::Build() const {
    size_t need = text_.size() + kTailNone.size();
    // The 24 covers the 20 characters of wrapping and comma around each new entry.
    for (const auto& p : places_) need += p.row.key.size() + p.row.node.size() + 24;
    std::string out;
    out.reserve(need);
    out += kHead;
    bool any = false;
    size_t place = 0;
    // Runs one step past the last kept entry, so that rows belonging at the very end are written
    // too.
    for (size_t i = 0; i <= kept_.size();) {
        for (; place < places_.size() && places_[place].before == i; ++place) {
            if (any) out += ',';
            any = true;
            AppendOrderedEntry(out, places_[place].row.key, places_[place].row.node);
        }
        if (i == kept_.size()) break;
        // A run of entries that stood together in the kept text goes over in one piece.
        const size_t nextPlace = place < places_.size() ? places_[place].before : kept_.size();
        // A run stops at a dropped entry or a new place; the commas inside it come along with the
        // copy. With kept entries 0, 1, 3, 4 and a row placed before index 3, the output is 0 and
        // 1 together, 3, the row, then 4.
        size_t last = i;
        while (last + 1 < nextPlace && kept_[last + 1] == kept_[last] + 1) ++last;
        if (any) out += ',';
        any = true;
        out.append(text_.data() + entries_[kept_[i]].begin, entries_[kept_[last]].end - entries_[kept_[i]].begin);
        i = last + 1;
    }
    out += any ? kTailSome : kTailNone;
    return out;
}

}  // namespace Velmoor::Tambrel::Server
