// "*" after the file on screen was replaced by something that cannot be
// read as it was: the text read before stays, and the message says why.
#include "vis_e2e.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace vis_e2e;

namespace {

TEST(FileChanges, ReloadKeepsTheTextWhenTheFileBecameSomethingElse) {
    struct Case {
        const char* becomes;
        const char* message; // after the file's full name
    };
    const Case cases[] = {
        {"FIFO", " is not a regular file"},
        {"directory", ": Is a directory"},
        {"device", " is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.becomes);
        TempDir dir;
        const std::string path = dir.write("a.txt", "the old text\nsecond line\n");
        PtyTerminal term;
        startViewer(term, {VIS_BIN, path});
        ASSERT_TRUE(term.waitForRow(2, "the old text")) << term.screenDump();
        std::filesystem::remove(path);
        const std::string kind = c.becomes;
        if (kind == "FIFO")
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else if (kind == "directory")
            std::filesystem::create_directory(path);
        else
            ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0);
        term.sendKeys("*");
        EXPECT_TRUE(term.waitForText(std::string(path) + c.message)) << term.screenDump();
        EXPECT_EQ(term.rowTrimmed(2), "the old text");
        EXPECT_EQ(term.rowTrimmed(3), "second line");
        term.sendKeys("Alt-X");
        ASSERT_TRUE(term.waitExit());
        EXPECT_EQ(term.exitStatus(), 0);
    }
}

} // namespace
