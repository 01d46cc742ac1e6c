// The console's cell array on the memory backend: rectangles, the cursor,
// the attribute, keys and the formatted write.
#include "console/console.h"

#include "console/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int rows = 25, cols = 80;

// Opens a memory screen filled with a known pattern before each test. Coordinates are 1-based with
// both edges included, and the byte form of a cell is its character followed by its attribute.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        conOpenMemory(rows, cols);
        // Every cell different, so a misplaced copy shows.
        std::vector<unsigned char> all(2 * rows * cols);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                // An attribute recurs one row up and seven columns right, where x + y is 6 larger.
                // The characters would agree there only after 32 such steps, more than the 25 rows
                // allow. The largest attribute, 24 * 7 + 79 = 247, still fits a byte.
                all[2 * (y * cols + x)] = (unsigned char)('0' + (x + y) % 64);
                all[2 * (y * cols + x) + 1] = (unsigned char)(y * 7 + x);
            }
        ASSERT_EQ(conPutText(1, 1, cols, rows, all.data()), 1);
    }

    static std::vector<unsigned char> screen() {
        std::vector<unsigned char> all(2 * rows * cols);
        EXPECT_EQ(conGetText(1, 1, cols, rows, all.data()), 1);
        return all;
    }

    // Only the characters of the row, one per column, so column x is found at index x - 1.
    static std::string rowText(int y) {
        std::vector<unsigned char> cells(2 * cols);
        conGetText(1, y, cols, y, cells.data());
        std::string s;
        for (int x = 0; x < cols; ++x)
            s += char(cells[2 * x]);
        return s;
    }

    static int attrAt(int x, int y) {
        unsigned char cell[2];
        conGetText(x, y, x, y, cell);
        return cell[1];
    }
};

TEST_F(ConsoleTest, PutThenGetGivesTheSameCellsBack) {
    // Six cells for the rectangle of three columns and two rows in the bottom right corner. The
    // second row is d, e, f, read back from index 77, which is column 78.
    const unsigned char cells[] = {'a', 0x1E, 'b', 0x2F, 'c', 0x70, 'd', 0x8F, 'e', 0, 'f', 0xFF};
    ASSERT_EQ(conPutText(78, 24, 80, 25, cells), 1);
    unsigned char back[sizeof cells];
    ASSERT_EQ(conGetText(78, 24, 80, 25, back), 1);
    EXPECT_EQ(std::vector<unsigned char>(back, back + sizeof back),
              std::vector<unsigned char>(cells, cells + sizeof cells));
    // Row after row: the second row starts at the fourth cell.
    EXPECT_EQ(rowText(25).substr(77), "def");
}

TEST_F(ConsoleTest, RectanglesNotWhollyOnTheScreenAreRefused) {
    struct Rect {
        int left, top, right, bottom;
    };
    // Edges one step off the screen on each side, then reversed edges, and rectangles partly or
    // wholly outside.
    const Rect bad[] = {
        {0, 1, 5, 1},           {1, 0, 5, 1}, {1, 1, cols + 1, 1}, {1, 1, 1, rows + 1},
        {5, 1, 4, 1},           {1, 5, 1, 4}, {-3, -3, 2, 2},      {cols + 1, 1, cols + 1, 1},
        {1, rows, 1, rows + 1},
    };
    // Larger than the screen, so that a rectangle accepted by mistake would still stay inside the
    // buffer, and its z cells would show in the final comparison.
    std::vector<unsigned char> big(2 * (rows + 2) * (cols + 2), 'z');
    auto before = screen();
    for (const Rect& r : bad) {
        SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                     std::to_string(r.right) + "," + std::to_string(r.bottom));
        EXPECT_EQ(conPutText(r.left, r.top, r.right, r.bottom, big.data()), 0);
        std::vector<unsigned char> out(big.size(), 'q');
        EXPECT_EQ(conGetText(r.left, r.top, r.right, r.bottom, out.data()), 0);
        EXPECT_EQ(out[0], 'q');
        EXPECT_EQ(conMoveText(r.left, r.top, r.right, r.bottom, 1, 1), 0);
        // The same size of rectangle taken from the top left corner, with the bad corner as
        // destination. For {0, 1, 5, 1} the source, columns 1 to 6, is valid and only the
        // destination is refused.
        EXPECT_EQ(conMoveText(1, 1, 1 + (r.right - r.left), 1 + (r.bottom - r.top), r.left, r.top),
                  0);
    }
    EXPECT_EQ(screen(), before);
}

