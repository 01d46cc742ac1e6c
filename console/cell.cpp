/*
 * Converts between UTF-8 text, screen cells and the characters or bytes that stand for a cell.
 * Text goes through utf8ToCells into cells, and cellGlyph, cellByteOf and cellPlainByte turn a
 * cell back into something to show or store. utf8PieceAt cuts text by the same rules without
 * making cells, so a change to how one of the two classes characters has to be made in the other
 * as well. No state is kept between calls.
 */
#include "console/cell.h"

#include "console/cp437.h"
#include "utf8.h"

// A character that carries a mark reads '?' here, because a single byte cannot hold the mark;
// cellPlainByte drops the marks and looks up the base alone.
unsigned char cellByteOf(const Cell& cell) {
    if (cell.kind == cellByte)
        return static_cast<unsigned char>(cell.ch);
    if (cell.kind == cellUnicode && cell.marks[0] == 0) {
        int byte = unicodeToCp437(cell.ch);
        if (byte >= 0)
            return static_cast<unsigned char>(byte);
    }
    return '?';
}

int cellGlyph(const Cell& c, char32_t text[maxCellMarks + 2]) {
    text[1] = 0;
    if (c.kind == cellByte) {
        text[0] = cp437ToUnicode(static_cast<unsigned char>(c.ch));
        return 1;
    }
    CharClass wanted = c.kind == cellWide ? CharClass::wide : CharClass::narrow;
    // The width returned follows what is really sent: a wide cell that holds a narrow character
    // shows U+FFFD and returns 1, not 2.
    if (charClass(c.ch) != wanted) {
        text[0] = 0xFFFD;
        return 1;
    }
    text[0] = c.ch;
    int n = 1;
    for (char32_t mark : c.marks)
        if (mark && charClass(mark) == CharClass::combining)
            text[n++] = mark;
    text[n] = 0;
    return c.kind == cellWide ? 2 : 1;
}

unsigned char cellPlainByte(const Cell& c) {
    if (c.kind == cellByte)
        return static_cast<unsigned char>(c.ch);
    int byte = c.kind == cellUnicode ? unicodeToCp437(c.ch) : -1;
    return byte >= 0 ? static_cast<unsigned char>(byte) : '?';
}

int utf8ToCells(const char* text, int length, int attribute, Cell* out, int maxCells) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int n = 0, i = 0;
    while (i < length && n < maxCells) {
        char32_t code = 0;
        int len = p[i] < 0x80 ? 1 : decodeUtf8(p + i, size_t(length - i), code);
        CharClass kind =
            len == 0   ? CharClass::unprintable
            : len == 1 ? (p[i] >= 0x20 && p[i] < 0x7F ? CharClass::narrow : CharClass::unprintable)
                       : charClass(code);
        // A broken sequence uses up one byte only, so decoding starts afresh at the next byte and
        // a good character right behind it is still found. Printable ASCII also becomes a byte
        // cell here.
        if (len == 1 || kind == CharClass::unprintable) {
            out[n++] = byteCell(p[i], attribute);
            i++;
            continue;
        }
        i += len;
        if (kind == CharClass::narrow) {
            out[n++] = charCell(code, attribute);
        } else if (kind == CharClass::wide) {
            if (n + 2 > maxCells)
                break;
            out[n++] = charCell(code, attribute, cellWide);
            out[n++] = charCell(0, attribute, cellWideRight);
        } else if (kind == CharClass::combining && n > 0) {
            // Behind a wide character the last cell is the right half, so the mark belongs to the
            // cell before it. Changing the kind keeps ch as it is, since printable ASCII has the
            // same number in both sets; it is needed because cellGlyph ignores the marks of a byte
            // cell.
            Cell& base = out[n - 1].kind == cellWideRight && n > 1 ? out[n - 2] : out[n - 1];
            // An ASCII letter takes its accent as a character of its own.
            if (base.kind == cellByte && base.ch >= 0x20 && base.ch < 0x7F)
                base.kind = cellUnicode;
            if (base.kind == cellUnicode || base.kind == cellWide)
                for (char32_t& mark : base.marks)
                    if (mark == 0) {
                        // The mark takes the first free slot and no other; with both slots in use
                        // a third mark is dropped.
                        mark = code;
                        break;
                    }
        }
    }
    return n;
}

namespace {
// The class of the character at p and its length in bytes, as utf8ToCells
// sees it: a byte that is no printable character counts as unprintable.
CharClass classAt(const unsigned char* p, int available, int& length) {
    char32_t code = 0;
    length = p[0] < 0x80 ? 1 : decodeUtf8(p, size_t(available), code);
    if (length == 0) {
        length = 1;
        return CharClass::unprintable;
    }
    if (length == 1)
        return p[0] >= 0x20 && p[0] < 0x7F ? CharClass::narrow : CharClass::unprintable;
    return charClass(code);
}
} // namespace

// For "e" followed by the two-byte mark U+0301, a call at 0 gives 3 bytes and 1 cell, so a cursor
// adding bytes to its position steps over both at once.
TextPiece utf8PieceAt(const char* text, int length, int at) {
    if (at >= length)
        return {0, 0};
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int len = 0;
    CharClass kind = classAt(p + at, length - at, len);
    if (kind == CharClass::unprintable)
        return {1, 1};
    int cells = cellsOf(kind);
    int end = at + len;
    // Marks and invisible characters go with the character before them,
    // over which the cells draw them; behind a byte shown as a glyph each is
    // a piece of its own that takes no cell.
    while (end < length) {
        CharClass next = classAt(p + end, length - end, len);
        if (next != CharClass::combining && next != CharClass::invisible)
            break;
        end += len;
    }
    return {end - at, cells};
}
