// UTF-8 text, wide and combining characters and colour sequences through a
// real terminal: what vis shows is what the terminal shows for `cat` of the
// same bytes, and no byte of a file reaches the terminal as a control.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

// The output of a command line, or "" when it fails.
std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    return pclose(p) == 0 ? out : std::string();
}

// The columns a line takes on the terminal when it holds only printable
// characters of one cell (ASCII and two-byte letters) and colour sequences;
// -1 for anything else (tabs, other escapes, wide characters), which the
// comparison with `cat` leaves out.
int plainWidth(const std::string& line) {
    int width = 0;
    for (size_t i = 0; i < line.size(); i++) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == 27) {
            // Colours, and the erase to the line end that grep writes.
            size_t end = line.find_first_not_of("0123456789;", i + 2);
            if (i + 1 >= line.size() || line[i + 1] != '[' || end == std::string::npos ||
                (line[end] != 'm' && !(line[end] == 'K' && end == i + 2)))
                return -1;
            i = end;
        } else if (c < 0x20 || c == 0x7F || c >= 0xE0) {
            return -1;
        } else if (c < 0x80 || c >= 0xC0) {
            width++;
        }
    }
    return width;
}

// Up to `count` lines of the text that cat and vis show alike on an
// 80-column terminal.
std::string comparableLines(const std::string& text, int count) {
    std::string out;
    size_t at = 0;
    while (count > 0 && at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;
        std::string line = text.substr(at, end - at);
        at = end + 1;
        int w = plainWidth(line);
        if (w < 0 || w >= 80)
            continue;
        out += line + "\n";
        count--;
    }
    return out;
}

class Utf8EndToEnd : public ::testing::Test {
protected:
    void TearDown() override {
        if (term.running()) {
            term.sendKeys("Alt-X");
            EXPECT_TRUE(term.waitExit());
        }
    }
    // Shows the file with cat in a terminal of its own; the screen is then
    // what a terminal makes of the bytes.
    void catFile(const std::string& file) {
        ASSERT_TRUE(cat.start({"/bin/cat", file}));
        ASSERT_TRUE(cat.waitExit());
    }
    // Rows 2.. of vis against rows 1.. of cat: characters, widths and
    // colours, bold shown as bright.
    void expectSameAsCat(int lines) {
        ASSERT_TRUE(term.waitFor([&] {
            return term.rowTrimmed(lines + 1) == cat.rowTrimmed(lines);
        })) << term.screenDump();
        for (int y = 1; y <= lines; y++) {
            SCOPED_TRACE(testing::Message() << "line " << y << ": " << cat.rowTrimmed(y));
            ASSERT_EQ(term.rowTrimmed(y + 1), cat.rowTrimmed(y)) << term.screenDump();
            for (int x = 1; x <= 80; x++) {
                int fg = cat.fg(x, y) | (cat.bold(x, y) ? 8 : 0);
                ASSERT_EQ(term.fg(x, y + 1), fg) << "column " << x;
                ASSERT_EQ(term.bg(x, y + 1), cat.bg(x, y)) << "column " << x;
                ASSERT_EQ(term.cellWidth(x, y + 1), cat.cellWidth(x, y)) << "column " << x;
            }
        }
    }

    ViewerCopy vis;
    PtyTerminal term;
    PtyTerminal cat;
};

TEST_F(Utf8EndToEnd, TextInSeveralScriptsShowsAsCatShowsIt) {
    std::string text = "Gr\xC3\xBC\xC3\x9F"
                       "e aus K\xC3\xB6ln \xE2\x80\x94 \xE2\x80\x9Cquotes\xE2\x80\x9D "
                       "\xE2\x82\xAC"
                       "5\n"
                       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD"
                       "\xE3\x82\xB9\xE3\x83\x88 mixed\n"
                       "emoji \xF0\x9F\x98\x80 and \xF0\x9F\x90\x8D end\n"
                       "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "
                       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                       "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n"
                       "/* \xEC\x95\x88\xEB\x85\x95 */ int x = 1; // \xE4\xBD\xA0\xE5\xA5\xBD\n";
    std::string file = vis.write("scripts.c", text);
    startViewer(term, {vis.exe(), file});
    catFile(file);
    expectSameAsCat(5);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(term.charAt(1, 3), U'日');
    EXPECT_EQ(term.cellWidth(1, 3), 2);
    EXPECT_EQ(term.charAt(7, 4), U'\U0001F600');
}

