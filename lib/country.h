// Country settings used by Date and Time texts and parsers: the date order
// and the clock style. They come from the locale (LC_TIME) unless a program,
// usually a test, fixes them with setCountrySettings.
#pragma once

#include "brexport.h"

enum : int {
    dateOrderMonthDayYear = 0,
    dateOrderDayMonthYear = 1,
    dateOrderYearMonthDay = 2,
};

enum : int {
    clockTwelveHour = 0,
    clockTwentyFourHour = 1,
};

// 0 month-day-year, 1 day-month-year, 2 year-month-day.
BRE_API int countryDateOrder();
// 0 twelve-hour, 1 twenty-four-hour.
BRE_API int countryClockStyle();

// Fixes the settings for the whole process; a negative value returns that
// setting to the locale's. Not to be called while another thread formats.
BRE_API void setCountrySettings(int dateOrder, int clockStyle);
