// The search keys through the terminal: Scan and Find in both directions,
// the repeat key, regular expressions and their errors, and a search in
// the hexadecimal view.
#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

class SearchKeys : public ::testing::Test {
protected:
    void start(const std::string& text) {
        file = vis.write("text.txt", text);
        startViewer(term, {vis.exe(), file});
        ASSERT_TRUE(waitRow(2, firstLine(text))) << term.screenDump();
    }
    static std::string firstLine(const std::string& text) {
        return text.substr(0, text.find('\n'));
    }
    bool waitRow(int y, const std::string& text) {
        return term.waitFor([&] { return term.rowTrimmed(y) == text; });
    }
    // Opens the prompt with the key, types the text and Enter.
    void search(const std::string& key, const std::string& prompt, const std::string& text) {
        term.sendKeys(key);
        ASSERT_TRUE(term.waitForText(prompt + ":[")) << key << "\n" << term.screenDump();
        term.sendText(text);
        term.sendKeys("Enter");
    }
    // Waits until columns from..to of row y are marked (selected colours:
    // black on light grey) and the cells beside them are not.
    bool waitMark(int y, int from, int to) {
        return term.waitFor([&] {
            for (int x = from; x <= to; x++)
                if (term.bg(x, y) != 7)
                    return false;
            return (from == 1 || term.bg(from - 1, y) == 0) &&
                   (to == 80 || term.bg(to + 1, y) == 0);
        });
    }

    ViewerCopy vis;
    std::string file;
    PtyTerminal term;
};

// A search that backtracks for minutes is stopped with Esc; the viewer
// then takes keys as before.
TEST_F(SearchKeys, EscStopsALongSearch) {
    std::string text;
    for (int i = 0; i < 5000; i++)
        text += std::string(75, 'a') + "\n";
    start(text);
    term.sendKeys("r");
    ASSERT_TRUE(term.waitForText("Regular expression searches on")) << term.screenDump();
    search("s", "Scan", ".*.*.*[xy]");
    ASSERT_TRUE(term.waitForText("Searching...")) << term.screenDump();
    term.sendKeys("Esc");
    EXPECT_TRUE(term.waitForText("** Search interrupted **")) << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

// A search right after the first page of a large file, while its lines are
// still being counted, lands on its line with the line's number; the lines
// above it and the end come as the count goes on.
TEST_F(SearchKeys, SearchInALargeFileBeingCountedLandsOnItsNumberedLine) {
    const int lines = 1000000;
    std::string text;
    text.reserve(size_t(lines) * 64);
    for (int i = 1; i <= lines; i++)
        text += "entry " + std::to_string(i) + (i == lines - 10 ? " MARKER" : "") +
                " padding padding padding padding\n";
    start(text);
    search("/", "Scan", "MARKER");
    const int found = lines - 10, top = found - 20;
    ASSERT_TRUE(waitRow(22, "entry " + std::to_string(found) +
                                " MARKER padding padding padding "
                                "padding"))
        << term.screenDump();
    EXPECT_EQ(topFields(term)[0], std::to_string(top));
    EXPECT_EQ(term.rowTrimmed(2),
              "entry " + std::to_string(top) + " padding padding padding padding");
    for (int k = 0; k < 3; k++)
        term.sendKeys("PgUp");
    EXPECT_TRUE(
        waitRow(2, "entry " + std::to_string(top - 69) + " padding padding padding padding"))
        << term.screenDump();
    EXPECT_EQ(topFields(term)[0], std::to_string(top - 69));
    term.sendKeys("End");
    EXPECT_TRUE(waitRow(24, "entry " + std::to_string(lines) + " padding padding padding padding"))
        << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return topFields(term)[1] == std::to_string(lines); }))
        << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

