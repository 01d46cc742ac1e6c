// Every match of a search on the page, through the terminal: the found one
// in the selected colours, the others in their quieter colour, kept while
// scrolling and gone after "C".
#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

// Columns from..to of row y all in foreground fg on background bg.
bool colouredAs(const PtyTerminal& term, int y, int from, int to, int fg, int bg) {
    for (int x = from; x <= to; x++)
        if (term.fg(x, y) != fg || term.bg(x, y) != bg)
            return false;
    return true;
}

TEST(AllMatches, ThreeMatchesOnAPageAreMarkedTheFoundOneInItsOwnColour) {
    ViewerCopy vis;
    std::string file =
        vis.write("text.txt", "first error here\nfine\nerror, error again\n" + numberedLines(40));
    PtyTerminal term;
    startViewer(term, {vis.exe(), file});
    ASSERT_TRUE(term.waitForRow(2, "first error here")) << term.screenDump();
    term.sendKeys("f");
    ASSERT_TRUE(term.waitForText("Find:[")) << term.screenDump();
    term.sendText("error");
    term.sendKeys("Enter");
    // Found: black on light grey; the others: black on brown.
    ASSERT_TRUE(term.waitFor([&] { return colouredAs(term, 2, 7, 11, 0, 7); }))
        << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] {
        return colouredAs(term, 4, 1, 5, 0, 6) && colouredAs(term, 4, 8, 12, 0, 6);
    })) << term.screenDump();
    EXPECT_TRUE(colouredAs(term, 4, 6, 7, 7, 0)); // ", " between them
    EXPECT_TRUE(colouredAs(term, 2, 1, 6, 7, 0));

    // The repeat finds the next one, which takes the selected colours.
    term.sendKeys("a");
    EXPECT_TRUE(term.waitFor([&] {
        return colouredAs(term, 4, 1, 5, 0, 7) && colouredAs(term, 2, 7, 11, 0, 6);
    })) << term.screenDump();
    // Scrolling keeps them.
    term.sendKeys("Down");
    ASSERT_TRUE(term.waitForRow(2, "fine")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return colouredAs(term, 3, 8, 12, 0, 6); }))
        << term.screenDump();
    term.sendKeys("c");
    EXPECT_TRUE(term.waitFor([&] { return colouredAs(term, 3, 1, 20, 7, 0); }))
        << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

// A style sets the other matches' colour for its files; the found match
// keeps the selected colours.
TEST(AllMatches, AStyleSetsTheColourOfTheOtherMatches) {
    ViewerCopy vis;
    vis.write("vis.set", "Style Logs (.log) {\n"
                         "OTHERMATCHFOREGNDCOLOR => WHITE\n"
                         "OTHERMATCHBACKGNDCOLOR => BLUE\n"
                         "}\n");
    std::string file = vis.write("run.log", "error one\nerror two\n");
    PtyTerminal term;
    startViewer(term, {vis.exe(), file});
    ASSERT_TRUE(term.waitForRow(2, "error one")) << term.screenDump();
    term.sendKeys("f");
    ASSERT_TRUE(term.waitForText("Find:[")) << term.screenDump();
    term.sendText("error");
    term.sendKeys("Enter");
    ASSERT_TRUE(term.waitFor([&] { return colouredAs(term, 2, 1, 5, 0, 7); })) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return colouredAs(term, 3, 1, 5, 15, 1); }))
        << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

} // namespace
