#include "strstri.h"

#include "asciifold.h"

char* strstri(const char* text, const char* pattern) {
    const unsigned char* pat = reinterpret_cast<const unsigned char*>(pattern);
    if (!*pat)
        return const_cast<char*>(text);
    const unsigned char first = foldAscii(pat[0]);
    for (const unsigned char* t = reinterpret_cast<const unsigned char*>(text); *t; ++t) {
        if (foldAscii(*t) != first)
            continue;
        // Every start is tried in turn, so an occurrence overlapping a
        // failed partial match is still found.
        unsigned long i = 1;
        while (pat[i] && foldAscii(t[i]) == foldAscii(pat[i]))
            ++i;
        if (!pat[i])
            return const_cast<char*>(reinterpret_cast<const char*>(t));
        if (!t[i]) // the text ended: no later start leaves room for the pattern
            return nullptr;
    }
    return nullptr;
}
