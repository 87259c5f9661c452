#pragma once
// Fast reading of large JSON lists without building a document: the spans of an array's
// elements or an object's members, and flat objects of strings and whole numbers. A leaderboard
// of a hundred thousand rows is several megabytes; a document parser takes hundreds of
// milliseconds for it where these take a few.
//
// The span walk checks the structure (strings, brackets, depth) but not the scalars inside a
// span: whoever reads a span reads it with a real parser (ReadFlatObject, or nlohmann). The flat
// reader is exact: what it accepts, nlohmann reads as the same values; anything it is unsure of
// (non-ASCII text, fractions, nested values, numbers past 64 bits) it leaves to the caller's
// document parser (Unsure), so that the fast path never changes a result.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng::JsonScan {

constexpr int kMaxDepth = 64;

// Skips whitespace from pos.
void SkipSpace(std::string_view s, size_t& pos);
// Moves pos past one JSON value (structure only). False on malformed structure or depth.
bool SkipValue(std::string_view s, size_t& pos);
// Decodes the JSON string at pos (pos on its quote) and moves past it. False when malformed.
bool ReadString(std::string_view s, size_t& pos, std::string& out);
// The same string as a view: into `s` where it holds no escape, else decoded into `scratch`.
bool ReadString(std::string_view s, size_t& pos, std::string& scratch, std::string_view& out);

// Walks the bracketed list at pos (whitespace before it allowed), between `open` and `close`, its
// items separated by commas, and moves pos past it: item(pos) reads one item at pos and moves
// past it, or says no. A text of many megabytes is read where it stands, in one pass.
template <class Item>
bool WalkListAt(std::string_view s, size_t& pos, char open, char close, Item item) {
    SkipSpace(s, pos);
    if (pos >= s.size() || s[pos] != open) return false;
    ++pos;
    SkipSpace(s, pos);
    if (pos < s.size() && s[pos] == close) {
        ++pos;
        return true;
    }
    while (true) {
        SkipSpace(s, pos);
        if (pos >= s.size() || !item(pos)) return false;
        SkipSpace(s, pos);
        if (pos >= s.size()) return false;
        if (s[pos] == close) {
            ++pos;
            return true;
        }
        if (s[pos++] != ',') return false;
    }
}

// Walks the members of the object at pos in place: member(name, pos) reads the value at pos and
// moves past it. The name is a view into `s`, or into `scratch` when it holds an escape.
template <class Member>
bool WalkObjectAt(std::string_view s, size_t& pos, std::string& scratch, Member member) {
    return WalkListAt(s, pos, '{', '}', [&](size_t& at) {
        std::string_view name;
        if (!ReadString(s, at, scratch, name)) return false;
        SkipSpace(s, at);
        if (at >= s.size() || s[at] != ':') return false;
        ++at;
        SkipSpace(s, at);
        return at < s.size() && member(name, at);
    });
}

// Calls each(elementSpan) for every element of the array that `s` is (surrounding whitespace
// allowed). False when `s` is not an array or each returns false.
bool ForEachElement(std::string_view s, const std::function<bool(std::string_view)>& each);
// Calls each(name, valueSpan) for every member of the object that `s` is.
bool ForEachMember(std::string_view s, const std::function<bool(const std::string&, std::string_view)>& each);

struct FlatValue {
    enum class Kind { String, Integer, Other } kind = Kind::Other;  // Other: true, false, null
    std::string text;     // String
    int64_t number = 0;   // Integer
};

struct FlatField {
    std::string name;
    FlatValue value;
};

enum class FlatStatus { Ok, Invalid, Unsure };

// Reads an object whose values are strings, whole numbers, true, false or null. Invalid: not
// JSON (nlohmann rejects it too). Unsure: possibly valid, but beyond this reader. A name seen
// twice keeps its last value, as nlohmann does.
FlatStatus ReadFlatObject(std::string_view s, std::vector<FlatField>& out);
// The same reading, keeping only the members named: values[i] and found[i] are the last value of
// names[i] and whether there was one. The other members are checked and dropped.
FlatStatus ReadFlatObject(std::string_view s, std::span<const std::string_view> names, std::span<FlatValue> values,
                          std::span<bool> found);

// The JSON text of a string (quoted, escaped). The bytes are written as they are: the input must
// be UTF-8.
void AppendQuoted(std::string& out, std::string_view text);

}  // namespace eng::JsonScan
