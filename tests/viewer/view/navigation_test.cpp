#include "viewer/view/navigation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/keys.h"
#include "viewer/style/style.h"
#include "viewer/style/styleparser.h"
#include "viewer/view/topline.h"
#include "viewer/view/viewkeys.h"
#include "viewfixture.h"

namespace {

// A 25-row screen: pages of 23 rows.
TEST(PageArithmetic, StopsAtTheLastFullPage) {
    struct Case {
        const char* what;
        int64_t top, count, down, up, end;
    } cases[] = {
        {"shorter than a page", 0, 10, 0, 0, 0},
        {"exactly a page", 0, 23, 0, 0, 0},
        {"one line more", 0, 24, 1, 0, 1},
        {"first page of 100", 0, 100, 23, 0, 77},
        {"next page would pass the end", 69, 100, 77, 46, 77},
        {"on the last full page", 77, 100, 77, 54, 77},
        {"last line on top (after Down): PgDn stays", 99, 100, 99, 76, 77},
        {"middle", 40, 1000, 63, 17, 977},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pageDownTop(c.top, c.count, 25), c.down);
        EXPECT_EQ(pageUpTop(c.top, 25), c.up);
        EXPECT_EQ(endTop(c.count, 25), c.end);
    }
}

TEST(NumberInput, LinesAreDecimalOffsetsHexadecimal) {
    EXPECT_EQ(parseLineNumber("10"), 10);
    EXPECT_EQ(parseLineNumber(" 42x"), 42);
    EXPECT_EQ(parseLineNumber("x"), 0);
    EXPECT_EQ(parseLineNumber(""), 0);
    EXPECT_EQ(parseLineNumber("-3"), -3);
    EXPECT_EQ(parseOffset("1F"), 0x1F);
    EXPECT_EQ(parseOffset("ff"), 0xFF);
    EXPECT_EQ(parseOffset("123456789a"), 0x123456789a);
    EXPECT_EQ(parseOffset("zz"), 0);
    EXPECT_EQ(parseOffset("-1"), -1);
}

class Navigation : public ViewFixture {};

TEST_F(Navigation, HexAndTextSwitchKeepsThePosition) {
    // Line starts: 0, 16, 20, 40, 41 ("" empty), 42; 47 bytes in all.
    std::string text = std::string(15, 'a') + "\n" + "bbb\n" + std::string(19, 'c') + "\n" + "\n" +
                       "\n" + "dddd\n";
    FileBuffer& b = load(text);
    ASSERT_EQ(b.lineCount, 6);
    struct ToHex {
        int64_t line, hexTop;
    } toHex[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 3}};
    for (const ToHex& c : toHex) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(hexTopForLine(b, c.line), c.hexTop);
    }
    struct ToText {
        int64_t hexTop, line;
    } toText[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const ToText& c : toText) {
        SCOPED_TRACE(c.hexTop);
        EXPECT_EQ(lineForHexTop(b, c.hexTop), c.line);
    }

    // "H" twice from a line that starts on a row boundary comes back to it.
    b.textTop = 1;
    handleViewKey(b, 'H');
    EXPECT_EQ(b.inForce().displayMode, 1);
    EXPECT_EQ(b.hexTop, 1);
    EXPECT_EQ(rowText(2, 1, 9), "00000010 ");
    // The raw bytes show, the line end among them.
    EXPECT_EQ(rowText(2, 11, 22), " 62 62 62 0A");
    handleViewKey(b, 'h');
    EXPECT_EQ(b.inForce().displayMode, 0);
    EXPECT_EQ(b.textTop, 1);
    EXPECT_EQ(rowText(2, 1, 4), "bbb ");
}

TEST_F(Navigation, LastRowOfAFileWithoutFinalLineEnd) {
    // No line starts after the last row's first byte: the last line.
    FileBuffer& b = load(std::string(40, 'x') + "\n" + std::string(40, 'y'));
    EXPECT_EQ(lineForHexTop(b, 4), 1);
    EXPECT_EQ(lineForHexTop(b, 2), 0);
}

