#pragma once
// Ids that become database paths, Redis keys or picture addresses are checked first: not empty,
// at most MaxIdLength bytes, none of / . # $ [ ], no control characters, no spaces.
#include <string_view>

namespace Velmoor::Tambrel::Rules {

constexpr size_t MaxIdLength = 64;

bool IsValidId(std::string_view id);
// Digits only (ids the game makes from numbers), still within MaxIdLength.
bool IsValidNumericId(std::string_view id);

}  // namespace Velmoor::Tambrel::Rules
