// The console text-screen library: the one place that reaches the terminal.
//
// The console keeps the truth: a rows x cols array of cells (cell.h: a CP437
// byte or a Unicode character of any width, and an attribute), the cursor
// position, the current attribute and the cursor shape. Reads (conGetText, conQueryInfo)
// come from this array, never from the terminal. Two backends share it:
//   - the terminal (ncursesw opened with newterm on /dev/tty, alternate
//     screen, raw input, no echo, keypad, a short escape delay), and
//   - a memory backend for unit tests: no terminal, keys come from
//     conPushKey, nothing is ever shown.
//
// Coordinates are 1-based (column x, row y). An attribute is fg + 16 x bg in
// the CGA colour order (1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 light grey, 8..15 the bright forms); bit 7 shows as a bright background.
//
// Threads: none of these functions lock. The viewer serialises every call
// under its screen lock (a recursive mutex) and waits for keys with
// conWaitKey outside the lock, then calls conReadKey under it. conFlush
// pushes changed cells to the terminal; call it when the outermost screen
// lock is released and before waiting for a key.
#pragma once

#include <cstdarg>

#include "console/cell.h"

struct ConsoleInfo {
    int rows;
    int cols;
    int attribute;
    int cursorX;
    int cursorY;
};

// How the terminal is left by conClose (the quit keys of the viewer).
enum ConsoleExit {
    conExitRestore,  // leave the alternate screen: the screen found at start returns
    conExitShowPage, // leave it, then write rows 1..rows-1 of the last page with
                     // colours on the normal screen, bottom row blank, cursor
                     // at column 1 of row rows-1
    conExitClear,    // leave it, clear the normal screen in white on black
    conExitPlain,    // leave it, nothing more
};

// Measures the terminal on /dev/tty without taking it over: rows and cols
// from the size query (cursor 1,1, attribute 7). Returns 0 when there is no
// terminal. Used at start-up before anything is drawn.
int conMeasure(ConsoleInfo& info);

// Takes the terminal over (ncursesw on /dev/tty). Returns 1, or 0 with nothing
// changed when it cannot. Installs handlers so that SIGTERM, SIGHUP, SIGINT
// and SIGQUIT restore the terminal before the process ends.
int conOpenTerminal();
// Memory backend of the given size, for tests. Replaces any earlier one.
void conOpenMemory(int rows, int cols);
// Gives the terminal back as mode says (no-op for the memory backend or when
// nothing is open). Safe to call more than once.
void conClose(ConsoleExit mode);
// 1 while the terminal backend is open.
int conIsTerminal();

void conQueryInfo(ConsoleInfo& info);
void conGotoXY(int x, int y); // off-screen positions are ignored
void conSetAttribute(int attribute);
void conSetForeground(int colour);
void conSetBackground(int colour);
// Rectangles, corners inclusive, cells row after row. Each returns 1, or 0
// and does nothing when the rectangle is not wholly on the screen. Writes
// and moves keep wide characters whole (cell.h). The byte forms take and give
// two bytes per cell (a CP437 character, then its attribute); a cell that
// holds a character code page 437 lacks reads back as '?', so a caller that
// reads cells to write them again uses the Cell forms.
int conPutText(int left, int top, int right, int bottom, const Cell* cells);
int conPutText(int left, int top, int right, int bottom, const unsigned char* cells);
int conGetText(int left, int top, int right, int bottom, Cell* cells);
int conGetText(int left, int top, int right, int bottom, unsigned char* cells);
int conMoveText(int left, int top, int right, int bottom, int destLeft, int destTop);
// Blanks in the current attribute; cursor to (1, 1).
void conClearScreen();
// 0 hides the cursor, 1 a solid block, 2 the normal underline cursor.
void conSetCursorShape(int shape);
int conCursorShape();

// Pushes the cell array to the terminal (and the cursor). Memory: no-op.
void conFlush();

// Keys, in the viewer's codes: 1..255 for ordinary keys (Enter 13,
// Backspace 8, Tab 9, Esc 27), 0xFF00 + scan code for extended keys (see
// keys.h). conWaitKey waits up to timeoutMs (-1: for ever) for input and
// returns 1 when a key can be read; it takes no lock and touches no ncurses
// state. conReadKey returns the next key, waiting when none is there; on the
// memory backend it returns the pushed keys in order and 0 when none is left.
//
// A change of the terminal's size counts as input: conWaitKey returns 1, and
// conReadKey, before any key typed after it, gives the cells the new size
// (what fits of the old ones is kept, the rest blank in attribute 7, the
// cursor moved inside) and returns keys::Resize. conQueryInfo then reports
// the new size. Until then the cells keep the old size and are shown clipped
// to the terminal.
int conWaitKey(int timeoutMs);
// conWaitKey that also ends when the file descriptor `fd` has input (or
// its end) to read: 1 a key can be read, 2 fd is readable, 0 the time
// passed. Keys come first when both are ready.
int conWaitKeyOrInput(int fd, int timeoutMs);
int conReadKey();
void conPushKey(int key);
// Memory backend: the screen changes to the given size, as a terminal resize
// does (the next conReadKey returns keys::Resize).
void conResizeMemory(int rows, int cols);
// Puts a key that was read back in front of the keys still to come, so that
// the next conReadKey returns it again.
void conUnreadKey(int key);
// The typed key counted as typed with Shift / Ctrl (terminals report no
// modifier state: capitals count as Shift, codes 1..26 other than 8, 9, 13
// as Ctrl).
int conLastKeyShift();
int conLastKeyCtrl();

// The terminal's bell.
void conBeep();

// Formatted console write: before the terminal is taken (or after it was
// given back) writes to standard output; "\r\n" texts come out as lines.
// While the terminal backend is open it writes at the cursor with the
// console rules (CR to column 1, LF one row down, BS one left, BEL beeps,
// wrapping at the right edge, scrolling at the bottom).
void conPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void conVPrintf(const char* format, va_list args);

// Something else wrote on the terminal while the console kept it (a filter's
// error output): the next flush clears the terminal and draws every cell.
void conRepaint();

// Hands the terminal to an external program in its normal mode (endwin) and
// takes it back afterwards (the whole screen is redrawn from the cells).
void conSuspend();
void conResume();
// After conResume: the cells take the terminal's present size (it may have
// changed while another program had it), never less than minRows x minCols
// (a smaller terminal shows their top-left part). The cells that fit keep
// what they held, new ones are blank. Returns 1 when the size changed; the
// caller then draws its whole screen again. No-op without a terminal.
int conFollowTerminalSize(int minRows, int minCols);
