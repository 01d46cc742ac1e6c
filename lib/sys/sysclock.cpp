#include "sysclock.h"

#include "sysfail.h"

#include <langinfo.h>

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
        char c = *++p;
        if (c == 'E' || c == 'O') { // modifiers: %Ey, %Od ...
            if (!p[1])
                break;
            c = *++p;
        }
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
        char c = *++p;
        if (c == 'I' || c == 'l' || c == 'p' || c == 'P' || c == 'r')
            return 0;
    }
    return 1;
}
