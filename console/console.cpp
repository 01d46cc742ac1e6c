/*
 * Holds the screen as a grid of cells in one shared object, con, which the drawing calls change
 * and the reading calls copy from. With the terminal backend the grid reaches the terminal when
 * conFlush or conResume hands it over; with the memory backend it stays in the array. The
 * rectangle calls return 0 until conOpenTerminal or conOpenMemory has set a backend. Calls that
 * write part of a row finish with repairRow, which keeps wide characters in whole pairs.
 * conReadKey delivers a new screen size in the stream of keys, as keys::Resize.
 */
#include "console/console.h"

#include "console/keys.h"
#include "console/terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

enum class Backend { none, memory, terminal };

// Columns and rows count from 1, and the cells lie row after row. cells.size() has to stay rows x
// cols, so code that changes the size replaces all three together.
struct Console {
    Backend backend = Backend::none;
    int rows = 0;
    int cols = 0;
    std::vector<Cell> cells;
    int attribute = 7;
    int cursorX = 1;
    int cursorY = 1;
    int cursorShape = 2;
    std::deque<int> pushedKeys;
    int lastKey = 0;
    // conPrintf wrote the last column; the next character starts a new row.
    bool pendingWrap = false;
    // Memory backend: the size conResizeMemory asked for, taken at the next
    // conReadKey (0: none pending).
    int pendingRows = 0;
    int pendingCols = 0;

    bool inside(int x, int y) const { return x >= 1 && y >= 1 && x <= cols && y <= rows; }
    // Does no range check, so callers make sure of inside() first. On 80 columns cell(3, 2) is
    // index 1 x 80 + 2 = 82.
    Cell* cell(int x, int y) { return &cells[size_t(y - 1) * cols + (x - 1)]; }
    // Both edges belong to the rectangle. With left <= right and top <= bottom, two corners on the
    // screen mean that the whole of it is; one that sticks out is refused, not clipped. The
    // backend is tested too, because conClose leaves the old size and cells in place.
    bool rectangleOk(int left, int top, int right, int bottom) const {
        return backend != Backend::none && left <= right && top <= bottom && inside(left, top) &&
               inside(right, bottom);
    }
    // Also empties the key queue, so keys pushed before a console is opened are lost.
    void reset(int r, int c) {
        rows = r;
        cols = c;
        cells.assign(size_t(r) * size_t(c), byteCell(' ', 7));
        attribute = 7;
        cursorX = cursorY = 1;
        cursorShape = 2;
        pushedKeys.clear();
        lastKey = 0;
        pendingWrap = false;
        pendingRows = pendingCols = 0;
    }
    // Gives the cells a new size: what fits of the old ones stays where it
    // was, the rest is blank in attribute 7; the cursor moves inside.
    void reshape(int r, int c) {
        if (r == rows && c == cols)
            return;
        std::vector<Cell> old;
        old.swap(cells);
        int oldRows = rows, oldCols = cols;
        rows = r;
        cols = c;
        cells.assign(size_t(r) * size_t(c), byteCell(' ', 7));
        int keepRows = std::min(r, oldRows), keepCols = std::min(c, oldCols);
        for (int y = 0; y < keepRows; ++y) {
            // Old rows are found with the old width and new ones with the new: going from 80 to
            // 100 columns, the second row moves from index 80 to index 100, so one copy of the
            // whole array would shear the picture.
            const Cell* from = &old[size_t(y) * oldCols];
            std::copy(from, from + keepCols, &cells[size_t(y) * c]);
            // A narrower screen may cut a wide character at its new edge.
            repairRow(y + 1, 1, keepCols);
        }
        cursorX = std::min(cursorX, cols);
        cursorY = std::min(cursorY, rows);
        pendingWrap = false;
    }
    // The view points into cells and does not own them; it holds until reset or a change of size
    // replaces the array.
    CellScreen view() {
        CellScreen s;
        s.rows = rows;
        s.cols = cols;
        s.cells = cells.data();
        s.cursorX = cursorX;
        s.cursorY = cursorY;
        s.cursorShape = cursorShape;
        return s;
    }
    // Scrolls the whole screen up one row, the new bottom row blank in the
    // current attribute.
    void scrollUp() {
        // A forward copy is right here because the target lies before the source. Whole rows move,
        // so no wide character is split.
        std::copy(cells.begin() + cols, cells.end(), cells.begin());
        std::fill(cells.end() - cols, cells.end(), byteCell(' ', attribute));
    }
    // After a write to columns from..to of row y: a wide character that
    // lost a half, or that stands in the last column, leaves its other half
    // as a blank. Left to right, so a pair broken on both sides is caught.
    void repairRow(int y, int from, int to) {
        // Looks one column beyond each end, since the write may have split a pair whose other half
        // lies outside it. With a wide character in columns 10 and 11, a write to column 11 checks
        // 10 to 12 and blanks column 10.
        for (int x = std::max(1, from - 1); x <= std::min(cols, to + 1); ++x) {
            Cell& c = *cell(x, y);
            // The tests for the first and last column come first so that the neighbour is not read
            // across the row's edge, where it would be a cell of another row or lie outside the
            // array.
            bool broken = c.kind == cellWide ? x == cols || cell(x + 1, y)->kind != cellWideRight
                                             : c.kind == cellWideRight &&
                                                   (x == 1 || cell(x - 1, y)->kind != cellWide);
            if (broken)
                c = byteCell(' ', c.attribute);
        }
    }
};

