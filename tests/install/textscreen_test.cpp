// The installer's text window: formatted output wraps at the window's right
// edge and scrolls inside it, never touching the cells around it.
#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace {

using TextWindow = InstallScreenTest;

TEST_F(TextWindow, WrapsAtItsRightEdgeAndScrollsInsideIt) {
    setTextColor(0, 7);
    for (int y = 1; y <= 25; ++y) {
        gotoXY(1, y);
        writeRepeated('#', 80);
    }
    setTextColor(7, 1);
    setTextWindow(3, 10, 12, 12);  // 10 columns, 3 rows
    windowPrintf("0123456789abc"); // wraps after 10
    EXPECT_EQ(text(10, 3, 12), "0123456789");
    EXPECT_EQ(text(11, 3, 12).substr(0, 3), "abc");
    windowPrintf("\r\nline three\r\nfour");
    // The window scrolled one row: its first row is gone.
    EXPECT_EQ(text(10, 3, 12).substr(0, 3), "abc");
    EXPECT_EQ(text(11, 3, 12), "line three");
    EXPECT_EQ(text(12, 3, 12), "four      ");
    EXPECT_EQ(attributeAt(3, 12), 7 + 16 * 1);
    // Nothing outside it changed.
    EXPECT_EQ(text(9), std::string(80, '#'));
    EXPECT_EQ(text(13), std::string(80, '#'));
    EXPECT_EQ(text(10, 1, 2), "##");
    EXPECT_EQ(text(11, 13, 80), std::string(68, '#'));
}

TEST_F(TextWindow, ALineOfTheWindowsWidthLeavesNoBlankRow) {
    setTextWindow(1, 1, 10, 3);
    windowPrintf("0123456789");
    windowPrintf("\r\nnext");
    EXPECT_EQ(text(1, 1, 10), "0123456789");
    EXPECT_EQ(text(2, 1, 4), "next");
}

TEST_F(TextWindow, WritesOutsideItAreCutAtTheScreenEdgeAndNeverWrap) {
    setTextWindow(3, 10, 12, 12);
    gotoXY(75, 1);
    writeText("0123456789");
    EXPECT_EQ(text(1, 75, 80), "012345");
    EXPECT_EQ(text(2, 1, 4), "    ");
}

} // namespace
