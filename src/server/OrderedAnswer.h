#pragma once
// The text of an ordered database answer, {"children":[{"key":k,"value":node},...],"exists":b},
// with its rows in (score, key) order, and the patch that turns a kept answer into the one of a
// later generation when only a few rows changed since: their old entries are taken out and their
// new ones put in where the order wants them, the rest of the text is copied as it stands.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Velmoor::Tambrel::Server {

// A key as a JSON string, byte for byte as nlohmann's dump writes it (invalid UTF-8 replaced).
void AppendJsonString(std::string& out, std::string_view s);
// Printable ASCII without a quote or backslash: the key is its own JSON text between quotes.
bool IsPlainKey(std::string_view s);
// One entry of the answer's children, as the full build and the patch both write it.
void AppendOrderedEntry(std::string& out, std::string_view key, std::string_view node);

// A changed row as it stands now: its node text (empty when gone) and its score in the index
// (none when not indexed). Only a row with both is in the answer.
struct ChangedRow {
    std::string_view key;
    std::string_view node;
    std::optional<double> score;
};

class OrderedAnswerPatch {
public:
    // `child` is the ordering child, read from an unchanged row's text to find a changed row's place.
    explicit OrderedAnswerPatch(std::string_view child) : child_(child) {}

    // Splits a kept answer into its entries; false when it is not an answer as the server writes it.
    bool Parse(std::string_view text);
    // Takes out the changed rows' old entries and finds each present one's place; false on
    // anything unexpected (a key that is not plain, a key twice, a row whose score cannot be read).
    bool Plan(std::vector<ChangedRow> changed);
    // The unchanged rows next to each place with the score their text gives, for the caller to
    // check against the index before the text is built.
    struct Neighbour {
        std::string_view key;
        double score;
    };
    const std::vector<Neighbour>& Neighbours() const { return neighbours_; }
    std::string Build() const;

private:
    struct Entry {
        uint32_t begin, end;  // the entry's bytes in the text, braces included
        uint32_t keyBegin, keyEnd;  // the key's JSON text, quotes excluded
        uint32_t nodeBegin, nodeEnd;
    };
    struct Place {
        size_t before;  // index into kept_ of the first unchanged entry after the row
        ChangedRow row;
    };
    // False when the entry's key is not plain or its row has no whole-number ordering child.
    bool Order(uint32_t entry, double& score, std::string_view& key) const;

    std::string_view child_;
    std::string_view text_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> kept_;  // the entries left after the changed rows went out
    std::vector<Place> places_;   // in answer order
    std::vector<Neighbour> neighbours_;
};

}  // namespace Velmoor::Tambrel::Server
