/*
 * Fills numbered holes in a text pattern and turns values into text. FormatArgs walks the pattern
 * once, copies plain characters and hands each valid hole to Apply with its argument and the part
 * after the colon. Apply chooses the conversion by the first letter of that part, and leaves real
 * numbers without one to FloatToString. No state is kept between calls.
 */
#include "platform/engine/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {
namespace {

// Walks from the last digit so that groups of three count from the right: "1234567" becomes
// "1,234,567". Expects digits only, since a sign or dot would be counted as a digit.
std::string Group(std::string digits) {
    std::string out;
    int n = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (n && n % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++n;
    }
    return out;
}

std::string Apply(const FormatArg& a, const std::string& spec) {
    if (spec.empty()) {
        if (a.kind == FormatArg::Kind::Text) return a.s;
        if (a.kind == FormatArg::Kind::Int) return std::to_string(a.i);
        // Going back to float lets 0.9f print as "0.9" and not as the longer digits of its double
        // value.
        return FloatToString(static_cast<float>(a.d));
    }
    char kind = spec[0];
    int digits = spec.size() > 1 ? std::atoi(spec.c_str() + 1) : -1;
    char buf[128];
    switch (kind) {
        case 'd': case 'D': {
            long long v = a.kind == FormatArg::Kind::Real ? static_cast<long long>(a.d) : a.i;
            // The sign is printed apart from the padded digits, so -5 with "d2" gives "-05".
            // Without a number, digits is -1 and the clamp makes the width 1.
            std::snprintf(buf, sizeof buf, "%s%0*lld", v < 0 ? "-" : "", std::clamp(digits, 1, 40), std::llabs(v));
            return buf;
        }
        case 'f': case 'F': {
            double v = a.kind == FormatArg::Kind::Int ? static_cast<double>(a.i) : a.d;
            std::snprintf(buf, sizeof buf, "%.*f", digits < 0 ? 2 : digits, v);
            return buf;
        }
        case 'n': case 'N': {
            double v = a.kind == FormatArg::Kind::Int ? static_cast<double>(a.i) : a.d;
            int dec = digits < 0 ? 2 : digits;
            // Formats the absolute value, because Group would turn "-123456" into "-,123,456".
            std::snprintf(buf, sizeof buf, "%.*f", dec, std::fabs(v));
            std::string s = buf;
            auto dot = s.find('.');
            std::string whole = s.substr(0, dot);
            std::string frac = dot == std::string::npos ? "" : s.substr(dot);
            return (v < 0 ? "-" : "") + Group(whole) + frac;
        }
        default:
            return Apply(a, "");
    }
}

}  // namespace

std::string FormatArgs(const std::string& pattern, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') { out += '{'; ++i; continue; }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') { out += '}'; ++i; continue; }
        if (c != '{') { out += c; continue; }
        size_t close = pattern.find('}', i);
        if (close == std::string::npos) { out += pattern.substr(i); break; }
        std::string hole = pattern.substr(i + 1, close - i - 1);
        std::string spec;
        auto colon = hole.find(':');
        if (colon != std::string::npos) { spec = hole.substr(colon + 1); hole = hole.substr(0, colon); }
        char* end = nullptr;
        long idx = std::strtol(hole.c_str(), &end, 10);
        // The end check rejects holes such as "{1x}", where only part of the text is a number.
        if (hole.empty() || *end != '\0' || idx < 0 || static_cast<size_t>(idx) >= args.size()) {
            out += pattern.substr(i, close - i + 1);  // not a hole we can fill: keep it as written
        } else {
            out += Apply(args[static_cast<size_t>(idx)], spec);
        }
        i = close;
    }
    return out;
}

std::string FloatToString(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Nine significant digits are enough for any finite float to read back unchanged, so the loop
    // needs no further fallback.
    for (int prec = 1; prec <= 9; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace eng
