#include "viewer/view/indexwait.h"

#include "cstring.h"
#include "ui/messageline.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/view/render.h"
#include "viewer/view/showbuffer.h"
#include "viewer/view/topline.h"

namespace {

// How long one wait lasts before the message and Esc are looked at again.
constexpr int waitStepMs = 100;

// Waits until `reached` holds or the index is complete.
template <class Reached> bool waitUntil(FileBuffer& buffer, int64_t lines, Reached reached) {
    if (!buffer.indexing() || reached())
        return true;
    bool stopped = false;
    while (buffer.indexing() && !reached()) {
        showMessage(sformat("Counting lines... %i%% (Esc stops)", buffer.indexedPercent()));
        messageCountdown = 0;
        buffer.awaitIndex(lines, waitStepMs);
        takeIndexedLines(buffer);
        if (escapeTyped()) {
            stopped = true;
            break;
        }
    }
    redrawIdleLine();
    messageCountdown = messageHoldTicks;
    showTopLine(buffer, 0);
    if (stopped)
        showMessage("Stopped: the lines are still being counted");
    return !stopped;
}

} // namespace

bool waitForWholeIndex(FileBuffer& buffer) {
    return waitUntil(buffer, INT64_MAX, [] { return false; });
}

bool waitForLine(FileBuffer& buffer, int64_t line) {
    return waitUntil(buffer, line + 1, [&] { return line < buffer.lineCount; });
}

bool waitForOffset(FileBuffer& buffer, int64_t offset) {
    return waitUntil(buffer, INT64_MAX, [&] { return offset < buffer.indexedBytes(); });
}

int takeIndexedLines(FileBuffer& buffer) {
    // Under the screen lock: the clock thread draws the top line of the
    // buffer on screen under it.
    lockScreen();
    int moved = buffer.takeIndexed(viewerSink());
    unlockScreen();
    return moved;
}

bool showIndexProgress(FileBuffer& buffer) {
    if (!buffer.indexing())
        return false;
    const int64_t before = buffer.lineCount;
    const int wasBinary = buffer.binary;
    if (!takeIndexedLines(buffer))
        return false;
    showTopLine(buffer, 0);
    // The rows past the lines indexed before were drawn empty.
    const bool text = buffer.inForce().displayMode == 0;
    if (wasBinary != buffer.binary || (text && buffer.textTop + screenInfo.rows - 2 > before))
        redraw(buffer);
    else
        drawScrollMarks(buffer);
    return true;
}
