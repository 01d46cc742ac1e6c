// The file manager's browser end to end: start-up into it, the listing cell
// by cell, moving the bar across columns, type-ahead, the sort orders, the
// colour keys, walking through directories, viewing a file and coming back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "filemanager_e2e.h"

using namespace fm_e2e;

namespace {

const std::string up = "\u2191", down = "\u2193", cutOff = "\u25BA", sep = "\u2591", bar = "\u2502";

TEST_F(Browser, ListsDirectoriesThenFilesCellByCell) {
    dir("docs");
    put("b.txt", std::string(12345, 'b'), "2024-03-05 09:41");
    put("exactly13.txt", "x");
    put("fourteen14.txt", "y");
    put("e\x1b[7m", "z"); // an escape sequence in a name is drawn, never sent
    std::string big = work + "/huge.img";
    {
        std::filesystem::path p(big);
        vis.write("work/huge.img", "");
        std::filesystem::resize_file(p, 5000000000ULL);
        setTime(big, "2024-03-05 14:07");
    }
    open();

    EXPECT_EQ(term.rowTrimmed(1), "    1 " + bar + "     7 " + bar + "                      " +
                                      bar + " " + work + "/*");
    EXPECT_EQ(cells(2, 1, 4), "(/) ");
    EXPECT_EQ(term.fg(1, 2), 15);
    EXPECT_EQ(term.bg(2, 2), 7);
    EXPECT_EQ(term.fg(10, 2), 0);
    EXPECT_EQ(term.bg(10, 2), 7);

    const std::string rows[] = {
        up + "..          " + "    <DIR> " + "03-05-2024 14:07" + sep,
        down + "docs        " + "    <DIR> " + "03-05-2024 14:07" + sep,
        "b.txt        " + std::string("    12345 ") + "03-05-2024 09:41" + sep,
        "e\u2190[7m        " + std::string("        1 ") + "03-05-2024 14:07" + sep,
        "exactly13.txt" + std::string("        1 ") + "03-05-2024 14:07" + sep,
        "fourteen14.t" + cutOff + "        1 " + "03-05-2024 14:07" + sep,
        // Five gigabytes would not fit the field: counted in KiB.
        "huge.img     " + std::string(" 4882812K ") + "03-05-2024 14:07" + sep,
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entryAt(0, 3 + i), rows[i]) << term.screenDump();
    }
    // The bar on the first entry, the others in the list colours; the
    // second column and the rows below are blank in the list colours.
    EXPECT_EQ(term.bg(1, 3), 7);
    EXPECT_EQ(term.fg(1, 3), 0);
    EXPECT_EQ(term.bg(40, 3), 7);
    EXPECT_EQ(term.fg(1, 4), 7);
    EXPECT_EQ(term.bg(1, 4), 0);
    EXPECT_EQ(entryAt(1, 3), std::string(40, ' '));
    EXPECT_EQ(term.rowTrimmed(24), "");
    EXPECT_TRUE(term.waitForRow(25, "Vistrel/2 for Linux"));
    EXPECT_EQ(term.output().find("\x1b[7m"), std::string::npos);
}

// 51 entries in columns of 22 rows, two columns on screen: 0..21, 22..43
// and 44..50.
class Moving : public Browser {
protected:
    void SetUp() override {
        Browser::SetUp();
        for (int i = 0; i < 50; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%02d", i);
            put(name, "");
        }
        open();
    }
    // Sends the key and waits for the bar on entry `index` (0-based) at the
    // visible column and row, with `leftmost` the name at the top left.
    void expect(const char* key, int index, int column, int y, const std::string& leftmost) {
        term.sendKeys(key);
        EXPECT_TRUE(waitSelected(index + 1, column, y)) << key << "\n" << term.screenDump();
        EXPECT_TRUE(term.waitFor([&] { return nameAt(0, 3) == leftmost; })) << key << "\n"
                                                                            << term.screenDump();
    }
};

