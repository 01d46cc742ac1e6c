// Names and texts outside the page through a real terminal in a UTF-8
// locale: the top line, the message line, "Select Buffer" and a typed
// answer show their characters as themselves, and a name full of controls
// reaches the terminal as visible glyphs only.
#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

class NamesEndToEnd : public ::testing::Test {
protected:
    void TearDown() override {
        if (term.running()) {
            term.sendKeys("Alt-X");
            EXPECT_TRUE(term.waitExit());
        }
    }
    ViewerCopy vis;
    PtyTerminal term;
};

// "Grüße.txt" in the top line, in the error for a pattern that matches
// nothing and in "Select Buffer", a name of wide characters two columns a
// character.
TEST_F(NamesEndToEnd, Utf8NamesShowAsThemselvesInTheTopLineMessagesAndSelectBuffer) {
    const std::string gruesse = "Gr\xC3\xBC\xC3\x9F"
                                "e.txt";
    const std::string nihongo = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt";
    vis.write(gruesse, "Gr\xC3\xBC\xC3\x9F"
                       "e aus K\xC3\xB6ln\n");
    vis.write(nihongo, "\xE6\x97\xA5\xE6\x9C\xAC\n");
    PtyOptions options;
    options.cwd = vis.dir().path();
    startViewer(term, {vis.exe(), gruesse, "n\xC3\xB6thing*.txt", nihongo}, options);
    ASSERT_TRUE(term.waitFor([&] { return term.rowTrimmed(1).ends_with("/" + gruesse); }))
        << term.screenDump();
    ASSERT_TRUE(term.waitForText("** no file matches n\xC3\xB6thing*.txt **")) << term.screenDump();

    term.sendKeys("b");
    ASSERT_TRUE(term.waitForText("Select Buffer")) << term.screenDump();
    ASSERT_TRUE(term.waitFor([&] {
        return term.rowTrimmed(2).ends_with("/" + gruesse) &&
               term.rowTrimmed(3).ends_with("/" + nihongo);
    })) << term.screenDump();
    // Each wide character takes two cells, and the name ends where its
    // columns say.
    int x = 0;
    for (int c = 1; c <= 80; c++)
        if (term.charAt(c, 3) == U'\u65E5')
            x = c;
    ASSERT_GT(x, 0) << term.screenDump();
    EXPECT_EQ(term.cellWidth(x, 3), 2);
    EXPECT_EQ(term.charAt(x + 2, 3), U'\u672C');
    EXPECT_EQ(term.charAt(x + 4, 3), U'\u8A9E');
    EXPECT_EQ(term.charAt(x + 6, 3), U'.');
    term.sendKeys("Down Enter");
    ASSERT_TRUE(term.waitFor([&] { return term.rowTrimmed(1).ends_with("/" + nihongo); }))
        << term.screenDump();
}

// A typed "ö" at the Find prompt is one character: it shows as itself, the
// cursor steps over it in one column, Backspace takes it whole, and the
// search finds the UTF-8 text.
TEST_F(NamesEndToEnd, TheFindPromptTakesTypedUtf8CharactersWhole) {
    std::string text = numberedLines(60) + "Gr\xC3\xBC\xC3\x9F"
                                           "e aus K\xC3\xB6ln\n";
    std::string file = vis.write("text.txt", text);
    startViewer(term, {vis.exe(), file});
    term.sendKeys("F");
    ASSERT_TRUE(term.waitForRow(25, "Find:[")) << term.screenDump();
    // The field as shown and the cursor's column, drawn after each key.
    auto field = [&](const std::string& text, int cursor) {
        return term.waitFor([&] {
            return term.row(25).starts_with("Find:[" + text + " ") && term.cursorX() == 7 + cursor;
        });
    };
    term.sendText("K\xC3\xB6lx");
    ASSERT_TRUE(field("K\xC3\xB6lx", 4)) << term.screenDump();
    term.sendKeys("Backspace");
    ASSERT_TRUE(field("K\xC3\xB6l", 3)) << term.screenDump();
    term.sendKeys("Left");
    ASSERT_TRUE(field("K\xC3\xB6l", 2)) << term.screenDump();
    term.sendKeys("Backspace");
    ASSERT_TRUE(field("Kl", 1)) << term.screenDump();
    // Overwriting: the two bytes of "ö" replace the "l" as one character.
    term.sendText("\xC3\xB6");
    ASSERT_TRUE(field("K\xC3\xB6", 2)) << term.screenDump();
    // The field ends where it did: 62 columns in the brackets.
    EXPECT_EQ(term.charAt(69, 25), U']');
    term.sendKeys("Enter");
    ASSERT_TRUE(term.waitForText("Gr\xC3\xBC\xC3\x9F"
                                 "e aus K\xC3\xB6ln"))
        << term.screenDump();
    EXPECT_EQ(term.screenText().find("not found"), std::string::npos) << term.screenDump();
}

