// The quit keys: each ends the viewer with status 0 and leaves the normal
// screen as it asks (the last page, a cleared screen, or the screen found at
// start).
#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

enum class Left { lastPage, cleared, restored };

struct QuitCase {
    const char* key;
    Left screen;
};

TEST(Quit, EveryQuitKeyLeavesTheScreenAsItAsks) {
    const QuitCase cases[] = {
        {"Esc", Left::lastPage}, {"Ctrl-X", Left::lastPage}, {"Alt-A", Left::lastPage},
        {"q", Left::cleared},    {"Q", Left::cleared},       {"x", Left::cleared},
        {"X", Left::cleared},    {"Alt-Q", Left::cleared},   {"Alt-X", Left::restored},
    };
    ViewerCopy vis;
    std::string file = vis.write("page.txt", numberedLines(60));
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.key);
        PtyTerminal term;
        // Something on the normal screen before the viewer starts.
        std::string command =
            "printf 'before the viewer\\n'; exec '" + vis.exe() + "' '" + file + "'";
        startViewer(term, {"/bin/sh", "-c", command});
        ASSERT_TRUE(term.waitForRow(24, "line 23")) << term.screenDump();
        term.sendKeys(c.key);
        ASSERT_TRUE(term.waitExit()) << term.screenDump();
        EXPECT_EQ(term.exitStatus(), 0);
        EXPECT_FALSE(term.altScreen());
        switch (c.screen) {
        case Left::lastPage:
            EXPECT_NE(term.row(1).find("page.txt"), std::string::npos) << term.screenDump();
            EXPECT_EQ(term.rowTrimmed(2), "line 1") << term.screenDump();
            EXPECT_EQ(term.rowTrimmed(24), "line 23") << term.screenDump();
            EXPECT_EQ(term.rowTrimmed(25), "") << term.screenDump();
            EXPECT_EQ(term.cursorX(), 1);
            EXPECT_EQ(term.cursorY(), 24);
            break;
        case Left::cleared:
            EXPECT_EQ(term.screenText().find_first_not_of(" \n"), std::string::npos)
                << term.screenDump();
            break;
        case Left::restored:
            EXPECT_EQ(term.rowTrimmed(1), "before the viewer") << term.screenDump();
            EXPECT_EQ(term.rowTrimmed(2), "") << term.screenDump();
            EXPECT_EQ(term.cursorY(), 2);
            break;
        }
        EXPECT_TRUE(term.cursorVisible());
    }
}

} // namespace