TEST_F(Moving, EveryDirectionAcrossColumnsWithScrolling) {
    const std::string first = up + "..";
    expect("Right", 22, 1, 3, first);
    expect("Right", 44, 1, 3, "f21"); // a third column: the view scrolls by one
    expect("Left", 22, 0, 3, "f21");
    expect("Left", 0, 0, 3, first);
    for (int i = 0; i < 21; ++i)
        term.sendKeys("Down");
    EXPECT_TRUE(waitSelected(22, 0, 24)) << term.screenDump();
    expect("Down", 22, 1, 3, first);
    expect("Up", 21, 0, 24, first);
    expect("End", 43, 1, 24, first); // bottom of the last visible column
    expect("End", 50, 1, 9, "f21");  // then the last entry
    expect("Home", 22, 0, 3, "f21"); // top of the first visible column
    expect("Home", 0, 0, 3, first);  // then the first entry
    expect("PgDn", 22, 0, 3, "f21");
    expect("PgDn", 44, 1, 3, "f21"); // the last column is not scrolled past
    expect("PgUp", 22, 1, 3, first); // back a column and the view with it
    expect("PgUp", 0, 0, 3, first);
    expect("Up", 0, 0, 3, first); // nothing above the first
    term.sendKeys("End End");
    EXPECT_TRUE(waitSelected(51, 1, 9)) << term.screenDump();
    expect("Down", 50, 1, 9, "f21");  // nothing below the last
    expect("Right", 50, 1, 9, "f21"); // no further column
}

TEST_F(Browser, WiderScreenShowsMoreColumns) {
    for (int i = 0; i < 60; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d", i);
        put(name, "");
    }
    open(25, 120);
    EXPECT_EQ(nameAt(2, 3), "f43");
    term.sendKeys("Right Right");
    EXPECT_TRUE(waitSelected(45, 2, 3)) << term.screenDump();
    EXPECT_EQ(nameAt(0, 3), up + "..");
}

TEST_F(Browser, AResizeLaysTheColumnsOutAgain) {
    for (int i = 0; i < 99; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d", i);
        put(name, "");
    }
    open();
    term.sendKeys("End End"); // the last entry, f98, in the fifth column
    ASSERT_TRUE(waitSelected(100, 1, 3 + 99 % 22)) << term.screenDump();
    // 40 rows of 120 columns: 37 entries a column, three columns.
    term.resize(40, 120);
    EXPECT_TRUE(term.waitFor([&] { return nameAt(2, 3) == "f73" && nameAt(0, 3) == up + ".."; }))
        << term.screenDump();
    EXPECT_TRUE(waitSelected(100, 2, 3 + 99 % 37)) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(40, "Vistrel/2 for Linux")) << term.screenDump();
    // A resize while a question is open draws the browser and the question.
    term.sendKeys("Alt-S");
    ASSERT_TRUE(term.waitForRow(40, "Sort by:")) << term.screenDump();
    term.resize(25, 80);
    EXPECT_TRUE(term.waitFor([&] { return nameAt(0, 3) == "f65" && nameAt(1, 3) == "f87"; }))
        << term.screenDump();
    EXPECT_TRUE(term.waitForRow(25, "Sort by:")) << term.screenDump();
    term.sendKeys("- N");
    EXPECT_TRUE(term.waitFor([&] { return nameAt(0, 3) == "f33" && nameAt(1, 14) == "f00"; }))
        << term.screenDump();
}

TEST_F(Browser, TypeAheadFindsFilesAndWithCapitalsDirectories) {
    put("abc", "");
    put("abd", "");
    put("xyz", "");
    dir("Alpha");
    dir("beta");
    open();
    // Rows: .., Alpha, beta, abc, abd, xyz.
    struct Step {
        const char* keys;
        int selected;
        const char* search;
    };
    const Step steps[] = {
        {"a", 4, "a"},          {"b", 5, "ab"}, {"c", 4, "abc"}, // c: nothing after abd, back up
        {"q", 4, "abc"},                                         // no match: dropped
        {"Backspace", 4, "ab"},                                  // no earlier match: shorter
        {"Tab", 5, "ab"},                                        // next file match
        {"B", 3, "b"},                                           // a capital searches directories
        {"Shift-Tab", 3, "b"},                                   // the only one
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.keys);
        term.sendKeys(s.keys);
        EXPECT_TRUE(waitSelected(s.selected, 0, 2 + s.selected)) << term.screenDump();
        std::string field = std::string(s.search) + std::string(20 - std::strlen(s.search), ' ');
        EXPECT_TRUE(term.waitFor([&] {
            return term.row(1).find(bar + " " + field + " " + bar) != std::string::npos;
        })) << term.screenDump();
    }
}

