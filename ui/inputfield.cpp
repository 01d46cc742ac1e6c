#include "ui/inputfield.h"

#include "console/console.h"
#include "console/keys.h"
#include "ui/messageline.h"
#include "ui/quitkeys.h"
#include "ui/repaint.h"
#include "ui/screenlock.h"
#include "ui/uicolours.h"
#include "ui/video.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool insertMode = false;

namespace {
// Cursor shapes reach the terminal at once, so they too are set under the
// lock (the clock may be flushing).
void showCursorShape() {
    lockScreen();
    conSetCursorShape(insertMode ? 1 : 2);
    unlockScreen();
}
} // namespace

InputField::InputField(int width, const char* promptText, char* buffer, InputHistory* history,
                       int addToHistory)
    : x(1 + static_cast<int>(std::strlen(promptText)) + 2), y(screenInfo.rows),
      width(width < 1 ? 1 : width), cursor(0),
      prompt(CString(promptText) + ":[" + CString(this->width) + "]"), buffer(buffer),
      text(static_cast<size_t>(this->width) + 1, 0), history(history), addToHistory(addToHistory) {
    std::strncpy(text.data(), buffer, static_cast<size_t>(this->width));
    drawPrompt();
}

void InputField::drawPrompt() {
    lockScreen();
    messageCountdown = 0;
    y = screenInfo.rows;
    videoGotoXY(1, y);
    setUiColour(uiColours.status);
    videoClearEol();
    // Cut at the last column: a screen made narrower than the field still
    // shows what fits of it.
    videoPrintf("%.*s", screenInfo.cols, static_cast<const char*>(prompt));
    showCursorShape();
    videoGotoXY(x, y);
    unlockScreen();
}

InputField::~InputField() {
    lockScreen();
    conSetCursorShape(0);
    unlockScreen();
}

int InputField::length() const {
    return static_cast<int>(std::strlen(text.data()));
}

void InputField::load(const CString& entry) {
    std::fill(text.begin(), text.end(), 0);
    std::strncpy(text.data(), entry, static_cast<size_t>(width));
    cursor = 0;
}

void InputField::insertChar(int c) {
    int len = length();
    if (insertMode) {
        if (len >= width)
            return;
        std::memmove(&text[cursor + 1], &text[cursor], static_cast<size_t>(len - cursor));
    } else if (cursor >= width) {
        return;
    }
    text[cursor++] = static_cast<char>(c);
}

int InputField::edit() {
    int position = history ? static_cast<int>(history->size()) : 0;
    for (;;) {
        // Under the lock although the clock restores the cursor and draws in
        // the same colours: cursor and attribute are plain data of the
        // console, which the two threads must not touch at once.
        lockScreen();
        setUiColour(uiColours.status);
        videoGotoXY(x, y);
        int shown = std::min(width, screenInfo.cols - x + 1);
        if (shown > 0)
            videoPrintf("%-*.*s", shown, shown, text.data());
        videoGotoXY(std::min(x + cursor, screenInfo.cols), y);
        unlockScreen();
        int key = getKey();
        int len = length();
        switch (key) {
        case keys::Resize:
            // The screen behind first, then the field on its new bottom row.
            repaintScreen();
            drawPrompt();
            break;
        case keys::Backspace:
            if (cursor > 0) {
                std::memmove(&text[cursor - 1], &text[cursor],
                             static_cast<size_t>(len - cursor + 1));
                cursor--;
            }
            break;
        case keys::Del:
            if (cursor < width && cursor < len)
                std::memmove(&text[cursor], &text[cursor + 1], static_cast<size_t>(len - cursor));
            break;
        case keys::Left:
            if (cursor > 0)
                cursor--;
            break;
        case keys::Right:
            if (cursor < width && cursor < len)
                cursor++;
            break;
        case keys::Home:
            cursor = 0;
            break;
        case keys::End:
            cursor = len;
            break;
        case keys::Up:
            if (history && position > 0)
                load((*history)[--position]);
            break;
        case keys::Down:
            if (history && position + 1 < static_cast<int>(history->size()))
                load((*history)[++position]);
            break;
        case keys::Ins:
            insertMode = !insertMode;
            showCursorShape();
            break;
        case keys::Enter:
            std::strcpy(buffer, text.data());
            if (history && addToHistory)
                history->push_back(CString(text.data()));
            [[fallthrough]];
        case keys::Esc:
            redrawIdleLine();
            messageCountdown = messageHoldTicks;
            return key;
        case 10:
            break;
        default:
            if (isQuitKey(key, QuitScope::field)) {
                redrawIdleLine();
                messageCountdown = messageHoldTicks;
                return key;
            }
            if (key < 0x100)
                insertChar(key);
            break;
        }
    }
}
