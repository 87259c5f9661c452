/*
 * Writes and reads dates in one text form and counts the days between them; the current time comes
 * from the engine's clock.
 */
#include "core/DateText.h"

#include <cstdio>

#include "core/GameEventManager.h"
#include "platform/engine/Time.h"

namespace Velmoor::Tambrel {

std::string DateText::Write(const eng::DateTime& d) {
    // The usual form needs 19 characters and a terminator, and snprintf cuts anything longer to
    // the buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return buf;
}

std::string DateText::Now() { return Write(eng::Time::clock().LocalNow()); }

std::optional<eng::DateTime> DateText::Read(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return GameEventManager::ParseDate(text);
}

// The time of day does not count: from 23:59 to 00:01 on the next date is one day.
long long DateText::DaysBetween(const eng::DateTime& from, const eng::DateTime& to) {
    return to.DaysSinceEpoch() - from.DaysSinceEpoch();
}

long long DateText::DaysSince(const eng::DateTime& stored) { return DaysBetween(stored, eng::Time::clock().LocalNow()); }

}  // namespace Velmoor::Tambrel
