// How the viewer ends: each quit key ends it with status 0 and leaves the
// normal screen as it asks (the last page, a cleared screen, or the screen
// found at start); a signal that ends it still gives the terminal back; a
// terminal resized under it never ends it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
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

TEST(Quit, ASignalThatEndsTheViewerGivesTheTerminalBack) {
    ViewerCopy vis;
    std::string file = vis.write("page.txt", numberedLines(60));
    std::string pidFile = vis.dir().file("vis.pid");
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        std::filesystem::remove(pidFile);
        PtyTerminal term;
        // Started in the background of a shell that then shows the modes the
        // terminal was left in. Without job control the viewer stays in the
        // terminal's foreground group; its standard input is /dev/null, so
        // it is told to ignore it.
        std::string command = "printf 'before the viewer\\n'; '" + vis.exe() + "' -ignorestdin '" +
                              file + "' & echo $! > '" + pidFile +
                              "'; wait; stty -a; printf 'SHELL DONE\\n'";
        startViewer(term, {"/bin/sh", "-c", command});
        ASSERT_TRUE(term.waitForRow(24, "line 23")) << term.screenDump();
        // The shell writes the file right after starting the viewer.
        ASSERT_TRUE(term.waitFor([&] { return vis.dir().read("vis.pid").ends_with("\n"); }));
        int pid = std::stoi(vis.dir().read("vis.pid"));
        ASSERT_GT(pid, 1);
        ::kill(pid, sig);
        ASSERT_TRUE(term.waitForText("SHELL DONE")) << term.screenDump();
        EXPECT_FALSE(term.altScreen());
        EXPECT_TRUE(term.cursorVisible());
        EXPECT_EQ(term.rowTrimmed(1), "before the viewer") << term.screenDump();
        // Canonical input and echo are back on.
        EXPECT_NE(term.screenText().find(" icanon"), std::string::npos) << term.screenDump();
        EXPECT_EQ(term.screenText().find("-icanon"), std::string::npos) << term.screenDump();
        EXPECT_EQ(term.screenText().find("-echo "), std::string::npos) << term.screenDump();
        ASSERT_TRUE(term.waitExit());
    }
}

TEST(Quit, ResizingTheTerminalWhileViewingNeverEndsTheViewer) {
    ViewerCopy vis;
    std::string first = vis.write("first.txt", numberedLines(60));
    vis.write("second.txt", "the second file\n");
    PtyTerminal term;
    startViewer(term, {vis.exe(), first, vis.dir().file("second.txt")});
    // Smaller than the screen measured at start: the view is cut off.
    term.resize(10, 40);
    term.sendKeys("Down");
    ASSERT_TRUE(term.waitForRow(1, "         2 ")) << term.screenDump();
    // Larger, then the pick list, then smaller again inside it.
    term.resize(40, 120);
    term.sendKeys("B");
    ASSERT_TRUE(term.waitForText("Select Buffer")) << term.screenDump();
    term.resize(12, 50);
    term.sendKeys("Down Enter");
    ASSERT_TRUE(term.waitForRow(2, "the second file")) << term.screenDump();
    // An input field while the size changes. Its row is below the cut-off
    // view; the cursor it shows tells that it is open.
    term.sendKeys("S");
    ASSERT_TRUE(term.waitFor([&] { return term.cursorVisible(); })) << term.screenDump();
    term.resize(5, 20);
    term.sendText("abc");
    term.resize(25, 80);
    // Esc closes the field (the banner is back, the cursor hidden) before
    // the next key comes, so that the two are never read as Alt-O.
    term.sendKeys("Esc");
    ASSERT_TRUE(term.waitFor([&] {
        return !term.cursorVisible() && term.row(25).starts_with("Vistrel/2 for Linux");
    })) << term.screenDump();
    term.sendKeys("O");
    EXPECT_TRUE(term.waitForText("Sound is on")) << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit()) << term.screenDump();
    EXPECT_EQ(term.exitStatus(), 0);
}

// A quit key typed into a prompt or a pick list (the help's prompt too)
// ends the program as the same key does in the view.
TEST(Quit, AQuitKeyInAPromptOrAListEndsTheViewer) {
    struct {
        const char* open; // keys that open the widget
        const char* wait; // text on screen once it is open
        const char* key;
        Left screen;
    } cases[] = {
        {"G", "Line:[", "Ctrl-X", Left::lastPage},
        {"S", "Scan:[", "Alt-X", Left::restored},
        {"B", "Select Buffer", "q", Left::cleared},
        {"? S", "Scan:[", "Alt-A", Left::lastPage},
    };
    ViewerCopy vis;
    vis.addDataFile("vis.hlp");
    std::string first = vis.write("first.txt", numberedLines(60));
    vis.write("second.txt", "the second file\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.open) + " " + c.key);
        PtyTerminal term;
        startViewer(term, {vis.exe(), first, vis.dir().file("second.txt")});
        term.sendKeys(c.open);
        ASSERT_TRUE(term.waitForText(c.wait)) << term.screenDump();
        term.sendKeys(c.key);
        ASSERT_TRUE(term.waitExit()) << term.screenDump();
        EXPECT_EQ(term.exitStatus(), 0);
        EXPECT_FALSE(term.altScreen());
        if (c.screen == Left::cleared) {
            EXPECT_EQ(term.screenText().find_first_not_of(" \n"), std::string::npos)
                << term.screenDump();
        } else if (c.screen == Left::lastPage) {
            EXPECT_EQ(term.rowTrimmed(25), "") << term.screenDump();
        }
    }
}

} // namespace
