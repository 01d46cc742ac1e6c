// Orderly shutdown: every exit key of the viewer ends here.
#pragma once

#include "cstring.h"

// The directory that was current when the viewer started; start-up sets it
// (queryCurrentDir) right after measuring the screen, terminate returns to
// it.
extern CString startDirectory;

// Shuts the viewer down for the key that ended it (a getKey code):
//   1. shows "Terminating...",
//   2. stops the clock thread, if it runs, and waits for it to end,
//   3. leaves the screen as the key asks and gives the terminal back:
//      Esc, Ctrl-X, Alt-A: the last page stays, bottom row blank, cursor at
//        column 1 of row rows - 1;
//      Q, X, q, x, Alt-Q: the screen cleared in white on black;
//      Alt-X: the screen and cursor found at start-up come back;
//      any other key: the screen as it is,
//   4. closes the screen lock, shows the normal cursor,
//   5. changes back to startDirectory (failures ignored).
// The caller must not hold the screen lock, and ends the program right after.
void terminate(int key);
