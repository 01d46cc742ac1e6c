// UTF-8 characters: decoding one character, and what a character takes on
// the screen.
//
// The classes follow the C library's widths (charwidth.cpp is made from
// them by scripts/charwidth.py), which are the widths ncurses places
// characters by, so a row the viewer builds and the columns ncurses moves
// on agree.
#pragma once

#include <cstddef>

#include "brexport.h"

enum class CharClass : unsigned char {
    narrow,      // one cell
    wide,        // two cells: East Asian wide and full-width forms, emoji
    combining,   // no cell of its own: drawn over the character before it
    invisible,   // no cell and nothing drawn: joiners, presentation selectors
    unprintable, // never drawn as itself: controls (C0, DEL, C1), surrogates,
                 // noncharacters, format characters (bidirectional controls,
                 // zero-width space), code points the table does not assign
};

BRE_API CharClass charClass(char32_t code);

// Cells a character of this class takes when drawn as itself: 1, 2 or 0.
inline int cellsOf(CharClass c) {
    return c == CharClass::narrow ? 1 : c == CharClass::wide ? 2 : 0;
}

// The bytes a lead byte announces: 1 for ASCII (0x00..0x7F), 2 to 4 for the
// lead bytes 0xC2..0xF4, 0 for a byte that cannot start a character
// (continuation bytes 0x80..0xBF, 0xC0, 0xC1, 0xF5..0xFF).
BRE_API int utf8SequenceLength(unsigned char lead);

// Decodes the character at p, looking at no more than `available` bytes and
// never past a byte that is not a continuation byte (so a NUL-terminated
// text may pass a large `available`). Returns its length in bytes (1 to 4)
// with its code point in `code`, or 0 when the bytes at p do not start a
// valid character: a stray continuation byte, an overlong form, a
// surrogate, a code point beyond U+10FFFF, or a sequence cut short.
BRE_API int decodeUtf8(const unsigned char* p, size_t available, char32_t& code);

// Appends the UTF-8 form of a code point (at most 4 bytes) to out; returns
// the bytes written.
BRE_API int encodeUtf8(char32_t code, char* out);