TEST_F(Navigation, PagesAndEndsOfTheTextView) {
    FileBuffer& b = load(numberedLines(100));
    struct Step {
        int key;
        int64_t top;
        const char* error; // on the message line, or null
    } steps[] = {
        {keys::PgUp, 0, "** Begining of file **"},
        {keys::Home, 0, "** Begining of file **"},
        {keys::Up, 0, "** Begining of file **"},
        {keys::PgDn, 23, nullptr},
        {' ', 46, nullptr},
        {13, 69, nullptr},
        {keys::PgDn, 77, nullptr},
        {keys::PgDn, 77, "** End of file **"},
        {keys::End, 77, "** End of file **"},
        {keys::PgUp, 54, nullptr},
        {keys::End, 77, nullptr},
        {keys::Home, 0, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message()
                     << "key " << std::hex << s.key << " to " << std::dec << s.top);
        showMessage("");
        EXPECT_TRUE(handleViewKey(b, s.key));
        EXPECT_EQ(b.textTop, s.top);
        if (s.error)
            EXPECT_EQ(message().substr(0, std::string(s.error).size()), s.error);
        else
            EXPECT_EQ(message(), blanks(70));
        EXPECT_EQ(rowText(2),
                  "line " + std::to_string(s.top + 1) +
                      blanks(80 - 5 - static_cast<int>(std::to_string(s.top + 1).size())));
        EXPECT_EQ(rowText(1, 1, 10), std::string(10 - std::to_string(s.top + 1).size(), ' ') +
                                         std::to_string(s.top + 1));
    }
}

TEST_F(Navigation, OneRowScrollsLeaveThePageAsAFullRedrawWould) {
    FileBuffer& b = load(numberedLines(30));
    // Down to the last line, which may reach the top of the page.
    for (int i = 0; i < 29; i++)
        ASSERT_TRUE(handleViewKey(b, keys::Down));
    EXPECT_EQ(b.textTop, 29);
    std::string scrolled = page();
    redraw(b);
    EXPECT_EQ(page(), scrolled);
    handleViewKey(b, keys::Down);
    EXPECT_EQ(b.textTop, 29);
    EXPECT_EQ(message().substr(0, 17), "** End of file **");

    for (int i = 0; i < 12; i++)
        handleViewKey(b, keys::Up);
    EXPECT_EQ(b.textTop, 17);
    scrolled = page();
    redraw(b);
    EXPECT_EQ(page(), scrolled);
    EXPECT_EQ(rowText(1, 1, 10), "        18");
    // The scroll marks: more below and above.
    EXPECT_EQ(cellChar(71, 25), 25);
    EXPECT_EQ(cellChar(72, 25), 24);
}

// One-row scrolls move what is on the screen and draw the new row alone: a
// cell that no redraw would write travels with its row.
TEST_F(Navigation, OneRowScrollsMoveTheRowsOnScreen) {
    FileBuffer& b = load(numberedLines(100));
    handleViewKey(b, keys::PgDn);
    const unsigned char stray[] = {'#', 0x07};
    conPutText(80, 10, 80, 10, stray);
    handleViewKey(b, keys::Down);
    EXPECT_EQ(cellChar(80, 9), '#');
    EXPECT_EQ(rowText(24, 1, 7), "line 47");
    handleViewKey(b, keys::Up);
    handleViewKey(b, keys::Up);
    EXPECT_EQ(cellChar(80, 11), '#');
    EXPECT_EQ(rowText(2, 1, 7), "line 23");
    // The row that left the page at the bottom is not moved into the
    // message line.
    EXPECT_EQ(rowText(25, 1, 9), "Vistrel/2");
}

TEST_F(Navigation, HexViewScrollsByRows) {
    FileBuffer& b = load(std::string(16 * 30 + 5, 'x')); // 31 rows
    handleViewKey(b, 'H');
    ASSERT_EQ(b.inForce().displayMode, 1);
    handleViewKey(b, keys::End);
    EXPECT_EQ(b.hexTop, 8);
    handleViewKey(b, keys::PgDn);
    EXPECT_EQ(message().substr(0, 17), "** End of file **");
    for (int i = 0; i < 22; i++)
        handleViewKey(b, keys::Down);
    EXPECT_EQ(b.hexTop, 30);
    handleViewKey(b, keys::Down);
    EXPECT_EQ(b.hexTop, 30);
    EXPECT_EQ(message().substr(0, 17), "** End of file **");
    handleViewKey(b, keys::Up);
    std::string scrolled = page();
    redraw(b);
    EXPECT_EQ(page(), scrolled);
    EXPECT_EQ(rowText(2, 1, 9), "000001D0 ");
    handleViewKey(b, keys::Home);
    EXPECT_EQ(b.hexTop, 0);
}

TEST_F(Navigation, ColumnScrollingStopsAt940On80Columns) {
    FileBuffer& b = load(std::string(2000, 'x') + "\n");
    handleViewKey(b, keys::Left);
    EXPECT_EQ(b.leftColumn, 0);
    for (int i = 0; i < 120; i++)
        handleViewKey(b, keys::Right);
    EXPECT_EQ(b.leftColumn, 940);
    EXPECT_EQ(rowText(1, 27, 31), "+ 940");
    handleViewKey(b, keys::Left);
    EXPECT_EQ(b.leftColumn, 930);
    handleViewKey(b, keys::CtrlLeft);
    EXPECT_EQ(b.leftColumn, 0);
    EXPECT_EQ(rowText(1, 27, 31), "     ");
}

