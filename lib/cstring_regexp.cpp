// Kept apart from cstring.cpp so that strings build without the regular
// expression module.
#include "cstring.h"
#include "regexpr.h"

int CString::operator==(RegExp& re) const {
    return re.match(text);
}
