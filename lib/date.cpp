/*
 * Converts between a day number and day, month and year, and between dates and text. The
 * constructor from three numbers adds up whole years and whole months to get the day number, and
 * setDayMonthYear walks the same way back. The clock, month-name and text constructors all pass
 * their parts to that constructor, which does the calendar checks, so a number of 0 afterwards
 * means the date was refused. Text is matched against one expression after another, and the
 * country's order decides only how three plain numbers are read and how dates are written.
 */
#include "date.h"

#include "asciifold.h"

#include "country.h"
#include "sys/sysclock.h"

#include <cctype>

const short Date::startYear = 1970;
const short Date::maxYear = 2058;
const short Date::monthsPerYear = 12;
const short Date::daysPerWeek = 7;
const short Date::numDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const char* const Date::dayName[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const Date::monthName[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

RegExp Date::ddmmyyFormat("^[0-9]\\{1,\\}[^0-9][0-9]\\{1,\\}[^0-9][0-9]\\{1,\\}$", 0);
// The two bracket sets accept the letters of the suffixes in any pairing, so "1td Jan 1995"
// matches as well. The suffix is skipped when the text is read, not compared with the day.
RegExp
    Date::ddmmmyyFormat1("^[0-9]\\{1,\\}[nstr]\\{1\\}[dht]\\{1\\} [a-zA-Z]\\{3\\} [0-9]\\{1,\\}$",
                         0);
RegExp Date::ddmmmyyFormat2("^[0-9]\\{1,\\} [a-zA-Z]\\{3\\} [0-9]\\{1,\\}$", 0);
RegExp
    Date::ddmmmyyFormat3("^[a-zA-Z]\\{3\\} [0-9]\\{1,\\}[nstr]\\{1\\}[dht]\\{1\\} [0-9]\\{1,\\}$",
                         0);
RegExp Date::ddmmmyyFormat4("^[a-zA-Z]\\{3\\} [0-9]\\{1,\\} [0-9]\\{1,\\}$", 0);

namespace {

// 89 years of 365 days plus 22 leap days. This is just below 32767, so each valid day number fits
// in a short.
const int lastDayNumber = 32507; // 31 December 2058
// The ten years from 1970 to 1979 have 3652 days, two of them leap days; the 7 days of January
// 1980 make 3659. dayOfWeek counts from this known Monday.
const int monday7Jan1980 = 3659;

// Reads a run of digits. Values beyond a short become -1, so that a huge
// number never wraps round into the range of years or days.
short readNumber(const char*& p) {
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        // The value stops growing once it is too large, but the digits are still consumed, so p
        // ends behind the run and the next field is read from the right place.
        if (value <= 32767)
            value = value * 10 + (*p - '0');
        ++p;
    }
    return value > 32767 ? -1 : static_cast<short>(value);
}

void readName(const char*& p, char name[4]) {
    // Does not move past the NUL: a text that ends early leaves p on its end and fills the rest of
    // the name with NULs.
    for (int i = 0; i < 3; ++i)
        name[i] = *p ? *p++ : '\0';
    name[3] = '\0';
}

int monthNumber(const char* name) {
    if (!name)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const char* t = Date::monthName[m];
        int i = 0;
        while (i < 3 && name[i] &&
               foldAscii(static_cast<unsigned char>(name[i])) ==
                   foldAscii(static_cast<unsigned char>(t[i])))
            ++i;
        // The name must end after the three matching letters: "jan" gives 1, "January" gives 0.
        // name[3] is read only once three characters before it have matched.
        if (i == 3 && name[3] == '\0')
            return m + 1;
    }
    return 0;
}

} // namespace

Date::Date() : number(0), dd(0), mm(0), yy(0) {}

Date::Date(short dayNumber) : number(0), dd(0), mm(0), yy(0) {
    if (dayNumber >= 1 && dayNumber <= lastDayNumber) {
        number = dayNumber;
        setDayMonthYear();
    }
}

Date::Date(short day, short month, short year) : number(0), dd(0), mm(0), yy(0) {
    if (year < startYear || year > maxYear)
        return;
    dd = day;
    mm = month;
    yy = year;
    if (month < 1 || month > 12 || day < 1 || day > gDaysInMonth(month, year))
        return;
    // For 1 March 1972 the two whole years give 730, January and February of a leap year 31 + 29,
    // and the day 1, which makes 791.
    int n = 0;
    for (short y = startYear; y < year; ++y)
        n += gDaysInYear(y);
    for (short m = 1; m < month; ++m)
        n += gDaysInMonth(m, year);
    number = static_cast<short>(n + day);
}

Date::Date(short day, const char* month, short year) : Date() {
    int m = monthNumber(month);
    if (m != 0)
        *this = Date(day, static_cast<short>(m), year);
}

Date::Date(long clock) : Date() {
    SysLocalTime t;
    if (!sysLocalTime(static_cast<std::time_t>(clock), t))
        return;
    // Tested before the casts to short, so that a far-off year cannot wrap round into the range.
    if (t.year < startYear || t.year > maxYear)
        return;
    *this =
        Date(static_cast<short>(t.day), static_cast<short>(t.month), static_cast<short>(t.year));
}