TEST_F(Browser, SortOrdersInBothDirections) {
    dir("zdir");
    put("b.c", std::string(30, 'b'), "2024-01-03 08:00");
    put("a.h", std::string(10, 'a'), "2024-01-01 08:00");
    put("c", std::string(20, 'c'), "2024-01-02 09:00");
    put("a.c", std::string(20, 'a'), "2024-01-02 10:00");
    open();
    struct Case {
        const char* keys;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"Alt-S N", {"a.c", "a.h", "b.c", "c"}},
        {"Alt-S - N", {"c", "b.c", "a.h", "a.c"}},
        {"Alt-S E", {"c", "a.c", "b.c", "a.h"}},
        {"Alt-S - E", {"a.h", "b.c", "a.c", "c"}},
        {"Alt-S D", {"a.h", "c", "a.c", "b.c"}},
        {"Alt-S - D", {"b.c", "a.c", "c", "a.h"}},
        {"Alt-S S", {"a.h", "a.c", "c", "b.c"}},
        // Esc keeps the key, in the direction "-" asked for or ascending.
        {"Alt-S - Esc", {"b.c", "c", "a.c", "a.h"}},
        {"Alt-S Esc", {"a.h", "a.c", "c", "b.c"}},
        {"Alt-S x - S", {"b.c", "c", "a.c", "a.h"}}, // another key asks again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        term.sendKeys(c.keys);
        EXPECT_TRUE(term.waitFor([&] {
            for (int i = 0; i < 4; ++i)
                if (nameAt(0, 5 + i) != c.files[i])
                    return false;
            return nameAt(0, 3) == up + ".." && nameAt(0, 4) == down + "zdir";
        })) << term.screenDump();
    }
}

TEST_F(Browser, ColourKeysChangeTheListAndCtrlSSavesThem) {
    put("one.txt", "first\n");
    put("two.txt", "second\n");
    open();
    term.sendKeys("F2");
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 4) == 8; })) << term.screenDump();
    term.sendKeys("Shift-F3");
    EXPECT_TRUE(term.waitFor([&] { return term.bg(1, 3) == 8; })) << term.screenDump();
    term.sendKeys("F5");
    EXPECT_TRUE(term.waitFor([&] { return term.fg(10, 2) == 1; })) << term.screenDump();
    // Ctrl with a letter chooses a drive; Linux has none.
    term.sendKeys("Ctrl-D");
    EXPECT_TRUE(term.waitForRow(25, "** D: invalid disk **")) << term.screenDump();
    term.sendKeys("Down Enter");
    ASSERT_TRUE(waitFileOnScreen("first")) << term.screenDump();
    term.sendKeys("Ctrl-S");
    ASSERT_TRUE(term.waitForText("Configuration information saved")) << term.screenDump();
    std::string record = vis.dir().read("vis.ini");
    ASSERT_EQ(record.size(), 104u);
    EXPECT_EQ(settingAt(record, 4 * 18), 1); // drive bar foreground
    EXPECT_EQ(settingAt(record, 4 * 22), 8); // list foreground
    EXPECT_EQ(settingAt(record, 4 * 25), 8); // selection background
    EXPECT_EQ(settingAt(record, 4 * 23), 0); // list background unchanged
}

