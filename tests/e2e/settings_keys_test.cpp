// The settings keys of the command loop: their messages, what they change on
// the page, the colour keys, and Ctrl-S writing the settings record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

// Line 1 a tab before X; line 2 an overstruck bold B; line 3 a high-bit byte;
// line 4 an overstruck underlined U; line 5 bold and underline switched on
// and off by the bytes 2 and 19.
const std::string sampleText = "\tX\n"
                               "B\bBold\n"
                               "\xE9\n"
                               "_\bUnder\n"
                               "\x02\x13"
                               "BU\x13\x02\n"
                               "plain\n";

class SettingsKeys : public ::testing::Test {
protected:
    void SetUp() override {
        file = vis.write("sample.txt", sampleText);
        startViewer(term, {vis.exe(), file});
        // Tabs 8 columns apart.
        ASSERT_TRUE(term.waitFor([&] { return term.charAt(9, 2) == U'X'; })) << term.screenDump();
        ASSERT_TRUE(term.waitForRow(7, "plain")) << term.screenDump();
    }
    void press(const std::string& keys, const std::string& message) {
        term.sendKeys(keys);
        EXPECT_TRUE(term.waitForText(message)) << keys << "\n" << term.screenDump();
    }

    ViewerCopy vis;
    std::string file;
    PtyTerminal term;
};

TEST_F(SettingsKeys, EverySwitchKeyShowsItsMessage) {
    struct Step {
        const char* keys;
        const char* message;
    };
    const Step steps[] = {
        {"Tab", "Tab width set to 9"},
        {"Shift-Tab", "Tab width set to 8"},
        {"Ctrl-T", "Tab expansion off"},
        {"Ctrl-T", "Tab expansion on"},
        {"L", "Text with layout off"},
        {"l", "Text with layout on"},
        {".", "Highbit filter on"},
        {".", "Highbit filter off"},
        {"R", "Regular expression searches on"},
        {"r", "Regular expression searches off"},
        {"O", "Sound is on"},
        {"o", "Sound is off"},
        {"K", "Keep files loaded is on"},
        {"k", "Keep files loaded is off"},
    };
    for (const Step& s : steps)
        press(s.keys, s.message);
}

TEST_F(SettingsKeys, CRemovesTheSearchMark) {
    term.sendKeys("f");
    ASSERT_TRUE(term.waitForText("Find:[")) << term.screenDump();
    term.sendText("plain");
    term.sendKeys("Enter");
    // The mark: the selected colours, black on light grey.
    ASSERT_TRUE(term.waitFor([&] { return term.bg(1, 7) == 7 && term.bg(5, 7) == 7; }))
        << term.screenDump();
    term.sendKeys("C");
    EXPECT_TRUE(term.waitFor([&] { return term.bg(1, 7) == 0 && term.bg(5, 7) == 0; }))
        << term.screenDump();
    EXPECT_EQ(term.rowTrimmed(7), "plain");
}

TEST_F(SettingsKeys, TabWidthRedrawsAndStopsAt1And20) {
    press("Tab", "Tab width set to 9");
    EXPECT_TRUE(term.waitFor([&] { return term.charAt(10, 2) == U'X'; })) << term.screenDump();
    std::string eightBack;
    for (int i = 0; i < 8; ++i)
        eightBack += "Shift-Tab ";
    press(eightBack, "Tab width set to 1");
    EXPECT_TRUE(term.waitFor([&] { return term.charAt(2, 2) == U'X'; })) << term.screenDump();
    // At 1 Shift-Tab changes nothing, so the next Tab gives 2.
    term.sendKeys("Shift-Tab");
    press("Tab", "Tab width set to 2");
    std::string eighteenTabs;
    for (int i = 0; i < 18; ++i)
        eighteenTabs += "Tab ";
    press(eighteenTabs, "Tab width set to 20");
    // At 20 Tab changes nothing, so the next Shift-Tab gives 19.
    term.sendKeys("Tab");
    press("Shift-Tab", "Tab width set to 19");
}