Console con;

} // namespace

// Measures without opening anything and leaves con alone; attribute and cursor are the values a
// fresh console starts with. On failure info stays unchanged.
int conMeasure(ConsoleInfo& info) {
    int rows = 0, cols = 0;
    if (!terminalMeasure(rows, cols))
        return 0;
    info.rows = rows;
    info.cols = cols;
    info.attribute = 7;
    info.cursorX = info.cursorY = 1;
    return 1;
}

int conOpenTerminal() {
    // A second call succeeds without a reset, so the page, the cursor and the attribute are kept.
    if (con.backend == Backend::terminal)
        return 1;
    int rows = 0, cols = 0;
    if (!terminalOpen(rows, cols))
        return 0;
    con.backend = Backend::terminal;
    con.reset(rows, cols);
    terminalSetCursorShape(con.cursorShape);
    return 1;
}

// A terminal in use is closed first, as conClose does nothing once the backend has changed. Sizes
// below 1 become 1, so that the cursor at 1,1 has a cell.
void conOpenMemory(int rows, int cols) {
    if (con.backend == Backend::terminal)
        conClose(conExitPlain);
    con.backend = Backend::memory;
    con.reset(rows > 0 ? rows : 1, cols > 0 ? cols : 1);
}

void conClose(ConsoleExit mode) {
    if (con.backend != Backend::terminal)
        return;
    CellScreen page = con.view();
    terminalClose(mode, page);
    con.backend = Backend::none;
}

int conIsTerminal() {
    return con.backend == Backend::terminal;
}

void conQueryInfo(ConsoleInfo& info) {
    info.rows = con.rows;
    info.cols = con.cols;
    info.attribute = con.attribute;
    info.cursorX = con.cursorX;
    info.cursorY = con.cursorY;
}

// A position off the screen is ignored and the cursor stays. Clearing pendingWrap makes the next
// character land at the new position instead of on the row after it.
void conGotoXY(int x, int y) {
    if (!con.inside(x, y))
        return;
    con.cursorX = x;
    con.cursorY = y;
    con.pendingWrap = false;
}

void conSetAttribute(int attribute) {
    con.attribute = attribute & 0xFF;
}
void conSetForeground(int colour) {
    con.attribute = (con.attribute & 0xF0) | (colour & 0x0F);
}
// The background is the high four bits: attribute 0x07 with colour 1 becomes 0x17.
void conSetBackground(int colour) {
    con.attribute = (con.attribute & 0x0F) | ((colour & 0x0F) << 4);
}

int conPutText(int left, int top, int right, int bottom, const Cell* cells) {
    if (!con.rectangleOk(left, top, right, bottom) || !cells)
        return 0;
    size_t width = size_t(right - left + 1);
    for (int y = top; y <= bottom; ++y, cells += width) {
        std::copy(cells, cells + width, con.cell(left, y));
        con.repairRow(y, left, right);
    }
    return 1;
}

int conPutText(int left, int top, int right, int bottom, const unsigned char* cells) {
    if (!con.rectangleOk(left, top, right, bottom) || !cells)
        return 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x, cells += 2)
            *con.cell(x, y) = byteCell(cells[0], cells[1]);
        con.repairRow(y, left, right);
    }
    return 1;
}

// Copies cells as they are, so an edge of the rectangle may cut a wide character and yield a lone
// half. Put back in the same place, that half meets its partner on the screen again and conPutText
// keeps the pair.
int conGetText(int left, int top, int right, int bottom, Cell* cells) {
    if (!con.rectangleOk(left, top, right, bottom) || !cells)
        return 0;
    size_t width = size_t(right - left + 1);
    for (int y = top; y <= bottom; ++y, cells += width)
        std::copy(con.cell(left, y), con.cell(left, y) + width, cells);
    return 1;
}

