// The database order by a child, as both database implementations sort.
#include <gtest/gtest.h>

#include "rules/DbOrder.h"
#include "rules/Ids.h"

namespace {

using Velmoor::Tambrel::Rules::DbChild;
using Velmoor::Tambrel::Rules::SortByChild;

// Takes the rows by value, so sorting leaves the caller's list alone.
std::vector<std::string> SortedKeys(std::vector<DbChild> children) {
    SortByChild(children, "v");
    std::vector<std::string> keys;
    for (auto& c : children) keys.push_back(c.first);
    return keys;
}

TEST(DbOrder, TypesOrderNullBoolsNumbersStringsObjects) {
    using J = nlohmann::json;
    // Listed out of order on purpose of the sort: numbers must come out as -2.5, 3, 10, and "Abc"
    // before "abc" because capitals have lower character codes.
    std::vector<DbChild> rows{
        {"obj", J{{"v", J{{"x", 1}}}}}, {"str", J{{"v", "abc"}}},      {"big", J{{"v", 10}}},
        {"neg", J{{"v", -2.5}}},        {"true", J{{"v", true}}},       {"false", J{{"v", false}}},
        {"null", J{{"v", nullptr}}},    {"missing", J{{"other", 1}}},   {"plain", J(5)},
        {"str0", J{{"v", "Abc"}}},      {"arr", J{{"v", J::array()}}},  {"parsed", J::parse(R"({"v": 3})")},
    };
    // Missing, null and a non-object node all order first, by key among themselves.
    EXPECT_EQ(SortedKeys(rows), (std::vector<std::string>{"missing", "null", "plain", "false", "true", "neg", "parsed",
                                                          "big", "str0", "str", "arr", "obj"}));
}

TEST(DbOrder, EqualValuesOrderByKeyAndNumbersCompareAcrossKinds) {
    using J = nlohmann::json;
    // The 2 is held as a signed integer, a double and a parsed unsigned integer, and the three
    // must tie, leaving a, b, c to their keys. The value of "e" is the largest 64-bit unsigned
    // number; read as signed it would be -1 and sort before "d".
    std::vector<DbChild> rows{{"b", J{{"v", 2}}}, {"a", J{{"v", 2.0}}}, {"c", J::parse(R"({"v": 2})")},
                              {"d", J{{"v", 1.5}}}, {"e", J::parse(R"({"v": 18446744073709551615})")},
                              {"f", J{{"v", -9223372036854775807LL}}}};
    EXPECT_EQ(SortedKeys(rows), (std::vector<std::string>{"f", "d", "a", "b", "c", "e"}));
}

TEST(Ids, WhatMayBecomeAKey) {
    using Velmoor::Tambrel::Rules::IsValidId;
    for (const char* ok : {"abc", "A-1_b", "0123456789abcdef0123456789abcdef"}) EXPECT_TRUE(IsValidId(ok)) << ok;
    for (const char* bad : {"", "a/b", "a.b", "a#", "$x", "[0]", "a]", "with space", "tab\t", "star*", "a:b"})
        EXPECT_FALSE(IsValidId(bad)) << bad;
    // Each letter is allowed, so the length of 65 alone causes the refusal.
    EXPECT_FALSE(IsValidId(std::string(65, 'a')));
    // The explicit length keeps the zero byte; without it the string would end at "a", a valid
    // key.
    EXPECT_FALSE(IsValidId(std::string("a\0b", 3)));
}

}  // namespace
