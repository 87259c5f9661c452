#pragma once
// The shape of a player account's name and password, checked by the server and, before anything
// is sent, by the sign-in screen.
#include <cstddef>
#include <string_view>

namespace Velmoor::Tambrel::Rules {

constexpr size_t MinPlayerName = 3, MaxPlayerName = 20;
constexpr size_t MinPassword = 8, MaxPassword = 128;  // bytes

// 3 to 20 of ASCII letters, digits, - and _; two names that differ only in case are one name.
bool IsValidPlayerName(std::string_view name);
bool IsValidPassword(std::string_view password);

}  // namespace Velmoor::Tambrel::Rules
