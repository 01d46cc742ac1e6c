/*
 * Converts between UTF-8 bytes and code points: the decoder takes the length from the lead byte,
 * checks the second byte against that lead's range, then adds six bits per continuation byte,
 * while the encoder picks the shortest form by magnitude.
 */
#include "utf8.h"

int utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // 0x80 to 0xBF are continuation bytes; 0xC0 and 0xC1 could only begin overlong forms of ASCII.
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return lead < 0xF5 ? 4 : 0;
}

int decodeUtf8(const unsigned char* p, size_t available, char32_t& code) {
    if (available == 0)
        return 0;
    unsigned char lead = p[0];
    int length = utf8SequenceLength(lead);
    if (length == 1) {
        code = lead;
        return 1;
    }
    if (length == 0 || available < size_t(length))
        return 0;
    // The second byte's range rules out overlong forms (E0, F0),
    // surrogates (ED) and code points past U+10FFFF (F4) in one test.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
    if (p[1] < low || p[1] > high)
        return 0;
    // The mask keeps the lead's payload bits: at length 3 it is 0x0F, so E2 82 AC goes 0x2, 0x82,
    // 0x20AC.
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; i++) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Stored only after every byte has passed, so a failed decode leaves the caller's value
    // unchanged.
    code = c;
    return length;
}

// No terminating NUL is written.
int encodeUtf8(char32_t code, char* out) {
    if (code < 0x80) {
        out[0] = char(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = char(0xC0 | (code >> 6));
        out[1] = char(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = char(0xE0 | (code >> 12));
        out[1] = char(0x80 | ((code >> 6) & 0x3F));
        out[2] = char(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (code >> 18));
    out[1] = char(0x80 | ((code >> 12) & 0x3F));
    out[2] = char(0x80 | ((code >> 6) & 0x3F));
    out[3] = char(0x80 | (code & 0x3F));
    return 4;
}
