/*
 * Tests ids byte by byte, without allocating, and stops at the first byte that is not allowed.
 */
#include "rules/Ids.h"

namespace Velmoor::Tambrel::Rules {

bool IsValidId(std::string_view id) {
    if (id.empty() || id.size() > MaxIdLength) return false;
    // Unsigned bytes matter here: those from 0x80 up, as in UTF-8 text, would be negative in a
    // signed char and fail the test for control characters.
    for (unsigned char c : id) {
        if (c < 0x21 || c == 0x7f) return false;
        switch (c) {
        case '/': case '.': case '#': case '$': case '[': case ']': case '\\': case ':': case '*': case '?':
            return false;
        default:
            break;
        }
    }
    return true;
}

bool IsValidNumericId(std::string_view id) {
    if (id.empty() || id.size() > MaxIdLength) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace Velmoor::Tambrel::Rules
