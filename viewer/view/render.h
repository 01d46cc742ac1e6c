// Drawing of a FileBuffer's page: rows 2 to rows - 1, between the top line
// and the message line, in text view (one file line per row: tabs, the
// high-bit filter, the search mark, text with layout, syntax colours) or in
// hexadecimal view (16 bytes per row), and the two scroll marks on the
// bottom row.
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

class FileBuffer;
struct Style;

// A text line shows at most this many cells.
inline constexpr int maxLineCells = 1024;

// The line ends patched or restored as the view wants them (FileBuffer::matchLineEndsToView); the
// text or hexadecimal page as its display mode says; the scroll marks.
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

// The row being built by drawTextLine, handed to emitCell (and through it to
// the syntax colouring). cells holds char/attribute pairs.
struct TextRow {
    TextRow(FileBuffer& buffer, int normalAttribute, int selectedAttribute, int tabWidth,
            int expandTabs, int highBitFilter)
        : buffer(buffer), normalAttribute(normalAttribute), selectedAttribute(selectedAttribute),
          tabWidth(tabWidth), expandTabs(expandTabs), highBitFilter(highBitFilter) {}

    FileBuffer& buffer;
    int normalAttribute;   // foreground + 16 x background
    int selectedAttribute; // the search mark
    int tabWidth;          // >= 1
    int expandTabs;        // both already 0 for a binary buffer
    int highBitFilter;
    int column = 0; // display column, for tab stops
    // Where the line's layout and syntax stand while it is cut into cells.
    int boldOn = 0;
    int underlineOn = 0;
    int inComment = 0;
    int inPreprocessor = 0;
    int cellCount = 0;                         // cells produced so far, at most maxLineCells
    unsigned char cells[2 * 2 * maxLineCells]; // not cleared: only cellCount cells are valid

    bool full() const { return cellCount >= maxLineCells; }
};

// Appends the cells of one source byte: the attribute is `attribute` when it
// differs from the normal one (inside the search mark), else its background
// with `colour` as foreground; a tab expands to blanks up to the next tab
// stop when tab expansion is on; bit 7 is cleared when the high-bit filter is
// on; CR and LF produce no cell. Nothing is appended once the row is full.
void emitCell(TextRow& row, unsigned char byte, int colour, int attribute);
