/*
 * Edits one line of text in a framed box centred on the screen. The constructor saves the cells
 * underneath and draws the box; edit then alternates show and getKey on a private buffer until
 * Enter or Esc, and copies it to the target on Enter only. The saved cells are put back at the end
 * of edit, not by the destructor, so a field that is built but not edited leaves its box on
 * screen.
 */
#include "install/installfield.h"

#include "console/console.h"
#include "console/keys.h"
#include "install/textscreen.h"

// Kept outside the class, so the mode chosen with Ins carries over to the next field.
bool fieldInsertMode = false;

namespace {
constexpr unsigned char doubleTopLeft = 0xC9, doubleTopRight = 0xBB, doubleBottomLeft = 0xC8,
                        doubleBottomRight = 0xBC, doubleHorizontal = 0xCD, doubleVertical = 0xBA;
constexpr int fieldForeground = 15, fieldBackground = 7;

void setCursorForMode() {
    conSetCursorShape(fieldInsertMode ? 1 : 2);
}
} // namespace

// The width excludes the frame: 80 columns and width 40 give x = 21, with the sides in columns 20
// and 61. The cursor starts after the last character.
InstallField::InstallField(int width, int y, std::string& target)
    : x((screenSize.cols - width) / 2 + 1), y(y), width(width),
      position(static_cast<int>(target.size())), target(target), buffer(target) {
    // Two bytes for each cell of three rows, frame included: width 40 needs 2 * 42 * 3 = 252. The
    // copy must be taken before the frame is drawn.
    saved.assign(2 * static_cast<size_t>(width + 2) * 3, 0);
    conGetText(x - 1, y - 1, x + width, y + 1, saved.data());

    setTextColor(fieldForeground, fieldBackground);
    gotoXY(x - 1, y - 1);
    writeRepeated(doubleTopLeft, 1);
    writeRepeated(doubleHorizontal, width);
    writeRepeated(doubleTopRight, 1);
    gotoXY(x - 1, y);
    writeRepeated(doubleVertical, 1);
    gotoXY(x + width, y);
    writeRepeated(doubleVertical, 1);
    gotoXY(x - 1, y + 1);
    writeRepeated(doubleBottomLeft, 1);
    writeRepeated(doubleHorizontal, width);
    writeRepeated(doubleBottomRight, 1);
    show();
    setCursorForMode();
}

InstallField::~InstallField() {
    conSetCursorShape(0);
}

void InstallField::show() {
    // Keep the cursor inside the field: a text longer than the field shows
    // the stretch around it.
    if (position < firstShown)
        firstShown = position;
    // With width 40, position 45 gives firstShown 6, which puts the cursor in the last column of
    // the field.
    if (position > firstShown + width - 1)
        firstShown = position - width + 1;
    // firstShown is never above position, nor position above the text's length, so substr cannot
    // throw. The padding wipes what a longer text left behind.
    std::string shown = buffer.substr(static_cast<size_t>(firstShown), width);
    shown.resize(static_cast<size_t>(width), ' ');
    setTextColor(fieldForeground, fieldBackground);
    gotoXY(x, y);
    writeText(shown);
    gotoXY(x + position - firstShown, y);
}

int InstallField::edit() {
    int key;
    for (;;) {
        show();
        key = getKey();
        int length = static_cast<int>(buffer.size());
        if (key == keys::Enter || key == keys::Esc)
            break;
        if (key == keys::Backspace) {
            if (position >= 1) {
                buffer.erase(static_cast<size_t>(position - 1), 1);
                --position;
            }
        } else if (key == keys::Home) {
            position = 0;
        } else if (key == keys::Left) {
            if (position > 0)
                --position;
        } else if (key == keys::Right) {
            if (position < length)
                ++position;
        } else if (key == keys::End) {
            position = length;
        } else if (key == keys::Ins) {
            fieldInsertMode = !fieldInsertMode;
            setCursorForMode();
        } else if (key == keys::Del) {
            if (position < length)
                buffer.erase(static_cast<size_t>(position), 1);
        } else if (key > 0xFF || key == 10 || key <= 0) {
            // Other extended keys and a bare line feed do nothing.
        } else {
            char c = static_cast<char>(key);
            // At the end there is no character to replace, so overwrite mode appends there too.
            if (fieldInsertMode || position == length)
                buffer.insert(buffer.begin() + position, c);
            else
                buffer[static_cast<size_t>(position)] = c;
            ++position;
        }
    }
    if (key == keys::Enter)
        target = buffer;
    // Done for Enter and Esc alike; the caller tells them apart by the returned key.
    conPutText(x - 1, y - 1, x + width, y + 1, saved.data());
    return key;
}
