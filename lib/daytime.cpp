/*
 * Keeps a time as one count of seconds and turns it to and from text. The constructors fill the
 * count from the local time of a clock value or from a parsed text, and a text that fits no form
 * leaves it at 0, midnight. Adding and subtracting do not reduce the count to a single day; text()
 * does that when it formats. The forms without am or pm are accepted under either clock style,
 * those with it only under the twelve-hour one.
 */
#include "daytime.h"

#include "country.h"
#include "sys/sysclock.h"

#include <cctype>

RegExp Time::timeFormat1("^[0-9]\\{1,2\\}[^0-9][0-9]\\{1,2\\}$", 0);
RegExp Time::timeFormat2("^[0-9]\\{1,2\\}[^0-9][0-9]\\{1,2\\}[^0-9][0-9]\\{1,2\\}$", 0);
RegExp Time::timeFormat3("^[0-9]\\{1,2\\}[^0-9][0-9]\\{1,2\\}[APap][mM]$", 0);
RegExp Time::timeFormat4("^[0-9]\\{1,2\\}[^0-9][0-9]\\{1,2\\}[^0-9][0-9]\\{1,2\\}[APap][mM]$", 0);

namespace {

// The expressions allow at most two digits, so no overflow is possible.
long readNumber(const char*& p) {
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        value = value * 10 + (*p++ - '0');
    return value;
}

} // namespace

Time::Time(long clock) : secs(0) {
    SysLocalTime t;
    if (sysLocalTime(static_cast<std::time_t>(clock), t))
        secs = t.hour * 3600 + t.minute * 60 + t.second;
}

Time::Time(const CString& text) : secs(0) {
    long h = 0, m = 0, s = 0;
    char letter = 0;
    const char* p = text;
    if (timeFormat1.match(text)) {
        h = readNumber(p);
        ++p;
        m = readNumber(p);
    } else if (timeFormat2.match(text)) {
        h = readNumber(p);
        ++p;
        m = readNumber(p);
        ++p;
        s = readNumber(p);
    } else if (countryClockStyle() == 0) {
        if (timeFormat3.match(text)) {
            h = readNumber(p);
            ++p;
            m = readNumber(p);
            // p now stands on the a or p behind the minutes; the m after it was already checked by
            // the match.
            letter = *p;
        } else if (timeFormat4.match(text)) {
            h = readNumber(p);
            ++p;
            m = readNumber(p);
            ++p;
            s = readNumber(p);
            letter = *p;
        }
        // 1:30pm becomes 13:30, 12:30pm stays as it is and 12:30am becomes 0:30. If neither form
        // matched, letter is still 0 and nothing changes.
        if ((letter == 'p' || letter == 'P') && h < 12)
            h += 12;
        else if ((letter == 'a' || letter == 'A') && h == 12)
            h = 0;
    }
    secs = static_cast<int>(h * 3600 + m * 60 + s);
}

Time& Time::operator+=(long seconds) {
    secs = static_cast<int>(secs + seconds);
    return *this;
}

Time& Time::operator-=(long seconds) {
    secs = static_cast<int>(secs - seconds);
    return *this;
}

Time::operator CString() const {
    return text(false);
}

CString Time::shortCString() const {
    return text(false);
}

CString Time::longCString() const {
    return text(true);
}

CString Time::text(bool withSeconds) const {
    // A negative count keeps its sign under %, so a day is added back: -1 becomes 86399, shown as
    // 23:59:59.
    long day = secs % 86400L;
    if (day < 0)
        day += 86400L;
    int h = static_cast<int>(day / 3600), m = static_cast<int>(day % 3600 / 60),
        s = static_cast<int>(day % 60);
    int style = countryClockStyle();
    if (style == 1)
        return withSeconds ? sformat("%02i%s%02i%s%02i", h, ":", m, ":", s)
                           : sformat("%02i%s%02i", h, ":", m);
    // A style above 1, which setCountrySettings lets through, gives an empty text.
    if (style != 0)
        return CString();
    const char* half = h >= 12 ? "pm" : "am";
    // Hours 0 and 12 both show as 12, told apart by half; hour 13 shows as 1.
    int shown = h % 12 == 0 ? 12 : h % 12;
    return withSeconds ? sformat("%02i%s%02i%s%02i%s", shown, ":", m, ":", s, half)
                       : sformat("%02i%s%02i%s", shown, ":", m, half);
}

Time systemTime() {
    return Time(static_cast<long>(sysNow()));
}
