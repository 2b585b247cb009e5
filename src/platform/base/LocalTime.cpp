/*
 * Converts between UTC seconds, local calendar fields and ISO 8601 text. Formatting and local
 * midnight rely on the C library and the device's time zone. Parse uses neither: it does its own
 * calendar arithmetic and takes the offset from the text, so its result does not depend on where
 * it runs.
 */
#include "platform/base/LocalTime.h"

#include <fmt/format.h>

#include <ctime>

namespace kivo {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted by 399 to round down, keeping
    // yoe in 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March is month 0 and February 11. The fraction adds up the 31 and 30 day months: 1 April
    // gives (153 + 2) / 5 = 31 days after 1 March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 the era is 4 and doe 135080: 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // `month` must be 1 to 12, as it indexes the table.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

LocalDateTime LocalTime::At(int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900,
            tm.tm_mon + 1,
            tm.tm_mday,
            tm.tm_hour,
            tm.tm_min,
            tm.tm_sec,
            static_cast<int>(tm.tm_gmtoff)};
}

int64_t LocalTime::LocalMidnightPlus(int64_t utcSeconds, int days, int hours, int minutes) {
    const LocalDateTime now = At(utcSeconds);
    std::tm tm{};
    tm.tm_year = now.year - 1900;
    tm.tm_mon = now.month - 1;
    // May run past the month's end: mktime carries 31 January plus 1 day over to 1 February.
    tm.tm_mday = now.day + days;
    tm.tm_hour = hours;
    tm.tm_min = minutes;
    tm.tm_isdst = -1;  // the zone's rules decide
    return static_cast<int64_t>(std::mktime(&tm));
}

std::string LocalTime::FormatLocal(int64_t utcSeconds) {
    const LocalDateTime l = At(utcSeconds);
    const int offset = l.utcOffsetSeconds;
    // The sign is printed apart from the digits: -12600 becomes "-03:30".
    const int a = offset < 0 ? -offset : offset;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}{:02}:{:02}", l.year, l.month, l.day,
                       l.hour, l.minute, l.second, offset < 0 ? '-' : '+', a / 3600,
                       (a % 3600) / 60);
}

std::string LocalTime::FormatUtc(int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", tm.tm_year + 1900, tm.tm_mon + 1,
                       tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::optional<int64_t> LocalTime::Parse(const std::string& text) {
    // The number of `count` digits at `at`, or -1.
    auto digits = [&text](size_t at, size_t count) {
        // Short text yields -1 as well, so the fields can be read before any length is checked.
        if (at + count > text.size()) {
            return -1;
        }
        int value = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return -1;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    auto is = [&text](size_t at, char c) { return at < text.size() && text[at] == c; };
    const int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2);
    const int h = digits(11, 2), mi = digits(14, 2), s = digits(17, 2);
    // The month is tested before DaysInMonth uses it. A leap second (":60") is refused.
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h < 0 || h > 23 ||
        mi < 0 || mi > 59 || s < 0 || s > 59 || !is(4, '-') || !is(7, '-') || !is(10, 'T') ||
        !is(13, ':') || !is(16, ':')) {
        return std::nullopt;
    }
    int offset = 0;
    // The exact lengths rule out trailing text.
    if (text.size() == 20 && is(19, 'Z')) {
        offset = 0;
    } else if (text.size() == 25 && (is(19, '+') || is(19, '-')) && is(22, ':')) {
        const int oh = digits(20, 2), om = digits(23, 2);
        if (oh < 0 || oh > 23 || om < 0 || om > 59) {
            return std::nullopt;
        }
        offset = (oh * 3600 + om * 60) * (is(19, '-') ? -1 : 1);
    } else {
        return std::nullopt;
    }
    // The offset is subtracted to get back to UTC: 19:30 at +02:00 is 70200 - 7200 = 63000
    // seconds, 17:30.
    return DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 +
           h * 3600 + mi * 60 + s - offset;
}

}  // namespace kivo