TEST_F(Navigation, GoToLineMarksTheLineAndPutsItOnTop) {
    FileBuffer& b = load(numberedLines(100));
    pushText("10");
    push({13});
    handleViewKey(b, 'G');
    EXPECT_EQ(b.textTop, 9);
    EXPECT_EQ(b.foundLine, 9);
    EXPECT_EQ(b.foundColumn, 0);
    EXPECT_EQ(b.foundLength, -1);
    EXPECT_EQ(rowText(2, 1, 7), "line 10");
    for (int x : {1, 40, 80})
        EXPECT_EQ(cellAttr(x, 2), 0x70) << x;
    EXPECT_EQ(cellAttr(1, 3), 0x07);

    // Out of range, no number, Esc: nothing moves, nothing is said.
    for (const char* answer : {"0", "101", "abc", ""}) {
        SCOPED_TRACE(answer);
        showMessage("");
        pushText(answer);
        push({13});
        handleViewKey(b, 'g');
        EXPECT_EQ(b.textTop, 9);
        EXPECT_EQ(message().find("**"), std::string::npos);
    }
    pushText("50");
    push({27});
    handleViewKey(b, 'g');
    EXPECT_EQ(b.textTop, 9);
    // The answers went to the history.
    EXPECT_GE(lineHistory.size(), 5u);
}

TEST_F(Navigation, GoToOffsetStartsAtTheRowHoldingIt) {
    FileBuffer& b = load(std::string(1000, 'x'));
    handleViewKey(b, 'H');
    pushText("1F");
    push({13});
    handleViewKey(b, 'G');
    EXPECT_EQ(b.hexTop, 1);
    EXPECT_EQ(rowText(2, 1, 8), "00000010");
    for (const char* answer : {"3E8", "-1"}) { // 1000 is past the last byte
        pushText(answer);
        push({13});
        handleViewKey(b, 'g');
        EXPECT_EQ(b.hexTop, 1) << answer;
    }
    pushText("3e7");
    push({13});
    handleViewKey(b, 'g');
    EXPECT_EQ(b.hexTop, 62);
    // The file grew on disk since it was read: its new bytes are not in the
    // contents, so no offset past the contents is taken.
    b.info->size = 5000;
    pushText("FA0");
    push({13});
    handleViewKey(b, 'g');
    EXPECT_EQ(b.hexTop, 62);
}

TEST_F(Navigation, BookmarksAreDroppedClearedResetAndRecalled) {
    FileBuffer& b = load(numberedLines(100) + std::string(300, 'z') + "\n");
    handleViewKey(b, keys::Alt1 + 4); // Alt-5
    EXPECT_EQ(message().substr(0, 18), "Dropped bookmark 5");
    handleViewKey(b, keys::Alt1 + 4);
    EXPECT_EQ(message().substr(0, 18), "Cleared bookmark 5");
    push({'5'});
    handleViewKey(b, keys::AltG);
    EXPECT_EQ(message().substr(0, 24), "** bookmark 5 not set **");
    push({'x'});
    handleViewKey(b, keys::AltG);
    EXPECT_EQ(message().substr(0, 20), "** not a bookmark **");

    handleViewKey(b, keys::PgDn);
    handleViewKey(b, keys::Right);
    handleViewKey(b, keys::Alt0);
    EXPECT_EQ(message().substr(0, 18), "Dropped bookmark 0");
    EXPECT_EQ(b.textTop, 23); // setting one does not move the page
    handleViewKey(b, keys::PgDn);
    handleViewKey(b, keys::Alt0);
    EXPECT_EQ(message().substr(0, 16), "Reset bookmark 0");
    handleViewKey(b, keys::Home);
    handleViewKey(b, keys::CtrlLeft);
    push({'0'});
    handleViewKey(b, keys::AltG);
    EXPECT_EQ(b.textTop, 46);
    EXPECT_EQ(b.leftColumn, 10);
    EXPECT_EQ(rowText(1, 1, 10), "        47");
}

TEST_F(Navigation, WordBreakReindexesAndResetsTheView) {
    FileBuffer& b =
        load(numberedLines(30) + std::string(30, 'w') + " " + std::string(70, 'v') + "\n");
    handleViewKey(b, keys::PgDn);
    b.foundLine = 3;
    int64_t before = b.lineCount;
    handleViewKey(b, 'W');
    EXPECT_EQ(message().substr(0, 12), "Word break o");
    EXPECT_EQ(b.inForce().wordBreak, 1);
    EXPECT_GT(b.lineCount, before);
    EXPECT_EQ(b.textTop, 0);
    EXPECT_EQ(b.foundLine, -1);
    handleViewKey(b, 'w');
    EXPECT_EQ(message().substr(0, 14), "Word break off");
    EXPECT_EQ(b.lineCount, before);
}

