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

// The JSON text of a string (quoted, escaped). The bytes are written as they are: the input must
// be UTF-8.
void AppendQuoted(std::string& out, std::string_view text);

}  // namespace eng::JsonScan
