// Kept apart from cstring.cpp so that strings build without the regular
// expression module.
#include "cstring.h"
#include "regexp.h"

int CString::operator==(RegExp& re) const {
    return re.match(text);
}
