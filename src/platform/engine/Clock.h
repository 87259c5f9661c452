#pragma once
// Where time comes from. Nothing in the game reads the system clock directly: the app picks the
// real clock, tests a manual one, so day changes and long waits can be tested.
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

// A calendar date and time of day.
struct DateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;

    int DayOfYear() const;
    // Whole days since 1970-01-01 of the calendar date (time of day ignored).
    long long DaysSinceEpoch() const;
    // Seconds since 1970-01-01 00:00 reading this date-time as UTC.
    long long ToUnixSeconds() const;
    static DateTime FromUnixSeconds(long long seconds, int millis = 0);
    DateTime AddSeconds(double seconds) const;
    bool operator==(const DateTime&) const = default;
    auto operator<=>(const DateTime&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic seconds since the clock started (real time since start-up).
    virtual double Seconds() const = 0;
    // Milliseconds since the Unix epoch, UTC.
    virtual int64_t UtcMillis() const = 0;
    // Offset of local time from UTC in seconds at this moment.
    virtual int LocalOffsetSeconds() const = 0;

    DateTime UtcNow() const;
    DateTime LocalNow() const;
};

class RealClock : public Clock {
public:
    RealClock();
    double Seconds() const override;
    int64_t UtcMillis() const override;
    int LocalOffsetSeconds() const override;

private:
    int64_t startNanos_;
};

// A clock that only moves when told to.
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t utcMillis = 1767225600000LL /* 2026-01-01T00:00:00Z */, int localOffsetSeconds = 0)
        : utcMillis_(utcMillis), offset_(localOffsetSeconds) {}
    double Seconds() const override { return seconds_; }
    int64_t UtcMillis() const override { return utcMillis_ + static_cast<int64_t>(seconds_ * 1000.0); }
    int LocalOffsetSeconds() const override { return offset_; }

    void Advance(double seconds) { seconds_ += seconds; }
    // Sets "now" (UTC) without moving the monotonic time.
    void SetUtc(const DateTime& utc) { utcMillis_ = utc.ToUnixSeconds() * 1000 + utc.millisecond - static_cast<int64_t>(seconds_ * 1000.0); }
    // Sets the local date-time, keeping the offset.
    void SetLocal(const DateTime& local) { SetUtc(local.AddSeconds(-offset_)); }
    void SetLocalOffset(int seconds) { offset_ = seconds; }

private:
    double seconds_ = 0;
    int64_t utcMillis_;
    int offset_;
};

}  // namespace eng
