#pragma once
// Composite formatting with numbered holes: "{0}", "{1:d2}" (zero padded), "{0:F2}" (fixed
// decimals), "{0:N0}" (thousands separators). The game's texts are written this way.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

struct FormatArg {
    enum class Kind { Int, Real, Text } kind;
    long long i = 0;
    double d = 0;
    std::string s;

    FormatArg(const char* v) : kind(Kind::Text), s(v ? v : "") {}
    FormatArg(std::string v) : kind(Kind::Text), s(std::move(v)) {}
    FormatArg(std::string_view v) : kind(Kind::Text), s(v) {}
    FormatArg(bool v) : kind(Kind::Text), s(v ? "True" : "False") {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    FormatArg(T v) : kind(Kind::Int), i(static_cast<long long>(v)) {}
    template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    FormatArg(T v) : kind(Kind::Real), d(static_cast<double>(v)) {}
};

std::string FormatArgs(const std::string& pattern, const std::vector<FormatArg>& args);

template <typename... A>
std::string Format(const std::string& pattern, A&&... args) {
    return FormatArgs(pattern, std::vector<FormatArg>{FormatArg(std::forward<A>(args))...});
}

// Shortest text that reads back as the same float ("4.3333335", "0.9", "2").
std::string FloatToString(float v);

}  // namespace eng
