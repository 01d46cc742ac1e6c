// The screen output layer: the one place where the viewer writes and reads
// its text screen, a thin layer over the console library (console.h).
//
// Coordinates are 1-based: column x from 1 to cols, row y from 1 to rows. An
// attribute is foreground + 16 x background (colours 0..15); a foreground
// with 128 added, or a background of 8 or more, sets bit 7 (shown as blink /
// bright background). A rectangle of cells is stored row after row with no
// gaps. A cell is a Cell (console/cell.h: a CP437 byte or a Unicode
// character of any width, and its attribute), or in the byte forms two
// bytes, the CP437 character and then its attribute. The byte forms read a
// character code page 437 lacks as '?': whoever reads cells to write them
// back (recolouring an entry) uses the Cell forms, which give back exactly
// what was written.
//
// The layer keeps no state: the cursor and the current attribute live in the
// console and are read back from it. It takes no lock either: every sequence
// that sets the colour, positions the cursor and writes runs under the screen
// lock (screenlock.h), because cursor and attribute are shared by the main
// thread and the clock thread. The operations themselves are re-entrant.
#pragma once

#include <vector>

#include "console/cell.h"

struct VideoInfo {
    int rows;      // screen height
    int cols;      // screen width
    int attribute; // current text attribute
    int cursorX;   // cursor column
    int cursorY;   // cursor row
};

// The viewer's one VideoInfo, filled by start-up before anything is drawn.
// rows and cols give the screen size to everyone for the whole run;
// attribute, cursorX and cursorY keep the start-up state that termination
// restores (quit with Alt-X).
extern VideoInfo screenInfo;

// The whole screen's cells (rows x cols) as found at start-up,
// taken by videoSaveScreen and put back by videoRestoreScreen. Empty until
// saved.
extern std::vector<Cell> savedScreen;

// Fills all five fields from the console's text-info query.
void videoGetInfo(VideoInfo& info);
// Moves the cursor; a position outside the screen leaves it where it is.
void videoGotoXY(int x, int y);
// Current attribute = foreground + 16 x background. Pass foreground + 128 for
// blinking text.
void videoSetColor(int foreground, int background);
// Writes the formatted text at the cursor in the current attribute, one cell
// per character (control characters are written as their glyphs, never
// interpreted) and moves the cursor behind it. Text never wraps: a text that
// does not fit between the cursor and the end of the row is not written at
// all, and a text ending in the last column leaves the cursor at its start
// (the position behind it is off-screen). An empty text changes nothing.
void videoPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes a text of the user interface (a name, a message, a typed answer;
// ui/screentext.h says how its bytes show) at the cursor in the current
// attribute, followed by blanks up to `width` columns, and moves the cursor
// behind it. What passes the end of the row is cut off, a character never
// split; a text ending in the last column leaves the cursor where it was,
// as videoPrintf does. Returns the columns written.
int videoWriteText(const char* text, int width = 0);
// Blanks the cursor's row from the cursor to the last column in the current
// attribute; the cursor does not move.
void videoClearEol();
// Rectangles, corners inclusive. Each returns 1, or 0 and does nothing when
// the rectangle is not wholly on the screen. videoMoveText copies to the
// rectangle with top-left corner (destLeft, destTop); source and destination
// may overlap. Writes and moves keep wide characters whole: a half left
// over by a write becomes a blank.
int videoPutText(int left, int top, int right, int bottom, const Cell* cells);
int videoPutText(int left, int top, int right, int bottom, const unsigned char* cells);
int videoGetText(int left, int top, int right, int bottom, Cell* cells);
int videoGetText(int left, int top, int right, int bottom, unsigned char* cells);
int videoMoveText(int left, int top, int right, int bottom, int destLeft, int destTop);

// savedScreen = the whole screen of screenInfo's size. Call under the screen
// lock (or before it exists).
void videoSaveScreen();
// Puts savedScreen back when it was taken for a screen of this size and
// returns 1; 0 and nothing written otherwise.
int videoRestoreScreen();
