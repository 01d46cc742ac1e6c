#include "viewer/view/navigation.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "path.h"
#include "platform/system.h"
#include "ui/messageline.h"
#include "ui/quitkeys.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/external.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"
#include "viewer/style/style.h"
#include "viewer/style/syntax.h"
#include "viewer/view/indexwait.h"
#include "viewer/view/render.h"
#include "viewer/view/showbuffer.h"
#include "viewer/view/topline.h"

InputHistory lineHistory;
InputHistory offsetHistory;

namespace {

int rows() {
    return screenInfo.rows;
}

bool hexView(const FileBuffer& buffer) {
    return buffer.inForce().displayMode == 1;
}

// The view's first row and its number of rows (in the text view, the lines
// there from its top on: up to the count, or to the end of the lines found
// ahead that it shows).
int64_t& topOf(FileBuffer& buffer) {
    return hexView(buffer) ? buffer.hexTop : buffer.textTop;
}
int64_t countOf(const FileBuffer& buffer) {
    return hexView(buffer) ? buffer.hexRowCount() : buffer.linesThereFrom(buffer.textTop);
}

// A text page from line `top` on can be drawn: the lines of it that come
// before lines found ahead are waited for. false when Esc stopped the wait.
bool pageThere(FileBuffer& buffer, int64_t top) {
    if (hexView(buffer))
        return true;
    const int64_t missing = buffer.lastMissing(top, top + rows() - 3);
    return missing < 0 || waitForLine(buffer, missing);
}

void endOfFile() {
    showError("End of file");
}
void beginningOfFile() {
    showError("Begining of file");
}

void showPage(FileBuffer& buffer) {
    showTopLine(buffer, 1);
    redraw(buffer);
}

// Moves the view to `top` when that differs from where it is; otherwise
// the error.
void moveTo(FileBuffer& buffer, int64_t top, void (*unchanged)()) {
    int64_t& current = topOf(buffer);
    if (top == current) {
        unchanged();
        return;
    }
    if (!pageThere(buffer, top))
        return;
    current = top;
    showPage(buffer);
}

void drawRow(FileBuffer& buffer, int64_t index, int row) {
    if (hexView(buffer))
        drawHexRow(buffer, index, row);
    else
        drawTextLine(buffer, index, row);
}

// The whole view again after the buffer was read or indexed anew.
void showReloaded(FileBuffer& buffer) {
    // A file that got shorter: its last page instead of rows past its end.
    if (buffer.textTop >= buffer.lineCount)
        buffer.textTop = endTop(buffer.lineCount, rows());
    if (buffer.hexTop >= buffer.hexRowCount())
        buffer.hexTop = endTop(buffer.hexRowCount(), rows());
    redrawIdleLine();
    showTopLine(buffer, 0);
    redraw(buffer);
}

// The number prompts: ten characters, kept in the history; false on Esc.
bool askNumber(const char* prompt, InputHistory& history, char (&answer)[inputFieldBytes(10)]) {
    InputField field(10, prompt, answer, &history, 1);
    int key = field.edit();
    if (isQuitKey(key, QuitScope::field))
        requestQuit(key);
    return key == 13;
}

} // namespace

int64_t pageDownTop(int64_t top, int64_t count, int rows) {
    int64_t t = top + rows - 2;
    if (t + rows - 1 >= count)
        t = count - (rows - 2);
    // Below the last full page already (Down past it): a page on never
    // moves back up.
    return std::max<int64_t>(std::max(t, top), 0);
}

int64_t pageUpTop(int64_t top, int rows) {
    return std::max<int64_t>(top - (rows - 2), 0);
}

int64_t endTop(int64_t count, int rows) {
    return std::max<int64_t>(count - (rows - 2), 0);
}

int64_t hexTopForLine(const FileBuffer& buffer, int64_t line) {
    if (!buffer.hasLine(line))
        return 0;
    return (buffer.lineStart(line) + 15) / 16;
}

int64_t lineForHexTop(const FileBuffer& buffer, int64_t hexRow) {
    return buffer.lineAt(16 * hexRow);
}

void pageDown(FileBuffer& buffer) {
    moveTo(buffer, pageDownTop(topOf(buffer), countOf(buffer), rows()), endOfFile);
}

void pageUp(FileBuffer& buffer) {
    moveTo(buffer, pageUpTop(topOf(buffer), rows()), beginningOfFile);
}

void goHome(FileBuffer& buffer) {
    if (topOf(buffer) <= 0) {
        beginningOfFile();
        return;
    }
    moveTo(buffer, 0, beginningOfFile);
}

void goEnd(FileBuffer& buffer) {
    if (!hexView(buffer) && !waitForWholeIndex(buffer))
        return;
    moveTo(buffer, endTop(countOf(buffer), rows()), endOfFile);
}

