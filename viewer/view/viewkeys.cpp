#include "viewer/view/viewkeys.h"

#include "console/keys.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/view/follow.h"
#include "viewer/view/indexwait.h"
#include "viewer/view/navigation.h"
#include "viewer/view/render.h"
#include "viewer/view/searching.h"

namespace {

// The page and row keys, alike in both views (each moves the view on
// screen).
bool handleScrollKey(FileBuffer& buffer, int key) {
    switch (key) {
    case 13:
    case ' ':
    case keys::PgDn:
        pageDown(buffer);
        return true;
    case keys::PgUp:
        pageUp(buffer);
        return true;
    case keys::Home:
        goHome(buffer);
        return true;
    case keys::End:
        goEnd(buffer);
        return true;
    case keys::Up:
        scrollUp(buffer);
        return true;
    case keys::Down:
        scrollDown(buffer);
        return true;
    default:
        return false;
    }
}

bool handleTextKey(FileBuffer& buffer, int key) {
    switch (key) {
    case keys::Left:
        scrollLeft(buffer);
        return true;
    case keys::Right:
        scrollRight(buffer);
        return true;
    case keys::CtrlLeft:
        scrollLeftmost(buffer);
        return true;
    case 'G':
    case 'g':
        goToLine(buffer);
        return true;
    case 'W':
    case 'w':
        switchWordBreak(buffer);
        return true;
    case keys::AltZ:
        cycleTopLineFormat(buffer);
        return true;
    case keys::AltG:
        recallBookmark(buffer);
        return true;
    case keys::Alt0:
        toggleBookmark(buffer, 0);
        return true;
    default:
        if (key >= keys::Alt1 && key < keys::Alt1 + 9) {
            toggleBookmark(buffer, key - keys::Alt1 + 1);
            return true;
        }
        return false;
    }
}

bool handleHexKey(FileBuffer& buffer, int key) {
    switch (key) {
    case 'G':
    case 'g':
        goToOffset(buffer);
        return true;
    default:
        return false;
    }
}

// The keys of both views, then those of the view on screen.
bool dispatchViewKey(FileBuffer& buffer, int key) {
    switch (key) {
    case 6: // Ctrl-F
        showFullName(buffer);
        return true;
    case 12: // Ctrl-L
    case 'A':
    case 'a':
        repeatSearch(buffer);
        return true;
    case '/':
    case 'S':
    case 's':
        promptedSearch(buffer, 1, 1);
        return true;
    case keys::AltS:
        promptedSearch(buffer, 1, 0);
        return true;
    case 'F':
    case 'f':
    case '\\':
        promptedSearch(buffer, 0, 1);
        return true;
    case keys::AltF:
        promptedSearch(buffer, 0, 0);
        return true;
    case '*':
        reloadIfChanged(buffer);
        return true;
    case 'D':
    case 'd':
        switchFilter(buffer);
        return true;
    case 'H':
    case 'h':
        switchView(buffer);
        return true;
    case keys::AltE:
        editBuffer(buffer);
        return true;
    case 'T':
    case 't':
        startFollowing(buffer);
        return true;
    default:
        break;
    }
    if (handleScrollKey(buffer, key))
        return true;
    return buffer.inForce().displayMode == 0 ? handleTextKey(buffer, key)
                                             : handleHexKey(buffer, key);
}

} // namespace

bool handleViewKey(FileBuffer& buffer, int key) {
    // The lines indexed since the last key count for this one.
    takeIndexedLines(buffer);
    bool handled = dispatchViewKey(buffer, key);
    // A prompt blanks the whole bottom row, and a search that ends at Esc or
    // at a bad expression draws no page that would bring the marks back.
    drawScrollMarks(buffer);
    return handled;
}
