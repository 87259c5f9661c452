/*
 * Walks JSON text by moving one position through a string_view, without building a tree. The
 * low-level readers take pos by reference and leave it just past what they read; after a refusal
 * it may stand in the middle of a token, so callers give up there. ForEachElement and
 * ForEachMember find where values end through SkipValue and hand out views into the caller's text,
 * while both ReadFlatObject forms share ReadFlat, which checks and converts each value. A table of
 * byte classes drives the string and bracket loops.
 */
#include "platform/storage/JsonScan.h"

#include <algorithm>
#include <array>

#include "platform/render/Font.h"

namespace eng::JsonScan {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Gives -1, which no digit has, for other bytes, so that ReadHex4 can tell a bad digit from a 0.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads exactly four digits, the highest first: 00e9 gives 0x00E9, or 233. The caller moves pos
// itself, and out may hold a partial number when this returns false.
bool ReadHex4(std::string_view s, size_t pos, unsigned& out) {
    if (pos + 4 > s.size()) return false;
    out = 0;
    for (size_t i = 0; i < 4; ++i) {
        int h = Hex(s[pos + i]);
        if (h < 0) return false;
        out = out * 16 + static_cast<unsigned>(h);
    }
    return true;
}

// Byte classes for the scanning loops, so that a run of ordinary bytes costs one lookup a byte.
enum : uint8_t { kQuote = 1, kBackslash = 2, kControl = 4, kHigh = 8, kOpen = 16, kClose = 32 };
// Built at compile time. A byte has at most one class, and letters, digits, commas and spaces have
// none (0), so a loop tests for several classes at once with one mask.
constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[c] = kControl;
    for (int c = 0x80; c < 0x100; ++c) t[c] = kHigh;
    t['"'] = kQuote;
    t['\\'] = kBackslash;
    t['{'] = t['['] = kOpen;
    t['}'] = t[']'] = kClose;
    return t;
}
constexpr std::array<uint8_t, 256> kClass = MakeClasses();
// The cast keeps a byte of 0x80 or more from turning into a negative index where char is signed.
inline uint8_t ClassOf(char c) { return kClass[static_cast<unsigned char>(c)]; }

// Decodes the string at pos; nonAscii is set when a raw byte of 0x80 or more was seen.
bool DecodeString(std::string_view s, size_t& pos, std::string& out, bool& nonAscii) {
    out.clear();
    if (pos >= s.size() || s[pos] != '"') return false;
    ++pos;
    while (pos < s.size()) {
        // Copy the run of plain bytes at once.
        size_t end = pos;
        while (end < s.size() && !(ClassOf(s[end]) & (kQuote | kBackslash | kControl | kHigh))) ++end;
        out.append(s.data() + pos, end - pos);
        pos = end;
        if (pos >= s.size()) return false;
        const unsigned char c = static_cast<unsigned char>(s[pos]);
        if (c == '"') {
            ++pos;
            return true;
        }
        // JSON allows control bytes in a string only as escapes.
        if (c < 0x20) return false;
        if (c >= 0x80) {
            // Set here but not cleared at the start, so one flag can gather what was seen over a
            // whole object, as ReadFlat needs.
            nonAscii = true;
            out += static_cast<char>(c);
            ++pos;
            continue;
        }
        // Only a backslash gets this far, and it needs a byte after it to name the escape.
        if (pos + 1 >= s.size()) return false;
        const char e = s[pos + 1];
        pos += 2;
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!ReadHex4(s, pos, cp)) return false;
                pos += 4;
                // A low surrogate is valid only right after a high one, where the next branch
                // consumes it; met first, it stands for no character.
                if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned low = 0;
                    if (pos + 1 >= s.size() || s[pos] != '\\' || s[pos + 1] != 'u' || !ReadHex4(s, pos + 2, low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return false;
                    pos += 6;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, cp);
                break;
            }
            default: return false;
        }
    }
    return false;
}

// The string at pos as a view: into `s` itself when it holds no escape and no byte of 0x80 or
// more (most names and values), else decoded into `scratch`.
bool ViewString(std::string_view s, size_t& pos, std::string& scratch, std::string_view& out, bool& nonAscii) {
    if (pos >= s.size() || s[pos] != '"') return false;
    // Looks ahead with end and leaves pos on the quote, so that DecodeString can start the string
    // again when a byte in it needs work.
    size_t end = pos + 1;
    while (end < s.size() && !(ClassOf(s[end]) & (kQuote | kBackslash | kControl | kHigh))) ++end;
    if (end < s.size() && s[end] == '"') {
        out = s.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        return true;
    }
    if (!DecodeString(s, pos, scratch, nonAscii)) return false;
    out = scratch;
    return true;
}