TEST_F(Navigation, TopLineLayoutCyclesThroughThree) {
    FileBuffer& b = load(numberedLines(3));
    for (int expected : {1, 2, 0}) {
        handleViewKey(b, keys::AltZ);
        EXPECT_EQ(settings.view.topLineFormat, expected);
    }
    settings.view.topLineFormat = 1;
    handleViewKey(b, keys::AltZ);
    EXPECT_EQ(rowText(1, 37, 46), "         1"); // format 2: the line at column 37
}

TEST_F(Navigation, FullNameAndEditMessages) {
    std::string longName(75, 'n');
    FileBuffer& b = load("x\n", longName.c_str());
    handleViewKey(b, 6);
    std::string expected = (dir / longName).string().substr(0, 70);
    EXPECT_EQ(message(), expected);

    FileBuffer piped(new FileInfo("", "<stdin>", "", 0, Time(), Date(), 1));
    handleViewKey(piped, keys::AltE);
    EXPECT_EQ(message().substr(0, 24), "** Can't edit <stdin> **");
}

TEST_F(Navigation, ReloadReadsAFileThatChangedOnDisk) {
    FileBuffer& b = load(numberedLines(3));
    // The directory entry in the test's FileInfo differs from the file, so
    // the buffer takes it as changed; "*" reads it again.
    std::FILE* f = std::fopen(b.info->fullName, "wb");
    std::fputs("fresh\n", f);
    std::fclose(f);
    handleViewKey(b, '*');
    EXPECT_EQ(b.lineCount, 1);
    EXPECT_EQ(rowText(2, 1, 5), "fresh");
    // Unchanged now: nothing happens.
    std::string before = page();
    handleViewKey(b, '*');
    EXPECT_EQ(page(), before);
}

// A log cut short (rotated, truncated) while its end was on screen: the
// reload shows the last page of what is left, not rows past its end.
TEST_F(Navigation, ReloadOfAShorterFileShowsItsLastPage) {
    static std::string fullName;
    FileBuffer& b = load(numberedLines(100));
    fullName = static_cast<const char*>(b.info->fullName);
    auto rewrite = [](const std::string& text) {
        std::FILE* f = std::fopen(fullName.c_str(), "wb");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    };
    for (int hex : {0, 1}) {
        SCOPED_TRACE(hex ? "hexadecimal view" : "text view");
        rewrite(numberedLines(100));
        handleViewKey(b, '*');
        if (hex)
            handleViewKey(b, 'H');
        handleViewKey(b, keys::End);
        ASSERT_GT(hex ? b.hexTop : b.textTop, 10);
        rewrite("fresh\n");
        handleViewKey(b, '*');
        ASSERT_EQ(b.lineCount, 1);
        EXPECT_EQ(b.textTop, 0);
        EXPECT_EQ(b.hexTop, 0);
        EXPECT_EQ(rowText(2, 1, hex ? 8 : 5), hex ? "00000000" : "fresh");
        if (hex)
            handleViewKey(b, 'H');
    }
}

// A load patches the line ends; in hexadecimal view the reloaded file must
// still show its own bytes.
TEST_F(Navigation, HexViewShowsTheRawBytesAfterAReload) {
    static std::string fullName;
    auto rewrite = [](const char* text) {
        std::FILE* f = std::fopen(fullName.c_str(), "wb");
        std::fputs(text, f);
        std::fclose(f);
    };
    FileBuffer& b = load("one\ntwo\n");
    fullName = static_cast<const char*>(b.info->fullName);
    handleViewKey(b, 'H');
    ASSERT_EQ(rowText(2, 21, 22), "0A");

    rewrite("uno\ndos\n\n"); // a new size: changed within the same second
    handleViewKey(b, '*');
    ASSERT_EQ(b.info->size, 9);
    EXPECT_EQ(rowText(2, 12, 22), "75 6E 6F 0A");
    EXPECT_EQ(rowText(2, 65, 65), "u");

    // The editor of the catch-all style rewrites the file it is given.
    const char* editing = "Style Any (*) {\n    EDITOR\n    => printf 'eins\\nzwei\\n' >\n}\n";
    CString error;
    ASSERT_EQ(parseStyles(editing, static_cast<long long>(std::strlen(editing)), "test.set", error),
              1)
        << static_cast<const char*>(error);
    handleViewKey(b, keys::AltE);
    clearStyles();
    EXPECT_EQ(rowText(2, 12, 26), "65 69 6E 73  0A");
    // Back in text view the lines are whole texts again.
    handleViewKey(b, 'H');
    EXPECT_EQ(rowText(2, 1, 5), "eins ");
    EXPECT_EQ(rowText(3, 1, 5), "zwei ");
}

} // namespace
