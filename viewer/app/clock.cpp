#include "viewer/app/clock.h"

#include "daytime.h"
#include "ui/messageline.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/app/shutdown.h"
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

    if (messageCountdown > 0) {
        if (--messageCountdown == 0) {
            messageCountdown = messageHoldTicks;
            showIdleLine();
        }
    }
    videoGotoXY(info.cursorX, info.cursorY);

    // The check runs under the lock: the command loop changes the buffer list
    // and currentBuffer only while holding it, so the buffer cannot be
    // dropped while its file is being looked at.
    FileBuffer* buffer = (buffers && currentBuffer >= 0) ? buffers->at(currentBuffer) : nullptr;
    if (buffer && buffer->hasChanged()) {
        showTopLine(*buffer, 0);
        videoGotoXY(info.cursorX, info.cursorY);
    }
    unlockScreen();
}

void startClock() {
    if (clockThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(stopMutex);
        clockStop = false;
    }
    stopClockHook = stopClock;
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
