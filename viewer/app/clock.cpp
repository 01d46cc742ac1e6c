#include "viewer/app/clock.h"

#include "daytime.h"
#include "platform/system.h"
#include "ui/messageline.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/view/topline.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
std::thread clockThread;
std::mutex stopMutex;
std::condition_variable stopSignal;
bool clockStop = false;
// Written under the screen lock by the main thread, read under it by the
// clock; atomic so that clockSuspended() may be asked without the lock.
std::atomic<bool> suspended{false};
int colonVisible = 0;

void clockThreadMain() {
    int tick = 0;
    std::unique_lock<std::mutex> guard(stopMutex);
    while (!clockStop) {
        if (++tick == 4) {
            tick = 0;
            guard.unlock();
            drawClock();
            guard.lock();
        }
        // Waiting on the stop signal instead of sleeping lets terminate end
        // the thread at once rather than after the rest of the tick.
        stopSignal.wait_for(guard, std::chrono::milliseconds(250), [] { return clockStop; });
    }
}
} // namespace

CString clockText(const CString& timeText, int colonVisible) {
    if (timeText.length() < 5)
        return timeText;
    CString text = SubCString(const_cast<CString&>(timeText), 1, 5);
    if (!colonVisible)
        text[3] = ' ';
    if (text[1] == '0')
        text[1] = ' ';
    if (timeText.length() > 8)
        text = text + ((const char*)timeText + 8);
    return text;
}

namespace {

// The change check of the buffer on screen. The file system is asked while
// no lock is held (a file on a hung network mount must not stop the
// keyboard or the drawing); the list's lock keeps the buffer alive while it
// is looked at and redrawn.
void checkCurrentFile() {
    if (!buffers || suspended)
        return;
    FileBuffer* asked = nullptr;
    CString fullName;
    {
        std::lock_guard<BufferList> hold(*buffers);
        if (currentBuffer >= 0)
            asked = buffers->at(currentBuffer);
        if (asked)
            fullName = asked->info->fullName;
    }
    if (!asked)
        return;
    SysFileStatus status;
    bool found = fullName.length() != 0 && sysStat(fullName, status);

    std::lock_guard<BufferList> hold(*buffers);
    // The main thread may have switched or dropped the buffer meanwhile:
    // the answer belongs to the file asked about only.
    FileBuffer* buffer = currentBuffer >= 0 ? buffers->at(currentBuffer) : nullptr;
    if (buffer != asked || buffer->info->fullName != fullName)
        return;
    // A file that has gone leaves the buffer as it was.
    if (!(found ? buffer->compareWithDisk(status) : buffer->changedOnDisk()))
        return;
    lockScreen();
    if (!suspended) {
        VideoInfo info;
        videoGetInfo(info);
        showTopLineChanged(*buffer);
        videoGotoXY(info.cursorX, info.cursorY);
    }
    unlockScreen();
}

} // namespace

void drawClock() {
    // Formatting takes no lock; the regular expressions of the library's
    // time parsers are not involved.
    CString timeText = systemTime().longCString();

    lockScreen();
    if (suspended) {
        unlockScreen();
        return;
    }
    VideoInfo info;
    videoGetInfo(info);
    videoGotoXY(screenInfo.cols - 7, screenInfo.rows);
    videoSetColor(settings.statusForegndColor, settings.statusBackgndColor);
    colonVisible = !colonVisible;
    videoPrintf("%s", (const char*)clockText(timeText, colonVisible));

    messageTick();
    videoGotoXY(info.cursorX, info.cursorY);
    unlockScreen();

    checkCurrentFile();
}

void startClock() {
    if (clockThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(stopMutex);
        clockStop = false;
    }
    clockThread = std::thread(clockThreadMain);
}

void stopClock() {
    if (!clockThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(stopMutex);
        clockStop = true;
    }
    stopSignal.notify_all();
    clockThread.join();
}

void suspendClock() {
    lockScreen();
    suspended = true;
    unlockScreen();
}

void resumeClock() {
    lockScreen();
    suspended = false;
    unlockScreen();
}

int clockSuspended() {
    return suspended ? 1 : 0;
}

int clockRunning() {
    return clockThread.joinable() ? 1 : 0;
}
