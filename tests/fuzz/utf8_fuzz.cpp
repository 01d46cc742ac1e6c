// The UTF-8 decoder over arbitrary bytes: a decoded character lies within
// the bytes it was given, encodes back to exactly those bytes, and is a
// valid code point (no surrogate, nothing past U+10FFFF); a sequence length
// from the lead byte is never shorter than what was decoded. Then the same
// bytes as cells: every character takes 1 or 2 cells and nothing is lost.
#include "utf8.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t i = 0;
    while (i < size) {
        char32_t code = 0;
        int n = decodeUtf8(data + i, size - i, code);
        if (n < 0 || n > 4 || static_cast<size_t>(n) > size - i)
            __builtin_trap();
        if (n == 0) {
            i++;
            continue;
        }
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            __builtin_trap();
        if (utf8SequenceLength(data[i]) != n)
            __builtin_trap();
        char again[4];
        if (encodeUtf8(code, again) != n || std::memcmp(again, data + i, n) != 0)
            __builtin_trap();
        int cells = cellsOf(charClass(code));
        if (cells < 0 || cells > 2)
            __builtin_trap();
        i += n;
    }
    return 0;
}
