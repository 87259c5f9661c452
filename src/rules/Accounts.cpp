/*
 * Checks a name by its length in bytes and a fixed ASCII set, and a password by its length in
 * bytes alone.
 */
#include "rules/Accounts.h"

#include <algorithm>

namespace Velmoor::Tambrel::Rules {

bool IsValidPlayerName(std::string_view name) {
    if (name.size() < MinPlayerName || name.size() > MaxPlayerName) return false;
    // Written-out ranges do not depend on the locale, and the bytes of non-ASCII letters fall
    // outside them.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

bool IsValidPassword(std::string_view password) {
    return password.size() >= MinPassword && password.size() <= MaxPassword;
}

}  // namespace Velmoor::Tambrel::Rules
