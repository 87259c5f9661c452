/*
 * Converts between calendar dates and Unix time and reads the machine's clocks. Both directions go
 * through a count of days since 1970-01-01, and divisions round down so that earlier moments also
 * come out right. RealClock takes elapsed time from the steady clock and the date from the system
 * clock, so changing the date does not disturb elapsed time.
 */
#include "platform/engine/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace eng {
namespace {
// Days from civil date, after Howard Hinnant's algorithm.
long long DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end: 2024-02-29 belongs to year
    // 2023 here.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the following calendar year, undoing the shift in
    // DaysFromCivil.
    y = static_cast<int>(yy + (m <= 2));
}
}  // namespace

// Counts from 1, so 1 January gives 1.
int DateTime::DayOfYear() const { return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1; }
long long DateTime::DaysSinceEpoch() const { return DaysFromCivil(year, month, day); }
long long DateTime::ToUnixSeconds() const { return DaysSinceEpoch() * 86400 + hour * 3600 + minute * 60 + second; }

DateTime DateTime::FromUnixSeconds(long long s, int millis) {
    // Rounds down, where plain division would round towards zero. For s = -1 this gives day -1 and
    // rem 86399, which is 1969-12-31 23:59:59.
    long long days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    long long rem = s - days * 86400;
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    t.millisecond = millis;
    return t;
}

DateTime DateTime::AddSeconds(double seconds) const {
    double total = static_cast<double>(ToUnixSeconds()) + millisecond / 1000.0 + seconds;
    double whole = std::floor(total);
    return FromUnixSeconds(static_cast<long long>(whole), static_cast<int>(std::lround((total - whole) * 1000.0)) % 1000);
}

DateTime Clock::UtcNow() const {
    int64_t ms = UtcMillis();
    // Rounds down as well, keeping the milliseconds from 0 to 999: -1 ms becomes second -1 and 999
    // ms.
    int64_t s = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return DateTime::FromUnixSeconds(s, static_cast<int>(ms - s * 1000));
}

DateTime Clock::LocalNow() const { return UtcNow().AddSeconds(LocalOffsetSeconds()); }

RealClock::RealClock()
    : startNanos_(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count()) {}

double RealClock::Seconds() const {
    auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return static_cast<double>(now - startNanos_) / 1e9;
}

int64_t RealClock::UtcMillis() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int RealClock::LocalOffsetSeconds() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Seconds east of UTC, including any daylight saving time in force now.
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace eng
