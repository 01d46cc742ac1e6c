/*
 * Runs the video functions on a memory screen and reads the outcome back from its cells and from
 * consoleState(). Positions count from 1 and rectangles include both corners. A freshly opened
 * screen shows dots in attribute 0x1E, so a dot in an expected row marks a cell that nothing has
 * written.
 */
#include "screencells.h"
#include "ui/video.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Video : public ::testing::Test {
protected:
    void SetUp() override { openScreen(25, 80); }
};

struct PrintfCase {
    const char* name;
    int x;
    const char* text;
    const char* shownFrom76; // columns 76..80 of row 3 afterwards
    // The start column plus the length, unless that passes column 80: "ab" at 76 gives 78, but
    // "abc" at 78 would give 81, so the cursor stays at 78.
    int cursorAfter;
};

TEST_F(Video, PrintfWritesOnlyWhatFitsAndMovesBehindIt) {
    const PrintfCase cases[] = {
        {"empty text", 77, "", ".....", 77},
        {"ends before last column", 76, "ab", "ab...", 78},
        {"ends in last column, cursor stays", 78, "abc", "..abc", 78},
        {"one too long, nothing written", 78, "abcd", ".....", 78},
        {"whole text in last column", 80, "z", "....z", 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh screen, or text from the case before would still stand in row 3.
        openScreen(25, 80);
        videoGotoXY(c.x, 3);
        videoPrintf("%s", c.text);
        EXPECT_EQ(rowText(3, 76, 80), c.shownFrom76);
        EXPECT_EQ(consoleState().cursorX, c.cursorAfter);
        EXPECT_EQ(consoleState().cursorY, 3);
    }
}

TEST_F(Video, PrintfFormatsAndUsesCurrentAttribute) {
    videoSetColor(4, 1);
    videoGotoXY(10, 5);
    videoPrintf("%d-%s", 42, "x");
    EXPECT_EQ(rowText(5, 10, 14), "42-x.");
    for (int x = 10; x <= 13; x++)
        EXPECT_EQ(cellAttr(x, 5), 4 + 16 * 1);
    // The cell behind the text keeps the opening attribute, while the four written ones have 0x14.
    EXPECT_EQ(cellAttr(14, 5), 0x1E);
    EXPECT_EQ(consoleState().cursorX, 14);
}

TEST_F(Video, PrintfWritesControlCharactersAsGlyphs) {
    videoGotoXY(1, 2);
    videoPrintf("a\tb\nc\r");
    // Tab, newline and carriage return take one cell each, so six characters move the cursor from
    // 1 to 7 within the same row.
    EXPECT_EQ(rowText(2, 1, 7), std::string("a\tb\nc\r."));
    EXPECT_EQ(consoleState().cursorX, 7);
    EXPECT_EQ(consoleState().cursorY, 2);
}

TEST_F(Video, SetColorFormsBlinkBitAndBrightBackground) {
    videoSetColor(0 + 128, 7);
    // Foreground 128 sets the top bit: 128 + 16 * 7 = 0xF0. Background 8 below reaches the same
    // bit: 15 + 16 * 8 = 0x8F.
    EXPECT_EQ(consoleState().attribute, 0xF0);
    videoSetColor(15, 8);
    EXPECT_EQ(consoleState().attribute, 0x8F);
    videoSetColor(14, 1);
    EXPECT_EQ(consoleState().attribute, 0x1E);
}

TEST_F(Video, ClearEolBlanksToRowEndAndKeepsCursor) {
    struct {
        int x;
        std::string row;
    } cases[] = {
        {1, blanks(80)},
        {80, dots(79) + " "},
        {41, dots(40) + blanks(40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        openScreen(25, 80);
        videoSetColor(2, 4);
        videoGotoXY(c.x, 7);
        videoClearEol();
        EXPECT_EQ(rowText(7), c.row);
        // The blanks take the current colour, here 0x42, up to and including the last column.
        EXPECT_EQ(cellAttr(80, 7), 2 + 16 * 4);
        EXPECT_EQ(rowText(8), dots(80));
        EXPECT_EQ(consoleState().cursorX, c.x);
        EXPECT_EQ(consoleState().cursorY, 7);
    }
}

TEST_F(Video, GotoOffScreenLeavesCursor) {
    videoGotoXY(5, 6);
    // A position with either coordinate outside is ignored as a whole, not moved to the nearest
    // edge.
    const int positions[][2] = {{0, 1}, {1, 26}, {81, 1}, {1, 0}, {-3, -3}};
    for (const auto& p : positions) {
        videoGotoXY(p[0], p[1]);
        EXPECT_EQ(consoleState().cursorX, 5);
        EXPECT_EQ(consoleState().cursorY, 6);
    }
    videoGotoXY(80, 25);
    EXPECT_EQ(consoleState().cursorX, 80);
    EXPECT_EQ(consoleState().cursorY, 25);
}

TEST_F(Video, GetInfoReadsConsoleState) {
    videoSetColor(3, 0);
    videoGotoXY(12, 13);
    VideoInfo info;
    videoGetInfo(info);
    EXPECT_EQ(info.rows, 25);
    EXPECT_EQ(info.cols, 80);
    EXPECT_EQ(info.attribute, 3);
    EXPECT_EQ(info.cursorX, 12);
    EXPECT_EQ(info.cursorY, 13);
}

TEST_F(Video, RectanglesOffScreenAreRefusedWhole) {
    // Each cell is a character byte followed by its attribute byte.
    unsigned char cells[2 * 4] = {'w', 7, 'x', 7, 'y', 7, 'z', 7};
    // Columns 79 and 80 exist, but 81 and 82 do not, so not even the first two cells are written.
    EXPECT_EQ(videoPutText(79, 1, 82, 1, cells), 0);
    EXPECT_EQ(rowText(1, 77, 80), "....");
    EXPECT_EQ(videoPutText(77, 1, 80, 1, cells), 1);
    EXPECT_EQ(rowText(1, 77, 80), "wxyz");

    unsigned char back[2 * 4] = {};
    EXPECT_EQ(videoGetText(77, 1, 80, 1, back), 1);
    EXPECT_EQ(std::string(back, back + 8), std::string(cells, cells + 8));
    EXPECT_EQ(videoGetText(0, 1, 3, 1, back), 0);
    // The source rows 24 and 25 fit, but moved to row 25 they would need a row 26.
    EXPECT_EQ(videoMoveText(1, 24, 80, 25, 1, 25), 0);
}

TEST_F(Video, MoveTextHandlesOverlapInBothDirections) {
    for (int y = 2; y <= 6; y++) {
        videoGotoXY(1, y);
        videoPrintf("row%d", y);
    }
    // Up by one row, as the pick list scrolls forward.
    EXPECT_EQ(videoMoveText(1, 3, 80, 6, 1, 2), 1);
    EXPECT_EQ(rowText(2, 1, 4), "row3");
    EXPECT_EQ(rowText(5, 1, 4), "row6");
    // The move does not clear what it leaves, so row 6 keeps its text and rows 2 to 6 now read
    // row3, row4, row5, row6, row6.
    EXPECT_EQ(rowText(6, 1, 4), "row6");
    // Down by one row, as it scrolls back.
    EXPECT_EQ(videoMoveText(1, 2, 80, 5, 1, 3), 1);
    EXPECT_EQ(rowText(3, 1, 4), "row3");
    // Copying downwards from the top row first would have overwritten each source row before its
    // turn and left "row3" here.
    EXPECT_EQ(rowText(6, 1, 4), "row6");
    EXPECT_EQ(rowText(2, 1, 4), "row3");
}

TEST_F(Video, SavedScreenComesBackWhole) {
    videoGotoXY(3, 3);
    videoPrintf("before");
    videoSaveScreen();
    // One element per cell, for the whole screen.
    ASSERT_EQ(savedScreen.size(), 25u * 80);
    videoGotoXY(3, 3);
    videoPrintf("after!");
    EXPECT_EQ(videoRestoreScreen(), 1);
    EXPECT_EQ(rowText(3, 3, 8), "before");
    EXPECT_EQ(cellAttr(1, 1), 0x1E);

    // A saved screen of another size is not put back.
    screenInfo.rows = 24;
    EXPECT_EQ(videoRestoreScreen(), 0);
}

// Screens wider than the usual 256-cell row buffer still get whole rows.
TEST(VideoWideScreen, RowsWiderThan256Columns) {
    openScreen(30, 300);
    videoGotoXY(1, 4);
    videoClearEol();
    EXPECT_EQ(rowText(4), blanks(300));
    videoGotoXY(1, 5);
    // The padding makes the text exactly 300 characters, which just fits from column 1.
    videoPrintf("%-300s", "wide");
    EXPECT_EQ(rowText(5), "wide" + blanks(296));
    EXPECT_EQ(consoleState().cursorX, 1); // ended in the last column
}

} // namespace
