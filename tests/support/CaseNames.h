#pragma once
// Readable names for the cases of parameterised suites, so that `ctest -R` and --rerun-failed find
// the same case in every build.
#include <cctype>
#include <string>
#include <string_view>

namespace testnames {

// Letters and digits of text; every other run of characters becomes one underscore.
inline std::string CaseName(std::string_view text) {
    std::string out;
    for (char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch))) out += ch;
        else if (!out.empty() && out.back() != '_') out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "case" : out;
}

// The name generator for INSTANTIATE_TEST_SUITE_P of a case struct with a `name` field.
struct ByName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return CaseName(info.param.name);
    }
};

}  // namespace testnames
