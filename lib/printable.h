// Text from outside (a command-line word, a file name, a token of a style
// file) made safe to write to a terminal: every control character becomes
// "?", so that no escape sequence in it can act on the terminal (set the
// title, write the clipboard, move the cursor).
//
// Controls are C0 (0..31), DEL, and C1 (128..159) in both forms a terminal
// may take them: UTF-8 encoded (C2 80..C2 9F), and as a byte 0x80..0x9F that
// is no part of a UTF-8 character, which a terminal of an 8-bit character
// set takes as C1. Every other character, and every other byte, stays.
#pragma once

#include <string>

inline std::string printableText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    auto byte = [&](size_t i) { return i < n ? static_cast<unsigned char>(text[i]) : 0u; };
    for (size_t i = 0; i < n;) {
        const unsigned c = byte(i);
        // The length of the UTF-8 character that starts here, 0 for none.
        size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        for (size_t k = 1; k < length; ++k)
            if ((byte(i + k) & 0xC0) != 0x80)
                length = 0;
        if (length == 0) {
            out += c < 32 || c == 127 || (c >= 128 && c < 160) ? '?' : static_cast<char>(c);
            ++i;
        } else if (c == 0xC2 && byte(i + 1) < 0xA0) {
            out += '?'; // a C1 control, UTF-8 encoded
            i += 2;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}