void scrollUp(FileBuffer& buffer) {
    int64_t& top = topOf(buffer);
    if (top <= 0) {
        beginningOfFile();
        return;
    }
    if (!pageThere(buffer, top - 1))
        return;
    int r = rows();
    lockScreen();
    top--;
    if (r - 2 >= 2)
        videoMoveText(1, 2, screenInfo.cols, r - 2, 1, 3);
    showTopLine(buffer, 1);
    drawRow(buffer, top, 2);
    unlockScreen();
}

void scrollDown(FileBuffer& buffer) {
    int64_t& top = topOf(buffer);
    if (top >= countOf(buffer) - 1) {
        endOfFile();
        return;
    }
    int r = rows();
    lockScreen();
    top++;
    if (r - 1 >= 3)
        videoMoveText(1, 3, screenInfo.cols, r - 1, 1, 2);
    showTopLine(buffer, 1);
    drawRow(buffer, top + r - 3, r - 1);
    unlockScreen();
}

void scrollLeft(FileBuffer& buffer) {
    if (buffer.leftColumn <= 0)
        return;
    buffer.leftColumn = std::max(buffer.leftColumn - 10, 0);
    showPage(buffer);
}

void scrollRight(FileBuffer& buffer) {
    if (buffer.leftColumn >= maxLineCells - 10 - screenInfo.cols)
        return;
    buffer.leftColumn += 10;
    showPage(buffer);
}

void scrollLeftmost(FileBuffer& buffer) {
    if (buffer.leftColumn <= 0)
        return;
    buffer.leftColumn = 0;
    showPage(buffer);
}

int64_t parseLineNumber(const char* text) {
    long long value = 0;
    if (std::sscanf(text, "%lld", &value) != 1)
        return 0;
    return value;
}

int64_t parseOffset(const char* text) {
    // Read as signed so that "-1" is a value below 0, not a huge offset.
    long long value = 0;
    unsigned long long digits = 0;
    const char* p = text;
    while (*p == ' ')
        p++;
    bool negative = *p == '-';
    if (std::sscanf(negative ? p + 1 : p, "%llx", &digits) != 1)
        return 0;
    value = digits > static_cast<unsigned long long>(INT64_MAX) ? INT64_MAX
                                                                : static_cast<long long>(digits);
    return negative ? -value : value;
}

void goToLine(FileBuffer& buffer) {
    char answer[inputFieldBytes(10)] = "";
    if (!askNumber("Line", lineHistory, answer))
        return;
    int64_t k = parseLineNumber(answer);
    if (k >= 1 && !buffer.hasLine(k - 1) && !waitForLine(buffer, k - 1))
        return;
    if (!buffer.hasLine(k - 1) || !pageThere(buffer, k - 1))
        return;
    buffer.foundLine = k - 1;
    buffer.foundColumn = 0;
    buffer.foundLength = -1;
    buffer.textTop = k - 1;
    showPage(buffer);
}

void goToOffset(FileBuffer& buffer) {
    char answer[inputFieldBytes(10)] = "";
    if (!askNumber("Offset", offsetHistory, answer))
        return;
    int64_t v = parseOffset(answer);
    // The contents as read, not the size on disk, which moves on when the
    // file changes.
    if (v < 0 || v >= buffer.contentsSize)
        return;
    buffer.hexTop = v / 16;
    redraw(buffer);
}

void toggleBookmark(FileBuffer& buffer, int b) {
    Bookmark& mark = buffer.bookmarks[b];
    const char* message;
    if (mark.line == -1) {
        mark = {buffer.textTop, buffer.leftColumn};
        message = "Dropped bookmark %i";
    } else if (mark.line == buffer.textTop) {
        mark = {-1, -1};
        message = "Cleared bookmark %i";
    } else {
        mark = {buffer.textTop, buffer.leftColumn};
        message = "Reset bookmark %i";
    }
    showMessage(sformat(message, b));
}

void recallBookmark(FileBuffer& buffer) {
    showMessage("Select bookmark 0-9");
    messageCountdown = 0;
    int key = getAnswerKey();
    redrawIdleLine();
    messageCountdown = messageHoldTicks;
    if (key < '0' || key > '9') {
        showError("not a bookmark");
        return;
    }
    int b = key - '0';
    const Bookmark& mark = buffer.bookmarks[b];
    if (mark.line == -1) {
        showError(sformat("bookmark %i not set", b));
        return;
    }
    // (Set on a line found ahead that has gone since.)
    if (!buffer.hasLine(mark.line) && !waitForLine(buffer, mark.line))
        return;
    if (!pageThere(buffer, mark.line))
        return;
    buffer.textTop = mark.line;
    buffer.leftColumn = mark.leftColumn;
    showPage(buffer);
}