TEST_F(Utf8EndToEnd, ColourSequencesOfRealProgramsShowAsCatShowsThem) {
    std::string source = std::string(VIS_SOURCE_DIR);
    const struct {
        const char* name;
        std::string command;
    } programs[] = {
        // Their own colours, whatever the user's environment chose.
        {"ls", "env -u LS_COLORS ls -l --color=always /usr/bin /usr/lib 2>/dev/null"},
        {"git", "git -C '" + source + "' log --color=always -p -n 40 2>/dev/null"},
        {"grep", "env -u GREP_COLORS -u GREP_COLOR grep --color=always -n -e include -e return '" +
                     source + "/viewer/view/render.cpp'"},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.name);
        std::string lines = comparableLines(commandOutput(p.command), 22);
        if (lines.find('\x1b') == std::string::npos) {
            ADD_FAILURE() << p.name << " gave no coloured lines";
            continue;
        }
        std::string file = vis.write(std::string(p.name) + ".out", lines);
        PtyTerminal viewer, shown;
        ASSERT_TRUE(viewer.start({vis.exe(), file}));
        ASSERT_TRUE(viewer.waitForRow(25, "Vistrel/2 for Linux")) << viewer.screenDump();
        ASSERT_TRUE(shown.start({"/bin/cat", file}));
        ASSERT_TRUE(shown.waitExit());
        int count = 0;
        for (char c : lines)
            count += c == '\n';
        // Every row: the last one may be blank, and the page still on its way.
        ASSERT_TRUE(viewer.waitFor([&] {
            for (int y = 1; y <= count; y++)
                if (viewer.rowTrimmed(y + 1) != shown.rowTrimmed(y))
                    return false;
            return true;
        })) << viewer.screenDump();
        for (int y = 1; y <= count; y++) {
            SCOPED_TRACE(testing::Message() << "line " << y << ": " << shown.rowTrimmed(y));
            ASSERT_EQ(viewer.rowTrimmed(y + 1), shown.rowTrimmed(y)) << viewer.screenDump();
            for (int x = 1; x <= 80; x++) {
                int fg = shown.fg(x, y) | (shown.bold(x, y) ? 8 : 0);
                ASSERT_EQ(viewer.fg(x, y + 1), fg) << "column " << x;
                ASSERT_EQ(viewer.bg(x, y + 1), shown.bg(x, y)) << "column " << x;
            }
        }
        viewer.sendKeys("Alt-X");
        EXPECT_TRUE(viewer.waitExit());
    }
}

TEST_F(Utf8EndToEnd, NoByteOfAFileReachesTheTerminalAsAControl) {
    std::string nasty = "osc \x1b]52;c;SGVsbG8=\x07 end\n"
                        "dcs \x1bP1$qm\x1b\\ end\n"
                        "csi \x1b[6n\x1b[2J\x1b[?1049l\x1b[31mred end\n"
                        "c1 \x9b"
                        "6n \xc2\x9b"
                        "5n \xc2\x85 \x90 end\n"
                        "broken \xe6\xbc \xf0\x9f\x98 \xc0\xaf \xed\xa0\x80 end\n"
                        "bell \x07 bs \x08 cr \r mid\n";
    std::string file = vis.write("nasty.txt", nasty);
    startViewer(term, {vis.exe(), file});
    ASSERT_TRUE(term.waitFor([&] {
        return term.rowTrimmed(2) == "osc \u2190]52;c;SGVsbG8=\u2022 end";
    })) << term.screenDump();
    // The same bytes in every view: layout off, code page 437, hexadecimal.
    term.sendKeys("L");
    ASSERT_TRUE(term.waitForText("ext with layout off"));
    term.sendKeys("U");
    ASSERT_TRUE(term.waitForText("Character set code page 437"));
    term.sendKeys("L");
    ASSERT_TRUE(term.waitForText("ext with layout on"));
    term.sendKeys("H");
    ASSERT_TRUE(term.waitForRow(2, "00000000 \u2502 6F 73 63 20"));
    term.sendKeys("Alt-X");
    ASSERT_TRUE(term.waitExit());
    const std::string& out = term.output();
    for (const char* sequence : {"\x1b]", "\x1bP", "\x1b[6n", "\x1b[5n", "\x1b[?1049l\x1b[31m"})
        EXPECT_EQ(out.find(sequence), std::string::npos) << testing::PrintToString(sequence);
    std::string why;
    EXPECT_TRUE(cleanUtf8(out, why)) << why;
}

TEST_F(Utf8EndToEnd, WideCharactersAreNeverCutAtTheScrollColumn) {
    std::string line = "a";
    for (int i = 0; i < 60; i++)
        line += "\xE6\x97\xA5";
    std::string file = vis.write("wide.txt", line + "\n" + line + "\n");
    startViewer(term, {vis.exe(), file});
    ASSERT_TRUE(term.waitFor([&] { return term.charAt(78, 3) == U'日'; })) << term.screenDump();
    // Cell 79 is the left half of a character: the right edge shows a blank.
    EXPECT_TRUE(term.charAt(80, 2) == U' ' || term.charAt(80, 2) == 0);
    EXPECT_EQ(term.cellWidth(78, 2), 2);
    // Ten columns on, the row starts on the right half of one: a blank too.
    term.sendKeys("Right");
    ASSERT_TRUE(term.waitFor([&] {
        return term.charAt(1, 2) == U' ' && term.charAt(1, 3) == U' ' &&
               term.charAt(78, 3) == U'日';
    })) << term.screenDump();
    EXPECT_EQ(term.charAt(2, 2), U'日');
    EXPECT_EQ(term.cellWidth(2, 2), 2);
    EXPECT_EQ(term.charAt(2, 3), U'日');
}

