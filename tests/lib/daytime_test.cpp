/*
 * Checks Time, a plain count of seconds that is not held within one day, and the country settings
 * that decide how dates and times are written. Texts reduce the count to a time of day in the
 * 12-hour or 24-hour style, and parsing answers 0 for a text it can't read. The settings come from
 * the locale's formats until fixed by a call, and -1 gives them back. They are process-wide like
 * TZ and injected failures, so each test has to leave them released.
 */
#include "country.h"
#include "daytime.h"
#include "seams/failinjection.h"
#include "sys/sysclock.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string str(const CString& s) {
    return static_cast<const char*>(s);
}

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override {
        setCountrySettings(-1, -1);
        sysClearFailures();
    }
};

TEST_F(TimeTest, FieldsAndArithmetic) {
    Time t(13, 7, 45);
    EXPECT_EQ(static_cast<long>(t), 13 * 3600L + 7 * 60 + 45);
    EXPECT_EQ(t.hours(), 13);
    EXPECT_EQ(t.minutes(), 7);
    EXPECT_EQ(t.seconds(), 45);
    // The constructor does not limit its fields: 25 hours make 90000 seconds and read back as 25.
    // Likewise 60 minutes equal one hour below, since only the total is kept.
    Time late(25, 0, 0);
    EXPECT_EQ(static_cast<long>(late), 90000L);
    EXPECT_EQ(late.hours(), 25);
    Time m;
    EXPECT_EQ(static_cast<long>(m), 0L);
    m -= 10; // no wrap at midnight
    EXPECT_EQ(static_cast<long>(m), -10L);
    m += 86410;
    EXPECT_EQ(static_cast<long>(m), 86400L);
    EXPECT_EQ(Time(1, 0, 0) - Time(0, 30, 0), 1800L);
    EXPECT_EQ(Time(1, 0, 0) < Time(1, 0, 1), 1);
    EXPECT_EQ(Time(1, 0, 0) >= Time(1, 0, 1), 0);
    EXPECT_EQ(Time(0, 60, 0) == Time(1, 0, 0), 1);
    EXPECT_EQ(Time(0, 60, 0) != Time(1, 0, 0), 0);
}

TEST_F(TimeTest, TextsInBothClockStyles) {
    // Style 0 is the 12-hour clock, where hours 0 and 24 are written as 12am and hour 12 as 12pm.
    // An unknown style such as 2 gives empty texts.
    struct Case {
        int style;
        unsigned short h, m, s;
        const char *shortText, *longText;
    } cases[] = {
        {0, 0, 5, 9, "12:05am", "12:05:09am"},
        {0, 12, 30, 0, "12:30pm", "12:30:00pm"},
        {0, 13, 7, 1, "01:07pm", "01:07:01pm"},
        {0, 9, 0, 0, "09:00am", "09:00:00am"},
        {0, 11, 59, 59, "11:59am", "11:59:59am"},
        {0, 23, 59, 59, "11:59pm", "11:59:59pm"},
        {1, 13, 7, 1, "13:07", "13:07:01"},
        {1, 0, 5, 0, "00:05", "00:05:00"},
        {1, 23, 59, 59, "23:59", "23:59:59"},
        {2, 13, 7, 1, "", ""},
        // Outside one day the texts show the time of day.
        {1, 25, 0, 0, "01:00", "01:00:00"},
        {0, 24, 0, 0, "12:00am", "12:00:00am"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longText);
        setCountrySettings(dateOrderDayMonthYear, c.style);
        Time t(c.h, c.m, c.s);
        EXPECT_EQ(str(t.shortCString()), c.shortText);
        EXPECT_EQ(str(CString(t)), c.shortText);
        EXPECT_EQ(str(t.longCString()), c.longText);
    }
    setCountrySettings(dateOrderDayMonthYear, clockTwentyFourHour);
    Time before;
    // One minute before midnight: -60 has to become 86340, which is 23:59:00. The % operator alone
    // would leave it negative.
    before -= 60;
    EXPECT_EQ(str(before.longCString()), "23:59:00");
}

