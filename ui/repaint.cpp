#include "ui/repaint.h"

#include "console/console.h"
#include "ui/messageline.h"
#include "ui/screenlock.h"
#include "ui/uicolours.h"

namespace {
ScreenPainter boundPainter = nullptr;
} // namespace

ScreenPainter bindScreenPainter(ScreenPainter painter) {
    ScreenPainter before = boundPainter;
    boundPainter = painter;
    return before;
}

void repaintScreen() {
    if (boundPainter) {
        boundPainter();
        return;
    }
    // Nobody told what the screen shows: a clean screen rather than the
    // pieces of the old size.
    lockScreen();
    setUiColour(uiColours.text);
    conClearScreen();
    unlockScreen();
    redrawMessageLine();
}
