/*
 * Runs a full-screen list as a key loop: each turn draws the cursor's entry, waits for a key, then
 * moves the cursor and scrolls or redraws the page. The index on row 2 and the cursor's index
 * carry over from one pick to the next, and the drawing works from both. The screen lock is held
 * only around drawing, since getKey takes it itself. Drawing calls nest, so a thread must be able
 * to take that lock twice.
 */
#include "ui/picklist.h"

#include "console/keys.h"
#include "ui/messageline.h"
#include "ui/quitkeys.h"
#include "ui/screenlock.h"
#include "ui/screentext.h"
#include "ui/uicolours.h"
#include "ui/video.h"

#include <algorithm>
#include <cstdlib>
#include <string>

PickList::PickList() : top(0), current(0) {}

void PickList::append(const CString& text) {
    items.push_back(PickItem{text, 0});
}

PickItem* PickList::item(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    return &items[static_cast<size_t>(index)];
}

int PickList::count() const {
    return static_cast<int>(items.size());
}

int PickList::pageSize() const {
    // A terminal resized below three rows still gets a page of one.
    return std::max(1, screenInfo.rows - 2);
}

void PickList::drawTitle(const CString& title) {
    lockScreen();
    setUiColour(uiColours.status);
    videoGotoXY(1, 1);
    videoClearEol();
    // Held at 0 for a title wider than the screen; on 80 columns a 13-column title gets (80 - 13)
    // / 2 = 33 blanks.
    videoPrintf("%*s", std::max(0, (screenInfo.cols - textColumns(title)) / 2), "");
    videoWriteText(title);
    unlockScreen();
}

void PickList::drawItem(int index) {
    PickItem* entry = item(index);
    int row = index - top + 2;
    if (!entry || row < 2 || row > screenInfo.rows - 1)
        return;
    lockScreen();
    videoGotoXY(1, row);
    if (entry->marked)
        setUiColour(uiColours.selected);
    else
        setUiColour(uiColours.text);
    // Cut to cols - 1 columns, a character never split, padded to them.
    int textWidth = screenInfo.cols - 1;
    videoPrintf("%c", index == current ? 0x10 : ' ');
    const char* text = entry->text;
    int length = textBytesWithin(text, entry->text.length(), textWidth);
    videoWriteText(std::string(text, static_cast<size_t>(length)).c_str(), textWidth);
    setUiColour(uiColours.text);
    unlockScreen();
}

void PickList::drawPage() {
    lockScreen();
    int row = 2;
    for (int i = top; i < count() && row <= screenInfo.rows - 1; i++, row++)
        drawItem(i);
    setUiColour(uiColours.text);
    for (; row <= screenInfo.rows - 1; row++) {
        videoGotoXY(1, row);
        videoClearEol();
    }
    unlockScreen();
}

int PickList::pick(const CString& title, int& currentIndex) {
    lastQuitKey = 0;
    int page = pageSize();
    // Taken once, so the list must not grow or shrink while the loop runs. It is -1 for an empty
    // list, where Down, PgDn and End then report the bottom.
    int last = count() - 1;
    if (currentIndex >= 0 && currentIndex < count()) {
        // When the entry lies off the page, with 23 rows and 100 entries, entry 50 puts top at 50
        // - 11 = 39; near the end top stops at 77 so that the page stays full.
        current = currentIndex;
        // Also when the entry lies above the page (a list picked from twice).
        if (current > top + page - 1 || current < top)
            top = std::max(0, std::min(current - page / 2, count() - page));
    }

    drawTitle(title);

    if (PickItem* entry = item(current))
        entry->marked = 1;
    drawPage();

    for (;;) {
        drawItem(current);
        int key = getKey();
        // The mark comes off before the key is handled, so the entry being left is redrawn plain
        // and every return leaves it unmarked; the end of the loop marks the new one.
        if (PickItem* entry = item(current))
            entry->marked = 0;
        switch (key) {
        case keys::Resize:
            // A page of the new size that still shows the cursor's entry.
            page = pageSize();
            if (current > top + page - 1)
                top = current - page + 1;
            top = std::max(0, std::min(top, count() - page));
            if (current < top)
                top = current;
            drawTitle(title);
            drawPage();
            redrawMessageLine();
            break;
        case keys::Down:
            if (current >= last) {
                showError("Bottom of list");
                break;
            }
            // The old entry is drawn after the cursor has left it, so that
            // it loses its triangle.
            current++;
            drawItem(current - 1);
            if (current > top + page - 1) {
                top++;
                lockScreen();
                // Rows 3 and below move up by one and the new entry is drawn over the last. The
                // old entry had to be drawn plain before this, because its row moves too.
                videoMoveText(1, 3, screenInfo.cols, screenInfo.rows - 1, 1, 2);
                drawItem(current);
                unlockScreen();
            }
            break;
        case keys::Up:
            if (current <= 0) {
                showError("Top of list");
                break;
            }
            current--;
            drawItem(current + 1);
            if (current < top) {
                top = current;
                lockScreen();
                videoMoveText(1, 2, screenInfo.cols, screenInfo.rows - 2, 1, 3);
                drawItem(current);
                unlockScreen();
            }
            break;
        case keys::PgDn:
            if (current >= last) {
                showError("Bottom of list");
                break;
            }
            // The first press goes to the page's last entry; the next scrolls by page - 1, which
            // keeps that entry as the top row. With 23 rows the cursor goes from 0 to 22, then to
            // 44 with top at 22.
            if (current == top + page - 1)
                top += page - 1;
            current = top + page - 1;
            if (count() < top + page) {
                top = std::max(0, count() - page);
                current = last;
            }
            drawPage();
            break;
        case keys::PgUp:
            if (top == 0 && current == 0) {
                showError("Top of list");
                break;
            }
            // The first press goes to the page's top entry, the next moves back a whole page, or
            // less near the start, where top is held at 0.
            if (current > top)
                current = top;
            else
                top -= page;
            top = std::max(0, top);
            current = top;
            drawPage();
            break;
        case keys::Home:
            if (current == 0) {
                showError("Top of list");
                break;
            }
            current = top = 0;
            drawPage();
            break;
        case keys::End:
            if (current >= last) {
                showError("Bottom of list");
                break;
            }
            current = last;
            top = std::max(0, count() - page);
            drawPage();
            break;
        case keys::Esc:
            return -1;
        case keys::Enter:
            if (count() == 0)
                return -1;
            currentIndex = current;
            return current;
        default:
            if (isQuitKey(key, QuitScope::list)) {
                lastQuitKey = key;
                return pickQuit;
            }
            break;
        }
        if (PickItem* entry = item(current))
            entry->marked = 1;
    }
}