TEST_F(TimeTest, ParsesTextByClockStyle) {
    // A seconds value of 0 stands for a refused text; the style decides what is refused, as
    // "1:30pm" is on the 24-hour clock. On the 12-hour clock 12am becomes hour 0, and "13:30pm"
    // gains no further 12 hours. Fields are limited by their digits, not their value: "99:99"
    // counts as 99 hours and 99 minutes, while "123:00" fails.
    struct Case {
        int style;
        const char* text;
        long seconds;
    } cases[] = {
        {0, "1:30pm", 13 * 3600L + 1800},
        {0, "12:15am", 15 * 60L},
        {0, "12:15pm", 12 * 3600L + 900},
        {0, "11:00AM", 11 * 3600L},
        {0, "1:02:03PM", 13 * 3600L + 123},
        {0, "12:00:01am", 1},
        {0, "13:30pm", 13 * 3600L + 1800},
        {0, "13:07", 13 * 3600L + 420},
        {1, "1:30pm", 0},
        {1, "13:07", 13 * 3600L + 420},
        {1, "13.07.09", 13 * 3600L + 429},
        {1, "99:99", 99 * 3600L + 99 * 60},
        {1, "1:2", 3720},
        {1, "123:00", 0},
        {1, "", 0},
        {1, "12:00 ", 0},
        {0, "1:30xm", 0},
        {1, "1:30:00:00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + c.text);
        setCountrySettings(dateOrderDayMonthYear, c.style);
        EXPECT_EQ(static_cast<long>(Time{CString(c.text)}), c.seconds);
    }
}

TEST_F(TimeTest, TextsReadBack) {
    for (int style = 0; style < 2; ++style) {
        setCountrySettings(dateOrderMonthDayYear, style);
        // A step of 997 seconds, 16:37 in minutes and seconds, varies all three fields from one
        // round to the next. The first round proves little, as midnight and an unreadable text
        // both give 0.
        for (long s = 0; s < 86400; s += 997) {
            Time t(static_cast<unsigned short>(s / 3600), static_cast<unsigned short>(s / 60 % 60),
                   static_cast<unsigned short>(s % 60));
            ASSERT_EQ(static_cast<long>(Time{t.longCString()}), s) << style;
        }
    }
}

TEST_F(TimeTest, ClockValuesGiveLocalTimeOfDay) {
    EXPECT_EQ(static_cast<long>(Time(0L)), 0L);
    // 45296 seconds are 12:34:56; the days before them in the clock value must drop out.
    EXPECT_EQ(static_cast<long>(Time(788918400L + 45296)), 45296L);
    setenv("TZ", "EST5", 1);
    tzset();
    EXPECT_EQ(static_cast<long>(Time(788918400L)), 19 * 3600L);
    sysInjectFailure(SysCall::localTime, EOVERFLOW);
    EXPECT_EQ(static_cast<long>(Time(788918400L)), 0L);
    long now = static_cast<long>(Time(static_cast<long>(std::time(nullptr))));
    long sys = static_cast<long>(systemTime());
    EXPECT_LE(sys - now, 2);
    // systemTime is read after now, so it is normally equal or a little later. If midnight falls
    // between the two it starts again near 0, and the difference can come close to -86400.
    EXPECT_GE(sys - now, -86400);
}

TEST(Country, LocaleFormatsGiveOrderAndClockStyle) {
    // The first day, month or year field settles the order: 0 for month, 1 for day, 2 for year.
    // "%%" is a literal percent sign, so the 'd' in "%%d %Y" is plain text and the year comes
    // first. Flags, widths and the E modifier are skipped. A format that ends inside a field, like
    // "%-", has to stop at its end and gives 0.
    struct DateCase {
        const char* format;
        int order;
    } dates[] = {
        {"%m/%d/%y", 0},
        {"%d/%m/%y", 1},
        {"%d.%m.%Y", 1},
        {"%Y-%m-%d", 2},
        {"%y/%m/%d", 2},
        {"%D", 0},
        {"%F", 2},
        {"%e.%m.%Y", 1},
        {"%Ey/%m/%d", 2},
        {"%b %d %Y", 0},
        {"", 0},
        {"%", 0},
        {"%%d %Y", 2},
        // GNU flags and widths, as in cs_CZ's "%-d.%-m.%Y".
        {"%-d.%-m.%Y", 1},
        {"%-d/%-m/%Ey", 1},
        {"%_m/%_d/%Y", 0},
        {"%10Y-%m-%d", 2},
        {"%^b %d", 0},
        {"%-", 0},
        {"%E", 0},
    };
    for (const DateCase& c : dates)
        EXPECT_EQ(sysDateOrderOf(c.format), c.order) << c.format;
    EXPECT_EQ(sysDateOrderOf(nullptr), 0);
    // %I, %l and %r mean the 12-hour clock. Without any of them the answer is the 24-hour style,
    // so an empty format gives 1 here but 0 for the date order.
    struct ClockCase {
        const char* format;
        int style;
    } clocks[] = {
        {"%H:%M:%S", 1}, {"%I:%M:%S %p", 0}, {"%r", 0},     {"%l:%M %P", 0}, {"%T", 1},
        {"", 1},         {"%%I", 1},         {"%-I:%M", 0}, {"%_l:%M", 0},   {"%-H:%M", 1},
    };
    for (const ClockCase& c : clocks)
        EXPECT_EQ(sysClockStyleOf(c.format), c.style) << c.format;
}

TEST(Country, SettingsComeFromTheLocaleUntilFixed) {
    // Naming the C locale makes the defaults below the same whatever the environment says.
    std::setlocale(LC_TIME, "C");
    setCountrySettings(-1, -1);
    EXPECT_EQ(countryDateOrder(), dateOrderMonthDayYear); // C: %m/%d/%y
    EXPECT_EQ(countryClockStyle(), clockTwentyFourHour);  // C: %H:%M:%S
    setCountrySettings(dateOrderYearMonthDay, clockTwelveHour);
    EXPECT_EQ(countryDateOrder(), dateOrderYearMonthDay);
    EXPECT_EQ(countryClockStyle(), clockTwelveHour);
    // Each setting is released by itself: the order goes back to the locale while the clock style
    // stays fixed. The -1, -1 call after it also leaves both released for later tests, as there is
    // no fixture to do it.
    setCountrySettings(-1, clockTwelveHour);
    EXPECT_EQ(countryDateOrder(), dateOrderMonthDayYear);
    setCountrySettings(-1, -1);
    EXPECT_EQ(countryClockStyle(), clockTwentyFourHour);
}

} // namespace
