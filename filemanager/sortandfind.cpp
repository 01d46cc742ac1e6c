// How the user orders and finds entries: the "Sort by" prompt and the
// type-ahead search over the listing.
#include <cstring>
#include <string>

#include "console/keys.h"
#include "filemanager/filelist.h"
#include "filemanager/filemanager.h"
#include "filemanager/sorting.h"
#include "ui/messageline.h"
#include "ui/screenlock.h"

namespace {

char lowerAscii(int c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

// The name begins with the text, ASCII case ignored (as strstri matches).
bool startsWith(const CString& name, const CString& text) {
    if (text.length() > name.length())
        return false;
    for (int i = 1; i <= text.length(); ++i)
        if (lowerAscii(static_cast<unsigned char>(name[i])) !=
            lowerAscii(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

CString withoutLast(const CString& text) {
    std::string s(static_cast<const char*>(text));
    if (!s.empty())
        s.pop_back();
    return CString(s.c_str());
}

} // namespace

// Asks again until a sort letter or Esc comes; "-" only sets the direction. Esc keeps the current
// comparison but still sorts, in the direction this prompt has set.
void FileManager::sortPrompt() {
    bool descending = false;
    for (;;) {
        showHotKeyLine("Sort by: [~-] ~Name ~Ext ~Date ~Size");
        messageCountdown = 0;
        int key = getAnswerKey();
        redrawIdleLine();
        if (key == '-') {
            descending = true;
            continue;
        }
        if (key == 'N' || key == 'n')
            sortComparator = compareByName;
        else if (key == 'E' || key == 'e')
            sortComparator = compareByExt;
        else if (key == 'D' || key == 'd')
            sortComparator = compareByDate;
        else if (key == 'S' || key == 's')
            sortComparator = compareBySize;
        else if (key != keys::Esc)
            continue;
        break;
    }
    // Set before the sort, since the comparisons read it for files. The index in current is left
    // alone, so the bar keeps its position and may stand on another entry afterwards.
    sortAscending = descending ? 0 : 1;
    list->sort(sortComparator);
    lockScreen();
    drawDriveBar();
    drawHeader();
    drawList();
    unlockScreen();
    messageCountdown = messageHoldTicks;
}

// Moves the bar to an entry of the wanted kind whose name starts with that kind's search text.
// Returns 1 for a match or an empty text, which selects the first entry, and 0 for no match or an
// empty listing.
int FileManager::findEntry(int forward, int directories) {
    int n = entryCount();
    if (n == 0)
        return 0;
    lockScreen();
    if (directories) {
        activeSearch = dirSearch;
        if (!isDirectoryEntry((*list)[current])) {
            // Unmark, set current, then mark: marking writes current + 1 into the header, so
            // current must be new by then.
            markEntry(current, 0);
            current = 0;
            markEntry(current, 1);
        }
    } else {
        activeSearch = fileSearch;
    }
    if (activeSearch.length() == 0) {
        markEntry(current, 0);
        current = 0;
        markEntry(current, 1);
        unlockScreen();
        return 1;
    }
    auto matches = [&](int i) {
        const Dirent& e = (*list)[i];
        return (isDirectoryEntry(e) != 0) == (directories != 0) &&
               startsWith(plainName(e), activeSearch);
    };
    int found = -1;
    // From entry 2 of 5 the order is 3, 4, 2, 1, 0, so the selected entry itself is tried only
    // after those below it.
    if (forward) {
        for (int i = current + 1; i < n && found < 0; ++i)
            if (matches(i))
                found = i;
        // Nothing after the selection: the nearest match at or above it.
        for (int i = current; i >= 0 && found < 0; --i)
            if (matches(i))
                found = i;
    } else {
        // Going back neither wraps round nor tries the selected entry.
        for (int i = current - 1; i >= 0 && found < 0; --i)
            if (matches(i))
                found = i;
    }
    if (found >= 0) {
        markEntry(current, 0);
        current = found;
        markEntry(current, 1);
    }
    unlockScreen();
    return found >= 0 ? 1 : 0;
}

void FileManager::typeAhead(int key) {
    int directories = isShiftDown();
    CString& text = directories ? dirSearch : fileSearch;
    text = text + lowerAscii(key);
    // The new letter is already in the member that findEntry reads. Without a match it is dropped
    // again, and activeSearch, which may hold the longer text, is set back with it.
    if (!findEntry(1, directories)) {
        text = withoutLast(text);
        activeSearch = text;
    }
    drawHeader();
}

void FileManager::backspaceSearch() {
    int directories = isShiftDown();
    CString& text = directories ? dirSearch : fileSearch;
    // Steps to an earlier match of the same text first; only when there is none does the text lose
    // its last letter and the shorter one get searched.
    if (text.length() != 0 && !findEntry(0, directories)) {
        text = withoutLast(text);
        activeSearch = text;
        findEntry(0, directories);
    }
    drawHeader();
}