TEST_F(Utf8EndToEnd, TheCharacterSetKeySwitchesTheFileOnScreen) {
    std::string file = vis.write("text.txt", "Gr\xC3\xBC\xC3\x9F"
                                             "e \xE6\x97\xA5\n");
    startViewer(term, {vis.exe(), file});
    ASSERT_TRUE(term.waitForRow(2, "Grüße 日")) << term.screenDump();
    term.sendKeys("U");
    ASSERT_TRUE(term.waitForRow(2, "Gr├╝├ƒe µùÑ")) << term.screenDump();
    EXPECT_TRUE(term.waitForText("Character set code page 437"));
    term.sendKeys("u");
    ASSERT_TRUE(term.waitForRow(2, "Grüße 日")) << term.screenDump();
    EXPECT_TRUE(term.waitForText("Character set UTF-8"));
}

TEST_F(Utf8EndToEnd, PcArtShowsItsCodePageInTheArtStyle) {
    vis.addDataFile("vis.set");
    std::string nfo =
        vis.write("release.nfo", "\xC9\xCD\xCD\xBB\n\xBA\xDB\xB2\xBA\n\xC8\xCD\xCD\xBC\n");
    vis.write("logo.ans", "\x1b[1;33m\xDB\xDB\x1b[0m \x1b[44m\xB0\xB1\x1b[m\n");
    startViewer(term, {vis.exe(), nfo, vis.dir().file("logo.ans")});
    ASSERT_TRUE(term.waitForRow(4, "╚══╝")) << term.screenDump();
    EXPECT_EQ(term.rowTrimmed(2), "╔══╗");
    EXPECT_EQ(term.rowTrimmed(3), "║█▓║");
    term.sendKeys("Alt-N");
    ASSERT_TRUE(term.waitForRow(2, "██ ░▒")) << term.screenDump();
    EXPECT_EQ(term.fg(1, 2), 14); // bold yellow: bright
    EXPECT_EQ(term.bg(4, 2), 1);  // blue background
    EXPECT_EQ(term.bg(3, 2), 0);
}

TEST_F(Utf8EndToEnd, ManualPagesShowTheirHyphensAndBold) {
    if (commandOutput("man -w ls grep 2>/dev/null").empty())
        GTEST_SKIP() << "no manual pages on this machine";
    // Piped: plain text with the hyphens groff writes in UTF-8.
    PtyOptions piped;
    piped.env["MANWIDTH"] = "78";
    piped.env["MANPAGER"] = "cat";
    ASSERT_TRUE(term.start({"/bin/sh", "-c", "man ls | '" + vis.exe() + "'"}, piped));
    ASSERT_TRUE(term.waitForText("ls - list directory contents")) << term.screenDump();
    ASSERT_TRUE(term.waitForText("speci\u2010")) << term.screenDump();
    term.sendKeys("Alt-X");
    ASSERT_TRUE(term.waitExit());

    // As the pager of man: overstrike bold, character by character.
    PtyTerminal pager;
    PtyOptions options;
    options.env["MANPAGER"] = vis.exe();
    options.env["MANWIDTH"] = "78";
    ASSERT_TRUE(pager.start({"/bin/sh", "-c", "man grep"}, options));
    ASSERT_TRUE(pager.waitForText("GREP(1)")) << pager.screenDump();
    ASSERT_TRUE(pager.waitFor([&] { return pager.rowTrimmed(4) == "NAME"; })) << pager.screenDump();
    EXPECT_EQ(pager.fg(1, 4), 15); // bold
    pager.sendKeys("Alt-X");
    EXPECT_TRUE(pager.waitExit());
}

} // namespace

namespace {

// Outside a UTF-8 locale the files are code page 437: the key makes one
// UTF-8.
TEST(Utf8Locale, WithoutAUtf8LocaleFilesStartInCodePage437) {
    ViewerCopy vis;
    PtyTerminal term;
    std::string file = vis.write("text.txt", "Gr\xC3\xBC\xC3\x9F"
                                             "e\n");
    PtyOptions options;
    options.env["LC_ALL"] = "C";
    startViewer(term, {vis.exe(), file}, options);
    term.sendKeys("U");
    EXPECT_TRUE(term.waitForText("Character set UTF-8")) << term.screenDump();
    term.sendKeys("Alt-X");
    EXPECT_TRUE(term.waitExit());
}

} // namespace
