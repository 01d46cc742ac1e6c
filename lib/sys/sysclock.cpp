#include "sysclock.h"

#include "sysfail.h"

#include <cstring>
#include <langinfo.h>

namespace {

// The conversion character of the directive whose '%' is at p, past GNU
// flags and width ("%-d", "%_m", "%10Y") and the E and O modifiers ("%Ey",
// "%Od"); p is left on it, or on the last character when the format ends
// first ('\0' is then returned).
char conversionAfter(const char*& p) {
    while (p[1] && (std::strchr("_-0^#", p[1]) || (p[1] >= '0' && p[1] <= '9')))
        ++p;
    if (p[1] == 'E' || p[1] == 'O')
        ++p;
    if (!p[1])
        return '\0';
    return *++p;
}

} // namespace

std::time_t sysNow() {
    return std::time(nullptr);
}

bool sysLocalTime(std::time_t clock, SysLocalTime& fields) {
    if (sysShouldFail(SysCall::localTime))
        return false;
    struct tm tm;
    if (!localtime_r(&clock, &tm))
        return false;
    fields.year = tm.tm_year + 1900;
    fields.month = tm.tm_mon + 1;
    fields.day = tm.tm_mday;
    fields.hour = tm.tm_hour;
    fields.minute = tm.tm_min;
    fields.second = tm.tm_sec;
    return true;
}

int sysLocaleDateOrder() {
    return sysDateOrderOf(nl_langinfo(D_FMT));
}

int sysLocaleClockStyle() {
    return sysClockStyleOf(nl_langinfo(T_FMT));
}

int sysDateOrderOf(const char* format) {
    // The first of day, month and year that the format names decides; the
    // composite conversions stand for their own orders.
    for (const char* p = format; p && *p; ++p) {
        if (*p != '%' || !p[1])
            continue;
        char c = conversionAfter(p);
        switch (c) {
        case 'd':
        case 'e':
            return 1;
        case 'm':
        case 'b':
        case 'B':
        case 'h':
        case 'D': // %m/%d/%y
            return 0;
        case 'Y':
        case 'y':
        case 'C':
        case 'G':
        case 'g':
        case 'F': // %Y-%m-%d
            return 2;
        default:
            break;
        }
    }
    return 0;
}

int sysClockStyleOf(const char* format) {
    for (const char* p = format; p && *p; ++p) {
        if (*p != '%' || !p[1])
            continue;
        char c = conversionAfter(p);
        if (c == 'I' || c == 'l' || c == 'p' || c == 'P' || c == 'r')
            return 0;
    }
    return 1;
}
