// Time: a time of day held as seconds since midnight (32-bit signed; values
// outside 0..86399 are allowed and kept: Time(25, 0, 0) holds 90000).
//
// Texts follow the country's clock style (country.h) with ":" between the
// fields; a value outside one day is shown as its time of day (taken modulo
// 86400), so a text always reads as a clock. Parsing uses shared regular
// expressions: one thread at a time; formatting uses no shared state and may
// run on the clock thread.
#pragma once

#include "brexport.h"
#include "cstring.h"
#include "regexpr.h"

class BRE_API Time {
public:
    // Text forms recognised by Time(const CString &), compiled at load time.
    static RegExp timeFormat1; // 13:07
    static RegExp timeFormat2; // 13:07:45
    static RegExp timeFormat3; // 1:07pm (twelve-hour clock only)
    static RegExp timeFormat4; // 1:07:45pm (twelve-hour clock only)

    Time() : secs(0) {}
    Time(const unsigned short hours, const unsigned short minutes, const unsigned short seconds)
        : secs(hours * 3600L + minutes * 60L + seconds) {}
    // The local time of day of a clock value (seconds since 1970); 0 when the
    // system cannot convert it.
    explicit Time(long clock);
    // Parses "h:m", "h:m:s" (any non-digit separates, one or two digits each)
    // and, with a twelve-hour clock, the same followed by am or pm. The
    // numbers are not range-checked; any other text gives 0.
    explicit Time(const CString& text);

    Time& operator+=(long seconds);
    Time& operator-=(long seconds);
    long operator-(const Time& t) const { return static_cast<long>(secs) - t.secs; }

    int operator==(const Time& t) const { return secs == t.secs; }
    int operator!=(const Time& t) const { return secs != t.secs; }
    int operator<(const Time& t) const { return secs < t.secs; }
    int operator>(const Time& t) const { return secs > t.secs; }
    int operator<=(const Time& t) const { return secs <= t.secs; }
    int operator>=(const Time& t) const { return secs >= t.secs; }

    operator long() const { return secs; }
    unsigned short hours() const { return static_cast<unsigned short>(secs / 3600); }
    unsigned short minutes() const { return static_cast<unsigned short>(secs % 3600 / 60); }
    unsigned short seconds() const { return static_cast<unsigned short>(secs % 60); }

    // "13:07" or "01:07pm"; empty for an unknown clock style.
    operator CString() const;
    CString shortCString() const;
    // "13:07:45" or "01:07:45pm"; empty for an unknown clock style.
    CString longCString() const;

private:
    CString text(bool withSeconds) const;
    int secs;
};

// The current local time of day.
BRE_API Time systemTime();
