// Clock and country services of the library over POSIX: the current time,
// local calendar time of a clock value, and the date order and clock style
// of the current locale (LC_TIME).
#pragma once

#include <ctime>

// Seconds since 1970 (UTC).
std::time_t sysNow();

// Local calendar fields of a clock value; false when the value cannot be
// represented (localtime_r fails), and then `fields` is unchanged.
struct SysLocalTime {
    int year = 0;   // e.g. 2026
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
    int second = 0; // 0..60
};
bool sysLocalTime(std::time_t clock, SysLocalTime& fields);

// Date order of the locale's date format (D_FMT): 0 month-day-year,
// 1 day-month-year, 2 year-month-day; month-day-year when it names no order.
int sysLocaleDateOrder();
// Clock style of the locale's time format (T_FMT): 0 twelve-hour when it uses
// %I, %l, %p or %r, else 1 twenty-four-hour.
int sysLocaleClockStyle();
// The same answers for a given strftime format.
int sysDateOrderOf(const char* format);
int sysClockStyleOf(const char* format);
