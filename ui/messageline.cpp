#include "ui/messageline.h"

#include "console/console.h"
#include "console/keys.h"
#include "options.h"
#include "ui/screenlock.h"
#include "ui/uicolours.h"
#include "ui/video.h"

std::atomic<int> messageCountdown{0};
std::atomic<bool> clearMessageLine{false};

namespace {
constexpr int messageWidth = 70;
const char* const programNotice = "text-mode file viewer and browser";

void setMessageColors() {
    setUiColour(uiColours.status);
}
void setHotKeyColors() {
    setUiColour(uiColours.hotKey);
}
} // namespace

int getKey() {
    lockScreen();
    conFlush(); // also when the caller's own drawing did not end in an unlock
    unlockScreen();
    // Wait outside the lock so that the clock keeps drawing meanwhile.
    while (!conWaitKey(-1)) {
        if (!conIsTerminal())
            return keys::Esc;
    }
    lockScreen();
    int key = conReadKey();
    unlockScreen();
    return key == 0 ? keys::Esc : key;
}

void showMessage(const char* text) {
    lockScreen();
    messageCountdown = messageHoldTicks;
    setMessageColors();
    videoGotoXY(1, screenInfo.rows);
    videoPrintf("%-70s", text);
    unlockScreen();
}

void showHotKeyLine(const char* text) {
    lockScreen();
    messageCountdown = messageHoldTicks;
    setMessageColors();
    videoGotoXY(1, screenInfo.rows);
    int column = 1;
    for (const char* p = text; *p; p++) {
        if (*p == '~' && p[1]) {
            p++;
            setHotKeyColors();
            videoPrintf("%c", *p);
            setMessageColors();
        } else {
            videoPrintf("%c", *p);
        }
        column++;
    }
    if (column < messageWidth)
        videoPrintf("%*s", messageWidth - column, "");
    unlockScreen();
}

void showError(const char* text) {
    lockScreen();
    messageCountdown = messageHoldTicks;
    setUiColour(uiColours.status, 1);
    videoGotoXY(1, screenInfo.rows);
    videoPrintf("%70s", "");
    videoGotoXY(1, screenInfo.rows);
    videoPrintf("** %s **", text);
    if (*uiColours.sound)
        conBeep();
    unlockScreen();
}

CString bannerText() {
    // Formed once: getRCSVersion answers in a static buffer, and the clock
    // thread draws the banner too.
    static const CString banner = sformat("Vistrel/2%s for %s, v%s, %s", "", "Linux",
                                          getRCSVersion("$Revision: 2.11 $"), programNotice);
    return banner;
}

void showIdleLine() {
    setMessageColors();
    videoGotoXY(1, screenInfo.rows);
    if (clearMessageLine.exchange(false))
        videoClearEol();
    videoGotoXY(1, screenInfo.rows);
    videoPrintf("%-70s", static_cast<const char*>(bannerText()));
}

void redrawIdleLine() {
    lockScreen();
    showIdleLine();
    unlockScreen();
}

int askHotKey(const char* question) {
    showHotKeyLine(question);
    messageCountdown = 0;
    int key = getKey();
    redrawIdleLine();
    messageCountdown = messageHoldTicks;
    return key;
}