// Finds the closing quote without decoding; pos must be on the opening one. Which escape it is
// goes unchecked, and bytes of 0x80 or more pass as plain.
bool SkipString(std::string_view s, size_t& pos) {
    ++pos;  // the opening quote
    while (pos < s.size()) {
        const uint8_t k = ClassOf(s[pos]);
        if (!(k & (kQuote | kBackslash | kControl))) {
            ++pos;
            continue;
        }
        if (k & kQuote) {
            ++pos;
            return true;
        }
        if (k & kControl) return false;
        // Steps over the escaped byte too, so that an escaped quote does not end the string. A
        // backslash as the last byte puts pos past the end, which ends the loop and returns false.
        pos += 2;
    }
    return false;
}

// Compares the word alone and leaves what follows to the caller: after true in truex, ReadFlat
// refuses the x as neither a comma nor a brace. A text cut short compares unequal, but pos must
// not be past the end, or substr throws.
bool Literal(std::string_view s, size_t& pos, std::string_view word) {
    if (s.substr(pos, word.size()) != word) return false;
    pos += word.size();
    return true;
}

}  // namespace

void SkipSpace(std::string_view s, size_t& pos) {
    while (pos < s.size() && IsSpace(s[pos])) ++pos;
}

bool SkipValue(std::string_view s, size_t& pos) {
    SkipSpace(s, pos);
    if (pos >= s.size()) return false;
    const char c = s[pos];
    if (c == '"') return SkipString(s, pos);
    if (c == '{' || c == '[') {
        // A stack of the brackets still open. For {"a":[1,2]} it grows to two entries, the ] drops
        // it to one and the } to none, which is the end of the value. Sixty-four levels fit; one
        // more is refused before it is stored.
        char open[kMaxDepth];
        int depth = 0;
        while (pos < s.size()) {
            const uint8_t k = ClassOf(s[pos]);
            if (!(k & (kQuote | kOpen | kClose))) {
                ++pos;
                continue;
            }
            const char ch = s[pos];
            if (k & kQuote) {
                // Strings are skipped whole, so that a bracket inside one is not counted.
                if (!SkipString(s, pos)) return false;
                continue;
            }
            if (k & kOpen) {
                if (depth == kMaxDepth) return false;
                open[depth++] = ch;
            } else {
                if (depth == 0 || open[depth - 1] != (ch == '}' ? '{' : '[')) return false;
                if (--depth == 0) {
                    ++pos;
                    return true;
                }
            }
            ++pos;
        }
        return false;
    }
    // A delimiter here means that the value is absent, as in [1,,2].
    if (c == '}' || c == ']' || c == ',' || c == ':') return false;
    // A scalar is just the run up to a space or delimiter, so tru passes here and is left for
    // whoever reads the span.
    const size_t start = pos;
    while (pos < s.size() && !IsSpace(s[pos]) && s[pos] != ',' && s[pos] != '}' && s[pos] != ']' && s[pos] != ':') ++pos;
    return pos > start;
}

bool ReadString(std::string_view s, size_t& pos, std::string& out) {
    bool nonAscii = false;
    return DecodeString(s, pos, out, nonAscii);
}

// A string with a raw byte of 0x80 or more also comes back through scratch, even without an
// escape. Such a view holds only until scratch is next changed.
bool ReadString(std::string_view s, size_t& pos, std::string& scratch, std::string_view& out) {
    bool nonAscii = false;
    return ViewString(s, pos, scratch, out, nonAscii);
}

namespace {

// The list that `s` is, with nothing after it.
template <class Item>
bool WalkList(std::string_view s, char open, char close, Item item) {
    size_t pos = 0;
    if (!WalkListAt(s, pos, open, close, item)) return false;
    SkipSpace(s, pos);
    return pos == s.size();
}

}  // namespace

bool ForEachElement(std::string_view s, const std::function<bool(std::string_view)>& each) {
    // WalkListAt has already skipped the space before the item, and SkipValue stops right after
    // it, so [1, {"a":2}] gives the spans 1 and {"a":2}. Elements before a malformed one have been
    // handed out by the time this returns false.
    return WalkList(s, '[', ']', [&](size_t& pos) {
        const size_t start = pos;
        return SkipValue(s, pos) && each(s.substr(start, pos - start));
    });
}

bool ForEachMember(std::string_view s, const std::function<bool(const std::string&, std::string_view)>& each) {
    std::string scratch, name;
    size_t pos = 0;
    const bool ok = WalkObjectAt(s, pos, scratch, [&](std::string_view member, size_t& at) {
        // One string is reused for all names, so the callback must copy a name it wants to keep. A
        // repeated name is reported each time it occurs.
        name.assign(member);
        const size_t start = at;
        return SkipValue(s, at) && each(name, s.substr(start, at - start));
    });
    if (!ok) return false;
    SkipSpace(s, pos);
    return pos == s.size();
}

