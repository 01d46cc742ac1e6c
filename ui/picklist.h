// PickList: the full-screen scrolling list from which the user chooses one
// entry with the cursor keys and Enter ("Select Buffer").
//
// Row 1 shows the title centred in the status colours, rows 2 to rows - 1 one
// entry each (entry i on row i - top + 2); the bottom row stays the message
// line. Entries are drawn in the text colours, the entry under the cursor in
// the selected colours with a 0x10 triangle before it. An entry's text is
// cut to cols - 1 columns so that its row is always written.
#pragma once

#include "cstring.h"

#include <deque>

// What pick returns for a quit key; the key itself is in lastQuitKey.
constexpr int pickQuit = -2;

struct PickItem {
    CString text;
    int marked; // drawn in the selected colours when set
};

class PickList {
public:
    PickList();

    // Adds an unmarked entry at the end. Pointers from item stay valid.
    void append(const CString& text);
    // Entry 0..count-1, or null past the end.
    PickItem* item(int index);
    int count() const;

    // Shows the list and runs its key loop (call without holding the screen
    // lock); a resize (keys::Resize) draws it again at the new size, the
    // cursor's entry on the page. currentIndex, when valid, is the entry the cursor starts on; the
    // page scrolls to show it in its middle. Returns the chosen index and
    // stores it in currentIndex on Enter; returns -1 on Esc (and on Enter in
    // an empty list) and leaves currentIndex as it was. Ctrl-X, Q, X, q, x,
    // Alt-A and Alt-X return pickQuit and leave the key in lastQuitKey; the
    // caller hands it on (ui/quitkeys.h).
    int pick(const CString& title, int& currentIndex);

    // The quit key that ended the last pick, 0 when none did.
    int lastQuitKey = 0;

    // Index of the entry on row 2 and of the entry under the cursor.
    int top;
    int current;

private:
    int pageSize() const; // rows - 2 entries, at least 1
    void drawTitle(const CString& title);
    void drawItem(int index);
    void drawPage();

    std::deque<PickItem> items;
};
