// The view of a buffer whose index is still being built in the background
// (FileBuffer::indexing): what needs the whole index waits for it, with a
// progress message that Esc ends; everything else goes on with the lines
// indexed so far, which the command loop takes between keys.
//
// Main thread only, called without the screen lock held.
#pragma once

#include <cstdint>

class FileBuffer;

// Waits until the buffer's index is complete, showing "Counting lines...
// N% (Esc stops)" on the message line meanwhile. Returns true at once when
// it is complete already; false when Esc stopped the wait (nothing is to
// move then).
bool waitForWholeIndex(FileBuffer& buffer);

// The same, only when the index has not reached line `line` yet (a line
// number from 0), or byte `offset` of the contents.
bool waitForLine(FileBuffer& buffer, int64_t line);
bool waitForOffset(FileBuffer& buffer, int64_t offset);

// Takes what the builder has indexed so far, drawing nothing (before a key
// is handled, so that it goes by every line counted). 1 when the lines or
// the binary mark changed.
int takeIndexedLines(FileBuffer& buffer);

// Between keys: takes what the builder of the buffer on screen has indexed
// and shows it (the line count on the top line; the page, when its rows
// went past the lines indexed before). True when anything changed.
bool showIndexProgress(FileBuffer& buffer);
