#include "songs/ScorePrepass.h"

#include <cctype>

#include "platform/engine/Log.h"

namespace Velmoor::Tambrel {
namespace {
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) s.replace(pos, from.size(), to);
}
}  // namespace

std::string FixScoreString(const std::string& input) {
    std::string text;
    text.reserve(input.size());
    for (char c : input) {
        if (c == '[') text += ':';
        else if (c != ']' && c != '(' && c != ')') text += c;
    }
    for (int round = 0; round < 101; ++round) {
        size_t open = text.find('<');
        size_t close = text.find('>');
        if (open == std::string::npos || close == std::string::npos || close < open) return text;
        // The group's kind is the one character before "<". A group that opens the string has
        // none: it is read as a silent group, so it makes no note and cannot run off the start.
        std::string piece = open == 0 ? text.substr(0, close + 1) : text.substr(open - 1, close - open + 2);
        std::string rewritten = open == 0 ? "_" + piece : piece;
        ReplaceAll(rewritten, "<", "=");
        ReplaceAll(rewritten, ">", "");
        ReplaceAll(rewritten, ",", "$");
        ReplaceAll(text, piece, rewritten);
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
