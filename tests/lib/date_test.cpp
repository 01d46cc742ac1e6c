/*
 * Checks Date, which joins day, month and year to a 16-bit day number running from 1 (1 January
 * 1970) to 32507 (31 December 2058). Number 0 means no date, and impossible input of the kinds
 * tried here ends there. Texts are written and read in the order held by the country settings, and
 * clock values go through the local time zone. Both are process-wide, as are injected failures, so
 * the fixture sets a known zone and order before each test and releases settings and failures
 * afterwards. Tests that change the order or the zone midway rely on that.
 */
#include "country.h"
#include "date.h"
#include "seams/failinjection.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string str(const CString& s) {
    return static_cast<const char*>(s);
}

class DateTest : public ::testing::Test {
protected:
    // tzset makes the C library take up the changed TZ. Expected values are worked out for UTC and
    // for the day-month-year order unless a test sets its own.
    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
        setCountrySettings(dateOrderDayMonthYear, clockTwentyFourHour);
    }
    // -1 hands both settings back to the locale. A failure still waiting to be injected would
    // otherwise strike in a later test. TZ stays as it is, since the next SetUp sets it again.
    void TearDown() override {
        setCountrySettings(-1, -1);
        sysClearFailures();
    }
};

TEST_F(DateTest, DayNumbersCoverTheRange) {
    // For 1 March 1972 the number is 365 + 365 + 31 + 29 + 1 = 791, the 29 being the leap
    // February. The last row is the end of the range, 260 below the largest 16-bit value.
    struct Case {
        short day, month, year;
        short number;
    } cases[] = {
        {1, 1, 1970, 1},     {31, 12, 1970, 365},  {1, 1, 1971, 366},
        {1, 3, 1972, 791},   {1, 1, 1995, 9132},   {29, 2, 1996, 9556},
        {1, 1, 2000, 10958}, {29, 2, 2000, 11017}, {31, 12, 2058, 32507},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Date d(c.day, c.month, c.year);
        EXPECT_EQ(static_cast<short>(d), c.number);
        // The type of the argument chooses the meaning: a short is a day number, a long is a clock
        // value in seconds.
        Date back(c.number);
        EXPECT_EQ(back.day(), c.day);
        EXPECT_EQ(back.month(), c.month);
        EXPECT_EQ(back.year(), c.year);
    }
}

TEST_F(DateTest, ImpossibleDatesAreNoDate) {
    // A year outside 1970 to 2058 clears all three fields, while a day or month that can't exist
    // keeps them as given. The day number is 0 in both cases, so the fields alone don't tell
    // whether a date is valid.
    struct Case {
        short day, month, year;
        short keptDay, keptMonth, keptYear;
    } cases[] = {
        {1, 1, 2059, 0, 0, 0},      {31, 12, 1969, 0, 0, 0},    {29, 2, 1995, 29, 2, 1995},
        {31, 4, 1995, 31, 4, 1995}, {0, 1, 1995, 0, 1, 1995},   {1, 13, 1995, 1, 13, 1995},
        {1, 0, 1995, 1, 0, 1995},   {-5, 1, 1995, -5, 1, 1995},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month) + "." +
                     std::to_string(c.year));
        Date d(c.day, c.month, c.year);
        EXPECT_EQ(static_cast<short>(d), 0);
        EXPECT_EQ(d.day(), c.keptDay);
        EXPECT_EQ(d.month(), c.keptMonth);
        EXPECT_EQ(d.year(), c.keptYear);
        EXPECT_EQ(Date::gIsValidDate(c.day, c.month, c.year), 0);
    }
    EXPECT_EQ(Date::gIsValidDate(29, 2, 1996), 1);
    // The cast is needed: a plain int converts equally well to short and long, and the call would
    // be ambiguous. 32508 is one past the last day.
    EXPECT_EQ(static_cast<short>(Date(static_cast<short>(-1))), 0);
    EXPECT_EQ(static_cast<short>(Date(static_cast<short>(32508))), 0);
    EXPECT_EQ(Date(static_cast<short>(-1)).year(), 0);
}

