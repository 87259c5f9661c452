/*
 * Looks up translated texts in a table read from CSV, with one row per term and one column per
 * language. The table is loaded on first use, and the current language is settled later still,
 * when something first asks for it: the saved preference, then the device language, then English.
 * Lookups fall back from the wanted language to English, and finally to the term itself. Languages
 * are handled as column indexes, which hold only for the loaded table, so a new table means
 * finding the current language again by its code. The shared State has no lock, so calls must not
 * overlap on different threads.
 */
#include "platform/localization/Localization.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/host/Host.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/Resources.h"

namespace eng {
namespace {

struct Language {
    std::string code, name;
};

struct State {
    bool loaded = false;
    std::vector<Language> languages;
    std::vector<std::string> terms;
    std::map<std::string, std::vector<std::string>, std::less<>> texts;  // term -> text per language
    int english = 0;
    int current = -1;  // -1: not settled yet
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextListener = 1;
};

State& S() {
    static State s;
    return s;
}

// RFC 4180 rows: commas between fields, quoted fields with "" for a quote, line breaks allowed
// inside quotes, CRLF or LF between rows.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows, std::string& error) {
    // A state machine over bytes: quoted says whether commas and line breaks are plain text, and
    // any says whether the current row has had a character yet.
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, any = false;
    auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
    };
    auto endRow = [&] {
        endField();
        // An empty line yields a single empty field and is dropped. Each row that is kept has at
        // least one field, so row[0] can be read without a check.
        bool blank = row.size() == 1 && row[0].empty();
        if (!blank) rows.push_back(std::move(row));
        row.clear();
        any = false;
    };
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first header field.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Two quotes in a row stand for one and the field stays open, so "a""b" in quotes
                // reads as a"b; a single quote closes it.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        any = true;
        if (c == '"') quoted = true;
        else if (c == ',') endField();
        else if (c == '\n') endRow();
        else if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRow();
        } else field += c;
    }
    if (quoted) {
        error = "a quoted field is not closed";
        return false;
    }
    // Finishes a last row that has no line break after it. After a final line break nothing is
    // pending and no extra row is made.
    if (any || !field.empty() || !row.empty()) endRow();
    return true;
}

// Exact, case-sensitive match on code or name; the first matching column wins. The index is good
// only until another table is loaded.
int FindLanguage(std::string_view nameOrCode) {
    auto& langs = S().languages;
    for (size_t i = 0; i < langs.size(); ++i)
        if (langs[i].code == nameOrCode || langs[i].name == nameOrCode) return static_cast<int>(i);
    return -1;
}

// Keeps a valid choice and otherwise tries the sources in order. With no languages at all, current
// stays -1, which callers must check before indexing.
void SettleCurrent() {
    State& s = S();
    Localization::EnsureLoaded();
    if (s.current >= 0 && s.current < static_cast<int>(s.languages.size())) return;
    s.current = -1;
    if (s.languages.empty()) return;
    s.current = FindLanguage(Prefs::GetString(Localization::kLanguagePrefKey));
    if (s.current < 0) {
        std::string device = Host::LanguageCode();
        if (!device.empty()) s.current = FindLanguage(device);
    }
    if (s.current < 0) s.current = s.english;
}

// Code points of a UTF-8 text (malformed bytes stay single units).
std::vector<std::string> CodePoints(std::string_view text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xC3 starts two bytes, 0xE2 three, 0xF0 four. A stray
        // continuation byte counts as one.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text is taken byte by byte.
        if (i + n > text.size()) n = 1;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

bool IsDigit(const std::string& cp) { return cp.size() == 1 && cp[0] >= '0' && cp[0] <= '9'; }

}  // namespace

