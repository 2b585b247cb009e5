/*
 * Checks LocalTime's conversions between UTC seconds and ISO 8601 text, and its calendar
 * arithmetic from local midnight. ScopedTimeZone sets the local zone that the expected offsets
 * depend on, so it must be in place before a call that formats or computes in local time. Parsing
 * takes the offset from the text and needs no zone.
 */
#include "platform/base/LocalTime.h"

#include <gtest/gtest.h>

#include "support/TimeZone.h"

namespace kivo::testing {
namespace {

// 2026-05-05 08:00:00 UTC, 10:00 in Berlin (summer time).
constexpr int64_t kMay5 = 1777968000;

TEST(LocalTimeTest, AnInstantIsWrittenWithItsLocalOffsetAndReadBack) {
    ScopedTimeZone berlin(kBerlin);
    EXPECT_EQ(LocalTime::FormatLocal(kMay5), "2026-05-05T10:00:00+02:00");
    EXPECT_EQ(LocalTime::FormatUtc(kMay5), "2026-05-05T08:00:00Z");
    EXPECT_EQ(LocalTime::Parse("2026-05-05T10:00:00+02:00"), kMay5);
    EXPECT_EQ(LocalTime::Parse("2026-05-05T08:00:00Z"), kMay5);
    EXPECT_EQ(LocalTime::Parse("2026-05-05T03:00:00-05:00"), kMay5);
    // Read back the same after the zone changes: the offset travels with it.
    ScopedTimeZone newYork("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(LocalTime::Parse("2026-05-05T10:00:00+02:00"), kMay5);
    // 08:00 UTC less the four hours of New York summer time is 04:00.
    EXPECT_EQ(LocalTime::FormatLocal(kMay5), "2026-05-05T04:00:00-04:00");
}

TEST(LocalTimeTest, TextsThatAreNotAnInstantAreRefused) {
    // 2026 has no 29 February, hour 24 is out of range, and a stray space at either end is enough
    // to refuse the whole text.
    for (const char* text :
         {"", "5/5/2026 10:00:00", "2026-05-05 10:00:00", "2026-05-05T10:00:00",
          "2026-13-05T10:00:00Z", "2026-02-29T10:00:00Z", "2026-05-05T24:00:00Z",
          "2026-05-05T10:00:00+2:00", "2026-05-05T10:00:00+02:00 ", " 2026-05-05T10:00:00Z",
          "2026-05-05T1a:00:00Z", "Tuesday, 5 May 2026"}) {
        EXPECT_FALSE(LocalTime::Parse(text)) << text;
    }
    EXPECT_TRUE(LocalTime::Parse("2024-02-29T10:00:00Z"));
}

TEST(LocalTimeTest, LocalMidnightPlusDaysHoursAndMinutes) {
    ScopedTimeZone berlin(kBerlin);
    struct Case {
        int64_t at;
        int days, hours, minutes;
        const char* expected;
    };
    // Days count from the local midnight of the starting day, so 08:00 and 23:59 on 5 May give the
    // same result. 25 October lasts 25 hours: adding 43.5 elapsed hours to midnight would give
    // 18:30, not 19:30.
    const Case cases[] = {
        {kMay5, 1, 19, 30, "2026-05-06T19:30:00+02:00"},
        {kMay5 + 13 * 3600 + 59 * 60, 1, 19, 30, "2026-05-06T19:30:00+02:00"},  // 23:59 local
        {kMay5, 0, 8, 0, "2026-05-05T08:00:00+02:00"},  // already past: the past
        {kMay5, 27, 0, 0, "2026-06-01T00:00:00+02:00"},
        // Across the end of summer time the wall clock is kept.
        {1792837200, 1, 19, 30, "2026-10-25T19:30:00+01:00"},  // 2026-10-24 12:20 local
    };
    for (const Case& k : cases) {
        EXPECT_EQ(
            LocalTime::FormatLocal(LocalTime::LocalMidnightPlus(k.at, k.days, k.hours, k.minutes)),
            k.expected)
            << LocalTime::FormatLocal(k.at);
    }
}

}  // namespace
}  // namespace kivo::testing
