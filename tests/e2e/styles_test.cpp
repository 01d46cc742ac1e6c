// The shipped styles in the running viewer: syntax colours, a manual page
// through its filter, and an error in the style file.
#include "pty_terminal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A private copy of the static viewer (it needs no shared library beside
// it), so that the style file beside it is the test's own.
class StylesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(VIS_STATIC_BIN))
            GTEST_SKIP() << "the viewer is not built";
        fs::copy_file(VIS_STATIC_BIN, exe(), fs::copy_options::overwrite_existing);
        fs::permissions(exe(), fs::perms::owner_all, fs::perm_options::add);
    }
    std::string exe() const { return temp.file("vis"); }
    void shipStyles() const {
        fs::copy_file(std::string(VIS_SOURCE_DIR) + "/data/vis.set", temp.file("vis.set"),
                      fs::copy_options::overwrite_existing);
    }
    // Starts the viewer on a file and waits for its first page.
    void view(const std::string& file, const std::string& firstText) {
        ASSERT_TRUE(term.start({exe(), file}));
        ASSERT_TRUE(term.waitForText(firstText)) << term.screenDump();
    }
    void TearDown() override {
        if (term.running()) {
            term.sendKeys("Alt-X");
            EXPECT_TRUE(term.waitExit());
        }
    }

    TempDir temp;
    PtyTerminal term;
};

TEST_F(StylesEndToEnd, CSourceIsColouredByTheShippedStyle) {
    shipStyles();
    view(temp.write("demo.c", "#include <stdio.h>\nint main(void) { /* c */\n"
                              "    return 0x1F; // done\n}\n"),
         "return");
    const struct {
        int x, y, colour;
    } cells[] = {
        {1, 2, 12},  // the preprocessor line
        {1, 3, 14},  // int
        {5, 3, 7},   // main: an identifier
        {16, 3, 15}, // {
        {18, 3, 10}, // the comment
        {12, 4, 13}, // 0x1F
        {16, 4, 15}, // ;
        {18, 4, 10}, // the // comment
    };
    // The page may reach the terminal in pieces: "return" can be on screen
    // before the rest of its row.
    term.waitFor([&] {
        for (auto& c : cells)
            if (term.fg(c.x, c.y) != c.colour)
                return false;
        return true;
    });
    for (auto& c : cells)
        EXPECT_EQ(term.fg(c.x, c.y), c.colour) << c.x << "," << c.y << "\n" << term.screenDump();
}

TEST_F(StylesEndToEnd, ManualPageShowsItsHeadingsBold) {
    if (!fs::exists("/usr/bin/man"))
        GTEST_SKIP() << "man is not installed";
    shipStyles();
    view(temp.write("demo.1", ".TH DEMO 1\n.SH NAME\ndemo \\- a page\n"), "NAME");
    int row = 0;
    for (int y = 2; y < term.rows(); ++y)
        if (term.rowTrimmed(y) == "NAME")
            row = y;
    ASSERT_GT(row, 0) << term.screenDump();
    EXPECT_EQ(term.fg(1, row), 15) << term.screenDump(); // the bold colour
}

TEST_F(StylesEndToEnd, OptionsSwitchFilterAndSyntaxOff) {
    shipStyles();
    const std::string page = temp.write("demo.1", ".TH DEMO 1\n.SH NAME\ndemo\n");
    ASSERT_TRUE(term.start({exe(), "-raw", "MANUAL", page}));
    ASSERT_TRUE(term.waitForRow(2, ".TH DEMO 1")) << term.screenDump();
    term.sendKeys("Alt-X");
    ASSERT_TRUE(term.waitExit());

    const std::string source = temp.write("plain.c", "int x;\n");
    PtyTerminal plain;
    ASSERT_TRUE(plain.start({exe(), "-nosyntax", "c", source}));
    ASSERT_TRUE(plain.waitForRow(2, "int x;")) << plain.screenDump();
    // No reserved colour.
    EXPECT_TRUE(plain.waitFor([&] { return plain.fg(1, 2) == 7; })) << plain.screenDump();
    plain.sendKeys("Alt-X");
    EXPECT_TRUE(plain.waitExit());
}

// A cell of the first page and the colour it must have.
struct Cell {
    int x, y, colour;
};

// Waits until every cell has its colour; reports the ones that do not.
void expectColours(PtyTerminal& term, const std::vector<Cell>& cells) {
    term.waitFor([&] {
        for (const Cell& c : cells)
            if (term.fg(c.x, c.y) != c.colour)
                return false;
        return true;
    });
    for (const Cell& c : cells)
        EXPECT_EQ(term.fg(c.x, c.y), c.colour) << c.x << "," << c.y << "\n" << term.screenDump();
}

