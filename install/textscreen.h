// The installer's screen output layer and key reader, over the console
// library (console/console.h). The installer is one thread, so nothing here
// locks.
//
// Coordinates are 1-based (column x, row y) on the whole screen. Colours are
// 0..15; the attribute is foreground + 16 x background. Characters are CP437
// bytes, so the box-drawing characters are single bytes.
//
// A text window is a rectangle of the screen that windowPrintf writes in,
// wrapping at its right edge and scrolling inside it at its bottom; every
// other write ignores it. The window starts as the whole screen.
#pragma once

#include <string>

struct ScreenSize {
    int rows;
    int cols;
};

// The screen's size, measured once when the console is opened and read
// everywhere else.
extern ScreenSize screenSize;
// Fills screenSize from the console.
void measureScreen();

void setTextColor(int foreground, int background);
void gotoXY(int x, int y);
int cursorX();
int cursorY();

// Writes the bytes at the cursor in the current colours and moves the cursor
// behind them. Nothing wraps: what passes the right edge is cut off.
void writeText(const std::string& text);
// The same for count copies of one character.
void writeRepeated(unsigned char c, int count);
// Blanks from the cursor to the end of its row; the cursor stays.
void clearToEol();
// Blanks the whole screen in the current colours; cursor to (1, 1).
void clearWholeScreen();

// The text window, corners inclusive; the cursor goes to its top-left
// corner. resetTextWindow makes it the whole screen again.
void setTextWindow(int left, int top, int right, int bottom);
void resetTextWindow();
// Formatted write into the text window at the cursor: "\r" returns to the
// window's left column, "\n" goes one row down (scrolling the window's rows
// up at its bottom), other bytes are written in the current colours and
// wrap to the next row at the window's right edge. A cursor outside the
// window starts at its top-left corner.
void windowPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 1 when a key is waiting to be read, else 0; never waits.
int keyWaiting();
// Pushes the screen to the terminal and waits for one key: 1..255 or 0xFF00
// + scan code (console/keys.h). Esc when the console has no input left. A
// change of the terminal's size (keys::Resize) is passed over by both.
int getKey();
