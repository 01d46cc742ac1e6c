// Date and time text parsers: any input, in every date order and clock
// style, gives either no date or a date whose fields agree with its day
// number and whose text reads back to it; a time parse never fails.
#include "country.h"
#include "date.h"
#include "daytime.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    CString input(text.c_str());
    for (int order = 0; order < 3; ++order)
        for (int style = 0; style < 2; ++style) {
            setCountrySettings(order, style);
            Date d(input);
            short n = d;
            if (n < 0 || n > 32507)
                std::abort();
            if (n != 0) {
                if (Date(d.day(), d.month(), d.year()) != d)
                    std::abort();
                if (Date(d.shortCString()) != d)
                    std::abort();
                if (d.longCString().length() != 17)
                    std::abort();
            }
            if (Date::gIsValidDate(input) != (n != 0))
                std::abort();
            Time t(input);
            (void)t.longCString();
            long s = t;
            if (s < 0 || s > 99 * 3600L + 99 * 60 + 99 + 12 * 3600L)
                std::abort();
        }
    setCountrySettings(-1, -1);
    return 0;
}
