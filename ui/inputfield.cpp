#include "ui/inputfield.h"

#include "console/console.h"
#include "console/keys.h"
#include "ui/messageline.h"
#include "ui/quitkeys.h"
#include "ui/repaint.h"
#include "ui/screenlock.h"
#include "ui/screentext.h"
#include "ui/uicolours.h"
#include "ui/video.h"
#include "utf8.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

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
    : x(1 + textColumns(promptText) + 2), y(screenInfo.rows), width(width < 1 ? 1 : width),
      cursor(0), prompt(CString(promptText) + ":[" + CString(this->width) + "]"), buffer(buffer),
      text(static_cast<size_t>(inputFieldBytes(this->width)), 0), pendingLength(0),
      history(history), addToHistory(addToHistory) {
    load(buffer);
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
    videoWriteText(prompt);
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

int InputField::columns() const {
    return textColumns(text.data(), length());
}

int InputField::pieceBefore(int at) const {
    int start = 0, len = length();
    for (int next = 0; next < at && next < len;) {
        start = next;
        next += textPieceAt(text.data(), len, next).bytes;
    }
    return start;
}

void InputField::load(const char* entry) {
    std::fill(text.begin(), text.end(), 0);
    int length = static_cast<int>(std::strlen(entry));
    int within = textBytesWithin(entry, length, width);
    // Whole pieces, and no more bytes than the text holds (a run of marks
    // takes bytes but no column).
    int bytes = 0;
    while (bytes < within) {
        int next = bytes + textPieceAt(entry, length, bytes).bytes;
        if (next > static_cast<int>(text.size()) - 1)
            break;
        bytes = next;
    }
    std::memcpy(text.data(), entry, static_cast<size_t>(bytes));
    cursor = 0;
}

void InputField::eraseAt(int at, int count) {
    int len = length();
    std::memmove(&text[at], &text[at + count], static_cast<size_t>(len - at - count + 1));
}

void InputField::insertPiece(const char* bytes, int count) {
    int len = length();
    int cells = textColumns(bytes, count);
    int replaced = 0, replacedCells = 0;
    if (!insertMode && cursor < len) {
        TextPiece under = textPieceAt(text.data(), len, cursor);
        replaced = under.bytes;
        replacedCells = under.cells;
    }
    // A full field ignores the key.
    if (columns() - replacedCells + cells > width ||
        len - replaced + count > static_cast<int>(text.size()) - 1)
        return;
    eraseAt(cursor, replaced);
    len -= replaced;
    std::memmove(&text[cursor + count], &text[cursor], static_cast<size_t>(len - cursor + 1));
    std::memcpy(&text[cursor], bytes, static_cast<size_t>(count));
    cursor += count;
    // A byte typed alone may have joined the bytes behind it into one
    // character: the cursor goes behind the whole of it.
    len = length();
    for (int at = 0; at < len;) {
        int next = at + textPieceAt(text.data(), len, at).bytes;
        if (at < cursor && cursor < next) {
            cursor = next;
            break;
        }
        at = next;
    }
}

void InputField::flushPending() {
    std::string bytes;
    bytes.swap(pending);
    pendingLength = 0;
    for (char c : bytes)
        insertPiece(&c, 1);
}

void InputField::typeByte(int c) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (!pending.empty()) {
        if (byte >= 0x80 && byte < 0xC0) {
            pending += static_cast<char>(byte);
            if (pending.size() == pendingLength) {
                char32_t code = 0;
                if (decodeUtf8(reinterpret_cast<const unsigned char*>(pending.data()),
                               pending.size(), code) == static_cast<int>(pending.size())) {
                    std::string whole;
                    whole.swap(pending);
                    pendingLength = 0;
                    insertPiece(whole.data(), static_cast<int>(whole.size()));
                } else {
                    flushPending();
                }
            }
            return;
        }
        // Not the rest of a character: its start goes in byte by byte.
        flushPending();
    }
    int announced = uiTextUtf8 ? utf8SequenceLength(byte) : 1;
    if (announced > 1) {
        pending.assign(1, static_cast<char>(byte));
        pendingLength = static_cast<size_t>(announced);
        return;
    }
    char one = static_cast<char>(byte);
    insertPiece(&one, 1);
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
        if (shown > 0) {
            int bytes = textBytesWithin(text.data(), length(), shown);
            videoWriteText(std::string(text.data(), static_cast<size_t>(bytes)).c_str(), shown);
        }
        videoGotoXY(std::min(x + textColumns(text.data(), cursor), screenInfo.cols), y);
        unlockScreen();
        int key = getKey();
        // A character's first bytes followed by anything but its next byte
        // go in as they are, before the key acts.
        if (!pending.empty() && !(key >= 0x80 && key < 0xC0))
            flushPending();
        int len = length();
        switch (key) {
        case keys::Resize:
            // The screen behind first, then the field on its new bottom row.
            repaintScreen();
            drawPrompt();
            break;
        case keys::Backspace:
            if (cursor > 0) {
                int start = pieceBefore(cursor);
                eraseAt(start, cursor - start);
                cursor = start;
            }
            break;
        case keys::Del:
            if (cursor < len)
                eraseAt(cursor, textPieceAt(text.data(), len, cursor).bytes);
            break;
        case keys::Left:
            if (cursor > 0)
                cursor = pieceBefore(cursor);
            break;
        case keys::Right:
            if (cursor < len)
                cursor += textPieceAt(text.data(), len, cursor).bytes;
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
                typeByte(key);
            break;
        }
    }
}