TEST_F(DateTest, MonthNamesIgnoreCase) {
    EXPECT_EQ(Date(1, "jan", 1995), Date(1, 1, 1995));
    EXPECT_EQ(Date(5, "DEC", 2000), Date(5, 12, 2000));
    EXPECT_EQ(static_cast<short>(Date(1, "Jnu", 1995)), 0);
    // A month name has to be its three letters exactly; a longer text that merely begins with them
    // is no month.
    EXPECT_EQ(static_cast<short>(Date(1, "Janu", 1995)), 0);
    EXPECT_EQ(static_cast<short>(Date(1, static_cast<const char*>(nullptr), 1995)), 0);
    EXPECT_EQ(Date::gIsValidDate(31, "Apr", 1995), 0);
    EXPECT_EQ(Date::gIsValidDate(30, "apr", 1995), 1);
}

TEST_F(DateTest, ArithmeticMovesByDaysAndStopsAtTheRange) {
    Date d(static_cast<short>(9132));
    // 1995 has 365 days, so 9132 + 365 lands on 1 January 1996.
    d += 365;
    EXPECT_EQ(d, Date(1, 1, 1996));
    d -= 1;
    EXPECT_EQ(d, Date(31, 12, 1995));
    EXPECT_EQ(Date(1, 3, 1996) - Date(1, 2, 1996), 29);
    EXPECT_EQ(Date(1, 1, 1995) - Date(1, 1, 1996), -365);

    Date last(31, 12, 2058);
    last += 1;
    EXPECT_EQ(static_cast<short>(last), 0);
    Date first(1, 1, 1970);
    first -= 1;
    EXPECT_EQ(static_cast<short>(first), 0);
    Date big(1, 1, 2050);
    // 1 January 2050 is day 29221, so the sum is 61221. The range has to be checked before the
    // result is narrowed to a short.
    big += 32000; // would wrap a 16-bit day number
    EXPECT_EQ(static_cast<short>(big), 0);
    Date none;
    // No date stays no date. Adding to its number 0 would otherwise turn it into 5 January 1970.
    none += 5;
    EXPECT_EQ(static_cast<short>(none), 0);
}

TEST_F(DateTest, ComparisonsFollowTheDayNumber) {
    Date a(1, 1, 1995), b(2, 1, 1995);
    EXPECT_EQ(a < b, 1);
    EXPECT_EQ(a <= b, 1);
    EXPECT_EQ(b > a, 1);
    EXPECT_EQ(b >= a, 1);
    EXPECT_EQ(a != b, 1);
    EXPECT_EQ(a == Date(1, "Jan", 1995), 1);
    EXPECT_EQ(a > b, 0);
}

TEST_F(DateTest, WeekdaysAlsoBefore1980) {
    // Weekdays run from 1 for Monday to 7 for Sunday, whereas the dayName table starts at index 0,
    // so Sunday is dayName[6]. Day number 1 was a Thursday, 4.
    struct Case {
        short day, month, year;
        short weekday;
        const char* name;
    } cases[] = {
        {7, 1, 1980, 1, "Mon"},  {6, 1, 1980, 7, "Sun"},   {30, 12, 1979, 7, "Sun"},
        {1, 1, 1970, 4, "Thu"},  {22, 12, 2026, 2, "Tue"}, {31, 12, 2058, 2, "Tue"},
        {21, 5, 1995, 7, "Sun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Date d(c.day, c.month, c.year);
        EXPECT_EQ(d.dayOfWeek(), c.weekday);
        EXPECT_EQ(str(d.dayStr()), c.name);
    }
    EXPECT_EQ(str(Date(15, 3, 1999).monthStr()), "Mar");
    EXPECT_EQ(str(Date().monthStr()), "");
}

TEST_F(DateTest, CalendarQuestions) {
    Date d(10, 2, 1996);
    // Arguments left out come from the date itself: February of 1996 here, hence 29 days and a
    // year of 366.
    EXPECT_EQ(d.daysInMonth(), 29);
    EXPECT_EQ(d.daysInMonth(2, 1997), 28);
    EXPECT_EQ(d.daysInMonth(4), 30);
    EXPECT_EQ(d.daysInYear(), 366);
    EXPECT_EQ(d.daysInYear(1997), 365);
    EXPECT_EQ(d.isLeapYear(), 1);
    EXPECT_EQ(Date::gIsLeapYear(2000), 1);
    // The leap year rule also answers for years no Date can hold: 2100 and 1900 are divisible by
    // 100 but not by 400.
    EXPECT_EQ(Date::gIsLeapYear(2100), 0);
    EXPECT_EQ(Date::gIsLeapYear(1900), 0);
    // A month outside 1 to 12 gives 0 days and must not be used as an index into the table.
    EXPECT_EQ(Date::gDaysInMonth(13, 1996), 0);
    EXPECT_EQ(Date::gDaysInYear(2000), 366);
    EXPECT_EQ(Date::startYear, 1970);
    EXPECT_EQ(Date::maxYear, 2058);
    EXPECT_EQ(Date::monthsPerYear, 12);
    EXPECT_EQ(Date::daysPerWeek, 7);
    // The table holds the ordinary February; the leap day has to be added by whoever reads it.
    EXPECT_EQ(Date::numDays[1], 28);
    EXPECT_STREQ(Date::monthName[11], "Dec");
    EXPECT_STREQ(Date::dayName[6], "Sun");
}

TEST_F(DateTest, ShortTextInEachOrder) {
    struct Case {
        int order;
        const char* text;
    } cases[] = {{0, "03-05-1995"}, {1, "05-03-1995"}, {2, "1995-03-05"}, {3, ""}};
    // An order other than 0, 1 or 2 gives an empty text, just as no date does in any order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        setCountrySettings(c.order, clockTwentyFourHour);
        EXPECT_EQ(str(Date(5, 3, 1995).shortCString()), c.text);
        EXPECT_EQ(str(CString(Date(5, 3, 1995))), c.text);
        EXPECT_EQ(str(Date().shortCString()), "");
    }
}

