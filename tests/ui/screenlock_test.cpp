#include "screencells.h"
#include "ui/screenlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(ScreenLock, NestsAndExcludesOtherThreads) {
    conOpenMemory(25, 80);
    createScreenLock();
    lockScreen();
    lockScreen();
    EXPECT_EQ(screenLockDepth(), 2);

    std::atomic<bool> otherHasIt{false};
    std::thread other([&] {
        lockScreen();
        otherHasIt = true;
        unlockScreen();
    });
    unlockScreen();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
    std::thread closer([&] {
        closeScreenLock();
        closed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
