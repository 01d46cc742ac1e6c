// Date: a calendar date from 1 January 1970 to 31 December 2058, held as a
// day number (1 is 1 January 1970, 32507 is 31 December 2058, 0 is "no
// date") together with its day, month and year.
//
// A date outside the range, or not a real calendar date, has day number 0;
// out-of-range years leave day, month and year 0, an impossible day or month
// in a year of the range keeps the values asked for. Texts follow the country
// settings (country.h). Parsing uses shared regular expressions: one thread
// at a time; formatting uses no shared state.
#pragma once

#include "brexport.h"
#include "cstring.h"
#include "regexpr.h"

class BRE_API Date {
public:
    static const short startYear;           // 1970
    static const short maxYear;             // 2058
    static const short monthsPerYear;       // 12
    static const short daysPerWeek;         // 7
    static const short numDays[12];         // days per month, February 28
    static const char* const dayName[7];    // "Mon" .. "Sun"
    static const char* const monthName[12]; // "Jan" .. "Dec"

    // Text forms recognised by Date(const CString &), compiled at load time.
    static RegExp ddmmyyFormat;   // 25-12-1995 (order of the country)
    static RegExp ddmmmyyFormat1; // 1st Jan 1995
    static RegExp ddmmmyyFormat2; // 1 Jan 1995
    static RegExp ddmmmyyFormat3; // Jan 1st 1995
    static RegExp ddmmmyyFormat4; // Jan 1 1995

    Date();                         // no date
    explicit Date(short dayNumber); // 1..32507; anything else is no date
    Date(short day, short month, short year);
    // Month name compared with monthName ignoring case (ASCII); an unknown
    // name, or a null pointer, gives no date.
    Date(short day, const char* month, short year);
    // The local date of a clock value (seconds since 1970).
    explicit Date(long clock);
    // Parses "d-m-y" in the country's order (any non-digit separates),
    // "1st Jan 1995", "1 Jan 1995", "Jan 1st 1995" or "Jan 1 1995". Years are
    // literal: 95 is out of range. Any other text gives no date.
    explicit Date(const CString& text);

    // Move by days. No date stays no date; a result outside the range
    // becomes no date.
    Date& operator+=(short days);
    Date& operator-=(short days);
    short operator-(const Date& other) const { return static_cast<short>(number - other.number); }

    int operator==(const Date& d) const { return number == d.number; }
    int operator!=(const Date& d) const { return number != d.number; }
    int operator<(const Date& d) const { return number < d.number; }
    int operator>(const Date& d) const { return number > d.number; }
    int operator<=(const Date& d) const { return number <= d.number; }
    int operator>=(const Date& d) const { return number >= d.number; }

    operator short() const { return number; }
    // "mm-dd-yyyy", "dd-mm-yyyy" or "yyyy-mm-dd" by the country's order;
    // empty for no date.
    operator CString() const;
    CString shortCString() const;
    // "Mon 02nd Jan 1995" (orders 1 and 2) or "Mon Jan 02nd 1995" (order 0);
    // empty for no date.
    CString longCString() const;

    short day() const { return dd; }
    short month() const { return mm; }
    short year() const { return yy; }
    short dayOfWeek() const; // 1 Monday .. 7 Sunday
    CString dayStr() const;
    CString monthStr() const; // empty for no date

    // A 0 argument stands for the date's own month or year.
    short daysInMonth(short month = 0, short year = 0) const;
    short daysInYear(short year = 0) const;
    int isLeapYear(short year = 0) const;

    static short gDaysInMonth(short month, short year); // 0 for a bad month
    static short gDaysInYear(short year);
    static int gIsLeapYear(short year);
    static int gIsValidDate(short day, short month, short year);
    static int gIsValidDate(short day, const char* month, short year);
    static int gIsValidDate(const CString& text);

    // Recomputes day, month and year from the day number (nothing for 0).
    void setDayMonthYear();
    // Writes the day's ordinal suffix ("st", "nd", "rd", "th") at the 1-based
    // position and the next one of the text; positions past its end are
    // left alone.
    void setTH(CString& text, int pos) const;

private:
    short number;
    short dd;
    short mm;
    short yy;
};

// Today's local date.
BRE_API Date systemDate();