TEST_F(DateTest, LongTextWithOrdinalSuffix) {
    struct Case {
        // Only order 0 puts the month first; order 2 writes the same layout as order 1. The days
        // 11 to 13 take "th" in spite of their last digit, while 21, 22, 23 and 31 follow theirs.
        int order;
        short day, month, year;
        const char* text;
    } cases[] = {
        {1, 21, 5, 1995, "Sun 21st May 1995"}, {1, 12, 5, 1995, "Fri 12th May 1995"},
        {1, 2, 1, 1995, "Mon 02nd Jan 1995"},  {0, 2, 1, 1995, "Mon Jan 02nd 1995"},
        {2, 3, 1, 1995, "Tue 03rd Jan 1995"},  {1, 22, 1, 1995, "Sun 22nd Jan 1995"},
        {0, 23, 1, 1995, "Mon Jan 23rd 1995"}, {1, 31, 1, 1995, "Tue 31st Jan 1995"},
        {1, 11, 1, 1995, "Wed 11th Jan 1995"}, {0, 13, 1, 1995, "Fri Jan 13th 1995"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setCountrySettings(c.order, clockTwentyFourHour);
        EXPECT_EQ(str(Date(c.day, c.month, c.year).longCString()), c.text);
    }
    EXPECT_EQ(str(Date().longCString()), "");
    CString shortText("ab");
    // The suffix "st" overwrites the text from position 2 and never lengthens it, so only its 's'
    // fits into a text of two characters.
    Date(1, 1, 1995).setTH(shortText, 2);
    EXPECT_EQ(str(shortText), "as");
}

TEST_F(DateTest, ParsesNumericTextInTheCountrysOrder) {
    // The country's order is binding: "25-12-1995" read month first has month 25 and gives no
    // date, with no second try. Years need four digits, leading zeros elsewhere are harmless, and
    // a doubled separator or a blank at the end spoils the text.
    struct Case {
        int order;
        const char* text;
        short day, month, year; // 0 for no date
    } cases[] = {
        {1, "25-12-1995", 25, 12, 1995},
        {1, "25/12/1995", 25, 12, 1995},
        {1, "25.12.1995", 25, 12, 1995},
        {1, "25-12-95", 0, 0, 0},
        {0, "12-25-1995", 25, 12, 1995},
        {0, "25-12-1995", 0, 0, 0},
        {2, "1995-12-25", 25, 12, 1995},
        {2, "25-12-1995", 0, 0, 0},
        {1, "1-1-1970", 1, 1, 1970},
        {1, "31-12-2058", 31, 12, 2058},
        {1, "1-1-2059", 0, 0, 0},
        {1, "0001-01-1995", 1, 1, 1995},
        {1, "1-1-67506", 0, 0, 0}, // 67506 would wrap to 1970 in 16 bits
        {1, "1--1-1995", 0, 0, 0},
        {1, "1-1-1995 ", 0, 0, 0},
        {1, "", 0, 0, 0},
        {1, "garbage", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order) + " " + c.text);
        setCountrySettings(c.order, clockTwentyFourHour);
        Date d{CString(c.text)};
        if (c.day == 0) {
            EXPECT_EQ(static_cast<short>(d), 0);
            // The static check must agree with the constructor on the same text, both here and in
            // the branch below.
            EXPECT_EQ(Date::gIsValidDate(CString(c.text)), 0);
        } else {
            EXPECT_EQ(d, Date(c.day, c.month, c.year));
            EXPECT_EQ(Date::gIsValidDate(CString(c.text)), 1);
        }
    }
}

