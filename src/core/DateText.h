#pragma once
// Dates kept as text in preference keys and records: written in one fixed form, whatever the
// device's regional format, and read back from it. Day gaps compare local calendar dates.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Clock.h"

namespace Velmoor::Tambrel {

struct DateText {
    // "yyyy-MM-dd HH:mm:ss".
    static std::string Write(const eng::DateTime& local);
    // The local date and time of now.
    static std::string Now();
    // A text in the written form (or "yyyy-MM-dd", "yyyy-MM-dd HH:mm", a 'T' for the blank);
    // none when empty or unreadable.
    static std::optional<eng::DateTime> Read(std::string_view text);
    // Whole calendar days from one date to another (negative when `to` is earlier).
    static long long DaysBetween(const eng::DateTime& from, const eng::DateTime& to);
    // Whole calendar days from a stored local date to today.
    static long long DaysSince(const eng::DateTime& stored);
};

}  // namespace Velmoor::Tambrel
