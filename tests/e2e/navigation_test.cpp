// The view's movement keys through the terminal: the top line, paging and
// one-row scrolling, going to a line and an offset, bookmarks, the text and
// hexadecimal views, the top-line layouts, reloading and the messages of
// Ctrl-F and Alt-E.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

class NavigationKeys : public ::testing::Test {
protected:
    void start(const std::string& text, const PtyOptions& options = {}) {
        file = vis.write("lines.txt", text);
        startViewer(term, {vis.exe(), file}, options);
        ASSERT_TRUE(waitRow(2, "line 1")) << term.screenDump();
    }
    // Waits until row y reads exactly `text` (trailing blanks aside).
    bool waitRow(int y, const std::string& text) {
        return term.waitFor([&] { return term.rowTrimmed(y) == text; });
    }
    void press(const std::string& keys, int y, const std::string& text) {
        term.sendKeys(keys);
        EXPECT_TRUE(waitRow(y, text)) << keys << "\n" << term.screenDump();
    }
    void pressForMessage(const std::string& keys, const std::string& message) {
        term.sendKeys(keys);
        EXPECT_TRUE(term.waitForRow(25, message)) << keys << "\n" << term.screenDump();
    }

    ViewerCopy vis;
    std::string file;
    PtyTerminal term;
};

TEST_F(NavigationKeys, TopLineFollowsThePage) {
    start(numberedLines(100));
    EXPECT_TRUE(term.waitFor([&] {
        const std::string top = term.row(1);
        return top.substr(0, 10) == "         1" && top.find("       100 ") != std::string::npos &&
               top.find(file.substr(file.size() - 10)) != std::string::npos;
    })) << term.screenDump();

    press("PgDn", 2, "line 24");
    EXPECT_TRUE(term.waitForRow(1, "        24")) << term.screenDump();
    press("End", 2, "line 78");
    EXPECT_TRUE(waitRow(24, "line 100"));
    pressForMessage("PgDn", "** End of file **");
    press("Down", 2, "line 79");
    EXPECT_TRUE(waitRow(24, "")) << term.screenDump();
    EXPECT_TRUE(waitRow(23, "line 100")) << term.screenDump();
    press("Up Up", 2, "line 77");
    EXPECT_TRUE(waitRow(24, "line 99")) << term.screenDump();
    press("Home", 2, "line 1");
    pressForMessage("Up", "** Begining of file **");
    press("Space", 2, "line 24");
    press("PgUp", 2, "line 1");
    pressForMessage("PgUp", "** Begining of file **");
}

TEST_F(NavigationKeys, PercentAndDateLayouts) {
    start(numberedLines(1000));
    term.sendKeys("Alt-Z");
    EXPECT_TRUE(term.waitForRow(1, "         1 \u2502         2% \u2502")) << term.screenDump();
    press("End", 2, "line 978");
    EXPECT_TRUE(term.waitForRow(1, "       978 \u2502       100% \u2502")) << term.screenDump();
    term.sendKeys("Alt-Z");
    // Date and time first; the line number at column 37.
    EXPECT_TRUE(term.waitFor([&] {
        return term.row(1).find("       978 \u2502") != std::string::npos &&
               term.row(1).substr(0, 1) != " ";
    })) << term.screenDump();
    term.sendKeys("Alt-Z");
    EXPECT_TRUE(term.waitForRow(1, "       978 \u2502       1000 \u2502")) << term.screenDump();
}

TEST_F(NavigationKeys, SidewaysScrollingShowsTheOffset) {
    start("line 1\n" + std::string(30, 'a') + std::string(100, 'b') + "\n");
    press("Right Right Right", 3, std::string(100, 'b').substr(0, 80));
    EXPECT_TRUE(term.waitFor([&] { return term.row(1).find("+  30") != std::string::npos; }))
        << term.screenDump();
    press("Left", 3, std::string(10, 'a') + std::string(70, 'b'));
    press("Ctrl-Left", 3, std::string(30, 'a') + std::string(50, 'b'));
    EXPECT_TRUE(term.waitFor([&] { return term.row(1).find("+  ") == std::string::npos; }))
        << term.screenDump();
}

