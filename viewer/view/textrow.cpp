/*
 * Turns a line's bytes into cells, one byte per call, with the TextRow carrying all state between
 * calls. emitCell settles the attribute and hands over to emitWithAttribute, which appends
 * single-byte cells at once but parks a multi-byte UTF-8 character in row.pending until its last
 * byte arrives. completePending then decodes it, and putCharacter chooses the cells by character
 * class. Since a character may still be parked when the bytes run out, finishRow has to follow the
 * last one.
 */
#include "viewer/view/textrow.h"

#include "viewer/style/style.h"

#include "utf8.h"

namespace {

// Does not test for room, so callers must do that first. The marked range only stretches: unmarked
// cells between two marked ones would fall inside it.
void put(TextRow& row, const Cell& cell, bool marked) {
    if (marked) {
        if (row.markFrom < 0)
            row.markFrom = row.cellCount;
        row.markTo = row.cellCount + 1;
    }
    row.cells[row.cellCount++] = cell;
    row.column++;
}

// A byte that is no printable character: its code page 437 glyph, set apart.
void putUnprintable(TextRow& row, unsigned char byte, int cellAttribute, bool marked) {
    if (!row.full())
        put(row, byteCell(byte, distinctAttribute(row, cellAttribute)), marked);
}

// A combining mark goes over the character in the cell before; with none to
// carry it (the line's start, a byte shown as its glyph) it stands over a
// blank of its own.
void putCombining(TextRow& row, char32_t mark, int cellAttribute, bool marked) {
    Cell* base = nullptr;
    if (row.cellCount > 0) {
        base = &row.cells[row.cellCount - 1];
        if (base->kind == cellWideRight && row.cellCount > 1)
            base--;
        // An ASCII cell becomes a Unicode one so that it can carry marks; ch stays, since both
        // codes agree in this range.
        if (base->kind == cellByte && base->ch >= 0x20 && base->ch < 0x7F)
            base->kind = cellUnicode;
        if (base->kind != cellUnicode && base->kind != cellWide)
            base = nullptr;
    }
    if (!base) {
        if (row.full())
            return;
        put(row, charCell(' ', cellAttribute), marked);
        base = &row.cells[row.cellCount - 1];
    }
    // The first zero slot takes the mark; when none is free, the mark is dropped.
    for (char32_t& m : base->marks)
        if (m == 0) {
            m = mark;
            return;
        }
}

void putCharacter(TextRow& row, char32_t code, int cellAttribute, bool marked) {
    switch (charClass(code)) {
    case CharClass::narrow:
        put(row, charCell(code, cellAttribute), marked);
        break;
    case CharClass::wide:
        if (row.cellCount + 2 > maxLineCells) {
            // With 1023 cells filled, two more would make 1025, past the limit of 1024. Setting
            // stopped keeps a later narrow character out of the one cell left.
            row.stopped = true; // half a character is never shown
            break;
        }
        put(row, charCell(code, cellAttribute, cellWide), marked);
        put(row, charCell(0, cellAttribute, cellWideRight), marked);
        break;
    case CharClass::combining:
        putCombining(row, code, cellAttribute, marked);
        break;
    case CharClass::invisible:
        break;
    case CharClass::unprintable:
        break; // the caller shows the bytes
    }
}

void flushPendingAsBytes(TextRow& row) {
    int n = row.pendingCount;
    row.pendingCount = 0;
    for (int i = 0; i < n; i++)
        putUnprintable(row, row.pending[i], row.pendingAttribute, row.pendingMarked);
}

void completePending(TextRow& row) {
    char32_t code = 0;
    int length = decodeUtf8(row.pending, size_t(row.pendingCount), code);
    if (length == 0 || charClass(code) == CharClass::unprintable) {
        flushPendingAsBytes(row);
        return;
    }
    row.pendingCount = 0;
    putCharacter(row, code, row.pendingAttribute, row.pendingMarked);
}

} // namespace

int distinctAttribute(const TextRow& row, int cellAttribute) {
    if (cellAttribute == row.selectedAttribute && cellAttribute != row.normalAttribute)
        return cellAttribute; // the search mark wins
    // Swaps the two halves: 0x17 becomes 0x71.
    return ((cellAttribute & 0x0F) << 4) | ((cellAttribute >> 4) & 0x0F);
}

void finishRow(TextRow& row) {
    if (row.pendingCount > 0)
        flushPendingAsBytes(row);
}

void emitCell(TextRow& row, unsigned char byte, int colour, int attribute) {
    bool marked = attribute != row.normalAttribute;
    // Outside the mark, attribute 0x17 with colour 14 gives 0x1E.
    emitWithAttribute(row, byte, marked ? attribute : (attribute & 0xF0) | (colour & 0x0F), marked);
}

void emitWithAttribute(TextRow& row, unsigned char byte, int a, bool marked) {
    if (row.full())
        return;
    if (byte == 9 && row.expandTabs) {
        // Must come before the stop is computed, because flushed bytes move the column: with stops
        // every 8, two pending bytes at column 5 leave one blank to fill, not three.
        finishRow(row);
        const int stop = static_cast<int>(nextTabStop(row.column, row.tabWidth));
        // A tab that would pass the last cell is cut there.
        while (row.column < stop && !row.full())
            put(row, byteCell(' ', a), marked);
        return;
    }
    // With bit 7 cleared, no byte reaches the UTF-8 steps below as part of a longer character.
    if (row.highBitFilter)
        byte &= 0x7F;
    if (!row.utf8) {
        if (byte == 13 || byte == 10)
            return;
        put(row, byteCell(byte, a), marked);
        return;
    }
    if (row.pendingCount > 0) {
        if ((byte & 0xC0) == 0x80) {
            row.pending[row.pendingCount++] = byte;
            row.pendingMarked |= marked;
            // One marked byte is enough to give the whole character the mark's attribute.
            if (marked)
                row.pendingAttribute = a;
            if (row.pendingCount == row.pendingLength)
                completePending(row);
            return;
        }
        flushPendingAsBytes(row);
        // The flush may have used the last cells, and put below does not check.
        if (row.full())
            return;
    }
    if (byte >= 0x80) {
        int length = utf8SequenceLength(byte);
        if (length < 2) {
            putUnprintable(row, byte, a, marked);
            return;
        }
        row.pending[0] = byte;
        row.pendingCount = 1;
        row.pendingLength = length;
        row.pendingAttribute = a;
        row.pendingMarked = marked;
        return;
    }
    if (byte == 13 || byte == 10)
        return;
    if (byte < 0x20 || byte == 0x7F)
        putUnprintable(row, byte, a, marked);
    else
        put(row, byteCell(byte, a), marked);
}
