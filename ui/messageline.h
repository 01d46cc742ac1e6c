// The message line and the key reader.
//
// The message line is the bottom row (screenInfo.rows), columns 1 to 70; the
// columns behind it belong to the clock. It shows one of: a message (the
// countdown runs), a held message or question (countdown 0), or the banner.
//
// Colours come from uiColours (ui/uicolours.h): messages in the status
// colours, hot-key letters in the hot-key colours; errors beep only when the
// bound sound switch is on.
#pragma once

#include "cstring.h"

#include <atomic>

// Clock ticks (one a second) left before the clock thread replaces the
// message line with the banner; 0 holds the line (the clock leaves it
// alone). Starts at 0. Callers that wait for an answer after showing a
// question or a progress message set it to 0 right after showing it, and
// back to messageHoldTicks after redrawIdleLine. The clock changes it under
// the screen lock, the main thread partly outside it, hence atomic.
extern std::atomic<int> messageCountdown;
// The countdown's reload value.
constexpr int messageHoldTicks = 3;
// Set after an external program has run: the next banner draw first blanks
// the whole bottom row, also the clock's columns.
extern std::atomic<bool> clearMessageLine;

// Waits for one key and returns it: 1..255 for an ordinary key, 0xFF00 + scan
// code for an extended key (console/keys.h). Flushes the screen first, waits
// outside the screen lock and reads under it. Must not be called while the
// calling thread holds the lock. When the console has no input left (the
// memory backend's pushed keys are used up, or the terminal is gone) it
// returns Esc, so every loop can end.
//
// After the terminal changed its size it returns keys::Resize, with
// screenInfo.rows and cols already the new size (the rest of screenInfo
// keeps the start-up state): the caller draws its whole screen again
// (repaintScreen, ui/repaint.h, draws what the screen's owner shows).
int getKey();
// getKey for an answer to what the message line asks: a resize repaints the
// whole screen (the question with it, see redrawMessageLine) and the wait
// goes on, so the answer is always a key.
int getAnswerKey();

// The message line spans the columns before the scroll marks of the bottom
// row: cols - 10, which is 70 on a screen of 80 columns, at least 1. Texts
// are padded to 70 columns (or that span, when narrower) and cut to the
// span (fitMessage), so that neither the clock nor the marks cover them;
// on a wide screen a long text runs on behind column 70.
int messageSpan();

// The text as it fits in width columns (texts are in the character set of
// ui/screentext.h, measured in the columns they show in): unchanged when it
// fits; else the longest path in it (a word holding the separator) is
// shortened in the middle, as the top line shortens a file name: its start,
// "...", the separator and its last component; when that is not enough the
// text is cut to width - 1 columns and ends in the triangle (character 16).
// A character is never split.
CString fitMessage(const char* text, int width);

// Writes the text left-aligned in 70 columns on the message line in the
// status colours, cut to the message span, and starts the countdown.
void showMessage(const char* text);
// A question or command bar: the character after each "~" is written in the
// hot-key colours, the "~" itself not shown; padded with blanks to 69
// columns. Cut to the message span. Starts the countdown.
void showHotKeyLine(const char* text);
// "** text **" blinking (status foreground + 128) on a blanked message line,
// the text cut so that the whole fits the span; beeps when `sound` is on;
// starts the countdown.
void showError(const char* text);
// Draws the banner. The caller holds the screen lock (the clock does).
void showIdleLine();
// lockScreen, showIdleLine, unlockScreen.
void redrawIdleLine();
// Draws the message line again as it was last drawn (the message, question
// or error while its countdown runs or the line is held, else the banner),
// at the bottom row of the present size, the rest of the row blank as on a
// fresh screen (the clock draws there at its next tick). Takes the screen
// lock.
void redrawMessageLine();

// Errors to show after the one on the line, each in turn once the one
// before it has had its time (the clock's countdown), without stopping the
// program: start-up names the files it could not find this way.
void queueError(const char* text);
// One clock tick for the message line (the clock thread calls it once a
// second, holding the screen lock): counts the message down and, at 0,
// shows the next queued error or the banner.
void messageTick();

// Whether Esc is among the keys typed meanwhile, without waiting: a long
// piece of work asks it now and then. Any other key stays for whoever reads
// keys next.
bool escapeTyped();

// The banner text: "Vistrel/2 for Linux, v<release>, <notice>", at most 70
// characters. Also the first line of the usage text.
CString bannerText();

// The question protocol in one call: showHotKeyLine(question), hold the line
// (countdown 0), read one key with getKey, redrawIdleLine, restart the
// countdown (messageHoldTicks). Returns the key as read; the caller decides
// what it means (for "~Yes/~No": 'y' or 'Y' is yes, anything else no).
int askHotKey(const char* question);
