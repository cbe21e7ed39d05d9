/*
 * Converts between calendar dates and ticks counted from year 1. Dates go through a day count
 * relative to 1970, with the year taken to start in March so that the leap day falls at its end.
 * TicksFromLocalTime does no checking, so ParseWallClock checks range and calendar before calling
 * it; FormatWallClock runs the same path backwards.
 */
#include "engine/platform/WallClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

constexpr int64_t kDaysFromYear1To1970 = 719162;

// Days since 1970-01-01 of a civil date (any year), after Howard Hinnant's
// public-domain algorithm.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down and keep
    // yoe within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives 0, and 1 January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Taking out leap days before dividing keeps the last day of a 400-year era in its year:
    // 146096 - 100 + 4 - 1 = 145999, and 145999 / 365 = 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

uint64_t TicksFromLocalTime(int year, int month, int day, int hour, int minute, int second) {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysFromYear1To1970;
    int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return static_cast<uint64_t>(seconds) * kTicksPerSecond;
}

uint64_t SystemWallClockTicks() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto sinceSecond = now - system_clock::from_time_t(t);
    // Rounding in to_time_t may put t after now; the clamp keeps the fraction from wrapping to a
    // huge unsigned number.
    uint64_t fraction =
        static_cast<uint64_t>(std::max<int64_t>(0, duration_cast<nanoseconds>(sinceSecond).count() / 100));
    return TicksFromLocalTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                              local.tm_sec) +
           fraction % kTicksPerSecond;
}

static std::string RangeError(const std::string& text) {
    return "\"" + text + "\" is beyond the clock's range (0001-01-01T00:00:00 to 9999-12-31T23:59:59, or 0 to " +
           std::to_string(kLastWallClockTick) + " ticks)";
}

bool ParseWallClock(const std::string& text, uint64_t& ticks, std::string& error) {
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (digitsOnly) {
        // Leading zeros aside, more than 19 digits is beyond the range too.
        const size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
        const std::string digits = text.substr(first);
        // The length test comes first: 19 digits fit in 64 bits, so stoull cannot throw for
        // overflow.
        if (digits.size() > 19 || std::stoull(digits) > kLastWallClockTick) {
            error = RangeError(text);
            return false;
        }
        ticks = std::stoull(digits);
        return true;
    }
    // A year of five digits or more reads as a date, only one the clock cannot hold.
    const size_t dash = text.find('-');
    // From the dash on, a full date and time has 15 characters, so 12026-12-24T18:30:00 (dash at
    // 5, size 20) gets the range message.
    if (dash != std::string::npos && dash > 4 && text.find_first_not_of("0123456789") == dash &&
        text.size() == dash + 15) {
        error = RangeError(text);
        return false;
    }
    int y, mo, d, h, mi, s;
    char sep = 0, end = 0;
    // Seven conversions mean nothing follows the seconds; the length of 19 also refuses short
    // fields such as 2026-1-2.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%c", &y, &mo, &d, &sep, &h, &mi, &s, &end) != 7 ||
        (sep != 'T' && sep != ' ') || text.size() != 19) {
        error = "\"" + text + "\" is not a time such as 2026-12-24T18:30:00 or a tick count";
        return false;
    }
    // The month is checked before DaysInMonth, which uses it as a table index; %2d can read a
    // sign, hence the tests below zero.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59 || h < 0 ||
        mi < 0 || s < 0) {
        error = "\"" + text + "\" is not a date and time that exists";
        return false;
    }
    ticks = TicksFromLocalTime(y, mo, d, h, mi, s);
    return true;
}

std::string FormatWallClock(uint64_t ticks) {
    uint64_t seconds = ticks / kTicksPerSecond;
    // Signed, since dates before 1970 give negative days: tick 0 gives -719162, which is
    // 0001-01-01.
    int64_t days = static_cast<int64_t>(seconds / 86400) - kDaysFromYear1To1970;
    uint64_t inDay = seconds % 86400;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02u:%02u:%02u", static_cast<long long>(y), m, d,
                  static_cast<unsigned>(inDay / 3600), static_cast<unsigned>(inDay / 60 % 60),
                  static_cast<unsigned>(inDay % 60));
    return text;
}

}  // namespace engine
