#include "viewer/app/shutdown.h"

#include "console/console.h"
#include "console/keys.h"
#include "path.h"
#include "ui/messageline.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/clock.h"

CString startDirectory;

namespace {
constexpr int whiteOnBlack = 15;

// Leaves the screen as the quit key asks and says how the console gives the
// terminal back. The memory backend keeps these cells, the terminal leaves
// its alternate screen as the mode says.
ConsoleExit restoreScreen(int key) {
    switch (key) {
    case keys::Esc:
    case 24: // Ctrl-X
    case keys::AltA:
        videoSetColor(whiteOnBlack, 0);
        videoGotoXY(1, screenInfo.rows);
        videoClearEol();
        videoGotoXY(1, screenInfo.rows - 1);
        return conExitShowPage;
    case 'Q':
    case 'X':
    case 'q':
    case 'x':
    case keys::AltQ:
        videoSetColor(whiteOnBlack, 0);
        conClearScreen();
        return conExitClear;
    case keys::AltX:
        videoSetColor(whiteOnBlack, 0);
        videoRestoreScreen();
        videoGotoXY(screenInfo.cursorX, screenInfo.cursorY);
        return conExitRestore;
    default:
        return conExitPlain;
    }
}
} // namespace

void terminate(int key) {
    showMessage("Terminating...");
    // The clock may need the lock for its last draw; no caller holds it.
    stopClock();

    lockScreen();
    ConsoleExit mode = restoreScreen(key);
    unlockScreen();
    closeScreenLock();
    conSetCursorShape(2);
    conClose(mode);

    // There are no drive letters here: returning to the directory is all.
    changeDir(startDirectory);
}