TEST_F(DateTest, ParsesTextWithMonthNamesInEveryOrder) {
    // A month written as a name makes the order irrelevant. The suffix need not fit the day, or
    // even exist: "1sd" and "01th" pass, though "1xx" in the list further down does not.
    const char* texts[] = {"1st Jan 1995", "1 Jan 1995",  "Jan 1st 1995", "jan 1 1995",
                           "1sd Jan 1995", "01 JAN 1995", "Jan 01th 1995"};
    for (int order = 0; order < 3; ++order)
        for (const char* t : texts) {
            SCOPED_TRACE(std::to_string(order) + " " + t);
            setCountrySettings(order, clockTwelveHour);
            EXPECT_EQ(Date{CString(t)}, Date(1, 1, 1995));
        }
    // Some of these fail by their form, such as the two blanks in "Jan  1 1995"; "Feb 29 1995" is
    // well formed but names a day that 1995 lacks.
    const char* bad[] = {"1st Jax 1995", "1 Jan 95",    "1xx Jan 1995", "Jan  1 1995",
                         "32 Jan 1995",  "1 Janu 1995", "Feb 29 1995"};
    for (const char* t : bad) {
        SCOPED_TRACE(t);
        EXPECT_EQ(static_cast<short>(Date{CString(t)}), 0);
    }
}

TEST_F(DateTest, TextsReadBackToTheSameDate) {
    for (int order = 0; order < 3; ++order) {
        setCountrySettings(order, clockTwentyFourHour);
        // Steps of 97 sample the whole range cheaply. The last value tried is 32496, and the next,
        // 32593, still fits a short, so the loop ends without overflow.
        for (short n = 1; n <= 32507; n += 97) {
            Date d(n);
            ASSERT_EQ(Date{d.shortCString()}, d) << order << " " << n;
        }
    }
}

TEST_F(DateTest, ClockValuesGiveLocalDates) {
    EXPECT_EQ(Date(0L), Date(1, 1, 1970));
    // 788918400 is midnight UTC at the start of 1 January 1995; 86399 seconds later is the last
    // second of the same day.
    EXPECT_EQ(Date(788918400L + 86399), Date(1, 1, 1995));
    EXPECT_EQ(Date(2871763199L).year(), 0); // beyond 2058
    EXPECT_EQ(static_cast<short>(Date(-1L)), 0);
    setenv("TZ", "EST5", 1);
    tzset();
    // Five hours west of UTC that midnight is still 19:00 on the day before.
    EXPECT_EQ(Date(788918400L), Date(31, 12, 1994));
    sysInjectFailure(SysCall::localTime, EOVERFLOW);
    // When the local time can't be found the result is no date, not the first day of the range.
    EXPECT_EQ(static_cast<short>(Date(788918400L)), 0);
}

TEST_F(DateTest, SystemDateIsToday) {
    std::time_t now = std::time(nullptr);
    Date before(static_cast<long>(now));
    Date today = systemDate();
    Date after(static_cast<long>(std::time(nullptr)));
    // Midnight may pass between the readings, so today has to match the one before or the one
    // after, not both.
    EXPECT_TRUE(today == before || today == after);
    EXPECT_NE(static_cast<short>(today), 0);
}

} // namespace