// A name holding ESC, an OSC 52 clipboard request, BEL and a C1 control
// shows them as glyphs in the top line, a message and "Select Buffer", and
// nothing of it reaches the terminal as a control.
TEST_F(NamesEndToEnd, AHostileNameReachesTheTerminalAsGlyphsOnly) {
    const std::string hostile = "\x1B]52;c;SGk=\x07\xC2\x9B.txt";
    vis.write(hostile, "inside\n");
    vis.write("plain.txt", "plain\n");
    PtyOptions options;
    options.cwd = vis.dir().path();
    startViewer(term, {vis.exe(), hostile, "gone\x1B]0;t\x07*", "plain.txt"}, options);
    // ESC, BEL and the two bytes of the C1 control as their code page 437
    // glyphs: a left arrow, a bullet, a tee and a cent sign.
    const std::string shown = "\u2190]52;c;SGk=\u2022\u252C\u00A2.txt";
    ASSERT_TRUE(term.waitFor([&] { return term.rowTrimmed(1).ends_with("/" + shown); }))
        << term.screenDump();
    ASSERT_TRUE(term.waitForText("** no file matches gone\u2190]0;t\u2022* **"))
        << term.screenDump();
    term.sendKeys("b");
    ASSERT_TRUE(term.waitFor([&] { return term.rowTrimmed(2).ends_with("/" + shown); }))
        << term.screenDump();
    term.sendKeys("Esc");
    ASSERT_TRUE(term.waitFor([&] { return term.rowTrimmed(2) == "inside"; })) << term.screenDump();
    term.sendKeys("Alt-X");
    ASSERT_TRUE(term.waitExit());
    const std::string& out = term.output();
    for (const char* sequence : {"\x1B]52", "\x1B]0;t", "\x07", "\xC2\x9B"})
        EXPECT_EQ(out.find(sequence), std::string::npos) << testing::PrintToString(sequence);
    std::string why;
    EXPECT_TRUE(cleanUtf8(out, why)) << why;
}

// The file manager lists names as themselves, cut in columns, and a name
// full of controls as glyphs.
TEST_F(NamesEndToEnd, TheFileManagerListsUtf8AndHostileNamesVisibly) {
    const std::string gruesse = "Gr\xC3\xBC\xC3\x9F"
                                "e.txt";
    vis.write(gruesse, "text\n");
    vis.write(
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5.txt",
        "x\n");
    vis.write("\x1B]52;c;SGk=\x07", "y\n");
    PtyOptions options;
    options.cwd = vis.dir().path();
    startViewer(term, {vis.exe(), gruesse}, options);
    term.sendKeys("+");
    auto listed = [&](const std::string& start) {
        return term.waitFor([&] {
            for (int y = 3; y < 25; y++)
                if (term.row(y).starts_with(start))
                    return true;
            return false;
        });
    };
    EXPECT_TRUE(listed(gruesse + "    ")) << term.screenDump();
    // Seven wide characters take fourteen columns: six of them and the
    // arrow fill the field's thirteen.
    EXPECT_TRUE(
        listed("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\u25BA "))
        << term.screenDump();
    EXPECT_TRUE(listed("\u2190]52;c;SGk=\u2022 ")) << term.screenDump();
    term.sendKeys("Alt-X");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.output().find("\x1B]52"), std::string::npos);
    std::string why;
    EXPECT_TRUE(cleanUtf8(term.output(), why)) << why;
}

// Outside a UTF-8 locale a name shows a column a byte, as it always did.
TEST(NamesOutsideUtf8, ANameShowsOneByteAColumn) {
    ViewerCopy vis;
    PtyTerminal term;
    const std::string gruesse = "Gr\xC3\xBC\xC3\x9F"
                                "e.txt";
    vis.write(gruesse, "text\n");
    PtyOptions options;
    options.cwd = vis.dir().path();
    options.env["LC_ALL"] = "C";
    startViewer(term, {vis.exe(), gruesse}, options);
    // The four bytes of "üß" take four columns, whatever stand-ins the
    // terminal's character set has for their glyphs.
    ASSERT_TRUE(term.waitFor([&] { return term.rowTrimmed(1).ends_with("e.txt"); }))
        << term.screenDump();
    int x = 0;
    for (int c = 1; c <= 80; c++)
        if (term.charAt(c, 1) == U'G' && term.charAt(c + 1, 1) == U'r')
            x = c;
    ASSERT_GT(x, 0) << term.screenDump();
    EXPECT_EQ(term.charAt(x + 6, 1), U'e') << term.screenDump();
    EXPECT_EQ(term.charAt(x + 10, 1), U't') << term.screenDump();
    term.sendKeys("Alt-X");
    EXPECT_TRUE(term.waitExit());
}

} // namespace
