/*
 * Turns the viewer's screen operations into console calls. The text writers ask videoGetInfo for
 * the cursor and attribute, build one row of cells in memory and hand it over as a single
 * rectangle, so the console's cursor is what links a videoGotoXY to the write after it. Saving and
 * restoring the screen go by the size in screenInfo instead, which must be filled first.
 */
#include "ui/video.h"

#include "console/console.h"
#include "ui/screentext.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

VideoInfo screenInfo = {0, 0, 7, 1, 1};
std::vector<Cell> savedScreen;

void videoGetInfo(VideoInfo& info) {
    ConsoleInfo c;
    conQueryInfo(c);
    info.rows = c.rows;
    info.cols = c.cols;
    info.attribute = c.attribute;
    info.cursorX = c.cursorX;
    info.cursorY = c.cursorY;
}

void videoGotoXY(int x, int y) {
    conGotoXY(x, y);
}

void videoSetColor(int foreground, int background) {
    // Foreground 135 (7 + 128) on background 1 gives 151. The mask keeps the sum within the
    // attribute's single byte.
    conSetAttribute((foreground + 16 * background) & 0xFF);
}

// Writes n cells of one character, or of the text when text is not null, as
// one one-row rectangle at the cursor. Rows wider than the stack buffer go
// through the heap, so no screen width is too wide.
static void writeRow(const char* text, int n, char fill, int moveCursor) {
    // An empty text, or a cursor behind the last column, ends here; otherwise the rectangle's
    // right edge would lie left of its left edge.
    if (n <= 0)
        return;
    VideoInfo info;
    videoGetInfo(info);
    unsigned char local[2 * 256];
    std::vector<unsigned char> heap;
    unsigned char* cells = local;
    if (n > 256) {
        heap.resize(2 * static_cast<size_t>(n));
        cells = heap.data();
    }
    for (int i = 0; i < n; i++) {
        cells[2 * i] = static_cast<unsigned char>(text ? text[i] : fill);
        cells[2 * i + 1] = static_cast<unsigned char>(info.attribute);
    }
    conPutText(info.cursorX, info.cursorY, info.cursorX + n - 1, info.cursorY, cells);
    if (moveCursor)
        conGotoXY(info.cursorX + n, info.cursorY);
}

void videoPrintf(const char* format, ...) {
    char local[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(local, sizeof local, format, args);
    va_end(args);
    if (n < 0)
        return;
    // The count excludes the ending zero, so 255 characters still fit the buffer, while 256 were
    // cut short and are formatted again.
    if (n < static_cast<int>(sizeof local)) {
        writeRow(local, n, 0, 1);
        return;
    }
    // Longer than one usual row (a pick list entry on a very wide screen):
    // format again into a buffer of the right size.
    std::vector<char> heap(static_cast<size_t>(n) + 1);
    // The first vsnprintf used up the argument list, so it has to be started anew.
    va_start(args, format);
    std::vsnprintf(heap.data(), heap.size(), format, args);
    va_end(args);
    writeRow(heap.data(), n, 0, 1);
}

int videoWriteText(const char* text, int width) {
    VideoInfo info;
    videoGetInfo(info);
    // The cursor's own column counts too: column 78 of 80 leaves 3.
    int room = info.cols - info.cursorX + 1;
    if (room <= 0 || info.cursorY < 1 || info.cursorY > info.rows)
        return 0;
    int length = text ? static_cast<int>(std::strlen(text)) : 0;
    std::vector<Cell> cells(static_cast<size_t>(room));
    int n = textToCells(text, length, info.attribute, cells.data(), room);
    // The padding stops at the row's end: with width 20 and room 12, a text of 5 cells gets 7
    // blanks, not 15.
    for (; n < width && n < room; n++)
        cells[static_cast<size_t>(n)] = byteCell(' ', info.attribute);
    if (n == 0)
        return 0;
    conPutText(info.cursorX, info.cursorY, info.cursorX + n - 1, info.cursorY, cells.data());
    conGotoXY(info.cursorX + n, info.cursorY);
    return n;
}

void videoClearEol() {
    VideoInfo info;
    videoGetInfo(info);
    writeRow(nullptr, info.cols - info.cursorX + 1, ' ', 0);
}

int videoPutText(int left, int top, int right, int bottom, const Cell* cells) {
    return conPutText(left, top, right, bottom, cells);
}

int videoPutText(int left, int top, int right, int bottom, const unsigned char* cells) {
    return conPutText(left, top, right, bottom, cells);
}

int videoGetText(int left, int top, int right, int bottom, Cell* cells) {
    return conGetText(left, top, right, bottom, cells);
}

int videoGetText(int left, int top, int right, int bottom, unsigned char* cells) {
    return conGetText(left, top, right, bottom, cells);
}

int videoMoveText(int left, int top, int right, int bottom, int destLeft, int destTop) {
    return conMoveText(left, top, right, bottom, destLeft, destTop);
}

void videoSaveScreen() {
    if (screenInfo.rows <= 0 || screenInfo.cols <= 0) {
        savedScreen.clear();
        return;
    }
    savedScreen.assign(static_cast<size_t>(screenInfo.rows) * screenInfo.cols, Cell());
    // A failed read must not leave blank cells of the right size, which videoRestoreScreen would
    // draw as if they had been saved.
    if (!conGetText(1, 1, screenInfo.cols, screenInfo.rows, savedScreen.data()))
        savedScreen.clear();
}

int videoRestoreScreen() {
    // The test for empty is needed as well, since a size of 0 x 0 matches an empty vector.
    if (savedScreen.size() != static_cast<size_t>(screenInfo.rows) * screenInfo.cols ||
        savedScreen.empty())
        return 0;
    return conPutText(1, 1, screenInfo.cols, screenInfo.rows, savedScreen.data());
}
