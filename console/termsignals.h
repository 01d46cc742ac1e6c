// The terminal driver's signals and its size: a signal that ends the
// process gives the terminal back first, and a resize is noticed without a
// lock and measured. Internal to the console library (terminal.cpp).
#pragma once

#include <atomic>
#include <csignal>
#include <string>

#include <termios.h>

// Set by the resize signal, and by the driver when the screen must be
// measured and drawn again (after an external program); cleared when the
// new size is applied. An atomic: the signal lands on any thread and the
// clock thread flushes, and a sig_atomic_t is safe only within one thread.
extern std::atomic<int> resized;
// A resize that the console has not taken yet: set by the signal and by a
// size found changed (after an external program), cleared only when the
// main thread takes the size (terminalTakeSize).
extern std::atomic<bool> resizeNotice;

// The size of the terminal on fd, from its size query: true with rows and
// cols, 24 x 80 for a terminal that reports none (a serial line); false
// when fd is no terminal.
bool terminalSizeOf(int fd, int& rows, int& cols);

// Installs the handlers of the signals that end the process and of
// SIGWINCH, once; a signal the caller chose to ignore (nohup) stays
// ignored. removeSignalHandlers puts back what was there before.
void installSignalHandlers();
void removeSignalHandlers();

// The read end of the pipe that the resize signal writes a byte into, so
// that a wait for keys wakes up whichever thread the signal was delivered
// to; -1 when there is none. drainResizePipe empties it when the size is
// taken.
int resizeWakeFd();
void drainResizePipe();

// What a signal that ends the process does to the terminal on fd first:
// writes the bytes (at most 255 of them) and puts back the modes. Made when
// the terminal is opened, so that the handler only writes; armed only while
// the terminal is in the viewer's modes.
void setSignalRestore(int fd, const std::string& bytes, const struct termios& modes);
void armSignalRestore(bool on);
// The terminal's descriptor as given to setSignalRestore, read without a
// lock by the wait for keys; -1 after forgetSignalTerminal.
int signalTerminalFd();
void forgetSignalTerminal();
