// The top line: row 1 of the viewer's page. It shows where the page is in
// the file (line, line count or percentage, horizontal scroll), the file's
// date and time, a change mark and the file name, in one of three layouts
// (0, 1, 2: the style's topLineFormat, else the global one).
//
// Lines are counted from 1 on screen; the buffer's fields count from 0.
//
// Threads: showTopLine and showTopLineChanged take the screen lock
// themselves (recursively, so they may be called with the lock held); the
// main thread calls the first, the clock thread the second, for the buffer
// on screen when the file changed on disk. The helpers only compute.
#pragma once

#include <cstdint>

#include "cstring.h"

class FileBuffer;
struct FileInfo;

// Writes row 1 in the status colours. quick nonzero and the buffer not
// `changed`: only the numbers are rewritten (after a move within the file);
// otherwise the whole row (after loading, switching files, changing the
// layout, or once the file changed on disk, so that the "*" shows).
void showTopLine(FileBuffer& buffer, int quick);

// For the clock thread, once the file changed on disk: row 1 again with the
// file's new status and the numbers the main thread drew last for this
// buffer (it reads nothing of the page's position, which the main thread
// moves meanwhile). Nothing when no top line of this buffer was drawn yet.
void showTopLineChanged(FileBuffer& buffer);

// The layout number of the buffer: its style's, else the global setting.
int topLineFormatOf(const FileBuffer& buffer);

// Reading progress for a page of `rows` screen rows (rows - 2 text rows)
// whose first line is textTop: 0 for an empty index, 100 once the last line
// is on the page, else 1000000 / ((lineCount - 1) * 10000 / (textTop + rows -
// 2)), integer division, 0 when that divisor is 0.
int64_t topLinePercent(int64_t lineCount, int64_t textTop, int rows);

// The file name shown in a field of `width` columns, taking exactly `width`
// columns as the texts of ui/screentext.h show (UTF-8 in a UTF-8 locale):
// "<stdin>" for standard input; the full name when it fits; else the start
// of the directory, "..." and the separator, and the name; a name that alone
// does not fit is cut to width - 1 columns and ends in "\x10". Characters
// are never split: a wide one that would not fit leaves a blank.
CString topLineName(const FileInfo& info, bool readsStdin, int width);
