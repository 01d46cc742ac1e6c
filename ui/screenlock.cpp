#include "ui/screenlock.h"

#include "console/console.h"

#include <atomic>
#include <mutex>

namespace {
std::recursive_mutex screenMutex;
std::atomic<bool> lockExists{false};
// The calling thread's own depth decides unlockScreen, not lockExists: a lock
// taken before closeScreenLock must still be released.
thread_local int heldDepth = 0;
} // namespace

int createScreenLock() {
    lockExists = true;
    return 1;
}

void closeScreenLock() {
    // Taking the mutex once waits for a thread that is just finishing a draw.
    std::lock_guard<std::recursive_mutex> guard(screenMutex);
    lockExists = false;
}

int screenLockExists() {
    return lockExists ? 1 : 0;
}

void lockScreen() {
    if (!lockExists)
        return;
    screenMutex.lock();
    heldDepth++;
}

void unlockScreen() {
    if (heldDepth == 0)
        return;
    if (--heldDepth == 0)
        conFlush();
    screenMutex.unlock();
}

int screenLockDepth() {
    return heldDepth;
}
