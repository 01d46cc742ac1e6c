#include "country.h"

#include "sys/sysclock.h"

#include <atomic>

namespace {
// Fixed values, or -1 for "ask the locale". Atomic because the clock thread
// formats times while the main thread may read them.
std::atomic<int> fixedDateOrder{-1};
std::atomic<int> fixedClockStyle{-1};
} // namespace

int countryDateOrder() {
    int order = fixedDateOrder.load();
    return order >= 0 ? order : sysLocaleDateOrder();
}

int countryClockStyle() {
    int style = fixedClockStyle.load();
    return style >= 0 ? style : sysLocaleClockStyle();
}

void setCountrySettings(int dateOrder, int clockStyle) {
    fixedDateOrder = dateOrder < 0 ? -1 : dateOrder;
    fixedClockStyle = clockStyle < 0 ? -1 : clockStyle;
}
