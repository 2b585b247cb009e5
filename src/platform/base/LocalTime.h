#pragma once

// The device's local date and time, and a text form of an instant that reads
// the same in every locale: ISO 8601 with the local offset,
// "2026-05-05T19:30:00+02:00" (UTC is written with "Z").

#include <cstdint>
#include <optional>
#include <string>

namespace kivo {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int utcOffsetSeconds = 0;
};

class LocalTime {
  public:
    // `utcSeconds` (seconds since 1970-01-01 00:00:00 UTC) in the device's time zone.
    static LocalDateTime At(int64_t utcSeconds);
    // The instant of local midnight on the local date of `utcSeconds`, plus
    // `days` days, `hours` hours and `minutes` minutes of local time (a day
    // across a clock change keeps its wall-clock time).
    static int64_t LocalMidnightPlus(int64_t utcSeconds, int days, int hours, int minutes);

    // ISO 8601 with the local offset.
    static std::string FormatLocal(int64_t utcSeconds);
    // ISO 8601 in UTC ("2026-05-05T17:30:00Z").
    static std::string FormatUtc(int64_t utcSeconds);
    // Reads "YYYY-MM-DDTHH:MM:SS" followed by "Z" or an offset "+HH:MM" /
    // "-HH:MM"; nothing for any other text or an impossible date.
    static std::optional<int64_t> Parse(const std::string& text);
};

}  // namespace kivo