struct MoveCase {
    const char* what;
    int left, top, right, bottom, destLeft, destTop;
};

// What a move must give: the source copied out first, then written at the
// destination.
std::vector<unsigned char> expectedMove(std::vector<unsigned char> all, const MoveCase& m) {
    // Both edges belong to the rectangle: columns 5 to 30 are 26 cells. The offsets below subtract
    // 1 from each coordinate because the byte array starts at 0.
    int w = m.right - m.left + 1, h = m.bottom - m.top + 1;
    std::vector<unsigned char> src(2 * w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 2 * w; ++x)
            src[2 * w * y + x] = all[2 * ((m.top - 1 + y) * cols + (m.left - 1)) + x];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 2 * w; ++x)
            all[2 * ((m.destTop - 1 + y) * cols + (m.destLeft - 1)) + x] = src[2 * w * y + x];
    return all;
}

TEST_F(ConsoleTest, MoveCopiesRectanglesAlsoWhenTheyOverlap) {
    const MoveCase cases[] = {
        {"scroll up one row", 1, 3, cols, rows, 1, 2},
        {"scroll down one row", 1, 2, cols, rows - 1, 1, 3},
        {"right within the rows", 5, 4, 30, 10, 8, 4},
        {"left within the rows", 5, 4, 30, 10, 2, 4},
        {"down and right", 10, 10, 40, 20, 12, 13},
        {"up and left", 10, 10, 40, 20, 7, 8},
        {"down and left", 10, 10, 40, 20, 5, 14},
        {"apart", 1, 1, 10, 2, 60, 20},
        {"onto itself", 3, 3, 9, 9, 3, 3},
        {"one cell to the last one", 1, 1, 1, 1, cols, rows},
    };
    for (const MoveCase& m : cases) {
        SCOPED_TRACE(m.what);
        // Called by hand to restore the pattern, so that a case does not start from the result of
        // the one before.
        SetUp();
        auto want = expectedMove(screen(), m);
        ASSERT_EQ(conMoveText(m.left, m.top, m.right, m.bottom, m.destLeft, m.destTop), 1);
        EXPECT_EQ(screen(), want);
    }
}

TEST_F(ConsoleTest, MoveRefusesADestinationPastTheEdge) {
    auto before = screen();
    // Ten columns from column 72 would end at 81, one past the edge. The next call fails in the
    // same way by row: two rows from row 25 would reach 26.
    EXPECT_EQ(conMoveText(1, 1, 10, 2, cols - 8, 1), 0);
    EXPECT_EQ(conMoveText(1, 1, 10, 2, 1, rows), 0);
    EXPECT_EQ(conMoveText(1, 1, 10, 2, 0, 1), 0);
    EXPECT_EQ(screen(), before);
}

TEST_F(ConsoleTest, ClearScreenBlanksInTheCurrentAttributeAndHomesTheCursor) {
    // Cursor and attribute are moved away from their starting values first, so that the checks
    // show what the clear itself did.
    conGotoXY(40, 12);
    conSetAttribute(0x1E);
    conClearScreen();
    ConsoleInfo info{};
    conQueryInfo(info);
    EXPECT_EQ(info.cursorX, 1);
    EXPECT_EQ(info.cursorY, 1);
    auto all = screen();
    for (size_t i = 0; i < all.size(); i += 2) {
        ASSERT_EQ(all[i], ' ') << i;
        ASSERT_EQ(all[i + 1], 0x1E) << i;
    }
}

