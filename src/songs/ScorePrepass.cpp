#include "songs/ScorePrepass.h"

#include <cctype>

#include "platform/engine/Log.h"

namespace Velmoor::Tambrel {
namespace {
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) s.replace(pos, from.size(), to);
}

// ReplaceAll of `text` into `out` in one pass (no tail moved per match), knowing that no match
// starts before `start`.
void ReplaceAllInto(const std::string& text, const std::string& from, const std::string& to, size_t start, std::string& out) {
    out.clear();
    out.reserve(text.size() + text.size() / 8);
    out.append(text, 0, start);
    size_t cursor = start;
    for (size_t pos = text.find(from, cursor); pos != std::string::npos; pos = text.find(from, cursor)) {
        out.append(text, cursor, pos - cursor);
        out += to;
        cursor = pos + from.size();
    }
    out.append(text, cursor, std::string::npos);
}
}  // namespace

std::string FixScoreString(const std::string& input) {
    std::string text(input.size(), '\0');
    size_t kept = 0;
    for (char c : input) {
        if (c == '[') text[kept++] = ':';
        else if (c != ']' && c != '(' && c != ')') text[kept++] = c;
    }
    text.resize(kept);
    std::string next;
    // Every round rewrites the first group and every copy of it; nothing before that group holds
    // a "<" or ">" afterwards, so the next round looks from there.
    size_t from = 0;
    for (int round = 0; round < 101; ++round) {
        size_t open = text.find('<', from);
        size_t close = text.find('>', from);
        if (open == std::string::npos || close == std::string::npos || close < open) return text;
        // The group's kind is the one character before "<". A group that opens the string has
        // none: it is read as a silent group, so it makes no note and cannot run off the start.
        std::string piece = open == 0 ? text.substr(0, close + 1) : text.substr(open - 1, close - open + 2);
        std::string rewritten = open == 0 ? "_" + piece : piece;
        ReplaceAll(rewritten, "<", "=");
        ReplaceAll(rewritten, ">", "");
        ReplaceAll(rewritten, ",", "$");
        from = open == 0 ? 0 : open - 1;
        ReplaceAllInto(text, piece, rewritten, from, next);
        text.swap(next);
    }
    eng::Log::Error("error Fix String");
    return text;
}

InstrumentType InstrumentFromName(const std::string& name) {
    std::string s;
    for (char c : name) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "bass") return InstrumentType::Bass;
    if (s == "bass2") return InstrumentType::Bass2;
    if (s == "guitar") return InstrumentType::Guitar;
    return InstrumentType::Piano;
}

}  // namespace Velmoor::Tambrel
