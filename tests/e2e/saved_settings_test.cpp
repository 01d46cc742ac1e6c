// Settings changed by keys with the shipped style file in place: what the
// user changes and saves with Ctrl-S is what the next start shows, on files
// of the catch-all style and of a language's style alike; and the options
// -textwithlayout and -highbit act on every file, also where a style sets
// those settings.
#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

// Row 2 a tab before X; row 3 an overstruck bold B; row 4 a high-bit byte;
// row 5 plain text.
const std::string sampleText = "\tX\n"
                               "B\bBold\n"
                               "\xE9\n"
                               "plain\n";

class SavedSettings : public ::testing::Test {
protected:
    void SetUp() override {
        vis.addDataFile("vis.set");
        notes = vis.write("notes", sampleText); // no extension: the style for every file
        source = vis.write("demo.c", "int x;\n");
    }
    void press(PtyTerminal& term, const std::string& keys, const std::string& message) {
        term.sendKeys(keys);
        EXPECT_TRUE(term.waitForText(message)) << keys << "\n" << term.screenDump();
    }

    ViewerCopy vis;
    std::string notes;
    std::string source;
};

TEST_F(SavedSettings, KeyChangesAreSavedAndTheNextStartShowsThem) {
    {
        PtyTerminal term;
        startViewer(term, {vis.exe(), notes, source});
        ASSERT_TRUE(term.waitFor([&] { return term.charAt(9, 2) == U'X'; })) << term.screenDump();
        // The catch-all style sets none of these: the messages name no style.
        press(term, "Tab", "Tab width set to 9");
        press(term, "L", "Text with layout off");
        press(term, ".", "Highbit filter on");
        term.sendKeys("F2 Shift-F2 F3 Shift-F3 F4 F5 F6 F7 Alt-Z");
        EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 5) == 8 && term.bg(1, 5) == 1; }))
            << term.screenDump();
        // On a C file the keys reach the same settings.
        term.sendKeys("2");
        ASSERT_TRUE(term.waitForRow(2, "int x;")) << term.screenDump();
        press(term, "Ctrl-T", "Tab expansion off");
        press(term, "Ctrl-S", "Configuration information saved");
        term.sendKeys("q");
        ASSERT_TRUE(term.waitExit());
    }
    const std::string record = vis.dir().read("vis.ini");
    ASSERT_EQ(record.size(), 104u);
    const struct {
        size_t offset;
        int value;
    } saved[] = {
        {8, 8},   // text foreground 7 + 1
        {12, 1},  // text background 0 + 1
        {16, 1},  // search mark foreground
        {20, 8},  // search mark background
        {24, 1},  // status foreground
        {32, 9},  // tab width
        {36, 0},  // tab expansion
        {48, 1},  // top-line layout
        {52, 0},  // text with layout
        {56, 0},  // bold colour 15 + 1 wraps
        {60, 4},  // underline colour
        {64, 11}, // bold underline colour
        {68, 1},  // high-bit filter
    };
    for (const auto& s : saved)
        EXPECT_EQ(settingAt(record, s.offset), s.value) << "offset " << s.offset;

    PtyTerminal again;
    startViewer(again, {vis.exe(), notes});
    // Tab expansion off: the tab is one cell; no layout: the overstrike shows
    // as its bytes; the high-bit filter: 0xE9 shows as "i".
    EXPECT_TRUE(again.waitFor([&] {
        return again.charAt(1, 2) == U'\u25CB' && again.rowTrimmed(3) == "B\u25D8Bold" &&
               again.charAt(1, 4) == U'i';
    })) << again.screenDump();
    EXPECT_TRUE(again.waitFor([&] { return again.fg(1, 5) == 8 && again.bg(1, 5) == 1; }))
        << again.screenDump();
    // The top line in the status foreground and in layout 1 (a percentage).
    EXPECT_TRUE(again.waitFor([&] {
        return again.fg(1, 1) == 1 && again.rowTrimmed(1).find('%') != std::string::npos;
    })) << again.screenDump();
    press(again, "Tab", "Tab width set to 10");
    again.sendKeys("q");
    EXPECT_TRUE(again.waitExit());
}

TEST_F(SavedSettings, WhatAStyleSetsStaysTheStylesAndIsNotSaved) {
    vis.write("vis.set", "Style Wide (.wide) {\n TABWIDTH => 4\n}\nStyle Default (*) {\n}\n");
    const std::string wide = vis.write("a.wide", "\tX\n");
    PtyTerminal term;
    startViewer(term, {vis.exe(), wide, notes});
    ASSERT_TRUE(term.waitFor([&] { return term.charAt(5, 2) == U'X'; })) << term.screenDump();
    press(term, "Tab", "Wide tab width set to 5");
    EXPECT_TRUE(term.waitFor([&] { return term.charAt(6, 2) == U'X'; })) << term.screenDump();
    // The other file keeps the global width.
    term.sendKeys("2");
    EXPECT_TRUE(term.waitFor([&] { return term.charAt(9, 2) == U'X'; })) << term.screenDump();
    press(term, "Ctrl-S", "Configuration information saved");
    EXPECT_EQ(settingAt(vis.dir().read("vis.ini"), 32), 8);
    term.sendKeys("q");
    EXPECT_TRUE(term.waitExit());
}

TEST_F(SavedSettings, OptionsActOnEveryFileWhateverItsStyleSets) {
    // Manual pages get a style that sets text with layout on (this one is no
    // page, so its filter shows it as it is).
    vis.write("a.1", sampleText);
    struct Case {
        const char* option;
        const char* file;
    };
    const Case cases[] = {
        {"-textwithlayout:off", "notes"},
        {"-textwithlayout:off", "a.1"},
        {"-highbit:on", "notes"},
        {"-highbit:on", "a.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.file);
        PtyTerminal term;
        startViewer(term, {vis.exe(), c.option, vis.dir().file(c.file)});
        if (std::string(c.option).find("layout") != std::string::npos)
            EXPECT_TRUE(term.waitForRow(3, "B\u25D8Bold")) << term.screenDump();
        else
            EXPECT_TRUE(term.waitFor([&] { return term.charAt(1, 4) == U'i'; }))
                << term.screenDump();
        term.sendKeys("q");
        EXPECT_TRUE(term.waitExit());
    }
}

} // namespace