TEST_F(ConsoleTest, CursorIgnoresPositionsOffTheScreen) {
    // A valid place away from the corner: a position that was clamped instead of ignored would
    // move the cursor from here.
    conGotoXY(10, 5);
    const int bad[][2] = {{0, 1}, {1, 0}, {1, rows + 1}, {cols + 1, 1}, {-1, -1}};
    for (const auto& p : bad) {
        conGotoXY(p[0], p[1]);
        ConsoleInfo info{};
        conQueryInfo(info);
        EXPECT_EQ(info.cursorX, 10) << p[0] << "," << p[1];
        EXPECT_EQ(info.cursorY, 5) << p[0] << "," << p[1];
    }
    // The last column and row are still valid, which fixes the limit exactly between cols and cols
    // + 1.
    conGotoXY(cols, rows);
    ConsoleInfo info{};
    conQueryInfo(info);
    EXPECT_EQ(info.cursorX, cols);
    EXPECT_EQ(info.cursorY, rows);
    EXPECT_EQ(info.rows, rows);
    EXPECT_EQ(info.cols, cols);
}

TEST_F(ConsoleTest, ForegroundAndBackgroundEachKeepTheOtherHalf) {
    ConsoleInfo info{};
    conSetAttribute(0x1E);
    // The foreground is the low four bits and the background the high four: 0x1E with foreground
    // 15 becomes 0x1F, with background 0 then 0x0F, and with background 12 (0xC) then 0xCF.
    conSetForeground(15);
    conQueryInfo(info);
    EXPECT_EQ(info.attribute, 0x1F);
    conSetBackground(0);
    conQueryInfo(info);
    EXPECT_EQ(info.attribute, 0x0F);
    conSetBackground(12); // a bright background sets the blink bit
    conQueryInfo(info);
    EXPECT_EQ(info.attribute, 0xCF);
    conSetAttribute(7 + 128);
    conQueryInfo(info);
    EXPECT_EQ(info.attribute, 0x87);
}

TEST_F(ConsoleTest, CursorShapeTakesOnlyItsThreeValues) {
    // A newly opened memory screen starts with shape 2, the value that the out-of-range 7 below
    // gives too.
    EXPECT_EQ(conCursorShape(), 2);
    for (int shape : {0, 1, 2}) {
        conSetCursorShape(shape);
        EXPECT_EQ(conCursorShape(), shape);
    }
    conSetCursorShape(7);
    EXPECT_EQ(conCursorShape(), 2);
}

TEST_F(ConsoleTest, PushedKeysComeBackInOrderThenZero) {
    EXPECT_EQ(conWaitKey(0), 0);
    for (int k : {int('a'), keys::F1, keys::AltX, 27})
        conPushKey(k);
    // Waiting only tells that a key is there and does not take it: the a is still the first key
    // read. With nothing queued, the memory screen returns 0 from a read at once.
    EXPECT_EQ(conWaitKey(0), 1);
    EXPECT_EQ(conReadKey(), 'a');
    EXPECT_EQ(conReadKey(), keys::F1);
    EXPECT_EQ(conReadKey(), keys::AltX);
    EXPECT_EQ(conReadKey(), 27);
    EXPECT_EQ(conWaitKey(0), 0);
    EXPECT_EQ(conReadKey(), 0);
}

TEST_F(ConsoleTest, ShiftAndCtrlFollowTheLastKeyRead) {
    struct Case {
        int key;
        int shift, ctrl;
    };
    // Codes 1 to 26 count as Ctrl with a letter, except 8, 9 and 13, which are Backspace, Tab and
    // Enter. 27 and @ lie just outside the Ctrl and capital letter ranges.
    const Case cases[] = {{'A', 1, 0}, {'Z', 1, 0}, {'a', 0, 0},      {1, 0, 1},
                          {26, 0, 1},  {8, 0, 0},   {9, 0, 0},        {13, 0, 0},
                          {27, 0, 0},  {'@', 0, 0}, {keys::F1, 0, 0}, {19, 0, 1}};
    for (const Case& c : cases) {
        conPushKey(c.key);
        conReadKey();
        EXPECT_EQ(conLastKeyShift(), c.shift) << c.key;
        EXPECT_EQ(conLastKeyCtrl(), c.ctrl) << c.key;
    }
}