int conGetText(int left, int top, int right, int bottom, unsigned char* cells) {
    if (!con.rectangleOk(left, top, right, bottom) || !cells)
        return 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x, cells += 2) {
            const Cell& c = *con.cell(x, y);
            cells[0] = cellByteOf(c);
            cells[1] = c.attribute;
        }
    return 1;
}

int conMoveText(int left, int top, int right, int bottom, int destLeft, int destTop) {
    if (!con.rectangleOk(left, top, right, bottom))
        return 0;
    int destRight = destLeft + (right - left), destBottom = destTop + (bottom - top);
    if (!con.rectangleOk(destLeft, destTop, destRight, destBottom))
        return 0;
    size_t width = size_t(right - left + 1);
    // Rows are copied away from the side the copy moves to; within a row
    // the copy runs in the direction that overlap allows.
    auto copyRow = [&](int y) {
        Cell* from = con.cell(left, y);
        Cell* to = con.cell(destLeft, destTop + (y - top));
        if (to <= from)
            std::copy(from, from + width, to);
        else
            std::copy_backward(from, from + width, to + width);
    };
    // Moving rows 3 to 24 up to row 2 has to start at the top: row 3 is copied before row 4
    // overwrites it. Moving down starts at the bottom for the same reason.
    if (destTop <= top)
        for (int y = top; y <= bottom; ++y)
            copyRow(y);
    else
        for (int y = bottom; y >= top; --y)
            copyRow(y);
    // Repairs wait until all rows are copied, because a row of the target may also be a source
    // row, and a half blanked too early would be copied on.
    for (int y = destTop; y <= destBottom; ++y)
        con.repairRow(y, destLeft, destRight);
    return 1;
}

void conClearScreen() {
    std::fill(con.cells.begin(), con.cells.end(), byteCell(' ', con.attribute));
    con.cursorX = con.cursorY = 1;
    con.pendingWrap = false;
}

void conSetCursorShape(int shape) {
    if (shape < 0 || shape > 2)
        return;
    con.cursorShape = shape;
    if (con.backend == Backend::terminal)
        terminalSetCursorShape(shape);
}

int conCursorShape() {
    return con.cursorShape;
}

void conFlush() {
    if (con.backend == Backend::terminal)
        terminalFlush(con.view());
}

// The memory backend does not wait, whatever the timeout. A pending resize counts as input, since
// conReadKey will return keys::Resize for it.
int conWaitKey(int timeoutMs) {
    if (con.backend == Backend::memory)
        return con.pushedKeys.empty() && con.pendingRows == 0 ? 0 : 1;
    if (con.backend == Backend::terminal)
        return terminalWaitKey(timeoutMs);
    return 0;
}

int conWaitKeyOrInput(int fd, int timeoutMs) {
    if (con.backend == Backend::terminal)
        return terminalWaitKeyOrInput(fd, timeoutMs);
    // No terminal to wait on: only whether a key was pushed.
    return conWaitKey(0);
}

int conReadKey() {
    int key = 0;
    if (con.backend == Backend::memory) {
        // A resize goes before queued keys, and clearing the pending size makes it reported once.
        // With neither a resize nor a key the result is 0.
        if (con.pendingRows > 0) {
            con.reshape(con.pendingRows, con.pendingCols);
            con.pendingRows = con.pendingCols = 0;
            key = keys::Resize;
        } else if (!con.pushedKeys.empty()) {
            key = con.pushedKeys.front();
            con.pushedKeys.pop_front();
        }
    } else if (con.backend == Backend::terminal) {
        int rows = 0, cols = 0;
        // A size that is not positive is passed over and a key is read instead, so the grid does
        // not become empty.
        if (terminalTakeSize(rows, cols) && rows > 0 && cols > 0) {
            con.reshape(rows, cols);
            key = keys::Resize;
        } else {
            key = terminalReadKey();
        }
    }
    // A resize is no key: the Shift and Ctrl state stays that of the last one.
    if (key != keys::Resize)
        con.lastKey = key;
    return key;
}

// Only notes the size; the grid changes in conReadKey, so code that is drawing does not have the
// size change under it. A second call before that replaces the first.
void conResizeMemory(int rows, int cols) {
    if (con.backend != Backend::memory || rows < 1 || cols < 1)
        return;
    con.pendingRows = rows;
    con.pendingCols = cols;
}

// Goes to the back of the queue, which conReadKey reads with the memory backend; conUnreadKey puts
// its key at the front, so that it is read next.
void conPushKey(int key) {
    con.pushedKeys.push_back(key);
}

