// Drawing of a FileBuffer's page: rows 2 to rows - 1, between the top line
// and the message line, in text view (one file line per row: tabs, the
// high-bit filter, the search mark, text with layout and colour sequences,
// syntax colours, characters of the buffer's character set) or in
// hexadecimal view (16 bytes per row, one byte per cell in its text column
// whatever the character set), and the two scroll marks on the bottom row.
//
// Columns of a text row are cells: a wide character takes two, and is never
// cut in half by the row's left (the horizontal scroll) or right edge: the
// half that would show is a blank.
//
// Every row is built in local arrays and written with one videoPutText; no
// allocation per row. Lines, rows and columns of the file count from 0;
// screen rows from 1.
//
// Locking: redraw, the page functions and drawScrollMarks take the screen
// lock themselves; drawTextLine and drawHexRow must be called with it held
// (one-row scrolling moves the rows and draws the new one under one lock).
// Main thread only.
#pragma once

#include <cstdint>

#include "viewer/view/textrow.h"

class FileBuffer;
struct Style;

// The text or hexadecimal page as the buffer's display mode says, and the
// scroll marks.
void redraw(FileBuffer& buffer);
void drawTextPage(FileBuffer& buffer);
void drawHexPage(FileBuffer& buffer);
// One row; a line (or hex row) past the end clears the row in the buffer's
// colours.
void drawTextLine(FileBuffer& buffer, int64_t line, int row);
void drawHexRow(FileBuffer& buffer, int64_t hexRow, int row);
// "↓" / "↑" (characters 25 and 24) at columns cols - 9 and cols - 8 of the
// bottom row, in the status colours, or blanks at the ends of the file.
void drawScrollMarks(FileBuffer& buffer);

// Where the bytes from..from + length - 1 of a line land on its row as
// drawTextLine builds it (cells counted from 0, before the horizontal
// scroll): the first cell they produce and the cell after the last; both -1
// when they produce none within the row's cells (past the cell limit, or
// bytes that take no cell, as layout switches).
struct CellSpan {
    int start = -1;
    int end = -1;
};
CellSpan cellSpanOf(FileBuffer& buffer, int64_t line, int64_t from, int64_t length);
