#include "viewer/view/follow.h"

#include <cstdint>

#include "console/console.h"
#include "console/keys.h"
#include "ui/messageline.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/view/indexwait.h"
#include "viewer/view/navigation.h"
#include "viewer/view/render.h"
#include "viewer/view/showbuffer.h"
#include "viewer/view/topline.h"

namespace {

// The buffer being followed; compared with the buffer on screen before it
// is used, so a buffer switched away from or dropped is never touched.
FileBuffer* followed = nullptr;

// How much one helping reads before keys and the screen get their turn.
constexpr int64_t helpingBytes = 4 << 20;
// How often a followed file is asked whether it grew, while no key comes.
constexpr int filePollMs = 200;
// How often the line count of an index being built is brought up to date.
constexpr int indexPollMs = 100;

FileBuffer* onScreen() {
    if (!buffers || currentBuffer < 0 || currentBuffer >= buffers->count())
        return nullptr;
    return buffers->at(currentBuffer);
}

FileBuffer* liveBuffer() {
    if (!buffers)
        return nullptr;
    for (int i = 0; i < buffers->count(); i++)
        if (buffers->at(i)->live())
            return buffers->at(i);
    return nullptr;
}

bool hexView(const FileBuffer& buffer) {
    return buffer.inForce().displayMode == 1;
}

void stopFollowing() {
    if (!followed)
        return;
    followed = nullptr;
    redrawIdleLine();
    messageCountdown = messageHoldTicks;
}

// The last page, as End shows it.
void toEnd(FileBuffer& buffer) {
    if (hexView(buffer))
        buffer.hexTop = endTop(buffer.hexRowCount(), screenInfo.rows);
    else
        buffer.textTop = endTop(buffer.lineCount, screenInfo.rows);
}

// After the buffer on screen grew from `linesBefore` lines (`rowsBefore`
// hexadecimal rows): the top line always (the line count), the page when
// it showed the old end, whose last line may have grown, or is followed.
void showGrowth(FileBuffer& buffer, int64_t linesBefore, int64_t rowsBefore) {
    int pageRows = screenInfo.rows - 2;
    bool endOnPage = hexView(buffer) ? buffer.hexTop + pageRows >= rowsBefore - 1
                                     : buffer.textTop + pageRows >= linesBefore - 1;
    if (followed == &buffer)
        toEnd(buffer);
    showTopLine(buffer, 0);
    if (endOnPage || followed == &buffer)
        redraw(buffer);
    else
        drawScrollMarks(buffer);
}

// Reads what the sources have ready; true when something came (more may
// be waiting, so the next key wait does not linger).
bool readSources() {
    FileBuffer* screen = onScreen();
    if (followed && followed != screen)
        followed = nullptr;
    bool came = false;
    if (FileBuffer* input = liveBuffer()) {
        int64_t lines = input->lineCount, rows = input->hexRowCount();
        FileBuffer::Growth g = input->readMore(viewerSink(), screenInfo.cols, helpingBytes);
        bool over = g == FileBuffer::Growth::ended || g == FileBuffer::Growth::failed;
        if (over && followed == input)
            followed = nullptr; // nothing more can come
        if (g != FileBuffer::Growth::none && input == screen)
            showGrowth(*input, lines, rows);
        // (A failure has said so itself.)
        if (g == FileBuffer::Growth::ended)
            showMessage("Standard input ended");
        came = g == FileBuffer::Growth::grew;
    }
    if (followed && !followed->live()) {
        FileBuffer& buffer = *followed;
        int64_t lines = buffer.lineCount, rows = buffer.hexRowCount();
        FileBuffer::Growth g = buffer.readAppended(viewerSink(), screenInfo.cols, helpingBytes);
        if (g == FileBuffer::Growth::replaced) {
            // Log rotation: the file under the name starts anew.
            buffer.unload(1);
            buffer.foundLine = -1;
            buffer.foundLength = 0;
            loadBuffer(buffer);
            toEnd(buffer);
            redrawIdleLine();
            showTopLine(buffer, 0);
            redraw(buffer);
            showMessage("File truncated or replaced: read again from its start");
            messageCountdown = 0; // still following
        } else if (g == FileBuffer::Growth::grew) {
            showGrowth(buffer, lines, rows);
            came = true;
        } else if (g == FileBuffer::Growth::failed) {
            showGrowth(buffer, lines, rows);
            followed = nullptr; // what it said stays on the message line
        }
    }
    return came;
}

} // namespace

int following() {
    return followed && followed == onScreen() ? 1 : 0;
}

void startFollowing(FileBuffer& buffer) {
    // Only the buffer on screen of the list grows on screen (not the help).
    // What grows comes after the end: the whole index first.
    if (&buffer != onScreen() || !buffer.contents || !waitForWholeIndex(buffer))
        return;
    followed = &buffer;
    toEnd(buffer);
    showTopLine(buffer, 0);
    redraw(buffer);
    showMessage("Following the end of the file: any key stops");
    messageCountdown = 0;
}

int waitForKey() {
    bool busy = false;
    for (;;) {
        FileBuffer* input = liveBuffer();
        FileBuffer* screen = onScreen();
        const bool indexing = screen && screen->indexing();
        if (!input && !following() && !indexing) {
            followed = nullptr;
            return getKey();
        }
        lockScreen();
        conFlush();
        unlockScreen();
        // Piped input wakes the wait itself; a file on disk is asked now
        // and then, and so is an index being built.
        int timeout = busy                               ? 0
                      : indexing                         ? indexPollMs
                      : following() && !followed->live() ? filePollMs
                                                         : -1;
        int ready =
            input ? conWaitKeyOrInput(input->liveDescriptor(), timeout) : conWaitKey(timeout);
        if (ready == 1 || !conIsTerminal()) {
            int key = getKey();
            // A new terminal size is no key: the page is drawn again and
            // still followed.
            if (!following() || key == keys::Resize)
                return key;
            stopFollowing();
            if (key == 'T' || key == 't')
                continue; // the follow key again only ends it
            return key;
        }
        if (indexing)
            showIndexProgress(*screen);
        busy = readSources();
    }
}