void conUnreadKey(int key) {
    if (con.backend == Backend::memory)
        con.pushedKeys.push_front(key);
    else if (con.backend == Backend::terminal)
        terminalUnreadKey(key);
}

// Shift is inferred from the last key alone: 'A' counts as shifted, 'a' does not, and neither do
// digits or signs.
int conLastKeyShift() {
    return con.lastKey >= 'A' && con.lastKey <= 'Z';
}

// Control codes 1 to 26 are Ctrl+A to Ctrl+Z, but 8, 9 and 13 are also Backspace, Tab and Enter
// and so do not count: 3 gives true, 13 false.
int conLastKeyCtrl() {
    int k = con.lastKey;
    return k >= 1 && k <= 26 && k != 8 && k != 9 && k != 13;
}

void conBeep() {
    if (con.backend == Backend::terminal)
        terminalBeep();
}

void conPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    conVPrintf(format, args);
    va_end(args);
}

void conVPrintf(const char* format, va_list args) {
    // The text is formatted twice, first to learn its length. A va_list cannot be used again after
    // vsnprintf, so the first pass works on a copy.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return;
    std::vector<char> text(size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);

    if (con.backend == Backend::none) {
        // Outside the screen the texts' "\r\n" line ends become plain lines.
        std::string out;
        out.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
                continue;
            out += text[i];
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
        return;
    }
    // Moves down without touching the column; '\r' or the wrap sets that. On the bottom row the
    // screen scrolls and the cursor stays there.
    auto newLine = [] {
        if (con.cursorY < con.rows)
            ++con.cursorY;
        else
            con.scrollUp();
    };
    for (int i = 0; i < n; ++i) {
        // Each byte fills one cell as a code page 437 character, so UTF-8 text is not decoded
        // here: a two-byte character takes two cells.
        unsigned char c = (unsigned char)text[i];
        if (c == '\r' || c == '\n' || c == '\b' || c == '\a') {
            con.pendingWrap = false;
            if (c == '\r')
                con.cursorX = 1;
            else if (c == '\n')
                newLine();
            else if (c == '\b' && con.cursorX > 1)
                --con.cursorX;
            else if (c == '\a')
                conBeep();
            continue;
        }
        // Because the wrap waits for another character, 80 characters and "\r\n" on 80 columns use
        // one row and leave no blank one, and filling the last cell of the screen does not scroll
        // it.
        if (con.pendingWrap) {
            con.pendingWrap = false;
            con.cursorX = 1;
            newLine();
        }
        *con.cell(con.cursorX, con.cursorY) = byteCell(c, con.attribute);
        con.repairRow(con.cursorY, con.cursorX, con.cursorX);
        // Writing the last column leaves the cursor there until the next
        // character wraps, as a terminal does.
        if (con.cursorX == con.cols)
            con.pendingWrap = true;
        else
            ++con.cursorX;
    }
}

void conSuspend() {
    if (con.backend == Backend::terminal)
        terminalSuspend();
}

void conRepaint() {
    if (con.backend == Backend::terminal)
        terminalRepaint();
}

// The grid is kept while suspended, so the flush shows the page as it stands now, with whatever
// was drawn in between.
void conResume() {
    if (con.backend != Backend::terminal)
        return;
    terminalResume();
    terminalFlush(con.view());
}

int conFollowTerminalSize(int minRows, int minCols) {
    int rows = 0, cols = 0;
    if (con.backend != Backend::terminal || !terminalMeasure(rows, cols))
        return 0;
    // The grid may become larger than the terminal: one of 20 x 70 with minimums of 25 and 80
    // gives 25 x 80. The comparison below uses the raised size, so shrinking further below the
    // minimum is no change and returns 0.
    rows = std::max(rows, minRows);
    cols = std::max(cols, minCols);
    if (rows == con.rows && cols == con.cols)
        return 0;
    std::vector<Cell> old = con.cells;
    int oldRows = con.rows, oldCols = con.cols;
    con.rows = rows;
    con.cols = cols;
    con.cells.assign(size_t(rows) * size_t(cols), byteCell(' ', 7));
    for (int y = 1; y <= std::min(rows, oldRows); ++y) {
        const Cell* from = &old[size_t(y - 1) * oldCols];
        std::copy(from, from + std::min(cols, oldCols), con.cell(1, y));
        // A narrower screen may cut a wide character at its new edge.
        con.repairRow(y, 1, std::min(cols, oldCols));
    }
    con.cursorX = std::min(con.cursorX, cols);
    con.cursorY = std::min(con.cursorY, rows);
    con.pendingWrap = false;
    terminalInvalidate();
    return 1;
}
