/*
 * Measures, cuts and converts interface text. In UTF-8 each function walks the text piece by
 * piece, advancing by a piece's bytes while adding up its cells; otherwise byte counts serve as
 * column counts directly.
 */
#include "ui/screentext.h"

#include <cstring>

bool uiTextUtf8 = false;

TextPiece textPieceAt(const char* text, int length, int at) {
    if (at >= length)
        return {0, 0};
    return uiTextUtf8 ? utf8PieceAt(text, length, at) : TextPiece{1, 1};
}

int textColumns(const char* text, int length) {
    if (!uiTextUtf8)
        return length;
    int columns = 0;
    for (int at = 0; at < length;) {
        TextPiece piece = utf8PieceAt(text, length, at);
        columns += piece.cells;
        at += piece.bytes;
    }
    return columns;
}

int textColumns(const char* text) {
    return text ? textColumns(text, static_cast<int>(std::strlen(text))) : 0;
}

// Pieces of 2 and 2 cells in 3 columns stop after the first, because 2 + 2 exceeds 3. A piece of
// no cells still fits when the width is used up.
int textBytesWithin(const char* text, int length, int columns) {
    if (!uiTextUtf8)
        return columns < 0 ? 0 : columns < length ? columns : length;
    int at = 0, used = 0;
    while (at < length) {
        TextPiece piece = utf8PieceAt(text, length, at);
        if (used + piece.cells > columns)
            break;
        used += piece.cells;
        at += piece.bytes;
    }
    return at;
}

int textToCells(const char* text, int length, int attribute, Cell* out, int maxCells) {
    if (uiTextUtf8)
        return utf8ToCells(text, length, attribute, out, maxCells);
    int n = length < maxCells ? length : maxCells;
    for (int i = 0; i < n; i++)
        out[i] = byteCell(static_cast<unsigned char>(text[i]), attribute);
    return n;
}
