// The texts the viewer shows outside the page: file names, messages,
// prompts, typed answers and the entries of a list.
//
// They are in the character set of the user's locale: UTF-8 when
// uiTextUtf8 is set (each character as itself, a wide one in two columns,
// combining marks over the character before them, every byte that is no
// printable character as its code page 437 glyph, so that no control byte
// of a name reaches the terminal), else code page 437, one byte a column.
// Lengths and positions are in bytes, widths in columns.
#pragma once

#include "console/cell.h"

// Set by the program at start-up (the viewer: when the locale's character
// set is UTF-8); false until then, so a program that never sets it shows
// one byte a column.
extern bool uiTextUtf8;

// The piece of the text at byte `at` (utf8PieceAt in UTF-8, one byte of one
// column otherwise).
TextPiece textPieceAt(const char* text, int length, int at);
// Columns the text takes when shown.
int textColumns(const char* text, int length);
int textColumns(const char* text);
// Bytes of the longest start of the text, in whole pieces, that takes at
// most `columns` columns: a character is never split, and a wide character
// that would take the last column and one more is left out.
int textBytesWithin(const char* text, int length, int columns);
// The text as at most maxCells cells in one attribute; returns the cells.
int textToCells(const char* text, int length, int attribute, Cell* out, int maxCells);
