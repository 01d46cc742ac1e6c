// Input that keeps the viewer waiting: standard input from a pipe whose
// writer never closes it, a filter that never ends. The keys that quit still work while
// "Reading..." stands.
#include "vis_e2e.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace vis_e2e;

namespace {

TEST(EndlessInput, QuitKeysWorkWhilePipedInputNeverEnds) {
    for (const char* keys : {"q", "Esc", "Down Alt-X"}) {
        SCOPED_TRACE(keys);
        TempDir dir;
        const std::string fifo = dir.file("input");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Held open for writing by the test, so the input never ends.
        const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::write(writer, "hi\n", 3), 3);
        PtyTerminal term;
        PtyOptions options;
        options.stdinFile = fifo;
        ASSERT_TRUE(term.start({VIS_BIN}, options));
        ASSERT_TRUE(term.waitForText("Reading...")) << term.screenDump();
        term.sendKeys(keys);
        EXPECT_TRUE(term.waitExit()) << term.screenDump();
        EXPECT_EQ(term.exitStatus(), 0);
        ::close(writer);
    }
}

// A style's filter that writes a line and then never ends: the quit keys
// work while "Reading..." stands, and the filter is ended with the viewer.
TEST(EndlessInput, QuitKeysWorkWhileAFilterNeverEnds) {
    for (const char* keys : {"q", "Esc"}) {
        SCOPED_TRACE(keys);
        ViewerCopy vis;
        vis.write("vis.set",
                  "Style Q (.q) {\nEXTERNALFILTER\n=> sh -c 'echo hi; exec sleep 600' vis %s\n}\n");
        PtyTerminal term;
        ASSERT_TRUE(term.start({vis.exe(), vis.write("a.q", "text\n")}));
        ASSERT_TRUE(term.waitForText("Reading...")) << term.screenDump();
        term.sendKeys(keys);
        EXPECT_TRUE(term.waitExit()) << term.screenDump();
        EXPECT_EQ(term.exitStatus(), 0);
    }
}

} // namespace