// Inside one line too: this expression backtracks for hours over one line of
// 300 letters, and Esc stops it as well.
TEST_F(SearchKeys, EscStopsASearchInsideOneLongLine) {
    start("first\n" + std::string(300, 'a') + "cb\n");
    term.sendKeys("r");
    ASSERT_TRUE(term.waitForText("Regular expression searches on")) << term.screenDump();
    search("s", "Scan", "a*a*a*a*a*b");
    ASSERT_TRUE(term.waitForText("Searching...")) << term.screenDump();
    term.sendKeys("Esc");
    EXPECT_TRUE(term.waitForText("** Search interrupted **")) << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

TEST_F(SearchKeys, FindScanAndRepeat) {
    std::string text = "first line\nA Needle here\n" + numberedLines(60) + "needle and needle\n";
    start(text);
    // Scan respects case: only the last line holds "needle" in lower case.
    search("s", "Scan", "needle");
    // Below the page: the line lands on the third row from the bottom.
    EXPECT_TRUE(waitRow(22, "needle and needle")) << term.screenDump();
    EXPECT_TRUE(waitMark(22, 1, 6)) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(1, "        43")) << term.screenDump();
    // The repeat looks further along the marked line first.
    term.sendKeys("a");
    EXPECT_TRUE(waitMark(22, 12, 17)) << term.screenDump();
    term.sendKeys("a");
    EXPECT_TRUE(term.waitForRow(25, "** Not found **")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.bg(12, 22) == 0; })) << term.screenDump();

    // Find ignores case; backward from the top of the page.
    search("Alt-F", "Find", "NEEDLE");
    EXPECT_TRUE(term.waitForRow(2, "A Needle here")) << term.screenDump();
    EXPECT_TRUE(waitMark(2, 3, 8)) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(1, "         2")) << term.screenDump();
    // Repeat backward: nothing before line 1 but "first line"; from there
    // the repeat goes round to the last line.
    term.sendKeys("Ctrl-L");
    EXPECT_TRUE(term.waitForRow(25, "** Not found **")) << term.screenDump();
    term.sendKeys("Ctrl-L");
    EXPECT_TRUE(waitMark(22, 1, 6)) << term.screenDump();
}

TEST_F(SearchKeys, RepeatWithoutSearchAndNothingFound) {
    start(numberedLines(10));
    term.sendKeys("a");
    EXPECT_TRUE(term.waitForRow(25, "** No previous search string **")) << term.screenDump();
    search("f", "Find", "absent");
    EXPECT_TRUE(term.waitForRow(25, "** Not found **")) << term.screenDump();
    EXPECT_EQ(term.rowTrimmed(2), "line 1");
}

TEST_F(SearchKeys, RegularExpressionsAndTheirErrors) {
    start("int x;\n  #if A\n#define B 2\nint y;\n");
    term.sendKeys("R");
    ASSERT_TRUE(term.waitForText("Regular expression searches on")) << term.screenDump();
    search("/", "Scan", "^#");
    EXPECT_TRUE(waitMark(4, 1, 1)) << term.screenDump();
    search("f", "Find", "INT [a-z]");
    EXPECT_TRUE(waitMark(5, 1, 5)) << term.screenDump();

    // A pattern that does not compile: the reason, and the mark stays.
    search("f", "Find", "B\\(");
    EXPECT_TRUE(term.waitForRow(25, "** Bad regular expression: \\( \\) do not pair **"))
        << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.bg(1, 5) == 7; })) << term.screenDump();
    EXPECT_EQ(term.rowTrimmed(2), "int x;");

    // "R" again: plain text, and the mark is gone.
    term.sendKeys("r");
    ASSERT_TRUE(term.waitForText("Regular expression searches off")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.bg(1, 5) == 0; })) << term.screenDump();
    search("f", "Find", "^#");
    EXPECT_TRUE(term.waitForRow(25, "** Not found **")) << term.screenDump();
}

TEST_F(SearchKeys, HexadecimalViewMarksTheBytes) {
    start(numberedLines(300) + "the Target\n");
    term.sendKeys("H");
    ASSERT_TRUE(term.waitForRow(2, "00000000 ")) << term.screenDump();
    search("f", "Find", "target");
    // "the Target" starts at 2592 (lines 1-9: 7 bytes, 10-99: 8, 100-300: 9),
    // so "Target" at 2596 = 0xA24: row 0xA20, byte 4. The row lands on the
    // last row of the page.
    EXPECT_TRUE(term.waitForRow(24, "00000A20 ")) << term.screenDump();
    // Byte 4 in the hexadecimal columns (3 a byte, a blank every 4: column
    // 25) and in the character columns (65 + 4).
    // The whole row waited for: it may reach the terminal in pieces.
    EXPECT_TRUE(term.waitFor([&] {
        return term.bg(25, 24) == 7 && term.bg(22, 24) == 0 &&
               term.bg(25 + 3 * 5 + 1, 24) == 7 && // byte 9, the last "t"
               term.bg(69, 24) == 7 && term.bg(68, 24) == 0 && term.charAt(69, 24) == U'T' &&
               term.bg(75, 24) == 0;
    })) << term.screenDump();
    EXPECT_EQ(term.bg(22, 24), 0);
    EXPECT_EQ(term.bg(25 + 3 * 5 + 1, 24), 7);
    EXPECT_EQ(term.bg(69, 24), 7);
    EXPECT_EQ(term.bg(68, 24), 0);
    EXPECT_EQ(term.charAt(69, 24), U'T');
    EXPECT_EQ(term.bg(75, 24), 0);
    // Back to text: the page starts at the line of the hexadecimal page.
    term.sendKeys("h");
    EXPECT_TRUE(term.waitFor([&] { return term.rowTrimmed(2).rfind("line 2", 0) == 0; }))
        << term.screenDump();
}

} // namespace
