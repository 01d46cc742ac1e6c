/*
 * Calls terminate() with the various quit keys and checks the screen, cursor, clock, screen lock
 * and working directory it leaves behind. The fixture saves a start-up screen and then paints a
 * page over it, so that the possible endings can be told apart: bottom row blanked, whole screen
 * blanked, or start-up screen restored.
 */
#include "viewer/app/shutdown.h"

#include "console/keys.h"
#include "screencells.h"
#include "ui/messageline.h"
#include "viewer/app/clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class Terminate : public ::testing::Test {
protected:
    // The order matters: the cursor is placed before videoGetInfo and the screen saved before the
    // page is painted, because the Alt+X test expects exactly that earlier state back.
    void SetUp() override {
        openScreen(25, 80);
        conGotoXY(7, 9);
        videoGetInfo(screenInfo); // the start-up cursor
        videoSaveScreen();
        for (int y = 1; y <= 24; y++) {
            videoGotoXY(1, y);
            videoSetColor(2, 1);
            videoPrintf("page row %d", y);
        }
        // Differs from the shape 2 expected after terminate(), so the check cannot pass by itself.
        conSetCursorShape(0);
        original = std::filesystem::current_path();
    }
    void TearDown() override {
        // Needed when a test ends before terminate() has stopped the clock. The directory belongs
        // to the whole process and would otherwise carry over.
        stopClock();
        std::filesystem::current_path(original);
    }
    std::filesystem::path original;
};

TEST_F(Terminate, StopsClockFirstThenClosesLockAndShowsCursor) {
    startClock();
    ASSERT_EQ(clockRunning(), 1);
    terminate('a');
    EXPECT_EQ(clockRunning(), 0);
    EXPECT_EQ(rowText(25, 1, 14), "Terminating...");
    EXPECT_EQ(screenLockDepth(), 0);
    EXPECT_EQ(screenLockExists(), 0);
    EXPECT_EQ(conCursorShape(), 2);
    // Any other key leaves the screen as it is.
    EXPECT_EQ(rowText(3, 1, 10), "page row 3");
}

TEST_F(Terminate, EscKeepsLastPageAboveBlankBottomRow) {
    for (int key : {int(keys::Esc), keys::ctrl('X'), keys::AltA}) {
        SCOPED_TRACE(key);
        // Paints the page anew, since the previous key's ending has already changed the screen.
        SetUp();
        terminate(key);
        EXPECT_EQ(rowText(24, 1, 11), "page row 24");
        EXPECT_EQ(rowText(25), blanks(80));
        // 15 is foreground 15 on background 0; the page was painted with 2 on 1.
        EXPECT_EQ(cellAttr(1, 25), 15);
        EXPECT_EQ(cellAttr(80, 25), 15);
        EXPECT_EQ(consoleState().cursorX, 1);
        EXPECT_EQ(consoleState().cursorY, 24);
    }
}

TEST_F(Terminate, QuitLettersClearScreenWhiteOnBlack) {
    for (int key : {int('q'), int('Q'), int('x'), int('X'), keys::AltQ}) {
        SCOPED_TRACE(key);
        SetUp();
        terminate(key);
        for (int y : {1, 12, 25}) {
            EXPECT_EQ(rowText(y), blanks(80));
            EXPECT_EQ(cellAttr(40, y), 15);
        }
        EXPECT_EQ(consoleState().cursorX, 1);
        EXPECT_EQ(consoleState().cursorY, 1);
    }
}

TEST_F(Terminate, AltXGivesBackStartScreenAndCursor) {
    terminate(keys::AltX);
    for (int y : {1, 24, 25})
        EXPECT_EQ(rowText(y), dots(80));
    EXPECT_EQ(cellAttr(1, 1), 0x1E);
    EXPECT_EQ(consoleState().cursorX, 7);
    EXPECT_EQ(consoleState().cursorY, 9);
    EXPECT_EQ(consoleState().attribute, 15);
}

TEST_F(Terminate, ReturnsToStartDirectory) {
    startDirectory = original.c_str();
    const auto elsewhere = std::filesystem::temp_directory_path();
    std::filesystem::current_path(elsewhere);
    // Started from the temporary folder itself, the test would pass without any change of
    // directory.
    ASSERT_NE(std::filesystem::current_path(), original);
    terminate(keys::Esc);
    EXPECT_EQ(std::filesystem::current_path(), original);
}

TEST_F(Terminate, WorksWithoutClock) {
    ASSERT_EQ(clockRunning(), 0);
    terminate('q');
    EXPECT_EQ(screenLockExists(), 0);
    lockScreen(); // no lock: does nothing, cannot hang
    EXPECT_EQ(screenLockDepth(), 0);
}

} // namespace