namespace {

// The flat-object reading; each member's name and value go to field(name, value), which may take
// the value's contents. What it was given counts only when the reading ends Ok.
template <class Field>
FlatStatus ReadFlat(std::string_view s, Field field) {
    size_t pos = 0;
    // nlohmann skips a byte-order mark and stops at a NUL byte; leave such texts to it.
    if (s.substr(0, 3) == "\xEF\xBB\xBF" || s.find('\0') != std::string_view::npos) return FlatStatus::Unsure;
    SkipSpace(s, pos);
    if (pos >= s.size() || s[pos] != '{') return FlatStatus::Invalid;
    ++pos;
    SkipSpace(s, pos);
    // Kept per thread so that reading many rows reuses the same buffers. For that reason field
    // must not start another ReadFlat on the same thread: it would overwrite the name and value
    // still in use.
    thread_local std::string scratch;
    thread_local FlatValue value;
    std::string_view name;
    bool nonAscii = false;
    if (pos < s.size() && s[pos] == '}') {
        ++pos;
    } else {
        while (true) {
            SkipSpace(s, pos);
            if (pos >= s.size() || s[pos] != '"') return FlatStatus::Invalid;
            if (!ViewString(s, pos, scratch, name, nonAscii)) return FlatStatus::Invalid;
            SkipSpace(s, pos);
            if (pos >= s.size() || s[pos] != ':') return FlatStatus::Invalid;
            ++pos;
            SkipSpace(s, pos);
            if (pos >= s.size()) return FlatStatus::Invalid;
            // Starts afresh for each member, since field may have moved or swapped the contents
            // away.
            value.kind = FlatValue::Kind::Other;
            value.number = 0;
            value.text.clear();
            const char c = s[pos];
            if (c == '"') {
                value.kind = FlatValue::Kind::String;
                std::string_view text;
                if (!ViewString(s, pos, value.text, text, nonAscii)) return FlatStatus::Invalid;
                // A decoded text already lies in value.text; only a view into s still has to be
                // copied.
                if (text.data() != value.text.data()) value.text.assign(text);
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                const bool negative = c == '-';
                if (negative) ++pos;
                const size_t digits = pos;
                while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
                const size_t count = pos - digits;
                if (count == 0) return FlatStatus::Invalid;
                // JSON has no leading zeros: 0 is a number, 07 is not.
                if (count > 1 && s[digits] == '0') return FlatStatus::Invalid;
                if (pos < s.size() && (s[pos] == '.' || s[pos] == 'e' || s[pos] == 'E')) return FlatStatus::Unsure;
                // Eighteen digits reach at most 999999999999999999, well inside int64_t, so the
                // sum below cannot overflow. Longer numbers are left to the document parser even
                // where they would fit, and so is -0.
                if (count > 18 || (negative && count == 1 && s[digits] == '0')) return FlatStatus::Unsure;
                int64_t n = 0;
                for (size_t i = digits; i < pos; ++i) n = n * 10 + (s[i] - '0');
                value.kind = FlatValue::Kind::Integer;
                value.number = negative ? -n : n;
            } else if (c == 't' || c == 'f' || c == 'n') {
                if (!Literal(s, pos, c == 't' ? "true" : c == 'f' ? "false" : "null")) return FlatStatus::Invalid;
            } else if (c == '{' || c == '[') {
                return FlatStatus::Unsure;
            } else {
                return FlatStatus::Invalid;
            }
            // The bytes were copied without checking that they are valid UTF-8. Testing after the
            // value covers both the name and the value, before field sees either.
            if (nonAscii) return FlatStatus::Unsure;
            field(name, value);
            SkipSpace(s, pos);
            if (pos >= s.size()) return FlatStatus::Invalid;
            if (s[pos] == ',') {
                // The loop now demands a quote, so a comma before the closing brace is refused.
                ++pos;
                continue;
            }
            if (s[pos] != '}') return FlatStatus::Invalid;
            ++pos;
            break;
        }
    }
    SkipSpace(s, pos);
    return pos == s.size() ? FlatStatus::Ok : FlatStatus::Invalid;
}

}  // namespace

FlatStatus ReadFlatObject(std::string_view s, std::vector<FlatField>& out) {
    out.clear();
    return ReadFlat(s, [&](std::string_view name, FlatValue& value) {
        for (FlatField& f : out)
            if (f.name == name) {
                // A repeated name takes over the entry made at its first appearance, so the order
                // of out is that of first appearance.
                f.value = std::move(value);
                return;
            }
        out.push_back({std::string(name), std::move(value)});
    });
}

FlatStatus ReadFlatObject(std::string_view s, std::span<const std::string_view> names, std::span<FlatValue> values,
                          std::span<bool> found) {
    // Only found is reset: where found[i] stays false, values[i] still holds what the caller left
    // in it. Both spans must be at least as long as names.
    std::fill(found.begin(), found.end(), false);
    return ReadFlat(s, [&](std::string_view name, FlatValue& value) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) {
                // Swapped, so that the text buffers go round instead of being made anew per row.
                std::swap(values[i], value);
                found[i] = true;
                return;
            }
    });
}

void AppendQuoted(std::string& out, std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        // As a signed char, a byte of 0x80 or more would be below 0x20 and get escaped.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

}  // namespace eng::JsonScan
