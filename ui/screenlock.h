// The screen lock: every drawing sequence of the main thread and the clock
// thread (colour, cursor position, writes, and every console call, key reads
// included, since ncurses is not thread-safe) runs while holding it.
//
// It is a process-local recursive mutex: the owning thread may take it again
// (nested drawing calls do), and each lockScreen needs its own unlockScreen.
// When the outermost unlockScreen of a thread releases it, the console's cell
// array is pushed to the terminal (conFlush), so a drawing sequence appears
// whole and at once.
//
// Before createScreenLock and after closeScreenLock there is no lock, and
// lockScreen / unlockScreen do nothing.
#pragma once

// Start-up, once, before anything is drawn. Returns 1; a process-local lock
// cannot fail to be made (the 0 of a failed system semaphore never comes).
int createScreenLock();
// Termination: makes the lock cease to exist, so later lockScreen calls do
// nothing. The caller must not hold it (and no other thread may still draw:
// the clock is stopped first).
void closeScreenLock();
// 1 while the lock exists.
int screenLockExists();

// Take (waiting without time limit) and release the lock. unlockScreen
// without a matching lockScreen of this thread does nothing.
void lockScreen();
void unlockScreen();

// How deep the calling thread holds the lock (0: not at all).
int screenLockDepth();