TEST_F(SettingsKeys, DisplaySwitchesRedrawThePage) {
    // Tab expansion off: the tab is one cell showing character 9.
    press("Ctrl-T", "Tab expansion off");
    EXPECT_TRUE(term.waitFor([&] {
        return term.charAt(1, 2) == U'\u25CB' && term.charAt(2, 2) == U'X';
    })) << term.screenDump();
    // Text with layout off: the overstrike shows as its three bytes.
    EXPECT_TRUE(term.waitFor([&] { return term.rowTrimmed(3) == "Bold"; })) << term.screenDump();
    press("L", "Text with layout off");
    EXPECT_TRUE(term.waitForRow(3, "B\u25D8Bold")) << term.screenDump();
    // The high-bit filter: 0xE9 (CP437 theta) shows as "i".
    EXPECT_TRUE(term.waitFor([&] { return term.charAt(1, 4) == U'\u0398'; })) << term.screenDump();
    press(".", "Highbit filter on");
    EXPECT_TRUE(term.waitFor([&] { return term.charAt(1, 4) == U'i'; })) << term.screenDump();
}

TEST_F(SettingsKeys, ColourKeysCycleThroughTheSixteenColours) {
    // Row 7 is "plain" in the text colours.
    ASSERT_TRUE(term.waitFor([&] { return term.fg(1, 7) == 7; })) << term.screenDump();
    term.sendKeys("F2");
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 7) == 8; })) << "F2";
    std::string fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen += "F2 ";
    term.sendKeys(fourteen);
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 7) == 6; })) << "15 presses";
    term.sendKeys("F2");
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 7) == 7; })) << "16 presses";

    term.sendKeys("Shift-F2");
    EXPECT_TRUE(term.waitFor([&] { return term.bg(1, 7) == 1; })) << "Shift-F2";
    // Status colours: the top line and the message line.
    term.sendKeys("F4");
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 1) == 1 && term.fg(1, 25) == 1; })) << "F4";
    term.sendKeys("Shift-F4");
    EXPECT_TRUE(term.waitFor([&] { return term.bg(1, 1) == 8 && term.bg(1, 25) == 8; }))
        << "Shift-F4";
    // Bold 15 -> 0, underline 3 -> 4, bold underline 10 -> 11.
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 3) == 15; })) << "bold";
    term.sendKeys("F5");
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 3) == 0; })) << "F5";
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 5) == 3; })) << "underline";
    term.sendKeys("F6");
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 5) == 4; })) << "F6";
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 6) == 10; })) << "bold underline";
    term.sendKeys("F7");
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 6) == 11; })) << "F7";
}

TEST_F(SettingsKeys, CtrlSWritesTheWholeRecordWhichTheNextStartReads) {
    press("Tab Tab", "Tab width set to 10");
    press("O", "Sound is on");
    press("K", "Keep files loaded is on");
    term.sendKeys("F3 Shift-F3 F5");
    press("Ctrl-S", "Configuration information saved");
    std::string record = vis.dir().read("vis.ini");
    ASSERT_EQ(record.size(), 104u);
    EXPECT_EQ(settingAt(record, 0), 1);   // sound
    EXPECT_EQ(settingAt(record, 8), 7);   // text foreground unchanged
    EXPECT_EQ(settingAt(record, 16), 1);  // search mark foreground 0 + 1
    EXPECT_EQ(settingAt(record, 20), 8);  // search mark background 7 + 1
    EXPECT_EQ(settingAt(record, 32), 10); // tab width
    EXPECT_EQ(settingAt(record, 44), 1);  // keep files loaded
    EXPECT_EQ(settingAt(record, 52), 1);  // text with layout, default
    EXPECT_EQ(settingAt(record, 56), 0);  // bold colour 15 + 1 wraps
    EXPECT_EQ(settingAt(record, 100), 7); // file cursor background, default
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());

    PtyTerminal again;
    startViewer(again, {vis.exe(), file});
    again.sendKeys("Tab");
    EXPECT_TRUE(again.waitForText("Tab width set to 11")) << again.screenDump();
    again.sendKeys("O");
    EXPECT_TRUE(again.waitForText("Sound is off")) << again.screenDump();
}