TEST_F(StylesEndToEnd, StylesAreChosenByFileNameAndByTheFirstLine) {
    shipStyles();
    struct Case {
        const char* name;
        const char* text;
        Cell cell; // a comment (10) or a reserved word (14); plain text is 7
    } cases[] = {
        {"Makefile", "# build\nall:\n", {1, 2, 10}},
        {"GNUmakefile", "# build\nall:\n", {1, 2, 10}},
        {"CMakeLists.txt", "project(demo)\n", {1, 2, 14}},
        {"Dockerfile", "FROM debian\n", {1, 2, 14}},
        {"tool", "#!/usr/bin/env python3\nimport os\n", {1, 3, 14}},
        {"run", "#!/bin/sh\nif true; then :; fi\n", {1, 3, 14}},
        {"old.bak", "#!/usr/bin/python3.11 -u\nimport os\n", {1, 3, 14}},
        // A listed extension wins over the first line.
        {"notes.md", "#!/bin/sh\nif\n", {1, 3, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyTerminal one;
        ASSERT_TRUE(one.start({exe(), temp.write(c.name, c.text)}));
        ASSERT_TRUE(one.waitForRow(one.rows(), "Vistrel/2")) << one.screenDump();
        expectColours(one, {c.cell});
        one.sendKeys("Alt-X");
        EXPECT_TRUE(one.waitExit());
    }
}

TEST_F(StylesEndToEnd, PipedScriptIsColouredByItsFirstLine) {
    shipStyles();
    PtyOptions options;
    options.pipeStdin = true;
    options.stdinData = "#!/bin/bash\nif true; then :; fi\n";
    ASSERT_TRUE(term.start({exe()}, options));
    ASSERT_TRUE(term.waitForRow(3, "if true")) << term.screenDump();
    expectColours(term, {{1, 3, 14}});
}

TEST_F(StylesEndToEnd, ShippedStylesSetTheTabWidthTheirFilesUse) {
    shipStyles();
    struct Case {
        const char* name;
        int column; // of the X after one tab
    } cases[] = {
        {"a.c", 9},   {"Makefile", 9}, {"notes", 9}, {"app.log", 9},
        {"a.txt", 9}, {"a.rs", 5},     {"a.md", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyTerminal one;
        ASSERT_TRUE(one.start({exe(), temp.write(c.name, "\tX\n")}));
        EXPECT_TRUE(one.waitFor([&] { return one.charAt(c.column, 2) == U'X'; }))
            << one.screenDump();
        one.sendKeys("Alt-X");
        EXPECT_TRUE(one.waitExit());
    }
}

TEST_F(StylesEndToEnd, MultiLineStringsAreColouredAsStrings) {
    shipStyles();
    view(temp.write("doc.py", "def f():\n"
                              "    \"\"\"Doc # no comment\n"
                              "    it's still the string\n"
                              "    \"\"\" # comment\n"
                              "    return '''a\n"
                              "b''' + x\n"),
         "return");
    expectColours(term, {
                            {5, 3, 11},  // the opening quotes
                            {12, 3, 11}, // "#" inside the string
                            {5, 4, 11},  // a whole line inside it
                            {7, 5, 11},  // the closing quotes
                            {9, 5, 10},  // the comment after it
                            {5, 6, 14},  // return
                            {12, 6, 11}, // a string of single quotes
                            {1, 7, 11},  // goes on to the next line
                            {9, 7, 7},   // and ends there: x
                        });
    term.sendKeys("Alt-X");
    ASSERT_TRUE(term.waitExit());

    PtyTerminal js;
    ASSERT_TRUE(js.start({exe(), temp.write("t.js", "let s = `one\ntwo ${x}`;\nlet y;\n")}));
    ASSERT_TRUE(js.waitForRow(4, "let y;")) << js.screenDump();
    expectColours(js, {{9, 2, 11}, {1, 3, 11}, {1, 4, 14}});
    js.sendKeys("Alt-X");
    EXPECT_TRUE(js.waitExit());
}

TEST_F(StylesEndToEnd, ErrorInTheStyleFileEndsWithStatus3) {
    temp.write("vis.set", "Style C (.c) {\nCOMMENTCOLOR => PINK\n}\n");
    ASSERT_TRUE(term.start({exe(), temp.write("a.txt", "x\n")}));
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 3);
    EXPECT_NE(term.output().find("vis.set(2): Invalid color 'PINK'"), std::string::npos)
        << term.output();
}

} // namespace
