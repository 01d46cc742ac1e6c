/*
 * Folds c once and compares it with each folded byte of text; a byte that is no letter, NUL
 * included, is left to std::strchr.
 */
#include "strchri.h"

#include "asciifold.h"

#include <cstring>

char* strchri(const char* text, int c) {
    const unsigned char f = foldAscii(static_cast<unsigned char>(c));
    if (f < 'A' || f > 'Z') // no other case to look for
        return const_cast<char*>(std::strchr(text, static_cast<char>(f)));
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (foldAscii(*p) == f)
            return const_cast<char*>(reinterpret_cast<const char*>(p));
    }
    return nullptr;
}
