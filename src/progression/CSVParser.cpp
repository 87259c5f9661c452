/*
 * Turns CSV text into rows that map column names to typed values. Read and ReadResources only
 * fetch the text, and both hand it to Parse. Parse cuts it into lines, takes the first as the
 * header, splits each later line with SplitLine and types its fields with Convert. Lines are cut
 * before quotes are considered, so a quoted field cannot run over a line break.
 */
#include "progression/CSVParser.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/storage/Resources.h"

namespace Velmoor::Tambrel {

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
    // Any of \r\n, \n\r, \n and \r ends a line.
    std::vector<std::string_view> lines;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, i - start));
            char other = c == '\r' ? '\n' : '\r';
            // A mixed pair is one break, but two equal characters are two: "a\n\nb" gives a, an
            // empty line and b. Parse drops the empty one later.
            i += (i + 1 < text.size() && text[i + 1] == other) ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

CSVParser::Value Convert(std::string field) {
    // Trim the quotes at both ends, drop every backslash.
    size_t b = 0, e = field.size();
    while (b < e && field[b] == '"') ++b;
    while (e > b && field[e - 1] == '"') --e;
    std::string v;
    v.reserve(e - b);
    for (size_t i = b; i < e; ++i)
        if (field[i] != '\\') v.push_back(field[i]);
    int n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole text must be consumed: "12" becomes an int, while "3.5" stops at the dot and
    // "3000000000" overflows, so both go on to the float attempt.
    if (!v.empty() && ec == std::errc() && p == v.data() + v.size()) return n;
    float f = 0;
    auto [pf, ecf] = std::from_chars(v.data(), v.data() + v.size(), f);
    // from_chars also accepts "inf" and "nan"; the isfinite test leaves those as text.
    if (!v.empty() && ecf == std::errc() && pf == v.data() + v.size() && std::isfinite(f)) return f;
    return v;
}

}  // namespace

std::vector<std::string> CSVParser::SplitLine(std::string_view line) {
    std::vector<std::string> fields;
    std::string current;
    bool quoted = false;
    for (char c : line) {
        // The quote itself stays in the field for Convert to trim; here it only decides whether a
        // comma splits.
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            fields.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    fields.push_back(std::move(current));  // a trailing empty field is kept
    return fields;
}

std::vector<CSVParser::Row> CSVParser::Parse(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<Row> rows;
    auto lines = Lines(text);
    if (lines.size() <= 1) return rows;
    std::vector<std::string> header = SplitLine(lines[0]);
    for (size_t l = 1; l < lines.size(); ++l) {
        std::vector<std::string> fields = SplitLine(lines[l]);
        // Blank lines and rows with an empty first column are skipped.
        if (fields.empty() || fields[0].empty()) continue;
        Row row;
        // Fields beyond the header are dropped, and missing ones leave no key, which Int answers
        // with its fallback.
        for (size_t j = 0; j < header.size() && j < fields.size(); ++j) row[header[j]] = Convert(std::move(fields[j]));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<CSVParser::Row> CSVParser::ReadResources(const std::string& filePath) {
    auto text = eng::Resources::LoadText(filePath);
    if (!text) {
        eng::Log::Error("[CSVParser] missing resource " + filePath);
        return {};
    }
    return Parse(*text);
}

std::vector<CSVParser::Row> CSVParser::Read(const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        eng::Log::Error("[CSVParser] cannot read " + filePath);
        return {};
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str());
}

// A float is cut toward zero, so 2.9 gives 2, and the 2e9 bound keeps that cast within int range.
// Text gives the fallback.
int CSVParser::Int(const Row& row, const std::string& name, int fallback) {
    auto it = row.find(name);
    if (it == row.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    if (auto* f = std::get_if<float>(&it->second))
        if (std::isfinite(*f) && std::fabs(*f) < 2e9f) return static_cast<int>(*f);
    return fallback;
}

}  // namespace Velmoor::Tambrel
