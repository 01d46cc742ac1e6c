// BufferSink: what a FileBuffer tells its caller while it reads and indexes.
//
// The buffer never draws: each load and analyse is handed a sink by its
// caller. The viewer's sink (viewer/view/showbuffer.h) shows the reports on
// the message line and the top line and keeps the clock off the terminal
// while a filter starts; a test's sink records them. Every call comes from
// the thread that called load or analyse, in the order the work happens.
#pragma once

#include "cstring.h"

class FileBuffer;

class BufferSink {
public:
    virtual ~BufferSink() = default;

    // A step of the work, to stand until the next report: "Reading...",
    // "Scanning...", "Analysing syntax against style %s...", "Binary file
    // detected...". For a named file "Reading..." comes after the file was
    // opened and before its bytes are read.
    virtual void progress(const CString& text) = 0;
    // A failure, as the whole text to show: "name: system error text",
    // "name is not a regular file", "Bad pipe".
    virtual void error(const CString& text) = 0;
    // What describes the buffer (its name, size, change mark) is new: a
    // load begins, or piped input has been read and its size is known.
    virtual void described(FileBuffer& buffer) = 0;
    // The line index is built: the progress reports are over.
    virtual void indexed() = 0;

    // An external filter is about to be started on the terminal, has been
    // started (its output is being read), and has ended (it may have shown
    // the cursor or written over the screen).
    virtual void filterStarting() = 0;
    virtual void filterStarted() = 0;
    virtual void filterEnded() = 0;

    // Asked while input that comes slowly (a pipe, a filter, a file of /proc)
    // has kept the reading waiting: true ends the reading, and what came so
    // far is kept. The viewer answers true when a key that quits was typed,
    // so that such a key always works.
    virtual bool stopReading() { return false; }
};