TEST_F(NavigationKeys, GoToLineAndBookmarks) {
    start(numberedLines(200));
    term.sendKeys("g");
    ASSERT_TRUE(term.waitForText("Line:[")) << term.screenDump();
    term.sendText("150");
    press("Enter", 2, "line 150");
    // The line is marked across the whole row.
    EXPECT_TRUE(term.waitFor([&] {
        return term.bg(1, 2) == 7 && term.bg(80, 2) == 7 && term.bg(1, 3) == 0;
    })) << "backgrounds "
        << term.bg(1, 2) << " " << term.bg(80, 2) << " " << term.bg(1, 3);
    // Past the end: nothing moves, nothing is said.
    term.sendKeys("g");
    ASSERT_TRUE(term.waitForText("Line:[")) << term.screenDump();
    term.sendText("999");
    term.sendKeys("Enter");
    EXPECT_TRUE(term.waitFor([&] { return term.row(25).find("Line:") == std::string::npos; }));
    EXPECT_EQ(term.rowTrimmed(2), "line 150");

    pressForMessage("Alt-3", "Dropped bookmark 3");
    press("Home", 2, "line 1");
    pressForMessage("Alt-3", "Reset bookmark 3");
    pressForMessage("Alt-3", "Cleared bookmark 3");
    press("PgDn", 2, "line 24");
    pressForMessage("Alt-0", "Dropped bookmark 0");
    press("End", 2, "line 178");
    pressForMessage("Alt-G", "Select bookmark 0-9");
    press("0", 2, "line 24");
    pressForMessage("Alt-G", "Select bookmark 0-9");
    pressForMessage("3", "** bookmark 3 not set **");
    pressForMessage("Alt-G", "Select bookmark 0-9");
    pressForMessage("x", "** not a bookmark **");
}

TEST_F(NavigationKeys, HexadecimalViewAndGoToOffset) {
    start(numberedLines(100));
    term.sendKeys("H");
    ASSERT_TRUE(term.waitForRow(2, "00000000 \u2502 6C 69 6E 65")) << term.screenDump();
    term.sendKeys("Down");
    EXPECT_TRUE(term.waitForRow(2, "00000010 ")) << term.screenDump();
    term.sendKeys("g");
    ASSERT_TRUE(term.waitForText("Offset:[")) << term.screenDump();
    term.sendText("1F");
    term.sendKeys("Home Enter"); // Home only moves the cursor in the field
    EXPECT_TRUE(term.waitForRow(2, "00000010 ")) << term.screenDump();
    term.sendKeys("g");
    ASSERT_TRUE(term.waitForText("Offset:[")) << term.screenDump();
    term.sendText("100");
    term.sendKeys("Enter");
    EXPECT_TRUE(term.waitForRow(2, "00000100 ")) << term.screenDump();
    // Back in text view at the line holding the first byte of the page:
    // 0x100 = 256 lies in "line 34" (lines 1-9 take 7 bytes, 10-99 take 8).
    press("h", 2, "line 34");
    pressForMessage("Home Up", "** Begining of file **");
}

TEST_F(NavigationKeys, ReloadShowsTheNewContents) {
    start(numberedLines(5));
    vis.write("lines.txt", "rewritten\n");
    press("*", 2, "rewritten");
    EXPECT_TRUE(waitRow(3, "")) << term.screenDump();
}

// A file shown through its style's filter is read through it again.
TEST_F(NavigationKeys, ReloadRunsTheFilterAgain) {
    vis.write("vis.set", "Style Shout (.up) {\n"
                         "    EXTERNALFILTER\n"
                         "    => tr a-z A-Z < %s\n"
                         "}\n");
    file = vis.write("x.up", "hello\n");
    startViewer(term, {vis.exe(), file});
    ASSERT_TRUE(waitRow(2, "HELLO")) << term.screenDump();
    vis.write("x.up", "changed on disk\n");
    // Only the time tells a filtered file's change (its size on screen is
    // the filter's): make it differ, whatever second the test runs in.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) -
                                               std::chrono::hours(1));
    press("*", 2, "CHANGED ON DISK");
    EXPECT_TRUE(term.waitFor([&] { return term.row(1).find("*/") == std::string::npos; }))
        << "the change mark stays\n"
        << term.screenDump();
}

TEST_F(NavigationKeys, FullNameAndEditingStandardInput) {
    PtyOptions options;
    options.pipeStdin = true;
    options.stdinData = numberedLines(3);
    startViewer(term, {vis.exe()}, options);
    ASSERT_TRUE(waitRow(2, "line 1")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.row(1).find("<stdin>") != std::string::npos; }))
        << term.screenDump();
    pressForMessage("Alt-E", "** Can't edit <stdin> **");
    pressForMessage("Ctrl-F", "<stdin>");
}

