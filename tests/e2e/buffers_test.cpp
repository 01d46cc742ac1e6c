// Switching between loaded files: by number, next and previous with
// wrap-around, dropping the current file, and the "Select Buffer" list.
#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

class Buffers : public ::testing::Test {
protected:
    // Three files given by one wildcard argument: loaded in name order.
    void SetUp() override {
        vis.write("a.txt", "alpha file\n");
        vis.write("b.txt", "beta file\n");
        vis.write("c.txt", "gamma file\n");
        startViewer(term, {vis.exe(), vis.dir().file("*.txt")});
        ASSERT_TRUE(term.waitForRow(2, "alpha file")) << term.screenDump();
    }
    // Sends the keys and waits until row 2 shows the file's text and the
    // top line its name.
    void expectFile(const std::string& keys, const std::string& text) {
        const std::string name = text == "alpha file"  ? "/a.txt"
                                 : text == "beta file" ? "/b.txt"
                                                       : "/c.txt";
        term.sendKeys(keys);
        EXPECT_TRUE(term.waitForRow(2, text)) << keys << "\n" << term.screenDump();
        EXPECT_TRUE(term.waitFor([&] { return term.row(1).find(name) != std::string::npos; }))
            << keys << "\n"
            << term.screenDump();
    }

    ViewerCopy vis;
    PtyTerminal term;
};

TEST_F(Buffers, NumberKeysJumpToTheFile) {
    expectFile("3", "gamma file");
    expectFile("2", "beta file");
    expectFile("1", "alpha file");
    term.sendKeys("9");
    EXPECT_TRUE(term.waitForText("** Cannot jump to file 9 **")) << term.screenDump();
    term.sendKeys("4");
    EXPECT_TRUE(term.waitForText("** Cannot jump to file 4 **")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(2, "alpha file"));
}

TEST_F(Buffers, NextAndPreviousWrapAround) {
    expectFile("Alt-N", "beta file");
    expectFile("Alt-N", "gamma file");
    expectFile("Alt-N", "alpha file"); // from the last to the first
    expectFile("Alt-P", "gamma file"); // from the first to the last
    expectFile("Alt-P", "beta file");
    expectFile("Ctrl-PgDn", "gamma file");
    expectFile("Ctrl-PgUp", "beta file");
}

TEST_F(Buffers, DropRemovesTheCurrentFileUntilOneIsLeft) {
    expectFile("3", "gamma file");
    // The last file dropped: the one before it becomes current.
    expectFile("-", "beta file");
    term.sendKeys("3");
    EXPECT_TRUE(term.waitForText("** Cannot jump to file 3 **")) << term.screenDump();
    // Dropping the first file: the next one moves into its place.
    expectFile("1", "alpha file");
    expectFile("-", "beta file");
    term.sendKeys("-");
    EXPECT_TRUE(term.waitForText("** can't delete, no other files loaded **")) << term.screenDump();
    term.sendKeys("B");
    EXPECT_TRUE(term.waitForText("** can't choose, no other files loaded **")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(2, "beta file"));
}

TEST_F(Buffers, SelectBufferListsTheFilesAndSwitches) {
    term.sendKeys("B");
    ASSERT_TRUE(term.waitForText("Select Buffer")) << term.screenDump();
    // The title is centred on row 1; one entry per file on rows 2 to 4,
    // each ending in the file's name (its full name, or shortened with
    // ".../" when the temporary directory is long).
    EXPECT_TRUE(term.waitFor([&] { return term.row(1).find("Select Buffer") == (80 - 13) / 2; }))
        << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] {
        return term.rowTrimmed(2).ends_with("/a.txt") && term.rowTrimmed(3).ends_with("/b.txt") &&
               term.rowTrimmed(4).ends_with("/c.txt");
    })) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] {
        return term.rowTrimmed(3).find("         10 ") != std::string::npos;
    })) << "size of b.txt\n"
        << term.screenDump();
    term.sendKeys("Down Enter");
    EXPECT_TRUE(term.waitForRow(2, "beta file")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.row(1).find("b.txt") != std::string::npos; }))
        << term.screenDump();

    // The list opens where it was closed; Esc leaves it and redraws the file.
    term.sendKeys("B");
    ASSERT_TRUE(term.waitForText("Select Buffer")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.charAt(1, 3) == U'\u25BA'; }))
        << "cursor on the second entry\n"
        << term.screenDump();
    term.sendKeys("Esc");
    EXPECT_TRUE(term.waitForRow(2, "beta file")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.row(1).find("b.txt") != std::string::npos; }))
        << term.screenDump();
    EXPECT_EQ(term.output().find("Terminating"), std::string::npos);
}

// The clock marks the file on screen once it changes on disk and redraws its
// top line every second from then on; while "Select Buffer" covers the
// file, its title must stay.
TEST_F(Buffers, AFileChangedWhileSelectBufferShowsDoesNotOverwriteItsTitle) {
    vis.write("a.txt", "alpha file, longer now\n");
    ASSERT_TRUE(waitForChangeMark(term, "a.txt")) << term.screenDump();
    term.sendKeys("B");
    ASSERT_TRUE(term.waitForText("Select Buffer")) << term.screenDump();
    ASSERT_TRUE(waitForTwoClockDraws(term)) << term.screenDump();
    EXPECT_NE(term.row(1).find("Select Buffer"), std::string::npos) << term.screenDump();
    // Back on the file, the mark is still there.
    term.sendKeys("Esc");
    EXPECT_TRUE(waitForChangeMark(term, "a.txt")) << term.screenDump();
}

TEST(BufferLoading, WildcardSkipsDirectoriesAndLoadsEachFileOnce) {
    ViewerCopy vis;
    vis.write("dir/one.log", "first log\n");
    vis.write("dir/two.log", "second log\n");
    vis.write("dir/sub.log/inner.txt", "inside a directory\n");
    PtyTerminal term;
    // The same file twice (by pattern and by name) is loaded once.
    startViewer(term, {vis.exe(), vis.dir().file("dir/*.log"), vis.dir().file("dir/one.log")});
    ASSERT_TRUE(term.waitForRow(2, "first log")) << term.screenDump();
    term.sendKeys("2");
    EXPECT_TRUE(term.waitForRow(2, "second log")) << term.screenDump();
    term.sendKeys("3");
    EXPECT_TRUE(term.waitForText("** Cannot jump to file 3 **")) << term.screenDump();
}

} // namespace
