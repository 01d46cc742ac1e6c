// The file manager's screen: header, drive bar, the listing in columns and
// the selection bar. Every sequence runs under the screen lock, which the
// clock also takes to draw; the lock is re-entrant, so markEntry may redraw
// the list, which marks the selection again.
#include <algorithm>
#include <string>
#include <vector>

#include "filemanager/entryline.h"
#include "filemanager/filelist.h"
#include "filemanager/filemanager.h"
#include "path.h"
#include "ui/screenlock.h"
#include "ui/screentext.h"
#include "ui/video.h"
#include "viewer/app/settings.h"

namespace {

int attribute(std::int32_t foreground, std::int32_t background) {
    return (foreground & 15) + 16 * (background & 15);
}

// Writes the text as cells from (x, y), cut at the right edge of the
// screen: names in the character set of the texts (ui/screentext.h), so in
// a UTF-8 locale each character as itself and a control byte as its glyph;
// the bars and marks of the lines are code page 437 bytes, which show as
// their glyphs either way. Returns the columns written.
int putText(int x, int y, const char* text, int length, int attr) {
    if (y < 1 || y > screenInfo.rows || x < 1 || x > screenInfo.cols)
        return 0;
    int room = screenInfo.cols - x + 1;
    std::vector<Cell> cells(static_cast<size_t>(room));
    int n = textToCells(text, length, attr, cells.data(), room);
    if (n > 0)
        videoPutText(x, y, x + n - 1, y, cells.data());
    return n;
}

void putBlanks(int x, int y, int count, int attr) {
    if (count > 0)
        putText(x, y, std::string(count, ' ').c_str(), count, attr);
}

} // namespace

void FileManager::drawEntry(int x, int y, int index) {
    CString line = entryLine((*list)[index]);
    lockScreen();
    putText(x, y, line, line.length(),
            attribute(settings.fileListForegndColor, settings.fileListBackgndColor));
    unlockScreen();
}

void FileManager::drawHeader() {
    int n = entryCount();
    CString line = headerLine(current + 1, n, fileSpec != "*", activeSearch,
                              mergePath(path, fileSpec), screenInfo.cols);
    int attr = attribute(settings.statusForegndColor, settings.statusBackgndColor);
    lockScreen();
    int shown = putText(1, 1, line, line.length(), attr);
    putBlanks(1 + shown, 1, screenInfo.cols - shown, attr);
    unlockScreen();
}

void FileManager::drawDriveBar() {
    int bar = attribute(settings.driveBarForegndColor, settings.driveBarBackgndColor);
    int hot = attribute(settings.hotKeyForegndColor, settings.hotKeyBackgndColor);
    lockScreen();
    putBlanks(1, 2, 1, bar);
    // One file system, always current, where OS/2 listed its drive letters.
    putText(1, 2, "(/)", 3, hot);
    putBlanks(4, 2, screenInfo.cols - 3, bar);
    unlockScreen();
}

void FileManager::drawList() {
    int n = entryCount();
    int listAttr = attribute(settings.fileListForegndColor, settings.fileListBackgndColor);
    lockScreen();
    for (int i = 0; i < visibleColumns; ++i)
        for (int r = 0; r < rowsPerColumn; ++r) {
            int index = (firstColumn + i) * rowsPerColumn + r;
            int x = i * entryWidth + 1, y = r + 3;
            if (y >= screenInfo.rows && screenInfo.rows > 3)
                continue;
            if (index < n)
                drawEntry(x, y, index);
            else
                putBlanks(x, y, entryWidth, listAttr);
        }
    // The columns of a screen that 40 does not divide would keep what the
    // viewer left there.
    int used = visibleColumns * entryWidth;
    for (int r = 0; r < rowsPerColumn; ++r)
        if (r + 3 < screenInfo.rows || screenInfo.rows <= 3)
            putBlanks(used + 1, r + 3, screenInfo.cols - used, listAttr);
    if (current >= 0 && current < n)
        markEntry(current, 1);
    unlockScreen();
}

void FileManager::markEntry(int index, int selected) {
    if (index < 0 || index >= entryCount())
        return;
    lockScreen();
    int k = index / rowsPerColumn;
    int y = index - k * rowsPerColumn + 3;
    if (selected) {
        CString field = sformat("%5i \xB3", current + 1);
        putText(1, 1, field, field.length(),
                attribute(settings.statusForegndColor, settings.statusBackgndColor));
    }
    if (k < firstColumn) {
        firstColumn = k;
        drawList();
    } else if (k >= firstColumn + visibleColumns) {
        firstColumn = std::max(0, k - visibleColumns + 1);
        drawList();
    }
    int x = (k - firstColumn) * entryWidth + 1;
    int right = std::min(x + entryWidth - 1, screenInfo.cols);
    // Cells, not bytes: they give back exactly what was written.
    std::vector<Cell> cells(static_cast<size_t>(std::max(0, right - x + 1)));
    if (right >= x && videoGetText(x, y, right, y, cells.data())) {
        int attr = selected
                       ? attribute(settings.fileCursorForegndColor, settings.fileCursorBackgndColor)
                       : attribute(settings.fileListForegndColor, settings.fileListBackgndColor);
        for (Cell& cell : cells)
            cell.attribute = static_cast<uint8_t>(attr);
        videoPutText(x, y, right, y, cells.data());
    }
    unlockScreen();
}