// Everything is parsed into locals first, so a table that is refused leaves the loaded one as it
// was.
bool Localization::LoadText(std::string_view csv, std::string* error) {
    std::vector<std::vector<std::string>> rows;
    std::string why;
    if (!ParseCsv(csv, rows, why)) {
        if (error) *error = why;
        return false;
    }
    if (rows.empty() || rows[0].size() < 2) {
        if (error) *error = "no header with at least one language column";
        return false;
    }
    std::vector<Language> languages;
    for (size_t c = 1; c < rows[0].size(); ++c) {
        const std::string& head = rows[0][c];
        auto colon = head.find(':');
        Language l;
        // "en:English" gives code "en" and name "English"; a header without a colon serves as
        // both.
        l.code = colon == std::string::npos ? head : head.substr(0, colon);
        l.name = colon == std::string::npos ? head : head.substr(colon + 1);
        languages.push_back(std::move(l));
    }
    std::vector<std::string> terms;
    std::map<std::string, std::vector<std::string>, std::less<>> texts;
    for (size_t r = 1; r < rows.size(); ++r) {
        auto& row = rows[r];
        if (row[0].empty()) continue;
        if (texts.count(row[0])) {
            Log::Warning("[Localization] Term listed twice, the first row counts: " + row[0]);
            continue;
        }
        std::vector<std::string> cells(languages.size());
        // Each term gets exactly one cell per language: missing cells stay empty and surplus ones
        // are dropped. Starting at column 1 leaves row[0] intact for the lines below.
        for (size_t c = 1; c < row.size() && c <= languages.size(); ++c) cells[c - 1] = std::move(row[c]);
        terms.push_back(row[0]);
        texts.emplace(row[0], std::move(cells));
    }
    State& s = S();
    // Taken before the languages are replaced, because the index may mean another column
    // afterwards. With "de" current in en,de, index 1 becomes 2 in a table en,fr,de; if "de" is
    // gone, the language is settled anew on next use.
    std::string previous = s.current >= 0 && s.current < static_cast<int>(s.languages.size()) ? s.languages[s.current].code : "";
    s.languages = std::move(languages);
    s.terms = std::move(terms);
    s.texts = std::move(texts);
    // FindLanguage searches the stored languages, so this must follow their assignment. Without an
    // "en" column the first column takes its place.
    s.english = std::max(0, FindLanguage("en"));
    s.loaded = true;
    s.current = previous.empty() ? -1 : FindLanguage(previous);
    return true;
}

// A successful load also marks the table as loaded, so EnsureLoaded does not read the built-in
// resource over it.
bool Localization::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("[Localization] Cannot read the terms table " + path.string());
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string error;
    if (!LoadText(buffer.str(), &error)) {
        Log::Error("[Localization] Bad terms table " + path.string() + ": " + error);
        return false;
    }
    return true;
}

void Localization::EnsureLoaded() {
    if (S().loaded) return;
    S().loaded = true;  // one attempt: a missing table leaves every term showing as itself
    auto text = Resources::LoadText(kTermsResource);
    std::string error;
    if (!text) Log::Error(std::string("[Localization] The terms table is missing: ") + kTermsResource);
    else if (!LoadText(*text, &error)) Log::Error(std::string("[Localization] Bad terms table: ") + error);
}

std::vector<std::string> Localization::GetAllLanguages() {
    EnsureLoaded();
    std::vector<std::string> out;
    for (auto& l : S().languages) out.push_back(l.name);
    return out;
}

std::vector<std::string> Localization::GetAllLanguagesCode() {
    EnsureLoaded();
    std::vector<std::string> out;
    for (auto& l : S().languages) out.push_back(l.code);
    return out;
}

std::vector<std::string> Localization::GetTermsList() {
    EnsureLoaded();
    // Kept apart from the map, which sorts its keys, so that terms come back in the order of the
    // table.
    return S().terms;
}

bool Localization::HasLanguage(std::string_view nameOrCode) {
    EnsureLoaded();
    return FindLanguage(nameOrCode) >= 0;
}

std::string Localization::CurrentLanguage() {
    SettleCurrent();
    return S().current >= 0 ? S().languages[S().current].name : "";
}

std::string Localization::CurrentLanguageCode() {
    SettleCurrent();
    return S().current >= 0 ? S().languages[S().current].code : "";
}

bool Localization::SetLanguage(std::string_view nameOrCode) {
    // Settled first, so that the change is measured against the language really in use and not
    // against -1.
    SettleCurrent();
    State& s = S();
    int index = FindLanguage(nameOrCode);
    if (index < 0) {
        Log::Warning("[Localization] No such language: " + std::string(nameOrCode));
        return false;
    }
    bool changed = index != s.current;
    s.current = index;
    // Written even when the index did not change: a language that came from the device becomes a
    // saved choice. An equal value is not written again.
    if (Prefs::GetString(kLanguagePrefKey) != s.languages[index].code) Prefs::SetString(kLanguagePrefKey, s.languages[index].code);
    if (changed) {
        auto listeners = s.listeners;  // a listener may add or remove listeners
        for (auto& [id, fn] : listeners) {
            // The copy may hold a listener that an earlier one has just removed, so the live list
            // is asked each time. Listeners added during the round are not in the copy and wait
            // for the next change.
            bool stillThere = std::any_of(s.listeners.begin(), s.listeners.end(), [id = id](auto& l) { return l.first == id; });
            if (stillThere && fn) fn();
        }
    }
    return true;
}