Date::Date(const CString& text) : Date() {
    int order = countryDateOrder();
    const char* p = text;
    char name[4];
    // A match fixes the shape of the text, so in these branches each single step of p passes
    // exactly one separator.
    if (ddmmyyFormat.match(text)) {
        short a = readNumber(p);
        ++p;
        short b = readNumber(p);
        ++p;
        short c = readNumber(p);
        // The text "03-04-1995" is 4 March in order 0 and 3 April in order 1. Otherwise the year
        // is taken to come first, as in "1995-04-03".
        if (order == 0)
            *this = Date(b, a, c);
        else if (order == 1)
            *this = Date(a, b, c);
        else
            *this = Date(c, b, a);
    } else if (ddmmmyyFormat1.match(text)) {
        short d = readNumber(p);
        p += 3; // suffix and blank
        readName(p, name);
        ++p;
        *this = Date(d, name, readNumber(p));
    } else if (ddmmmyyFormat2.match(text)) {
        short d = readNumber(p);
        ++p;
        readName(p, name);
        ++p;
        *this = Date(d, name, readNumber(p));
    } else if (ddmmmyyFormat3.match(text)) {
        readName(p, name);
        ++p;
        short d = readNumber(p);
        p += 3;
        *this = Date(d, name, readNumber(p));
    } else if (ddmmmyyFormat4.match(text)) {
        readName(p, name);
        ++p;
        short d = readNumber(p);
        ++p;
        *this = Date(d, name, readNumber(p));
    }
}

Date& Date::operator+=(short days) {
    if (number == 0)
        return *this;
    // Added in int, because the sum may not fit in a short before the range test has been made.
    int n = number + days;
    if (n < 1 || n > lastDayNumber) {
        *this = Date();
        return *this;
    }
    number = static_cast<short>(n);
    setDayMonthYear();
    return *this;
}

Date& Date::operator-=(short days) {
    // Negating -32768 does not fit in a short, but a move of that many days leaves the range in
    // either direction, so the result is no date all the same.
    return *this += static_cast<short>(-days);
}

Date::operator CString() const {
    return shortCString();
}

CString Date::shortCString() const {
    if (number == 0)
        return CString();
    switch (countryDateOrder()) {
    case 0:
        return sformat("%02d%s%02d%s%04d", mm, "-", dd, "-", yy);
    case 1:
        return sformat("%02d%s%02d%s%04d", dd, "-", mm, "-", yy);
    case 2:
        return sformat("%04d%s%02d%s%02d", yy, "-", mm, "-", dd);
    // Reached with an order above 2, which setCountrySettings lets through.
    default:
        return CString();
    }
}

CString Date::longCString() const {
    if (number == 0)
        return CString();
    const char* weekday = dayName[dayOfWeek() - 1];
    const char* month = monthName[mm - 1];
    CString text;
    int suffixAt;
    // The three blanks in each format are two places for the ordinal suffix and one separator. In
    // "Mon Jan 02   1995" the day ends at position 10, so the suffix goes to 11; in "Mon 02   Jan
    // 1995" it ends at 6, so the suffix goes to 7.
    if (countryDateOrder() == 0) {
        text = sformat("%s %s %02d   %04d", weekday, month, dd, yy);
        suffixAt = 11;
    } else {
        text = sformat("%s %02d   %s %04d", weekday, dd, month, yy);
        suffixAt = 7;
    }
    setTH(text, suffixAt);
    return text;
}

short Date::dayOfWeek() const {
    // The remainder is negative for days before the reference Monday, hence the correction. Day 1
    // gives -3658 % 7 = -4, then 3, and returns 4: 1 January 1970 was a Thursday.
    int offset = (number - monday7Jan1980) % 7;
    if (offset < 0)
        offset += 7;
    return static_cast<short>(offset + 1);
}

CString Date::dayStr() const {
    return CString(dayName[dayOfWeek() - 1]);
}

CString Date::monthStr() const {
    // Without a day number mm may be 0 or out of range and must not index monthName.
    if (number == 0)
        return CString();
    return CString(monthName[mm - 1]);
}

short Date::daysInMonth(short month, short year) const {
    return gDaysInMonth(month ? month : mm, year ? year : yy);
}

short Date::daysInYear(short year) const {
    return gDaysInYear(year ? year : yy);
}

int Date::isLeapYear(short year) const {
    return gIsLeapYear(year ? year : yy);
}

short Date::gDaysInMonth(short month, short year) {
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && gIsLeapYear(year))
        return 29;
    return numDays[month - 1];
}

short Date::gDaysInYear(short year) {
    return gIsLeapYear(year) ? 366 : 365;
}

int Date::gIsLeapYear(short year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Date::gIsValidDate(short day, short month, short year) {
    // Validity is simply whether the constructor produced a day number, so the rules are kept in
    // one place.
    return Date(day, month, year).number != 0;
}

int Date::gIsValidDate(short day, const char* month, short year) {
    return Date(day, month, year).number != 0;
}

int Date::gIsValidDate(const CString& text) {
    return Date(text).number != 0;
}

void Date::setDayMonthYear() {
    if (number == 0)
        return;
    // Takes off whole years, then whole months: 791 becomes 426, then 61 in 1972, then 30 and 1,
    // which is 1 March. The comparisons use > so that the last day stays in its period: 365
    // remains 31 December 1970.
    int rest = number;
    short y = startYear;
    while (rest > gDaysInYear(y)) {
        rest -= gDaysInYear(y);
        ++y;
    }
    short m = 1;
    while (rest > gDaysInMonth(m, y)) {
        rest -= gDaysInMonth(m, y);
        ++m;
    }
    yy = y;
    mm = m;
    dd = static_cast<short>(rest);
}

void Date::setTH(CString& text, int pos) const {
    // This also serves 11, 12 and 13, which the tests on whole day numbers below do not pick out.
    const char* suffix = "th";
    if (dd == 1 || dd == 21 || dd == 31)
        suffix = "st";
    else if (dd == 2 || dd == 22)
        suffix = "nd";
    else if (dd == 3 || dd == 23)
        suffix = "rd";
    for (int i = 0; i < 2; ++i)
        if (pos + i >= 1 && pos + i <= text.length())
            text[pos + i] = suffix[i];
}

Date systemDate() {
    return Date(static_cast<long>(sysNow()));
}
