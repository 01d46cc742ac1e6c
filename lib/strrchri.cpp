/*
 * Measures the text and walks back from its end, so the first match met is the last occurrence.
 */
#include "strrchri.h"

#include "asciifold.h"

#include <cstring>

char* strrchri(const char* text, int c) {
    const unsigned char f = foldAscii(static_cast<unsigned char>(c));
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
    unsigned long i = std::strlen(text);
    if (f == 0)
        return const_cast<char*>(text + i);
    // Tested before the decrement, so index 0 is still compared.
    while (i-- > 0) {
        if (foldAscii(t[i]) == f)
            return const_cast<char*>(text + i);
    }
    return nullptr;
}
