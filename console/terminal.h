// The terminal driver behind the console: ncursesw on /dev/tty. Internal to
// the console library; console.cpp owns the cells and calls these under the
// caller's screen lock (conWaitKey excepted, see terminalWaitKey).
#pragma once

#include "console/console.h"

// The cells the console keeps (row after row) and the cursor; the driver
// reads them to draw.
struct CellScreen {
    int rows = 0;
    int cols = 0;
    const Cell* cells = nullptr; // rows * cols cells
    int cursorX = 1;
    int cursorY = 1;
    int cursorShape = 2;
};

// Terminal size from the size query on /dev/tty; false without a terminal.
bool terminalMeasure(int& rows, int& cols);
// Takes the terminal over; false with nothing changed when it cannot. The
// screen starts blank, as cells of blanks in attribute 7 show: the first
// flush draws only the cells that differ from those.
bool terminalOpen(int& rows, int& cols);
// Gives it back as mode says; screen is the last page for conExitShowPage.
void terminalClose(ConsoleExit mode, const CellScreen& screen);
bool terminalIsOpen();
// Pushes the changed cells and the cursor; clipped to the terminal's
// present size.
void terminalFlush(const CellScreen& screen);
// Forgets what the terminal shows, so the next flush draws every cell.
void terminalInvalidate();
// The terminal may show what another program wrote on it: the next flush
// clears it and draws every cell.
void terminalRepaint();
void terminalSetCursorShape(int shape);
// Waits for input without touching ncurses (poll on the terminal, and on
// the signal of a resize); 1 when a key can be read or the size changed.
int terminalWaitKey(int timeoutMs);
// The terminal's size into rows and cols. Returns true, once for each
// resize (or several that came together), when the size was signalled or
// found changed since the last call; the next flush then draws every cell.
bool terminalTakeSize(int& rows, int& cols);
// terminalWaitKey that also watches fd (conWaitKeyOrInput).
int terminalWaitKeyOrInput(int fd, int timeoutMs);
// The next key in the viewer's codes, waiting for one.
int terminalReadKey();
// Puts a key read back in front of the queue.
void terminalUnreadKey(int key);
void terminalBeep();
void terminalSuspend();
void terminalResume();
