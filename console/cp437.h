// Code page 437 glyphs: what a cell's character byte looks like on a
// terminal.
#pragma once

// The Unicode code point shown for a cell byte: 0x20..0x7E are ASCII, the
// control range shows the PC's graphic glyphs (0x01 smiley .. 0x1F, 0x7F
// house), 0x80..0xFF the code page's letters, lines and symbols. NUL shows
// as a blank (0x20).
char32_t cp437ToUnicode(unsigned char c);

// For terminals without UTF-8: an ASCII stand-in for a cell byte ('|',
// '-', '+', '#', '>', '^', 'v', letters without their accents).
char cp437Ascii(unsigned char c);

// For terminals without UTF-8 that have line drawing: the letter of the
// VT100 line-drawing character for a cell byte (ncurses' ACS map is indexed
// by it: 'q' horizontal, 'x' vertical, 'l' upper-left corner, ...), or 0
// when the byte has none and cp437Ascii stands in.
char cp437Acs(unsigned char c);

// The code page 437 byte whose glyph is this code point (ASCII for
// 0x20..0x7E), or -1 when the code page has none.
int unicodeToCp437(char32_t code);
