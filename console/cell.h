// Screen cells: what one column of one row shows.
//
// A cell holds either a code page 437 byte, shown as that code page's glyph
// (what the Parts' two-byte cells carry), or a Unicode character with up to
// two combining marks drawn over it. A wide character takes two cells: the
// cell that holds it and, right after it on the same row, its right half.
//
// The console keeps its rows sound: wherever a write would leave half of a
// wide character (its right half overwritten, its left half overwritten, or
// a wide character in the last column), the half left over becomes a blank
// in its own attribute. So a rectangle read back and written again, moved or
// partly overwritten never shows a broken glyph.
#pragma once

#include <cstdint>

enum CellKind : uint8_t {
    cellByte,      // ch is a code page 437 byte, 0..255
    cellUnicode,   // ch is a Unicode character one cell wide
    cellWide,      // ch is a Unicode character two cells wide; the next cell is its right half
    cellWideRight, // the right half of the wide character before it; ch is 0
};

inline constexpr int maxCellMarks = 2;

struct Cell {
    char32_t ch = ' ';
    char32_t marks[maxCellMarks] = {0, 0}; // combining marks over ch, 0: none
    uint8_t attribute = 7;                 // foreground + 16 x background
    uint8_t kind = cellByte;

    bool operator==(const Cell&) const = default;
};

inline Cell byteCell(unsigned char c, int attribute) {
    Cell cell;
    cell.ch = c;
    cell.attribute = static_cast<uint8_t>(attribute);
    return cell;
}

inline Cell charCell(char32_t c, int attribute, CellKind kind = cellUnicode) {
    Cell cell;
    cell.ch = c;
    cell.attribute = static_cast<uint8_t>(attribute);
    cell.kind = kind;
    return cell;
}

// The two-byte form of a cell (character, attribute) for callers of the
// byte rectangles: a code page 437 byte as it is, a Unicode character as its
// code page 437 byte when the code page has it, else '?' (both halves of a
// wide character read '?').
unsigned char cellByteOf(const Cell& cell);

// What a cell shows on a UTF-8 terminal: its characters (the base and its
// marks, NUL-terminated, at most maxCellMarks + 1) and the columns they
// take, 1 or 2. Anything that is not a printable character of the cell's
// width shows as U+FFFD, so that no cell, whatever a caller put in it, sends
// a control character to the terminal or moves its cursor otherwise than
// the cells say. Not for a right half (cellWideRight), which shows nothing
// of its own.
int cellGlyph(const Cell& cell, char32_t text[maxCellMarks + 2]);

// The stand-in for a cell on a terminal without UTF-8: a code page 437 byte
// as it is, a character as the code page's byte for it, else '?'.
unsigned char cellPlainByte(const Cell& cell);

// Turns the UTF-8 text (length bytes) into at most maxCells cells in one
// attribute, as a name or a message is drawn: each character as itself,
// combining marks over the character before, a wide character never cut (it
// is left out when one cell is left), and every byte that is not part of a
// printable character (controls, broken sequences) as its code page 437
// glyph. Returns the cells written.
int utf8ToCells(const char* text, int length, int attribute, Cell* out, int maxCells);

// One piece of a UTF-8 text as utf8ToCells draws it, the unit a name is cut
// at and an input field's cursor steps over: a character with the combining
// marks and invisible characters behind it, or one byte that shows as its
// code page 437 glyph. `bytes` is at least 1 (0 only at or past the end);
// `cells` is what utf8ToCells gives the piece: 0 (a mark or an invisible
// character with nothing before it), 1 or 2.
struct TextPiece {
    int bytes;
    int cells;
};
TextPiece utf8PieceAt(const char* text, int length, int at);