// A resize comes as a key, before the keys typed after it; the cells then
// have the new size, the old ones kept where they fit, the rest blank.
TEST_F(ConsoleTest, AResizeIsReadAsAKeyAndReshapesTheCells) {
    std::vector<unsigned char> before = screen();
    // The width is a parameter because the same cell lies elsewhere in each array: column 40 of
    // row 10 is at byte 798 when the screen is 40 wide and at 1518 when it is 80 wide.
    auto cellAt = [](const std::vector<unsigned char>& all, int width, int x, int y) {
        return std::make_pair(all[2 * ((y - 1) * width + (x - 1))],
                              all[2 * ((y - 1) * width + (x - 1)) + 1]);
    };
    conGotoXY(70, 20);
    // Queued before the resize, yet the resize is read first and this key after it.
    conPushKey('k');
    conResizeMemory(10, 40);
    EXPECT_EQ(conWaitKey(0), 1);
    EXPECT_EQ(conReadKey(), keys::Resize);
    ConsoleInfo info;
    conQueryInfo(info);
    EXPECT_EQ(info.rows, 10);
    EXPECT_EQ(info.cols, 40);
    // The cursor stood at 70, 20, outside the smaller screen, and was brought to the nearest cell
    // inside it.
    EXPECT_EQ(info.cursorX, 40);
    EXPECT_EQ(info.cursorY, 10);
    std::vector<unsigned char> small(2 * 10 * 40);
    ASSERT_EQ(conGetText(1, 1, 40, 10, small.data()), 1);
    for (int y : {1, 10})
        for (int x : {1, 40})
            EXPECT_EQ(cellAt(small, 40, x, y), cellAt(before, cols, x, y)) << x << "," << y;
    EXPECT_EQ(conReadKey(), 'k');

    // Growing does not bring back what the shrinking cut off: column 41 and row 11 held pattern
    // cells at first and are now blank in attribute 7.
    conResizeMemory(30, 100);
    EXPECT_EQ(conReadKey(), keys::Resize);
    std::vector<unsigned char> large(2 * 30 * 100);
    ASSERT_EQ(conGetText(1, 1, 100, 30, large.data()), 1);
    EXPECT_EQ(cellAt(large, 100, 40, 10), cellAt(before, cols, 40, 10));
    for (auto [x, y] : {std::pair{41, 1}, std::pair{1, 11}, std::pair{100, 30}})
        EXPECT_EQ(cellAt(large, 100, x, y), std::make_pair((unsigned char)' ', (unsigned char)7));
    EXPECT_EQ(conWaitKey(0), 0);
}

TEST_F(ConsoleTest, OpeningMemoryAgainStartsAFreshScreen) {
    // A waiting key and a changed attribute are left behind on purpose; after the second open both
    // must be gone. From there on the screen is 20 by 10, and rows and cols no longer describe it.
    conPushKey('a');
    conSetAttribute(0x4F);
    conOpenMemory(10, 20);
    ConsoleInfo info{};
    conQueryInfo(info);
    EXPECT_EQ(info.rows, 10);
    EXPECT_EQ(info.cols, 20);
    EXPECT_EQ(info.attribute, 7);
    EXPECT_EQ(conReadKey(), 0);
    unsigned char cell[2];
    ASSERT_EQ(conGetText(20, 10, 20, 10, cell), 1);
    EXPECT_EQ(cell[0], ' ');
    EXPECT_EQ(cell[1], 7);
    EXPECT_EQ(conGetText(21, 10, 21, 10, cell), 0);
    EXPECT_EQ(conIsTerminal(), 0);
}

