// The help viewer: "?" shows the quick help and F1 the manual in a nested
// view with text with layout on, Esc returns to the file; a missing help
// file is an error on the message line.
#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

class Help : public ::testing::Test {
protected:
    void start(const std::string& option = "") {
        file = vis.write("doc.txt", "B\bBold text\nsecond line\n");
        std::vector<std::string> argv{vis.exe()};
        if (!option.empty())
            argv.push_back(option);
        argv.push_back(file);
        startViewer(term, argv);
        ASSERT_TRUE(term.waitForRow(3, "second line")) << term.screenDump();
    }

    ViewerCopy vis;
    std::string file;
    PtyTerminal term;
};

TEST_F(Help, QuestionMarkShowsTheQuickHelpWithBoldHeadings) {
    vis.addDataFile("vis.hlp");
    // Text with layout off for the files: the help turns it on for itself.
    start("-textwithlayout:off");
    ASSERT_TRUE(term.waitForRow(2, "B\u25D8Bold text")) << term.screenDump();
    term.sendKeys("?");
    ASSERT_TRUE(term.waitForRow(2, "Vistrel/2 quick help")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 2) == 15; })) << "headings are bold";
    EXPECT_TRUE(term.waitFor([&] { return term.row(1).find("vis.hlp") != std::string::npos; }))
        << term.screenDump();
    term.sendKeys("Esc");
    EXPECT_TRUE(term.waitForRow(2, "B\u25D8Bold text")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.row(1).find("doc.txt") != std::string::npos; }))
        << term.screenDump();
    // Still running: Esc left the help, not the viewer.
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

TEST_F(Help, F1ShowsTheManual) {
    vis.addDataFile("vis.man");
    start();
    term.sendKeys("F1");
    ASSERT_TRUE(term.waitForRow(2, "VISTREL/2 MANUAL")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 2) == 15; })) << term.screenDump();
    // The view's keys move the manual: a page on, the top line counts from 24.
    term.sendKeys("PgDn");
    EXPECT_TRUE(term.waitForRow(1, "        24 ")) << term.screenDump();
    term.sendKeys("Esc");
    EXPECT_TRUE(term.waitForRow(2, "Bold text")) << term.screenDump();
}

TEST_F(Help, TheManualIsNeverSentThroughAStyleFilter) {
    vis.addDataFile("vis.man");
    vis.write("vis.set", "Style Manual (.man)\n{\n  EXTERNALFILTER => echo filtered %s\n}\n");
    start();
    term.sendKeys("F1");
    ASSERT_TRUE(term.waitForRow(2, "VISTREL/2 MANUAL")) << term.screenDump();
    EXPECT_EQ(term.screenText().find("filtered"), std::string::npos) << term.screenDump();
    // Nor does the filter key switch a filter on for it.
    term.sendKeys("d");
    term.sendKeys("d");
    term.sendKeys("Ctrl-F"); // a message that shows the keys were read
    ASSERT_TRUE(term.waitForRow(25, vis.dir().file("vis.man").substr(0, 20))) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(2, "VISTREL/2 MANUAL")) << term.screenDump();
    EXPECT_EQ(term.screenText().find("filtered"), std::string::npos) << term.screenDump();
}

TEST_F(Help, AMissingHelpFileIsAnError) {
    start();
    term.sendKeys("?");
    EXPECT_TRUE(term.waitForText("** help file " + vis.dir().file("vis.hlp") + " not found **"))
        << term.screenDump();
    term.sendKeys("F1");
    EXPECT_TRUE(term.waitForText("** help file " + vis.dir().file("vis.man") + " not found **"))
        << term.screenDump();
    EXPECT_TRUE(term.waitForRow(2, "Bold text"));
}

} // namespace

namespace {

// The clock asks the file on screen once a second whether it changed on
// disk and then redraws that file's top line: while the help covers the
// file, that redraw must not land on the help's top line.
TEST_F(Help, AFileChangedWhileTheHelpShowsDoesNotOverwriteTheHelpsTopLine) {
    vis.addDataFile("vis.hlp");
    start();
    term.sendKeys("?");
    ASSERT_TRUE(term.waitForRow(2, "Vistrel/2 quick help")) << term.screenDump();
    vis.write("doc.txt", "B\bBold text\nsecond line\nand a line more\n");
    // Two draws of the clock after the file changed, each with its check.
    ASSERT_TRUE(waitForTwoClockDraws(term)) << term.screenDump();
    EXPECT_NE(term.row(1).find("vis.hlp"), std::string::npos) << term.screenDump();
    EXPECT_EQ(term.row(1).find("doc.txt"), std::string::npos) << term.screenDump();
    // Back on the file, the clock notices the change and marks the name.
    term.sendKeys("Esc");
    EXPECT_TRUE(waitForChangeMark(term, "doc.txt")) << term.screenDump();
}

} // namespace
