// The local wall clock as the game counts it: 100-nanosecond ticks since
// midnight at the start of 1 January of year 1 (proleptic Gregorian
// calendar), the unit the progress store keeps times in.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

constexpr uint64_t kTicksPerSecond = 10'000'000;
// The clock's range: from the first tick of year 1 to the last of year 9999,
// what a four-digit year can write. Times beyond it are refused, and a
// running clock stops at its end instead of counting into year 10000.
constexpr uint64_t kLastWallClockTick = 3'155'378'975'999'999'999ull;  // 9999-12-31T23:59:59.9999999

// The tick count of a local date and time; the fields are not checked.
uint64_t TicksFromLocalTime(int year, int month, int day, int hour, int minute, int second);
// The system clock now, in local time.
uint64_t SystemWallClockTicks();
// "YYYY-MM-DDTHH:MM:SS" (local time; a space may stand for the T) or a plain
// tick count. Returns false, with `error` set, when the text is neither,
// names a date that does not exist or lies beyond the clock's range.
bool ParseWallClock(const std::string& text, uint64_t& ticks, std::string& error);
// "YYYY-MM-DDTHH:MM:SS" of a tick count (the fraction of a second dropped).
std::string FormatWallClock(uint64_t ticks);

}  // namespace engine
