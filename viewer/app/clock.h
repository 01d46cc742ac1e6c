// The clock thread: once a second it draws the time in the bottom-right
// corner, lets the message line fall back to the banner after a message has
// been read, and asks the buffer on screen whether its file changed on disk.
//
// Every drawing of the clock happens under the screen lock, and the clock
// puts the cursor back before it releases the lock, so an input field of the
// main thread is never disturbed. The change check finds the buffer on
// screen under the buffer list's lock and asks the file system holding no
// lock at all, so a file that does not answer (a hung network mount) holds
// up neither the keyboard nor the drawing.
#pragma once

#include "cstring.h"

// Main thread. Starts the clock thread; only the first call starts it.
void startClock();
// Main thread, without holding the screen lock or the buffer list's lock
// (the clock may need them for its last draw). Sets the stop flag and waits
// for the thread to end; a call while no thread runs does nothing.
void stopClock();
// 1 while the clock thread runs (started and not yet stopped).
int clockRunning();
// Main thread, around an external program that owns the terminal: while
// suspended the clock draws nothing and checks nothing. The flag is set under
// the screen lock, so a draw in progress finishes first.
void suspendClock();
void resumeClock();
// 1 while the clock is suspended.
int clockSuspended();

// One draw of the clock (what the thread does once a second): the time, the
// message countdown, the change check. Exposed for tests.
void drawClock();
// The text the clock writes for a time text of longCString ("09:05:00" or
// "09:05:00pm"): hours and minutes with a leading "0" as a blank and the
// separator a blank when colonVisible is 0, then the am/pm suffix if any.
CString clockText(const CString& timeText, int colonVisible);
