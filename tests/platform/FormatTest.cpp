/*
 * Checks placeholder formatting and calendar arithmetic against fixed values; the clock test sets
 * and advances its own time, so results don't depend on when it runs.
 */
#include <gtest/gtest.h>

#include "platform/engine/Clock.h"
#include "platform/engine/Format.h"

using eng::Format;

TEST(Format, Holes) {
    struct Case { std::string got, want; };
    Case cases[] = {
        {Format("{0} : {1}", 3, "x"), "3 : x"},
        {Format("{0:d2} : {1:d2}", 5, 7), "05 : 07"},
        {Format("Initialize Game completed: {0:F2}", 1.234), "Initialize Game completed: 1.23"},
        {Format("{0:N0}", 1234567), "1,234,567"},
        {Format("{1}{0}", "a", "b"), "ba"},
        {Format("{5} stays", 1), "{5} stays"},
        {Format("{0}", 4.3333335f), "4.3333335"},
        {Format("{0}", 2.0f), "2"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Clock, CalendarRoundTrip) {
    eng::DateTime t{2024, 2, 29, 23, 59, 30};
    EXPECT_EQ(eng::DateTime::FromUnixSeconds(t.ToUnixSeconds()), t);
    EXPECT_EQ(t.DayOfYear(), 60);
    // 23:59:30 plus 45 s is 00:00:15 on 1 March, since 29 February ends the month in a leap year.
    EXPECT_EQ(t.AddSeconds(45).day, 1);
    EXPECT_EQ(t.AddSeconds(45).month, 3);
    eng::ManualClock clock;
    clock.SetLocalOffset(7 * 3600);
    clock.SetLocal({2026, 12, 31, 23, 0, 0});
    clock.Advance(3600);
    EXPECT_EQ(clock.LocalNow().year, 2027);
    // Local midnight of 1 January less the 7 h offset is 17:00 UTC.
    EXPECT_EQ(clock.UtcNow().hour, 17);
}
