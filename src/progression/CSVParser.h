#pragma once
// A small reader of CSV tables: a header row of names, then one row per line, each value an
// integer, a floating-point number or a text.
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Velmoor::Tambrel {

struct CSVParser {
    using Value = std::variant<int, float, std::string>;
    using Row = std::map<std::string, Value>;

    // A built-in text resource, and a text file on the device. A missing one reads as no rows.
    static std::vector<Row> ReadResources(const std::string& filePath);
    static std::vector<Row> Read(const std::string& filePath);
    static std::vector<Row> Parse(std::string_view text);

    // The fields of one line: split at the commas outside double quotes.
    static std::vector<std::string> SplitLine(std::string_view line);
    // The integer of a value that holds one (a whole float counts), else the fallback.
    static int Int(const Row& row, const std::string& name, int fallback = 0);
};

}  // namespace Velmoor::Tambrel
