// Bringing a buffer on screen: the viewer's BufferSink and the one "show
// this buffer" operation that every file switch, the help viewer and the
// start-up use.
//
// The viewer's sink puts what a FileBuffer reports on the screen: progress
// on the message line, held until the index is built; errors blinking there;
// a new name or size on the top line; and while a filter starts, the clock
// suspended so that it does not draw while the child takes the terminal.
//
// Main thread only, called without the screen lock held.
#pragma once

class BufferList;
class BufferSink;
class FileBuffer;

// The viewer's sink (one for the program).
BufferSink& viewerSink();

// buffer.load and buffer.analyse with the viewer's sink, breaking words at
// the screen's width.
void loadBuffer(FileBuffer& buffer);
void analyseBuffer(FileBuffer& buffer);
// buffer.reanalyse likewise: a large file's lines are counted again in the
// background.
void reanalyseBuffer(FileBuffer& buffer);

// Loads the buffer (when it is not in memory or changed on disk), then draws
// its whole top line and its page.
void showBuffer(FileBuffer& buffer);

// Makes buffer `index` of the list the one on screen (current, changed under
// the list's lock) and shows it; the buffer on screen before, if any, is
// unloaded first unless files are kept loaded. index must lie inside the
// list.
void switchToBuffer(BufferList& list, int& current, int index);