TEST_F(Browser, EntersAndLeavesDirectoriesAndLinksToThem) {
    dir("alpha");
    dir("beta");
    put("beta/inner.txt", "inside\n");
    std::filesystem::create_directory_symlink("beta", work + "/link");
    std::filesystem::create_symlink("nowhere", work + "/dangling");
    open();
    EXPECT_EQ(nameAt(0, 6), down + "link"); // a link to a directory
    EXPECT_NE(entryAt(0, 6).find("<DIR>"), std::string::npos);
    term.sendKeys("Down Down Enter");
    ASSERT_TRUE(waitHeader(work + "/beta/*")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return nameAt(0, 4) == "inner.txt"; })) << term.screenDump();
    EXPECT_TRUE(waitSelected(1, 0, 3));
    term.sendKeys("Enter"); // the parent: back, the bar on the directory left
    ASSERT_TRUE(waitHeader(work + "/*")) << term.screenDump();
    EXPECT_TRUE(waitSelected(3, 0, 5)) << term.screenDump();
    term.sendKeys("Down Enter");
    ASSERT_TRUE(waitHeader(work + "/beta/*")) << term.screenDump(); // the link's directory
    // The directory goes away while shown: "*" falls back to its parent.
    std::filesystem::remove_all(work + "/beta");
    term.sendKeys("*");
    EXPECT_TRUE(waitHeader("    1 ")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(25, "** " + work + "/beta: No such file or directory **"))
        << term.screenDump();
    EXPECT_TRUE(waitHeader(" " + work + "/*")) << term.screenDump();
    // A link that points nowhere (now also "link") is a file that cannot
    // be viewed.
    EXPECT_TRUE(term.waitFor([&] { return nameAt(0, 6) == "link"; })) << term.screenDump();
    term.sendKeys("End Up Enter");
    EXPECT_TRUE(term.waitForRow(25, "** " + work + "/dangling: No such file or directory **"))
        << term.screenDump();
    EXPECT_TRUE(waitHeader(work + "/*"));
}

TEST_F(Browser, UnreadableDirectoryIsNotEntered) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every directory";
    dir("closed");
    chmod((work + "/closed").c_str(), 0);
    open();
    term.sendKeys("Down Enter");
    EXPECT_TRUE(term.waitForRow(25, "** closed: Permission denied **")) << term.screenDump();
    EXPECT_TRUE(waitSelected(2, 0, 4));
    EXPECT_TRUE(waitHeader(work + "/*"));
    chmod((work + "/closed").c_str(), 0755);
}

TEST_F(Browser, ViewsAFileAndComesBackWithPlusAndEsc) {
    put("one.txt", "first file\n");
    put("two.txt", "second file\n");
    open();
    term.sendKeys("End Enter");
    ASSERT_TRUE(waitFileOnScreen("second file")) << term.screenDump();
    term.sendKeys("+");
    ASSERT_TRUE(waitHeader(work + "/*")) << term.screenDump();
    EXPECT_TRUE(waitSelected(3, 0, 5)); // the browser kept its place
    term.sendKeys("Esc");               // entered from the viewer: back to the file
    ASSERT_TRUE(waitFileOnScreen("second file")) << term.screenDump();
    term.sendKeys("Alt-V");
    ASSERT_TRUE(waitHeader(work + "/*")) << term.screenDump();
    term.sendKeys("Enter"); // the same file again: switched to, not loaded twice
    ASSERT_TRUE(waitFileOnScreen("second file")) << term.screenDump();
    term.sendKeys("B");
    EXPECT_TRUE(term.waitForText("** can't choose, no other files loaded **")) << term.screenDump();
    // Started on a directory: Esc in the viewer returns to the browser ...
    term.sendKeys("Esc");
    ASSERT_TRUE(waitHeader(work + "/*")) << term.screenDump();
    term.sendKeys("Up Alt-V");
    ASSERT_TRUE(waitFileOnScreen("first file")) << term.screenDump();
    // ... dropping the last file too, and Esc there ends the program.
    term.sendKeys("-");
    ASSERT_TRUE(waitFileOnScreen("second file")) << term.screenDump();
    term.sendKeys("-");
    ASSERT_TRUE(waitHeader(work + "/*")) << term.screenDump();
    term.sendKeys("Esc");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

TEST_F(Browser, NothingNamedOpensTheWorkingDirectory) {
    put("here.txt", "here\n");
    PtyOptions o = options();
    o.cwd = work;
    ASSERT_TRUE(term.start({vis.exe()}, o));
    ASSERT_TRUE(waitHeader(work + "/*")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return nameAt(0, 4) == "here.txt"; })) << term.screenDump();
    term.sendKeys("Alt-Q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

} // namespace
