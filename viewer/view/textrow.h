// The row of cells that drawTextLine builds for one text line, and the cell
// emission that fills it from the line's bytes (emitCell), for the renderer
// and, through it, the syntax colouring.
//
// In a UTF-8 row the bytes are put together into characters as they come:
// a character takes one cell or, when wide, two (never split by the cell
// limit), a combining mark joins the cell before it, and every byte that is
// not part of a printable character (a C0 or C1 control, a broken or
// truncated sequence, a noncharacter, a format character) shows as its code
// page 437 glyph in the distinct attribute: the row's attribute with
// foreground and background swapped. So no byte of a file ever reaches the
// terminal as a control. In a code page 437 row every byte is one cell.
#pragma once

#include "console/cell.h"

// A text line shows at most this many cells.
inline constexpr int maxLineCells = 1024;

struct TextRow {
    TextRow(int normalAttribute, int selectedAttribute, int tabWidth, int expandTabs,
            int highBitFilter, int utf8)
        : normalAttribute(normalAttribute), selectedAttribute(selectedAttribute),
          tabWidth(tabWidth), expandTabs(expandTabs), highBitFilter(highBitFilter), utf8(utf8) {}

    int normalAttribute;   // foreground + 16 x background
    int selectedAttribute; // the search mark
    int tabWidth;          // >= 1
    int expandTabs;        // all three already 0 for a binary buffer
    int highBitFilter;
    int utf8;
    int column = 0; // display column, for tab stops
    // Where the line's layout and syntax stand while it is cut into cells.
    int boldOn = 0;
    int underlineOn = 0;
    int inComment = 0;
    int inPreprocessor = 0;
    int cellCount = 0; // cells produced so far, at most maxLineCells
    // The cells that bytes inside the search mark produced: from markFrom
    // up to markTo (exclusive); -1 while none.
    int markFrom = -1;
    int markTo = -1;
    bool stopped = false; // a wide character found no room: the row takes nothing more
    // A UTF-8 character whose bytes are still coming.
    unsigned char pending[4];
    int pendingCount = 0;
    int pendingLength = 0;
    int pendingAttribute = 0;
    bool pendingMarked = false;
    Cell cells[2 * maxLineCells]; // not cleared: only cellCount cells are valid

    bool full() const { return stopped || cellCount >= maxLineCells; }
};

// Appends the cells of one source byte: the attribute is `attribute` when it
// differs from the normal one (inside the search mark), else its background
// with `colour` as foreground; a tab expands to blanks up to the next tab
// stop when tab expansion is on; bit 7 is cleared when the high-bit filter is
// on; CR and LF produce no cell. Nothing is appended once the row is full.
void emitCell(TextRow& row, unsigned char byte, int colour, int attribute);

// The same with the cell attribute given whole (text with layout: colour
// sequences choose the background too); marked says whether the byte lies
// inside the search mark.
void emitWithAttribute(TextRow& row, unsigned char byte, int cellAttribute, bool marked);

// Ends the bytes of the line: a UTF-8 character still incomplete shows as
// its bytes. Call before reading the cells, and before changing cells
// already emitted.
void finishRow(TextRow& row);

// The attribute in which a byte that is no printable character shows.
int distinctAttribute(const TextRow& row, int cellAttribute);
