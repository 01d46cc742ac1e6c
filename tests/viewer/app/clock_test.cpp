/*
 * Tests the status line clock mostly by calling drawClock() directly, so that one call stands for
 * one tick without waiting. A draw writes the time, counts a shown message down to the banner and
 * checks whether the file of the buffer on screen has changed. It depends on shared state
 * (messageCountdown, the suspension, buffers and currentBuffer), which the fixtures set up and put
 * back. The last test lets the clock's own thread do the drawing.
 */
#include "viewer/app/clock.h"

#include "pty_terminal.h"
#include "screencells.h"
#include "testbuffer.h"
#include "ui/messageline.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"
#include "viewer/view/showbuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

TEST(ClockText, BlanksLeadingZeroAndBlinkingSeparator) {
    struct Case {
        const char* time;
        int colon;
        const char* shown;
    } cases[] = {
        {"09:05:00", 1, " 9:05"},     {"09:05:01", 0, " 9 05"},     {"13:45:00", 1, "13:45"},
        {"09:05:00pm", 1, " 9:05pm"}, {"12:00:59am", 0, "12 00am"}, {"00:30:00", 1, " 0:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // The seconds are dropped and an am or pm suffix moves up behind the minutes. Only the
        // first zero becomes a blank, so "00:30:00" gives " 0:30".
        EXPECT_STREQ(clockText(c.time, c.colon), c.shown);
    }
}

class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        openScreen(25, 80);
        // Zero means that no countdown runs, so draws leave the message part of the row alone.
        messageCountdown = 0;
    }
    void TearDown() override {
        resumeClock();
        messageCountdown = 0;
    }
};

TEST_F(Clock, DrawsInStatusColoursAndKeepsTheCursor) {
    conGotoXY(12, 7);
    drawClock();
    std::string clock = rowText(25, 73, 77);
    // The hour's first place may be a blank, so its second digit is the one checked; index 3 is
    // the tens digit of the minutes.
    EXPECT_NE(clock[1], '.') << clock;
    EXPECT_TRUE(clock[3] >= '0' && clock[3] <= '5') << clock;
    EXPECT_EQ(cellAttr(73, 25), settings.statusForegndColor + 16 * settings.statusBackgndColor);
    EXPECT_EQ(cellChar(80, 25), '.'); // the last column is never written
    EXPECT_EQ(consoleState().cursorX, 12);
    EXPECT_EQ(consoleState().cursorY, 7);
    std::string first = rowText(25, 75, 75);
    drawClock();
    // The separator is the third of the five characters, hence column 75. It flips with each draw,
    // so no second has to pass.
    EXPECT_NE(rowText(25, 75, 75), first) << "the separator blinks";
}

TEST_F(Clock, CountsTheMessageBackToTheBanner) {
    showMessage("hello");
    ASSERT_EQ(messageCountdown, messageHoldTicks);
    // The text survives messageHoldTicks - 1 draws; the next one replaces it.
    for (int tick = 1; tick < messageHoldTicks; ++tick) {
        drawClock();
        EXPECT_EQ(rowText(25, 1, 5), "hello") << "tick " << tick;
    }
    drawClock();
    EXPECT_EQ(rowText(25, 1, 9), "Vistrel/2");
    // Putting up the banner starts the countdown afresh.
    EXPECT_EQ(messageCountdown, messageHoldTicks);
}

TEST_F(Clock, HeldMessageLineIsLeftAlone) {
    showMessage("question");
    messageCountdown = 0;
    for (int tick = 0; tick < 5; ++tick)
        drawClock();
    EXPECT_EQ(rowText(25, 1, 8), "question");
}

TEST_F(Clock, SuspendedClockDrawsNothing) {
    suspendClock();
    EXPECT_EQ(clockSuspended(), 1);
    drawClock();
    EXPECT_EQ(rowText(25, 73, 77), ".....");
    resumeClock();
    drawClock();
    EXPECT_NE(rowText(25, 73, 77), ".....");
}

// The buffer on screen, on a file that another program changes.
class ClockChangeCheck : public Clock {
protected:
    void SetUp() override {
        Clock::SetUp();
        bindUiColoursToSettings();
        dir.write("watched.txt", "one\n");
        dir.write("other.txt", "two\n");
        for (const char* name : {"watched.txt", "other.txt"})
            list.append(listedBuffer(dir.path(), name, 4));
        // drawClock() takes no arguments and finds the buffer to check through these globals.
        buffers = &list;
        currentBuffer = -1;
        switchToBuffer(list, currentBuffer, 0);
    }
    void TearDown() override {
        // The list is a member of this fixture, so the global pointer must be dropped before the
        // list is destroyed.
        buffers = nullptr;
        currentBuffer = -1;
        Clock::TearDown();
    }
    void touch(const char* name) {
        auto path = dir.file(name);
        // Moving the time stamp by an hour makes the change visible however coarse the file
        // system's times are, and leaves size and contents alone.
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) +
                                                   std::chrono::hours(1));
    }
    std::string mark() { return rowText(1, 57, 57); } // "*" before the name, layout 0

    TempDir dir;
    BufferList list;
};

TEST_F(ClockChangeCheck, MarksTheBufferOnScreenWhenItsFileChanges) {
    drawClock();
    EXPECT_EQ(mark(), " ");
    touch("watched.txt");
    drawClock();
    EXPECT_EQ(mark(), "*");
    EXPECT_EQ(list.at(0)->changedOnDisk(), 1);
    // The draw must have released the screen lock as often as it took it, even when it also draws
    // the mark.
    EXPECT_EQ(screenLockDepth(), 0);
}

TEST_F(ClockChangeCheck, LooksOnlyAtTheBufferOnScreen) {
    touch("other.txt");
    drawClock();
    EXPECT_EQ(list.at(1)->changedOnDisk(), 0) << "not on screen: not asked";
    EXPECT_EQ(mark(), " ");
    // No buffer on screen (the help covers it): nothing is asked or drawn.
    currentBuffer = -1;
    touch("watched.txt");
    drawClock();
    EXPECT_EQ(list.at(0)->changedOnDisk(), 0);
    EXPECT_EQ(mark(), " ");
}

TEST_F(Clock, ThreadStartsDrawsAndStops) {
    startClock();
    // The first draw comes after about 750 ms; poll for it instead of
    // sleeping a fixed time.
    bool drawn = false;
    for (int i = 0; i < 400 && !drawn; ++i) { // up to 20 s
        // The clock thread writes these same cells, so they are read under the lock. The sleep
        // comes after the unlock, or the thread could not draw meanwhile.
        lockScreen();
        drawn = rowText(25, 73, 77) != ".....";
        unlockScreen();
        if (!drawn)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stopClock();
    EXPECT_TRUE(drawn);
    stopClock(); // a second stop does nothing
}

} // namespace