TEST(SettingsFile, OptionOverridesTheStoredValueForTheRunAndCtrlSStoresIt) {
    ViewerCopy vis;
    // A stored record: the defaults with tab width 7 and the high-bit filter off.
    const int defaults[26] = {0, 0,  7, 0,  0, 7, 0, 7,  7, 1, 0, 0, 0,
                              1, 15, 3, 10, 0, 0, 7, 15, 7, 7, 0, 0, 7};
    std::string record;
    for (int v : defaults)
        for (int i = 0; i < 4; ++i)
            record += static_cast<char>((v >> (8 * i)) & 0xFF);
    vis.write("vis.ini", record);
    std::string file = vis.write("a.txt", "text\n");

    PtyTerminal term;
    startViewer(term, {vis.exe(), "-highbit:on", file});
    term.sendKeys("Tab");
    EXPECT_TRUE(term.waitForText("Tab width set to 8")) << term.screenDump();
    term.sendKeys(".");
    EXPECT_TRUE(term.waitForText("Highbit filter off")) << term.screenDump();
    term.sendKeys(".");
    EXPECT_TRUE(term.waitForText("Highbit filter on")) << term.screenDump();
    term.sendKeys("Ctrl-S");
    EXPECT_TRUE(term.waitForText("Configuration information saved")) << term.screenDump();
    std::string saved = vis.dir().read("vis.ini");
    ASSERT_EQ(saved.size(), 104u);
    EXPECT_EQ(settingAt(saved, 68), 1);
    EXPECT_EQ(settingAt(saved, 32), 8);
}

} // namespace

namespace {

TEST(StyleSettings, KeysChangeWhatTheStyleSetsInTheStyle) {
    ViewerCopy vis;
    vis.write("vis.set", "Style Notes (.notes)\n{\n  TABWIDTH => 3\n  EXPANDTABS => ON\n"
                         "  TEXTWITHLAYOUT => ON\n  HIGHBITFILTER => OFF\n"
                         "  FOREGNDCOLOR => LIGHTGRAY\n}\n");
    std::string styled = vis.write("a.notes", "styled text\n");
    std::string plain = vis.write("b.txt", "plain text\n");
    PtyTerminal term;
    startViewer(term, {vis.exe(), styled, plain});
    ASSERT_TRUE(term.waitForRow(2, "styled text")) << term.screenDump();
    struct Step {
        const char* keys;
        const char* message;
    };
    const Step styledSteps[] = {
        {"Tab", "Notes tab width set to 4"},
        {"Ctrl-T", "Notes tab expansion off"},
        {"L", "Notes text with layout off"},
        {".", "Notes highbit filter on"},
    };
    for (const Step& s : styledSteps) {
        term.sendKeys(s.keys);
        EXPECT_TRUE(term.waitForText(s.message)) << s.keys << "\n" << term.screenDump();
    }
    term.sendKeys("F2");
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 2) == 8; })) << term.screenDump();

    // The file without a style still has the global settings.
    term.sendKeys("2");
    ASSERT_TRUE(term.waitForRow(2, "plain text")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 2) == 7; })) << term.screenDump();
    const Step plainSteps[] = {
        {"Tab", "Tab width set to 9"},
        {"Ctrl-T", "Tab expansion off"},
        {"L", "Text with layout off"},
        {".", "Highbit filter on"},
    };
    for (const Step& s : plainSteps) {
        term.sendKeys(s.keys);
        EXPECT_TRUE(term.waitForText(s.message)) << s.keys << "\n" << term.screenDump();
    }
    // Back on the styled file, its style kept its own values.
    term.sendKeys("1");
    ASSERT_TRUE(term.waitForRow(2, "styled text")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 2) == 8; })) << term.screenDump();
    term.sendKeys("Tab");
    EXPECT_TRUE(term.waitForText("Notes tab width set to 5")) << term.screenDump();
}

} // namespace