TEST_F(ConsoleTest, PrintfFollowsTheConsoleRules) {
    conSetAttribute(7);
    conClearScreen();
    conSetAttribute(0x1F);
    // CR returns to column 1, where X replaces a. LF goes down and stays in column 2, Y is written
    // there, BS steps back and Z replaces it, which leaves the cursor in column 3 of row 2.
    conPrintf("ab\rX\nY\bZ");
    EXPECT_EQ(rowText(1).substr(0, 3), "Xb ");
    EXPECT_EQ(rowText(2).substr(0, 3), " Z "); // LF keeps the column, BS one back
    EXPECT_EQ(attrAt(1, 1), 0x1F);
    ConsoleInfo info{};
    conQueryInfo(info);
    EXPECT_EQ(info.cursorX, 3);
    EXPECT_EQ(info.cursorY, 2);
}

TEST_F(ConsoleTest, PrintfWrapsAtTheRightEdgeAndScrollsAtTheBottom) {
    conSetAttribute(7);
    conClearScreen();
    // Two columns are left in the row, so a and b fill it and c goes to the first column of the
    // next.
    conGotoXY(cols - 1, 1);
    conPrintf("%s", "abc");
    EXPECT_EQ(rowText(1).substr(cols - 2), "ab");
    EXPECT_EQ(rowText(2)[0], 'c');
    // A text that ends in the last column leaves the cursor there, and
    // nothing moves until the next character.
    conGotoXY(cols - 1, 3);
    conPrintf("de");
    ConsoleInfo info{};
    conQueryInfo(info);
    EXPECT_EQ(info.cursorX, cols);
    EXPECT_EQ(info.cursorY, 3);
    EXPECT_EQ(rowText(4)[0], ' ');

    conGotoXY(1, rows);
    // The line feed in the bottom row scrolls the screen by one, so this text ends up in row 24
    // and the next one starts in an empty row 25.
    conPrintf("last\r\n");
    conPrintf("new");
    EXPECT_EQ(rowText(rows - 1).substr(0, 4), "last");
    EXPECT_EQ(rowText(rows).substr(0, 4), "new ");
    EXPECT_EQ(rowText(1)[0], 'c'); // row 2 moved up to row 1
    conQueryInfo(info);
    EXPECT_EQ(info.cursorY, rows);
}

TEST_F(ConsoleTest, CallsWithoutATerminalDoNothingHarmful) {
    conFlush();
    conBeep();
    conSuspend();
    conResume();
    conClose(conExitClear); // memory: nothing to give back
    EXPECT_EQ(conIsTerminal(), 0);
    unsigned char cell[2];
    // The cells can still be read after conClose on the memory screen.
    EXPECT_EQ(conGetText(1, 1, 1, 1, cell), 1);
}

} // namespace

// Wide characters and cells read back whole, as the file manager recolours
// its entries.
namespace {

// Works on whole cells, not on bytes, so that the kind of a cell and the halves of a wide
// character can be checked. The screen is a small one of 5 rows and 10 columns, blank at the
// start.
class ConsoleCells : public ::testing::Test {
protected:
    void SetUp() override { conOpenMemory(5, 10); }
    static std::vector<Cell> row(int y) {
        std::vector<Cell> out(10);
        EXPECT_EQ(conGetText(1, y, 10, y, out.data()), 1);
        return out;
    }
    // The row as a picture: "W>" a wide character and its right half,
    // "u" a one-cell character, "." a blank, else the byte.
    static std::string picture(int y) {
        std::string s;
        for (const Cell& c : row(y))
            s += c.kind == cellWide        ? 'W'
                 : c.kind == cellWideRight ? '>'
                 : c.kind == cellUnicode   ? 'u'
                 : c.ch == ' '             ? '.'
                                           : char(c.ch);
        return s;
    }
    static void putWide(int x, int y, int attribute = 7) {
        // A wide character is written as a pair, the character itself on the left and a cell with
        // character 0 on the right. On this screen x may be at most 9.
        Cell pair[2] = {charCell(U'日', attribute, cellWide),
                        charCell(0, attribute, cellWideRight)};
        ASSERT_EQ(conPutText(x, y, x + 1, y, pair), 1);
    }
};

TEST_F(ConsoleCells, ReadBackAndWrittenAgainTheCellsStayExactlyTheSame) {
    std::string name = "K\xC3\xB6ln \xE6\x97\xA5\xE6\x9C\xAC";
    Cell cells[10];
    int n = utf8ToCells(name.data(), int(name.size()), 0x07, cells, 10);
    // Five one-cell characters, the space among them, and two wide ones of two cells each: 5 + 4 =
    // 9. The tenth column stays blank in the picture below.
    ASSERT_EQ(n, 9);
    ASSERT_EQ(conPutText(1, 1, n, 1, cells), 1);
    // Recolour the entry: read, change the attributes, write back.
    Cell back[10];
    ASSERT_EQ(conGetText(1, 1, n, 1, back), 1);
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(back[i], cells[i]) << i;
        back[i].attribute = 0x70;
    }
    ASSERT_EQ(conPutText(1, 1, n, 1, back), 1);
    EXPECT_EQ(picture(1), "Kuln.W>W>.");
    // Index 5 is column 6, the left half of the first wide character.
    EXPECT_EQ(row(1)[5].attribute, 0x70);
    EXPECT_EQ(row(1)[5].ch, U'日');
}

