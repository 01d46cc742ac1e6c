// Moving the page of a FileBuffer: scrolling by row, page and column in the
// text and hexadecimal views, going to a line or an offset, the ten
// bookmarks, the text/hexadecimal switch, word break, the style's external
// filter, reloading, the full-name message, editing and the top-line layout.
//
// Lines, hexadecimal rows (16 bytes each) and offsets count from 0; screen
// rows from 1. With r screen rows the page shows r - 2 rows (2 to r - 1).
//
// Main thread only; called without the screen lock held (the one-row scrolls
// take it themselves around the move, the top line and the new row).
#pragma once

#include <cstdint>

#include "cstring.h"
#include "ui/inputfield.h"

class FileBuffer;

// Answers of the "Line" and "Offset" prompts, for the whole run.
extern InputHistory lineHistory;
extern InputHistory offsetHistory;

// Page arithmetic over a view whose first row is `top` of `count` rows, on a
// screen of `rows` rows. Each gives the new top (never below 0).
int64_t pageDownTop(int64_t top, int64_t count, int rows);
int64_t pageUpTop(int64_t top, int rows);
int64_t endTop(int64_t count, int rows);

// The hexadecimal row that shows line `line`'s first byte, rounded up to the
// next row when the line starts inside one.
int64_t hexTopForLine(const FileBuffer& buffer, int64_t line);
// The line holding the first byte of hexadecimal row `hexRow`: the line
// before the first line that starts after that byte (0 when that is the
// first line), or the last line when no line starts after it.
int64_t lineForHexTop(const FileBuffer& buffer, int64_t hexRow);

// The scrolling keys of both views; each shows "End of file" or "Begining of
// file" as an error when the view cannot move.
void pageDown(FileBuffer& buffer);
void pageUp(FileBuffer& buffer);
void goHome(FileBuffer& buffer);
void goEnd(FileBuffer& buffer);
void scrollUp(FileBuffer& buffer);   // one row, moving the screen rows
void scrollDown(FileBuffer& buffer); // one row, moving the screen rows
void scrollLeft(FileBuffer& buffer);
void scrollRight(FileBuffer& buffer);
void scrollLeftmost(FileBuffer& buffer);

// "Line" prompt (text view) and "Offset" prompt (hexadecimal view).
void goToLine(FileBuffer& buffer);
void goToOffset(FileBuffer& buffer);
// The number typed at those prompts: decimal for a line, hexadecimal for an
// offset; no number reads as 0.
int64_t parseLineNumber(const char* text);
int64_t parseOffset(const char* text);

// Bookmark b (0..9): set, cleared (when set on the top line) or moved to
// the top line; the page does not move.
void toggleBookmark(FileBuffer& buffer, int b);
// "Select bookmark 0-9": one key chooses the bookmark to return to.
void recallBookmark(FileBuffer& buffer);

// Text to hexadecimal view and back, keeping the position.
void switchView(FileBuffer& buffer);
void switchWordBreak(FileBuffer& buffer);
void switchFilter(FileBuffer& buffer);
// Reloads the file when it changed on disk; otherwise nothing.
void reloadIfChanged(FileBuffer& buffer);
void showFullName(FileBuffer& buffer);
void editBuffer(FileBuffer& buffer);
void cycleTopLineFormat(FileBuffer& buffer);
