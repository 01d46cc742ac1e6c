// A terminal resized under the viewer: the whole screen is drawn again at
// the new size (top line, page, scroll marks, message line and clock on the
// new bottom row), pages move by the new height, and an open prompt, the
// buffer list and the help viewer follow the size too.
#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

class Resize : public ::testing::Test {
protected:
    void SetUp() override {
        vis.addDataFile("vis.hlp");
        file = vis.write("lines.txt", numberedLines(300));
        startViewer(term, {vis.exe(), file, vis.write("other.txt", "the other file\n")});
        ASSERT_TRUE(term.waitForRow(24, "line 23")) << term.screenDump();
    }
    // The screen of rows x cols shows the page from `first` on: the top line
    // with that line number, the lines on rows 2 to rows - 1, the banner on
    // the bottom row.
    bool showsPage(int rows, int first) {
        std::string number = std::to_string(first);
        return term.waitFor([&] {
            return term.row(1).starts_with(std::string(10 - number.size(), ' ') + number + " ") &&
                   term.rowTrimmed(2) == "line " + number &&
                   term.rowTrimmed(rows - 1) == "line " + std::to_string(first + rows - 3) &&
                   term.row(rows).starts_with("Vistrel/2 for Linux");
        });
    }
    // The clock on the bottom row, at columns cols - 7 on: two digits of the
    // minutes are there once it has drawn.
    bool clockAt(int rows, int cols) {
        return term.waitFor([&] {
            char32_t m1 = term.charAt(cols - 4, rows), m2 = term.charAt(cols - 3, rows);
            return m1 >= U'0' && m1 <= U'9' && m2 >= U'0' && m2 <= U'9';
        });
    }

    ViewerCopy vis;
    std::string file;
    PtyTerminal term;
};

TEST_F(Resize, ShrinkAndGrowDrawTheWholeScreenAndPagesMoveByTheNewHeight) {
    term.resize(15, 80);
    ASSERT_TRUE(showsPage(15, 1)) << term.screenDump();
    EXPECT_TRUE(clockAt(15, 80)) << term.screenDump();
    term.sendKeys("PgDn");
    ASSERT_TRUE(showsPage(15, 14)) << term.screenDump();

    term.resize(40, 120);
    ASSERT_TRUE(showsPage(40, 14)) << term.screenDump();
    EXPECT_TRUE(clockAt(40, 120)) << term.screenDump();
    // The top line reaches the new last column: the file name ends there.
    EXPECT_TRUE(term.waitFor([&] { return term.rowTrimmed(1).ends_with("lines.txt"); }))
        << term.screenDump();
    EXPECT_EQ(term.rowTrimmed(1).size() > 80, true) << term.screenDump();
    // The scroll marks of the new width: more below and above.
    EXPECT_TRUE(term.waitFor([&] {
        return term.charAt(111, 40) == U'\u2193' && term.charAt(112, 40) == U'\u2191';
    })) << term.screenDump();
    term.sendKeys("PgDn");
    EXPECT_TRUE(showsPage(40, 52)) << term.screenDump();
    term.sendKeys("PgUp PgUp");
    EXPECT_TRUE(showsPage(40, 1)) << term.screenDump();
}

TEST_F(Resize, AnOpenPromptMovesToTheNewBottomRowAndKeepsItsText) {
    term.sendKeys("f");
    ASSERT_TRUE(term.waitForRow(25, "Find:[")) << term.screenDump();
    term.sendText("line 2");
    ASSERT_TRUE(term.waitForRow(25, "Find:[line 2")) << term.screenDump();
    term.resize(30, 100);
    // The page behind it is drawn at the new size as well.
    ASSERT_TRUE(term.waitFor([&] {
        return term.row(30).starts_with("Find:[line 2") && term.rowTrimmed(29) == "line 28";
    })) << term.screenDump();
    term.sendText("77");
    term.sendKeys("Enter");
    // The match is marked (the selected colours) on the page of the new size.
    EXPECT_TRUE(term.waitFor([&] {
        for (int y = 2; y < 30; ++y)
            if (term.rowTrimmed(y) == "line 277" && term.bg(1, y) == 7)
                return true;
        return false;
    })) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(30, "Vistrel/2 for Linux")) << term.screenDump();
}

TEST_F(Resize, TheBufferListAndTheHelpFollowTheSize) {
    term.sendKeys("B");
    ASSERT_TRUE(term.waitForText("Select Buffer")) << term.screenDump();
    term.resize(20, 100);
    ASSERT_TRUE(term.waitFor([&] {
        std::string title = term.row(1);
        return title.find("Select Buffer") == (100 - 13) / 2 && term.rowTrimmed(4).empty() &&
               term.row(20).starts_with("Vistrel/2 for Linux");
    })) << term.screenDump();
    term.sendKeys("Down Enter");
    ASSERT_TRUE(term.waitForRow(2, "the other file")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(20, "Vistrel/2 for Linux")) << term.screenDump();

    term.sendKeys("?");
    ASSERT_TRUE(term.waitFor([&] { return term.row(1).find("vis.hlp") != std::string::npos; }))
        << term.screenDump();
    term.resize(30, 90);
    ASSERT_TRUE(term.waitFor([&] {
        return term.row(1).find("vis.hlp") != std::string::npos &&
               term.row(30).starts_with("Vistrel/2 for Linux") && !term.rowTrimmed(29).empty();
    })) << term.screenDump();
    term.sendKeys("Esc");
    EXPECT_TRUE(term.waitFor([&] {
        return term.rowTrimmed(2) == "the other file" && term.rowTrimmed(3).empty() &&
               term.row(30).starts_with("Vistrel/2 for Linux");
    })) << term.screenDump();
}

// Word break fills the screen's width: a wider screen lays the lines out
// again, the page staying at the text it showed.
TEST(ResizeWordBreak, LinesAreBrokenForTheNewWidth) {
    ViewerCopy vis;
    std::string paragraph;
    for (int i = 1; i <= 60; ++i)
        paragraph += "word" + std::to_string(i) + " ";
    std::string file = vis.write("text.txt", numberedLines(30) + paragraph + "\nthe end\n");
    PtyTerminal term;
    startViewer(term, {vis.exe(), file});
    term.sendKeys("W");
    ASSERT_TRUE(term.waitForText("Word break on")) << term.screenDump();
    term.sendKeys("End");
    ASSERT_TRUE(term.waitFor([&] {
        for (int y = 2; y < 25; ++y)
            if (term.rowTrimmed(y) == "the end")
                return true;
        return false;
    })) << term.screenDump();
    auto widest = [&](int rows) {
        size_t w = 0;
        for (int y = 2; y < rows; ++y)
            w = std::max(w, term.rowTrimmed(y).size());
        return w;
    };
    EXPECT_LE(widest(25), 80u);
    term.resize(25, 150);
    EXPECT_TRUE(term.waitFor([&] { return widest(25) > 100 && widest(25) <= 150; }))
        << term.screenDump();
    EXPECT_TRUE(term.waitForText("the end")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(25, "Vistrel/2 for Linux")) << term.screenDump();
}

} // namespace
