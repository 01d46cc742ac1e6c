// Contents that grow while shown, through the terminal: piped input shown
// as it arrives, follow mode on a pipe and on a file that grows on disk,
// and a followed log that is rotated. The writer is the test itself, which
// sends the next lines only once it has seen the first ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

// Lines "line from" .. "line to", LF-terminated.
std::string linesFrom(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// Standard input of the viewer: a pipe whose write end the test keeps.
class Writer {
public:
    Writer() {
        int p[2];
        if (pipe2(p, O_CLOEXEC) == 0) {
            readEnd = p[0];
            writeEnd = p[1];
        }
    }
    ~Writer() {
        close();
        if (readEnd >= 0)
            ::close(readEnd);
    }
    // What the harness opens as the viewer's standard input.
    std::string path() const { return "/proc/self/fd/" + std::to_string(readEnd); }
    void started() {
        ::close(readEnd);
        readEnd = -1;
    }
    void send(const std::string& text) {
        ASSERT_EQ(::write(writeEnd, text.data(), text.size()), ssize_t(text.size()));
    }
    void close() {
        if (writeEnd >= 0)
            ::close(writeEnd);
        writeEnd = -1;
    }

private:
    int readEnd = -1;
    int writeEnd = -1;
};

// The line count field of the top line (layout 0: top line, count).
bool countIs(const PtyTerminal& term, int count) {
    std::string top = term.row(1);
    size_t bar = top.find("\u2502");
    if (bar == std::string::npos)
        return false;
    size_t next = top.find("\u2502", bar + 1);
    std::string field = top.substr(bar + 3, next == std::string::npos ? 0 : next - bar - 3);
    return field.find(" " + std::to_string(count) + " ") != std::string::npos;
}

class LiveInput : public ::testing::Test {
protected:
    void start() {
        PtyOptions options;
        options.stdinFile = writer.path();
        ASSERT_TRUE(term.start({vis.exe()}, options));
        writer.started();
    }
    ViewerCopy vis;
    Writer writer;
    PtyTerminal term;
};

TEST_F(LiveInput, PipedLinesShowBeforeTheInputEndsAndKeysWorkMeanwhile) {
    start();
    // Nothing yet: the page is there at once, saying that input is pending.
    ASSERT_TRUE(term.waitForRow(25, "Reading standard input...")) << term.screenDump();
    writer.send(linesFrom(1, 3));
    ASSERT_TRUE(term.waitForRow(2, "line 1")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(4, "line 3")) << term.screenDump();
    term.sendKeys("O");
    EXPECT_TRUE(term.waitForText("Sound is on")) << term.screenDump();

    writer.send(linesFrom(4, 60));
    ASSERT_TRUE(term.waitFor([&] { return countIs(term, 60); })) << term.screenDump();
    EXPECT_EQ(term.rowTrimmed(2), "line 1"); // the page stays where it was
    term.sendKeys("End");
    EXPECT_TRUE(term.waitForRow(24, "line 60")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(2, "line 38")) << term.screenDump();

    writer.close();
    EXPECT_TRUE(term.waitForRow(25, "Standard input ended")) << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

TEST_F(LiveInput, FollowKeepsThePipesEndOnScreenUntilAKey) {
    start();
    writer.send(linesFrom(1, 3));
    ASSERT_TRUE(term.waitForRow(2, "line 1")) << term.screenDump();
    term.sendKeys("T");
    ASSERT_TRUE(term.waitForRow(25, "Following the end of the file: any key stops"))
        << term.screenDump();
    writer.send(linesFrom(4, 40));
    EXPECT_TRUE(term.waitForRow(24, "line 40")) << term.screenDump();
    writer.send(linesFrom(41, 45));
    EXPECT_TRUE(term.waitForRow(24, "line 45")) << term.screenDump();

    // A key ends it (and does its own work: one row up).
    term.sendKeys("Up");
    ASSERT_TRUE(term.waitForRow(24, "line 44")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(25, "Vistrel/2 for Linux")) << term.screenDump();
    writer.send(linesFrom(46, 50));
    ASSERT_TRUE(term.waitFor([&] { return countIs(term, 50); })) << term.screenDump();
    EXPECT_EQ(term.rowTrimmed(24), "line 44");

    // An input that has not ended never holds up a quit key.
    term.sendKeys("Esc");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

TEST(Follow, AGrowingFileIsFollowedAndARotatedOneReadAgain) {
    ViewerCopy vis;
    std::string log = vis.write("app.log", linesFrom(1, 3));
    PtyTerminal term;
    startViewer(term, {vis.exe(), log});
    ASSERT_TRUE(term.waitForRow(2, "line 1")) << term.screenDump();
    term.sendKeys("t");
    ASSERT_TRUE(term.waitForRow(25, "Following the end")) << term.screenDump();
    {
        std::ofstream out(log, std::ios::app);
        out << linesFrom(4, 30);
    }
    EXPECT_TRUE(term.waitForRow(24, "line 30")) << term.screenDump();
    EXPECT_TRUE(term.row(1).find("\u2502*") == std::string::npos) << term.row(1);

    // logrotate: the log moves away and a new one takes its name.
    std::filesystem::rename(log, log + ".1");
    vis.write("app.log", "after rotation\n");
    EXPECT_TRUE(term.waitForRow(25, "File truncated or replaced: read again from its start"))
        << term.screenDump();
    EXPECT_TRUE(term.waitForRow(2, "after rotation")) << term.screenDump();
    {
        std::ofstream out(log, std::ios::app);
        out << "still followed\n";
    }
    EXPECT_TRUE(term.waitForRow(3, "still followed")) << term.screenDump();

    // The follow key again ends it and does nothing else.
    term.sendKeys("T");
    EXPECT_TRUE(term.waitForRow(25, "Vistrel/2 for Linux")) << term.screenDump();
    {
        std::ofstream out(log, std::ios::app);
        out << linesFrom(1, 30);
    }
    ASSERT_TRUE(waitForChangeMark(term, "app.log")) << term.screenDump();
    EXPECT_EQ(term.rowTrimmed(2), "after rotation");
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

} // namespace