// A filter that complains on the terminal (its standard error is ours) does
// not leave its words over the page: the screen is painted anew after it.
TEST_F(NavigationKeys, AFiltersComplaintsDoNotStayOnTheScreen) {
    vis.write("vis.set", "Style Loud (.loud) {\n"
                         "    EXTERNALFILTER\n"
                         "    => sh -c 'echo COMPLAINT >&2; cat \"$1\"' vis %s\n"
                         "}\n");
    file = vis.write("x.loud", numberedLines(40));
    startViewer(term, {vis.exe(), file});
    ASSERT_TRUE(waitRow(2, "line 1")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] {
        return term.screenText().find("COMPLAINT") == std::string::npos;
    })) << term.screenDump();
    EXPECT_TRUE(waitRow(24, "line 23")) << term.screenDump();
}

// Standard input is never filtered: switching its style's filter leaves it
// as it was read, still the piped "<stdin>" that cannot be edited.
TEST_F(NavigationKeys, FilterSwitchLeavesStandardInputAlone) {
    vis.write("vis.set", "Style Any (*) {\n"
                         "    EXTERNALFILTER\n"
                         "    => tr a-z A-Z < %s\n"
                         "}\n");
    PtyOptions options;
    options.pipeStdin = true;
    options.stdinData = "hello\n";
    startViewer(term, {vis.exe()}, options);
    ASSERT_TRUE(waitRow(2, "hello")) << term.screenDump();
    pressForMessage("D", "Any external filter disabled");
    EXPECT_TRUE(waitRow(2, "hello")) << term.screenDump();
    EXPECT_NE(term.row(1).find("<stdin>"), std::string::npos) << term.screenDump();
    pressForMessage("Alt-E", "** Can't edit <stdin> **");
    pressForMessage("d", "Any external filter enabled");
    EXPECT_TRUE(waitRow(2, "hello")) << term.screenDump();
    EXPECT_NE(term.row(1).find("<stdin>"), std::string::npos) << term.screenDump();
}

TEST_F(NavigationKeys, FullNameOfAFile) {
    start(numberedLines(3));
    pressForMessage("Ctrl-F", file.substr(0, 70));
}

// A style with an external filter: "D" switches between the filter's
// output and the file itself; "W" breaks the long line (no syntax colouring
// in this style), and does nothing in a style that colours syntax.
TEST_F(NavigationKeys, FilterAndWordBreakSwitchesOfAStyle) {
    vis.write("vis.set", "Style Shout (.up) {\n"
                         "    EXTERNALFILTER\n"
                         "    => tr a-z A-Z < %s\n"
                         "}\n"
                         "Style Words (.w) {\n"
                         "    RESERVED\n"
                         "    => begin end\n"
                         "}\n");
    std::string longLine = std::string(50, 'a') + " " + std::string(50, 'b');
    file = vis.write("x.up", "hello\n" + longLine + "\n");
    std::string other = vis.write("y.w", "begin\n" + longLine + "\n");
    startViewer(term, {vis.exe(), file, other});
    ASSERT_TRUE(waitRow(2, "HELLO")) << term.screenDump();
    pressForMessage("D", "Shout external filter disabled");
    EXPECT_TRUE(waitRow(2, "hello")) << term.screenDump();
    pressForMessage("d", "Shout external filter enabled");
    EXPECT_TRUE(waitRow(2, "HELLO")) << term.screenDump();

    pressForMessage("w", "Shout word break on");
    EXPECT_TRUE(waitRow(3, std::string(50, 'A'))) << term.screenDump();
    EXPECT_TRUE(waitRow(4, std::string(50, 'B'))) << term.screenDump();
    pressForMessage("W", "Shout word break off");
    EXPECT_TRUE(waitRow(4, "")) << term.screenDump();

    // The second file colours syntax: "W" changes nothing.
    press("Alt-N", 2, "begin");
    term.sendKeys("W");
    term.sendKeys("Ctrl-F"); // a message that shows the keys were read
    EXPECT_TRUE(term.waitForRow(25, other.substr(0, 20))) << term.screenDump();
    EXPECT_TRUE(waitRow(3, longLine.substr(0, 80))) << term.screenDump();
}

} // namespace
