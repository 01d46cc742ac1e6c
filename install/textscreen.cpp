/*
 * Turns text into character and attribute cells for the console library and reads keys from it.
 * The cursor and the current colours are kept by the console and queried when needed; only the
 * screen size and the text window are held here. Writes go through putRow, which cuts them at the
 * screen's edge, and windowPrintf adds wrapping and scrolling on top. measureScreen has to run
 * before any drawing, because with the initial size of 0 putRow drops everything.
 */
#include "install/textscreen.h"

#include "console/console.h"
#include "console/keys.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

ScreenSize screenSize = {0, 0};

namespace {

struct Window {
    int left = 1, top = 1, right = 0, bottom = 0; // right/bottom 0: the whole screen
    // The last column was written: the next byte starts a new row, so a
    // line that fills the window's width exactly does not leave a blank one.
    bool pendingWrap = false;
};
Window window;

int windowRight() {
    return window.right ? window.right : screenSize.cols;
}
int windowBottom() {
    return window.bottom ? window.bottom : screenSize.rows;
}

int currentAttribute() {
    ConsoleInfo info;
    conQueryInfo(info);
    return info.attribute;
}

// Writes bytes as one row of cells at (x, y), cut at the right edge.
void putRow(int x, int y, const unsigned char* bytes, int count, int attribute) {
    // A row that starts off the screen is dropped whole; one that starts on it is shortened. On 80
    // columns, five bytes at column 78 become three.
    if (x > screenSize.cols || y < 1 || y > screenSize.rows || x < 1)
        return;
    if (count > screenSize.cols - x + 1)
        count = screenSize.cols - x + 1;
    if (count <= 0)
        return;
    std::vector<unsigned char> cells(2 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Each cell is two bytes, the character and then its attribute.
        cells[2 * i] = bytes[i];
        cells[2 * i + 1] = static_cast<unsigned char>(attribute);
    }
    conPutText(x, y, x + count - 1, y, cells.data());
}

void scrollWindowUp() {
    int left = window.left, right = windowRight();
    int top = window.top, bottom = windowBottom();
    // A window of one row has nothing to move and is only blanked.
    if (bottom > top)
        conMoveText(left, top + 1, right, bottom, left, top);
    std::vector<unsigned char> blanks(static_cast<size_t>(right - left + 1), ' ');
    putRow(left, bottom, blanks.data(), right - left + 1, currentAttribute());
}

} // namespace

void measureScreen() {
    ConsoleInfo info;
    conQueryInfo(info);
    screenSize.rows = info.rows;
    screenSize.cols = info.cols;
}

void setTextColor(int foreground, int background) {
    // Light grey (7) on blue (1) gives 7 + 16 = 23; the masks keep each colour within its four
    // bits.
    conSetAttribute((foreground & 15) + 16 * (background & 15));
}

void gotoXY(int x, int y) {
    conGotoXY(x, y);
    window.pendingWrap = false;
}

int cursorX() {
    ConsoleInfo info;
    conQueryInfo(info);
    return info.cursorX;
}

int cursorY() {
    ConsoleInfo info;
    conQueryInfo(info);
    return info.cursorY;
}

void writeText(const std::string& text) {
    int x = cursorX(), y = cursorY();
    putRow(x, y, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
           currentAttribute());
    int behind = x + static_cast<int>(text.size());
    // Text that reaches the edge leaves the cursor on the last column: ten bytes from column 71 of
    // 80 would end at 81, so it stays at 80.
    conGotoXY(behind <= screenSize.cols ? behind : screenSize.cols, y);
}

void writeRepeated(unsigned char c, int count) {
    if (count > 0)
        writeText(std::string(static_cast<size_t>(count), static_cast<char>(c)));
}

void clearToEol() {
    int x = cursorX(), y = cursorY();
    writeRepeated(' ', screenSize.cols - x + 1);
    // writeRepeated has moved the cursor, so it is put back.
    conGotoXY(x, y);
}

void clearWholeScreen() {
    conClearScreen();
    window.pendingWrap = false;
}

void setTextWindow(int left, int top, int right, int bottom) {
    window.left = left;
    window.top = top;
    window.right = right;
    window.bottom = bottom;
    gotoXY(left, top);
}

void resetTextWindow() {
    // The defaults make the window the whole screen and drop a pending wrap; the cursor does not
    // move.
    window = Window();
}

void windowPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf only measures and uses up its argument list, so it gets a copy and args
    // stays fresh for the second.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) {
        va_end(args);
        return;
    }
    std::vector<char> text(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);

    int left = window.left, right = windowRight();
    int top = window.top, bottom = windowBottom();
    int x = cursorX(), y = cursorY();
    // Happens when a gotoXY has left the window since the last write.
    if (x < left || x > right || y < top || y > bottom) {
        x = left;
        y = top;
        window.pendingWrap = false;
    }
    int attribute = currentAttribute();
    auto newLine = [&] {
        if (y < bottom)
            ++y;
        else
            scrollWindowUp();
    };
    for (int i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            x = left;
            window.pendingWrap = false;
        } else if (c == '\n') {
            // Only the row changes; the column returns to the left edge with "\r". After a line
            // that fills the window exactly, "\r\n" therefore goes down one row, not two, as
            // either byte cancels the pending wrap.
            newLine();
            window.pendingWrap = false;
        } else {
            if (window.pendingWrap) {
                x = left;
                newLine();
                window.pendingWrap = false;
            }
            // The console's cursor is not moved for each byte; x and y track the position and are
            // handed over once at the end.
            putRow(x, y, &c, 1, attribute);
            if (x < right)
                ++x;
            else
                window.pendingWrap = true;
        }
    }
    conGotoXY(x, y);
}

int keyWaiting() {
    conFlush();
    // A change of the terminal's size is no key here: the installer keeps
    // the screen it measured at start.
    while (conWaitKey(0)) {
        int key = conReadKey();
        if (key != keys::Resize) {
            // The key is put back so that the next getKey receives it.
            conUnreadKey(key);
            return 1;
        }
    }
    return 0;
}

int getKey() {
    conFlush();
    for (;;) {
        while (!conWaitKey(-1)) {
            // A failed wait is repeated on a terminal; with other input it counts as Esc, so a
            // menu waiting for a key ends instead of looping forever.
            if (!conIsTerminal())
                return keys::Esc;
        }
        int key = conReadKey();
        if (key != keys::Resize)
            return key == 0 ? keys::Esc : key;
    }
}
