// Filters write into a pipe and cannot ask the terminal its width: the
// viewer gives them the screen's size, and the shipped manual page style
// formats pages to it (or to the user's own MANWIDTH).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

// A page whose one paragraph fills lines as wide as man is told.
std::string demoPage() {
    std::string page = ".TH DEMO 1\n.SH DESCRIPTION\n";
    for (int i = 1; i <= 80; ++i)
        page += "word" + std::to_string(i) + " ";
    return page + "\n";
}

// The length of the longest row of the page (rows 2 to rows - 1).
size_t widestRow(const PtyTerminal& term) {
    size_t widest = 0;
    for (int y = 2; y < term.rows(); ++y)
        widest = std::max(widest, term.rowTrimmed(y).size());
    return widest;
}

TEST(FilterWidth, ManualPagesAreFormattedToTheScreensWidth) {
    if (!std::filesystem::exists("/usr/bin/man"))
        GTEST_SKIP() << "man is not installed";
    struct Case {
        int cols;
        const char* manWidth; // the user's MANWIDTH; null: not set
        size_t lowest;        // the widest row is this long at least ...
        size_t highest;       // ... and at most
    };
    const Case cases[] = {
        {80, nullptr, 70, 80},
        {140, nullptr, 120, 140},
        {140, "60", 50, 60},
    };
    ViewerCopy vis;
    vis.addDataFile("vis.set");
    std::string page = vis.write("demo.1", demoPage());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.cols << " columns, MANWIDTH " << (c.manWidth ? c.manWidth : "unset"));
        PtyOptions options;
        options.cols = c.cols;
        if (c.manWidth)
            options.env["MANWIDTH"] = c.manWidth;
        else
            options.unsetEnv.push_back("MANWIDTH");
        // A COLUMNS of the shell the viewer came from is the screen's no more.
        options.env["COLUMNS"] = "100";
        PtyTerminal term;
        startViewer(term, {vis.exe(), page}, options);
        ASSERT_TRUE(term.waitForText("DESCRIPTION")) << term.screenDump();
        ASSERT_TRUE(term.waitForText("word80")) << term.screenDump();
        EXPECT_GE(widestRow(term), c.lowest) << term.screenDump();
        EXPECT_LE(widestRow(term), c.highest) << term.screenDump();
    }
}

} // namespace