void switchView(FileBuffer& buffer) {
    if (!hexView(buffer)) {
        buffer.hexTop = hexTopForLine(buffer, buffer.textTop);
        settings.view.displayMode = 1;
        settingToChange(buffer.style, &ViewSettings::displayMode) = 1;
        if (screenInfo.cols > 80) {
            // Hexadecimal rows are 80 columns wide: nothing of the text may
            // stay beside them.
            lockScreen();
            const ViewSettings shown = buffer.inForce();
            videoSetColor(shown.foregndColor, shown.backgndColor);
            for (int row = 2; row < rows(); row++) {
                videoGotoXY(1, row);
                videoClearEol();
            }
            unlockScreen();
        }
    } else {
        // The line of the top row must be indexed (or found ahead).
        if (!buffer.aheadHolds(16 * buffer.hexTop) && !waitForOffset(buffer, 16 * buffer.hexTop))
            return;
        buffer.textTop = lineForHexTop(buffer, buffer.hexTop);
        settings.view.displayMode = 0;
        settingToChange(buffer.style, &ViewSettings::displayMode) = 0;
    }
    showPage(buffer);
}

void switchWordBreak(FileBuffer& buffer) {
    if (buffer.binary || syntaxActive(buffer.style))
        return;
    int on = buffer.inForce().wordBreak ? 0 : 1;
    settingToChange(buffer.style, &ViewSettings::wordBreak) = on;
    int64_t before = buffer.lineCount;
    if (buffer.contents)
        reanalyseBuffer(buffer);
    if (buffer.lineCount != before || buffer.indexing()) {
        buffer.hexTop = 0;
        buffer.textTop = 0;
        buffer.leftColumn = 0;
        buffer.foundLine = -1;
        buffer.foundColumn = 0;
        buffer.foundLength = 0;
        showReloaded(buffer);
    }
    const char* state = on ? "on" : "off";
    if (buffer.style)
        showMessage(
            sformat("%s word break %s", static_cast<const char*>(buffer.style->name), state));
    else
        showMessage(sformat("Word break %s", state));
}

void switchFilter(FileBuffer& buffer) {
    Style* style = buffer.style;
    if (!style || style->externalFilter.length() == 0)
        return;
    int enabled = style->filterEnabled ? 0 : 1;
    style->filterEnabled = enabled;
    auto reset = [enabled](FileBuffer& b) {
        // Standard input is never filtered: it stays piped and loaded.
        if (b.info->fullName.length() == 0)
            return;
        b.info->piped = 0;
        b.unload(1);
        b.info->piped = enabled;
    };
    bool listed = false;
    if (buffers) {
        for (int i = 0, n = buffers->count(); i < n; i++) {
            FileBuffer* b = buffers->at(i);
            if (b && b->style == style) {
                reset(*b);
                listed = listed || b == &buffer;
            }
        }
    }
    // A buffer outside the list (a help file) changes too.
    if (!listed)
        reset(buffer);
    loadBuffer(buffer);
    showReloaded(buffer);
    showMessage(sformat("%s external filter %s", static_cast<const char*>(style->name),
                        enabled ? "enabled" : "disabled"));
}

void reloadIfChanged(FileBuffer& buffer) {
    if (!buffer.hasChanged())
        return;
    // The name may now stand for a directory, a FIFO or a device, which
    // cannot be read as the file was: the text read before stays on screen
    // (marked changed) and the message says why it was not read again.
    SysFileStatus status;
    const CString& name = buffer.info->fullName;
    if (name.length() != 0 && sysStat(name, status) && !status.regular) {
        if (status.directory)
            reportSystemError(viewerSink(), name, EISDIR);
        else
            showError(sformat("%s is not a regular file", static_cast<const char*>(name)));
        return;
    }
    // A piped buffer keeps its contents, but a file read through its
    // style's filter can go through the filter again: the key promises the
    // changed file. (Standard input has no name and is never reloaded.)
    int piped = buffer.info->piped;
    if (piped && buffer.info->fullName.length() != 0)
        buffer.info->piped = 0;
    buffer.unload(1);
    buffer.info->piped = piped;
    loadBuffer(buffer);
    showReloaded(buffer);
}

void showFullName(FileBuffer& buffer) {
    CString name = mergePath(buffer.info->dirName, buffer.info->name);
    char text[71];
    std::snprintf(text, sizeof text, "%s", static_cast<const char*>(name));
    showMessage(text);
}

void editBuffer(FileBuffer& buffer) {
    if (buffer.info->piped) {
        showError("Can't edit <stdin>");
        return;
    }
    if (editFile(buffer.info->fullName)) {
        loadBuffer(buffer);
        showReloaded(buffer);
    }
}

void cycleTopLineFormat(FileBuffer& buffer) {
    int next = topLineFormatOf(buffer) + 1;
    if (next > 2)
        next = 0;
    settingToChange(buffer.style, &ViewSettings::topLineFormat) = next;
    showTopLine(buffer, 0);
}