// An empty cell counts as not translated. When the result is false, out is left untouched.
bool Localization::TryGetTranslation(std::string_view term, std::string& out, std::string_view overrideLanguage) {
    SettleCurrent();
    State& s = S();
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto it = s.texts.find(term);
    if (it == s.texts.end()) return false;
    int lang = overrideLanguage.empty() ? s.current : FindLanguage(overrideLanguage);
    // An override that names no known language reads the English column, not the current one.
    if (lang < 0) lang = s.english;
    const auto& cells = it->second;
    if (lang < static_cast<int>(cells.size()) && !cells[lang].empty()) {
        out = cells[lang];
        return true;
    }
    if (s.english < static_cast<int>(cells.size()) && !cells[s.english].empty()) {
        out = cells[s.english];
        return true;
    }
    return false;
}

std::string Localization::GetTranslation(std::string_view term, bool fixForRTL, int maxLineLengthForRTL, bool ignoreRTLnumbers,
                                         std::string_view overrideLanguage) {
    std::string text;
    if (!TryGetTranslation(term, text, overrideLanguage)) return std::string(term);
    std::string code = overrideLanguage.empty() ? CurrentLanguageCode() : std::string(overrideLanguage);
    // The override may be a name; this turns "Arabic" into "ar" for a header "ar:Arabic", since
    // IsRTL knows only codes.
    if (int i = FindLanguage(code); i >= 0) code = S().languages[i].code;
    if (fixForRTL && IsRTL(code)) return ApplyRTLfix(text, maxLineLengthForRTL, ignoreRTLnumbers);
    return text;
}

bool Localization::IsRTL(std::string_view code) {
    // Cuts off region or script: "ar-EG" is tested as "ar". Without a separator the whole code is
    // used.
    std::string_view base = code.substr(0, code.find_first_of("-_"));
    return base == "ar" || base == "he" || base == "fa" || base == "ur";
}

// Puts each line into reversed order for drawing from left to right. Lines are split before they
// are reversed, so the start of the text stays on the first line: "abcdef" with a limit of 3
// becomes "cba" and then "fed".
std::string Localization::ApplyRTLfix(std::string_view text, int maxLineLength, bool ignoreNumbers) {
    std::vector<std::vector<std::string>> lines(1);
    for (auto& cp : CodePoints(text)) {
        if (cp == "\n") {
            lines.emplace_back();
            continue;
        }
        // The limit counts code points and may break inside a word; zero or less means no limit.
        if (maxLineLength > 0 && static_cast<int>(lines.back().size()) >= maxLineLength) lines.emplace_back();
        lines.back().push_back(cp);
    }
    std::string out;
    for (size_t l = 0; l < lines.size(); ++l) {
        auto& line = lines[l];
        std::reverse(line.begin(), line.end());
        if (ignoreNumbers)
            for (size_t i = 0; i < line.size();) {
                size_t j = i;
                while (j < line.size() && IsDigit(line[j])) ++j;
                // Turns a run of digits back so the number stays readable: "abc 12" is first
                // reversed to "21 cba" and then becomes "12 cba".
                if (j > i) std::reverse(line.begin() + static_cast<long>(i), line.begin() + static_cast<long>(j));
                i = j == i ? i + 1 : j;
            }
        if (l) out += '\n';
        for (auto& cp : line) out += cp;
    }
    return out;
}

// Ids start at 1 and count up until Reset, so 0 is never handed out.
int Localization::AddLanguageChanged(std::function<void()> listener) {
    int id = S().nextListener++;
    S().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Localization::RemoveLanguageChanged(int id) {
    auto& l = S().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](auto& e) { return e.first == id; }), l.end());
}

// Drops the listeners and the table too; the next lookup loads the resource again.
void Localization::Reset() { S() = State{}; }

}  // namespace eng
