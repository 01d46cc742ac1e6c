#include "screencells.h"
#include "ui/screenlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// The kernel's state letter of one thread of this process ('R' running,
// 'S' sleeping, ...), or 0 once the thread has ended.
char threadState(long tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return 0;
    const size_t close = line.rfind(')'); // the name may hold blanks
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

// Waits until the thread sleeps in the kernel (blocked on the lock) or has
// got past it (`through` set); gives up after 20 s. A lock that does not
// exclude lets the thread through at once, so the caller's check that
// `through` is still false fails every time, however the threads are
// scheduled.
void awaitBlockedOrThrough(const std::atomic<long>& tid, const std::atomic<bool>& through) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (tid == 0)
        std::this_thread::yield();
    while (!through && threadState(tid) != 'S' && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

long currentThreadId() {
    return syscall(SYS_gettid);
}

TEST(ScreenLock, NestsAndExcludesOtherThreads) {
    conOpenMemory(25, 80);
    createScreenLock();
    lockScreen();
    lockScreen();
    EXPECT_EQ(screenLockDepth(), 2);

    std::atomic<bool> otherHasIt{false};
    std::atomic<long> otherTid{0};
    std::thread other([&] {
        otherTid = currentThreadId();
        lockScreen();
        otherHasIt = true;
        unlockScreen();
    });
    unlockScreen();
    awaitBlockedOrThrough(otherTid, otherHasIt);
    EXPECT_FALSE(otherHasIt) << "released once, still held once";
    unlockScreen();
    other.join();
    EXPECT_TRUE(otherHasIt);
    EXPECT_EQ(screenLockDepth(), 0);
}

TEST(ScreenLock, DoesNothingWhileNoLockExists) {
    conOpenMemory(25, 80);
    closeScreenLock();
    EXPECT_EQ(screenLockExists(), 0);
    lockScreen();
    EXPECT_EQ(screenLockDepth(), 0);
    unlockScreen(); // no matching lock: harmless
    EXPECT_EQ(screenLockDepth(), 0);

    createScreenLock();
    EXPECT_EQ(screenLockExists(), 1);
    lockScreen();
    EXPECT_EQ(screenLockDepth(), 1);
    unlockScreen();
    unlockScreen(); // one too many: harmless
    EXPECT_EQ(screenLockDepth(), 0);
}

// Closing waits for a thread that is still drawing, and that thread's own
// unlock still releases the mutex although the lock no longer exists.
TEST(ScreenLock, CloseWaitsForTheDrawingThread) {
    conOpenMemory(25, 80);
    createScreenLock();
    std::atomic<bool> locked{false}, release{false}, closed{false};
    std::thread clock([&] {
        lockScreen();
        locked = true;
        while (!release)
            std::this_thread::yield();
        unlockScreen();
    });
    while (!locked)
        std::this_thread::yield();
    std::atomic<long> closerTid{0};
    std::thread closer([&] {
        closerTid = currentThreadId();
        closeScreenLock();
        closed = true;
    });
    awaitBlockedOrThrough(closerTid, closed);
    EXPECT_FALSE(closed);
    release = true;
    closer.join();
    clock.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(screenLockExists(), 0);
    createScreenLock();
    lockScreen(); // would hang if the mutex had been left held
    unlockScreen();
}

} // namespace