TEST_F(ConsoleCells, AWriteThatBreaksAWideCharacterLeavesABlankForTheOtherHalf) {
    // Over the right half of the first and the left half of the second:
    // the halves left over become blanks.
    putWide(3, 1);
    putWide(5, 1);
    const unsigned char ab[] = {'a', 7, 'b', 7};
    // The wide characters fill columns 3 to 4 and 5 to 6. Writing columns 4 and 5 takes one half
    // of each, so columns 3 and 6 turn blank.
    ASSERT_EQ(conPutText(4, 1, 5, 1, ab), 1);
    EXPECT_EQ(picture(1), "...ab.....");
    // Over the left half: its right half becomes a blank.
    putWide(3, 2);
    // The rectangle is a single cell, so only the first pair of ab is used.
    ASSERT_EQ(conPutText(3, 2, 3, 2, ab), 1);
    EXPECT_EQ(picture(2), "..a.......");
    // A wide character in the last column has no room, and the one it
    // overwrote the right half of has lost it: two blanks.
    putWide(9, 3);
    Cell lone = charCell(U'日', 7, cellWide);
    ASSERT_EQ(conPutText(10, 3, 10, 3, &lone), 1);
    EXPECT_EQ(picture(3), "..........");
}

TEST_F(ConsoleCells, MovingAndPrintingKeepWideCharactersWhole) {
    putWide(1, 1);
    putWide(3, 1);
    putWide(5, 1);
    // A move whose rectangle starts at a right half brings no half along.
    ASSERT_EQ(conMoveText(2, 1, 5, 1, 2, 2), 1);
    // The source, columns 2 to 5, is a right half, a whole wide character and a left half. Only
    // the whole one arrives, in columns 3 and 4; the halves at both ends become blanks.
    EXPECT_EQ(picture(2), "..W>......");
    // A move onto a row shifts whole characters.
    ASSERT_EQ(conMoveText(1, 1, 6, 1, 3, 1), 1);
    // Source and destination overlap in columns 3 to 6. Columns 1 and 2 lie outside the
    // destination and keep their wide character, which makes four in the row.
    EXPECT_EQ(picture(1), "W>W>W>W>..");
    // Printing over a right half.
    conGotoXY(2, 1);
    conPrintf("x");
    // The x took column 2, so the left half in column 1 lost its partner and became a blank.
    EXPECT_EQ(picture(1), ".xW>W>W>..");
    // The byte form reads such cells as '?', and writes take CP437 bytes as before.
    unsigned char bytes[6];
    // Columns 3 to 5 hold a left half, a right half and another left half. The even indexes are
    // their characters, the odd ones their attributes.
    ASSERT_EQ(conGetText(3, 1, 5, 1, bytes), 1);
    EXPECT_EQ(bytes[0], '?');
    EXPECT_EQ(bytes[2], '?');
    EXPECT_EQ(bytes[4], '?');
}

} // namespace
