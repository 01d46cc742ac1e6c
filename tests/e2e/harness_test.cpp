// The pseudo-terminal harness and the console's terminal driver, proved on
// the console probe (tests/e2e/probe/conprobe.cpp): cells, colours and
// glyphs as a terminal shows them, key codes from real key sequences, the
// exit modes and the terminal given back on a signal or a crash.
#include "pty_terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <signal.h>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Runs the probe program inside a pseudo-terminal and compares what the emulated screen, the exit
// status and the raw output show with fixed expectations. Most tests go through startProbe, which
// puts a shell in front of the probe, and nearly all wait with waitDrawn before they look at a
// cell. Keys then go in, the probe reports them on fixed rows, and the test polls those rows,
// because output arrives in pieces and a single read could come too early. The TempDir tests at
// the end need no terminal and check who owns a directory and when it is removed.
const std::string probe = CONPROBE_BIN;

// The probe's first screen is drawn top to bottom; its last cell is the Z
// in the bottom-right corner.
bool waitDrawn(PtyTerminal& t) {
    // charAt takes the column first, then the row, both from 1. The corner comes from the
    // terminal's current size, so this serves 25x80 and 30x100 alike, but not after a resize, when
    // the corner is no longer where the probe drew its Z.
    return t.waitFor([&] { return t.charAt(t.cols(), t.rows()) == U'Z'; });
}

// Starts the probe behind a shell that first writes a line on the normal
// screen, so that what the exit modes leave there can be seen.
bool startProbe(PtyTerminal& t, const std::string& mode, PtyOptions options = {},
                const std::string& after = "") {
    // The single quotes keep a path with spaces in one piece; a path that itself holds a single
    // quote would end them early. The mode is passed unquoted and must be a plain word.
    std::string script = "printf 'BEFORE\\n'; '" + probe + "' " + mode;
    // The semicolon runs the extra commands however the probe ended. Without them the probe is the
    // shell's last command, so the exit status a test reads is the probe's own; with them it is
    // that of the last extra command.
    if (!after.empty())
        script += "; " + after;
    if (!t.start({"/bin/sh", "-c", script}, options))
        return false;
    return waitDrawn(t);
}

// Gives the code in four hex digits and then the count: keyRow(0xFF2D, 1) is "key=FF2D 1". Only
// the first eight characters match what the probe shows on row 6; the count is there for the
// failure message.
std::string keyRow(int code, int count) {
    char text[32];
    std::snprintf(text, sizeof text, "key=%04X", code);
    return text + std::string(" ") + std::to_string(count);
}

TEST(PtyHarness, ShowsCellsColoursAndGlyphsOfTheProbe) {
    PtyTerminal t;
    ASSERT_TRUE(startProbe(t, "restore")) << t.screenDump();
    EXPECT_TRUE(t.altScreen());
    EXPECT_EQ(t.rowTrimmed(1), "PROBE 25x80");
    EXPECT_EQ(t.fg(1, 1), 15);
    EXPECT_EQ(t.bg(1, 1), 1);
    // Row 2 holds the letters A to P, each in its own foreground colour on black, and row 3 runs
    // through the same 16 colours as backgrounds. The first letter is black on black, yet charAt
    // still finds it, since a cell keeps its character apart from its colours.
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.charAt(1 + i, 2), char32_t('A' + i));
        EXPECT_EQ(t.fg(1 + i, 2), i);
        EXPECT_EQ(t.bg(1 + i, 2), 0);
        EXPECT_EQ(t.bg(1 + i, 3), i);
    }
    // The blink bit shows as a bright background.
    EXPECT_EQ(t.fg(18, 3), 7);
    EXPECT_EQ(t.bg(18, 3), 8);
    // Entry i is expected in column i + 1 of row 4. The 0 stands for the cell where the probe
    // wrote a NUL; in the fallback test below, a 0 means that the cell's glyph is not checked.
    const char32_t glyphs[] = {0x263A, 0x2302, 0x2591, 0x2554, 0x2550,
                               0x2557, 0x03C0, 0,      0x25A0, 0x00C7};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        char32_t c = t.charAt(1 + i, 4);
        if (glyphs[i] == 0)
            EXPECT_TRUE(c == 0 || c == U' ') << int(c); // NUL shows as a blank
        else
            EXPECT_EQ(c, glyphs[i]);
        EXPECT_EQ(t.fg(1 + i, 4), 14);
    }
    // Thirty line characters and thirty x fill columns 1 to 60, so the background check at column
    // 60 looks at the last x of the run. Each line character takes three bytes in UTF-8, so
    // positions in this string are not columns.
    std::string line;
    for (int i = 0; i < 30; ++i)
        line += "\u2500";
    EXPECT_EQ(t.rowTrimmed(11), line + std::string(30, 'x'));
    EXPECT_EQ(t.bg(60, 11), 1);
    // The bottom-right cell is the one where a terminal could wrap or scroll after the write, so
    // its colours are checked as well as its character.
    EXPECT_EQ(t.fg(80, 25), 14);
    EXPECT_EQ(t.bg(80, 25), 4);
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit());
    EXPECT_EQ(t.exitStatus(), 0);
}

TEST(PtyHarness, WithoutUtf8GlyphsFallBackToLineDrawingAndAscii) {
    PtyTerminal t;
    PtyOptions options;
    // LC_ALL overrides LANG and the other LC_ variables, so this alone takes UTF-8 away from the
    // probe, whatever locale the harness sets.
    options.env["LC_ALL"] = "C";
    ASSERT_TRUE(t.start({probe, "restore"}, options));
    ASSERT_TRUE(waitDrawn(t)) << t.screenDump();
    // Smiley, house, shade, double corner, double line, double corner, pi,
    // NUL, square, C cedilla.
    const char32_t want[] = {U'O', U'^', 0, 0x250C, 0x2500, 0x2510, 0x03C0, U' ', U'#', U'C'};
    for (int i = 0; i < 10; ++i) {
        if (!want[i])
            continue; // the shade depends on the terminal's line-drawing set
        char32_t c = t.charAt(1 + i, 4);
        EXPECT_TRUE(c == want[i] || (want[i] == U' ' && c == 0)) << i << ": " << int(c);
    }
    // Column 4 is the double corner, drawn here as a single one: the fallback changes the glyph
    // but must keep its colour.
    EXPECT_EQ(t.fg(4, 4), 14);
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit());
}

// One key to press and the code the probe must report for it. Keys that stand for no character
// have 0xFF in the high byte, while characters and control characters come as their plain value,
// such as 0x13 for Ctrl-S.
struct KeyCase {
    const char* names;
    int code;
};

TEST(PtyHarness, KeySequencesArriveAsViewerKeyCodes) {
    const KeyCase cases[] = {
        {"Alt-X", 0xFF2D},     {"F1", 0xFF3B},        {"Shift-F1", 0xFF54},   {"Ctrl-Home", 0xFF77},
        {"Up", 0xFF48},        {"Down", 0xFF50},      {"Left", 0xFF4B},       {"Right", 0xFF4D},
        {"Home", 0xFF47},      {"End", 0xFF4F},       {"PgUp", 0xFF49},       {"PgDn", 0xFF51},
        {"Ins", 0xFF52},       {"Del", 0xFF53},       {"F10", 0xFF44},        {"F11", 0xFF85},
        {"F12", 0xFF86},       {"Shift-F10", 0xFF5D}, {"Ctrl-F1", 0xFF5E},    {"Alt-F1", 0xFF68},
        {"Shift-Tab", 0xFF0F}, {"Ctrl-Left", 0xFF73}, {"Ctrl-Right", 0xFF74}, {"Ctrl-End", 0xFF75},
        {"Ctrl-PgDn", 0xFF76}, {"Ctrl-PgUp", 0xFF84}, {"Alt-1", 0xFF78},      {"Alt-0", 0xFF81},
        {"Alt--", 0xFF82},     {"Alt-=", 0xFF83},     {"Alt-Q", 0xFF10},      {"Alt-M", 0xFF32},
        {"Enter", 0x0D},       {"Tab", 0x09},         {"Backspace", 0x08},    {"Ctrl-S", 0x13},
        {"Space", 0x20},       {"H", 0x48},           {"Esc", 0x1B},
    };
    PtyTerminal t;
    ASSERT_TRUE(startProbe(t, "restore")) << t.screenDump();
    // Counts the keys sent so far. Together with the code it tells a fresh report from one left by
    // an earlier key.
    int count = 0;
    for (const KeyCase& k : cases) {
        SCOPED_TRACE(k.names);
        t.sendKeys(k.names);
        ++count;
        std::string want = keyRow(k.code, count);
        // Both rows must match in the same look at the screen. For the 12th key, F10's neighbour
        // F11 or any other, the comparison takes "keys=12", seven characters, from row 7 and
        // "key=" with four digits from row 6. The next key goes out only after this, so the bytes
        // of two keys cannot run together.
        ASSERT_TRUE(t.waitFor([&] {
            std::string r6 = t.row(6), r7 = t.row(7);
            return r6.compare(0, 8, want.substr(0, 8)) == 0 &&
                   r7.compare(0, 5 + std::to_string(count).size(),
                              "keys=" + std::to_string(count)) == 0;
        })) << "want "
            << want << "\n"
            << t.screenDump();
    }
    // Shift and Ctrl as the console counts them.
    t.sendKeys("H");
    // The table has 39 keys, so this H is the 40th and the Ctrl-S below the 41st. The count shows
    // that the key has arrived; row 6 gets a wait of its own because the screen may be read
    // between the two writes.
    ASSERT_TRUE(t.waitForRow(7, "keys=" + std::to_string(count + 1))) << t.screenDump();
    EXPECT_TRUE(t.waitFor([&] { return t.rowTrimmed(6) == "key=0048 shift=1 ctrl=0"; }))
        << t.screenDump();
    t.sendKeys("Ctrl-S");
    ASSERT_TRUE(t.waitForRow(7, "keys=" + std::to_string(count + 2))) << t.screenDump();
    EXPECT_TRUE(t.waitFor([&] { return t.rowTrimmed(6) == "key=0013 shift=0 ctrl=1"; }))
        << t.screenDump();
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit());
}

// Terminals send Alt with a letter as Esc followed by that letter, so an Esc and an "a" could be
// taken for one Alt key. Five keys must give five codes, with both Escs of the pair kept.
TEST(PtyHarness, ALoneEscBeforeAnotherKeyStaysAnEsc) {
    PtyTerminal t;
    ASSERT_TRUE(startProbe(t, "restore")) << t.screenDump();
    t.sendKeys("Esc a Esc Esc b");
    ASSERT_TRUE(t.waitForRow(7, "keys=5")) << t.screenDump();
    // Row 8 is written after row 7: wait for it too.
    EXPECT_TRUE(t.waitFor([&] { return t.rowTrimmed(8) == "001B 0061 001B 001B 0062"; }))
        << t.screenDump();
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit());
}

TEST(PtyHarness, ALongPasteArrivesKeyForKey) {
    PtyTerminal t;
    ASSERT_TRUE(startProbe(t, "restore")) << t.screenDump();
    // 5001 characters are more than the 4096 bytes a Linux terminal's input queue holds, so the
    // text has to pass in several portions. The closing "b" differs from the rest, which lets row
    // 6 prove that the end came last.
    t.sendText(std::string(5000, 'a') + "b");
    ASSERT_TRUE(t.waitForRow(7, "keys=5001")) << t.screenDump();
    EXPECT_TRUE(t.waitFor([&] { return t.rowTrimmed(6) == "key=0062 shift=0 ctrl=0"; }))
        << t.screenDump();
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit());
}

TEST(PtyHarness, RestoreModeGivesBackTheScreenFoundAtStart) {
    PtyTerminal t;
    ASSERT_TRUE(startProbe(t, "restore")) << t.screenDump();
    EXPECT_TRUE(t.altScreen());
    // The shell's line belongs to the normal screen, so it must be hidden while the alternate
    // screen is up and come back in row 1 after the exit.
    EXPECT_FALSE(t.screenText().find("BEFORE") != std::string::npos);
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit()) << t.screenDump();
    EXPECT_EQ(t.exitStatus(), 0);
    EXPECT_FALSE(t.altScreen());
    EXPECT_EQ(t.rowTrimmed(1), "BEFORE") << t.screenDump();
    EXPECT_EQ(t.screenText().find("PROBE"), std::string::npos) << t.screenDump();
    EXPECT_TRUE(t.cursorVisible());
}

TEST(PtyHarness, ShowPageModeWritesTheLastPageOnTheNormalScreen) {
    PtyTerminal t;
    ASSERT_TRUE(startProbe(t, "showpage")) << t.screenDump();
    // The key changes row 6 before the exit, so the page checked below has to be the latest state
    // and not the one first drawn.
    t.sendKeys("a");
    ASSERT_TRUE(t.waitForRow(6, "key=0061")) << t.screenDump();
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit()) << t.screenDump();
    EXPECT_FALSE(t.altScreen());
    EXPECT_EQ(t.rowTrimmed(1), "PROBE 25x80") << t.screenDump();
    EXPECT_EQ(t.fg(1, 1), 15);
    EXPECT_EQ(t.bg(1, 1), 1);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.fg(1 + i, 2), i);
        EXPECT_EQ(t.bg(1 + i, 3), i);
    }
    EXPECT_EQ(t.charAt(4, 4), char32_t(0x2554));
    EXPECT_EQ(t.rowTrimmed(6), "key=0061 shift=0 ctrl=0");
    // The bottom row, where the Z stood, stays blank, and the cursor is left at the start of row
    // 24.
    EXPECT_EQ(t.rowTrimmed(25), "");
    EXPECT_EQ(t.cursorX(), 1);
    EXPECT_EQ(t.cursorY(), 24);
}

TEST(PtyHarness, ClearModeLeavesABlankWhiteOnBlackScreen) {
    PtyTerminal t;
    ASSERT_TRUE(startProbe(t, "clear")) << t.screenDump();
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit()) << t.screenDump();
    EXPECT_FALSE(t.altScreen());
    // Every row is checked, so the shell's BEFORE line must be gone too, unlike in the restore and
    // plain modes.
    for (int y = 1; y <= t.rows(); ++y)
        ASSERT_EQ(t.rowTrimmed(y), "") << t.screenDump();
    EXPECT_EQ(t.bg(40, 12), 0);
    EXPECT_EQ(t.cursorX(), 1);
    EXPECT_EQ(t.cursorY(), 1);
}

TEST(PtyHarness, PlainModeOnlyLeavesTheAlternateScreen) {
    PtyTerminal t;
    ASSERT_TRUE(startProbe(t, "plain")) << t.screenDump();
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit()) << t.screenDump();
    EXPECT_FALSE(t.altScreen());
    EXPECT_EQ(t.rowTrimmed(1), "BEFORE") << t.screenDump();
    EXPECT_EQ(t.screenText().find("PROBE"), std::string::npos) << t.screenDump();
}

TEST(PtyHarness, SignalsGiveTheTerminalBack) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        PtyTerminal t;
        // The shell goes on after the probe dies and shows the terminal's
        // modes.
        ASSERT_TRUE(startProbe(t, "restore", {}, "stty -a; printf 'DONE\\n'")) << t.screenDump();
        EXPECT_TRUE(t.altScreen());
        // The probe runs under the shell: signal the probe itself.
        int pid = std::stoi(t.rowTrimmed(9).substr(4));
        // Row 9 carries the process id from its fifth character on. An id of 0 or -1 would make
        // kill signal the test's own process group or every process it may reach, so the test
        // stops here unless the number is above 1.
        ASSERT_GT(pid, 1);
        ::kill(pid, sig);
        ASSERT_TRUE(t.waitForText("DONE")) << t.screenDump();
        EXPECT_FALSE(t.altScreen());
        EXPECT_TRUE(t.cursorVisible());
        EXPECT_EQ(t.rowTrimmed(1), "BEFORE") << t.screenDump();
        // Canonical input and echo are back on.
        EXPECT_NE(t.screenText().find(" icanon"), std::string::npos) << t.screenDump();
        // stty prints a minus before a mode that is off. The space in " icanon" above keeps it
        // from matching "-icanon", and the space after "-echo" here keeps out other modes such as
        // "-echonl" and "-echoprt", which are normally off.
        EXPECT_EQ(t.screenText().find("-icanon"), std::string::npos) << t.screenDump();
        EXPECT_EQ(t.screenText().find("-echo "), std::string::npos) << t.screenDump();
        ASSERT_TRUE(t.waitExit());
    }
}

TEST(PtyHarness, DiesBySignalWithTheSignalStatus) {
    PtyTerminal t;
    ASSERT_TRUE(t.start({probe, "restore"})) << t.screenDump();
    ASSERT_TRUE(waitDrawn(t)) << t.screenDump();
    // There is no shell in between this time, so the signal goes to the probe and the status is
    // the probe's: 128 + 15 = 143 for SIGTERM.
    t.kill(SIGTERM);
    ASSERT_TRUE(t.waitExit());
    EXPECT_EQ(t.exitStatus(), 128 + SIGTERM);
    EXPECT_FALSE(t.altScreen());
}

TEST(PtyHarness, ACrashStillGivesTheTerminalBack) {
    PtyTerminal t;
    ASSERT_TRUE(startProbe(t, "restore", {}, "stty -a; printf 'DONE\\n'")) << t.screenDump();
    // This key makes the probe crash. The stty that follows runs in the same terminal and so shows
    // the modes the dead probe left behind.
    t.sendText("@");
    ASSERT_TRUE(t.waitForText("DONE")) << t.screenDump();
    EXPECT_FALSE(t.altScreen());
    EXPECT_TRUE(t.cursorVisible());
    EXPECT_EQ(t.rowTrimmed(1), "BEFORE") << t.screenDump();
    EXPECT_EQ(t.screenText().find("-icanon"), std::string::npos) << t.screenDump();
    ASSERT_TRUE(t.waitExit());
}

TEST(PtyHarness, AnExitWithoutCloseStillGivesTheTerminalBack) {
    PtyTerminal t;
    ASSERT_TRUE(startProbe(t, "restore", {}, "stty -a; printf 'DONE\\n'")) << t.screenDump();
    t.sendKeys("e");
    ASSERT_TRUE(t.waitForText("DONE")) << t.screenDump();
    EXPECT_FALSE(t.altScreen());
    EXPECT_EQ(t.rowTrimmed(1), "BEFORE") << t.screenDump();
    EXPECT_EQ(t.screenText().find("-icanon"), std::string::npos) << t.screenDump();
    ASSERT_TRUE(t.waitExit());
}

TEST(PtyHarness, WithoutAControllingTerminalTheConsoleRefusesToOpen) {
    PtyTerminal t;
    // setsid: a new session that has no controlling terminal, so /dev/tty
    // cannot be opened.
    ASSERT_TRUE(t.start({"/usr/bin/setsid", "-w", probe, "restore"}));
    ASSERT_TRUE(t.waitExit()) << t.screenDump();
    // With -w setsid waits for the probe and passes its status on; without it the 2 could be lost.
    // Nothing is drawn in this case, so the test waits for the exit and not for the Z.
    EXPECT_EQ(t.exitStatus(), 2);
    EXPECT_FALSE(t.altScreen());
    EXPECT_NE(t.output().find("conprobe: no terminal"), std::string::npos) << t.output();
}

TEST(PtyHarness, PipedStandardInputStaysReadableBesideTheKeyboard) {
    PtyTerminal t;
    PtyOptions options;
    options.pipeStdin = true;
    options.stdinData = "hello from the pipe\nsecond line\n";
    ASSERT_TRUE(t.start({probe, "restore"}, options));
    ASSERT_TRUE(waitDrawn(t)) << t.screenDump();
    // The cut at 26 characters leaves out whatever else the row holds. The "tty=1" field is read
    // at offset 59, which is column 60, and that holds only while the text before it is plain
    // ASCII.
    EXPECT_EQ(t.rowTrimmed(5).substr(0, 26), "stdin: hello from the pipe");
    // Reopened on the terminal afterwards.
    EXPECT_EQ(t.row(5).substr(59, 5), "tty=1");
    // The keys come through the terminal although standard input began as a pipe.
    t.sendKeys("a");
    ASSERT_TRUE(t.waitForRow(6, "key=0061")) << t.screenDump();
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit());
}

TEST(PtyHarness, InputThatTheProgramNeverReadsDoesNotKillTheTest) {
    PtyTerminal t;
    PtyOptions options;
    options.pipeStdin = true;
    // 1 << 20 is 1048576 bytes, against the 65536 a Linux pipe holds by default. The shell exits
    // without reading, so the harness must neither block on the full pipe nor die of SIGPIPE.
    options.stdinData = std::string(1 << 20, 'y'); // far more than a pipe holds
    ASSERT_TRUE(t.start({"/bin/sh", "-c", "exit 4"}, options));
    ASSERT_TRUE(t.waitExit());
    EXPECT_EQ(t.exitStatus(), 4);
    t.sendText("after the end");
    EXPECT_FALSE(t.running());
}

TEST(PtyHarness, StandardInputFromAFile) {
    // Declared before the terminal and so destroyed after it: the input file outlasts the program
    // that reads it.
    TempDir dir;
    PtyTerminal t;
    PtyOptions options;
    options.stdinFile = dir.write("in.txt", "from a file\n");
    ASSERT_TRUE(t.start({probe, "restore"}, options));
    ASSERT_TRUE(waitDrawn(t)) << t.screenDump();
    EXPECT_EQ(t.rowTrimmed(5).substr(0, 18), "stdin: from a file");
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit());
}

TEST(PtyHarness, ResizingTheTerminalKeepsTheProgramRunning) {
    PtyTerminal t;
    ASSERT_TRUE(startProbe(t, "restore")) << t.screenDump();
    // resize takes rows first, then columns. Ten rows still show row 6, where the key is reported.
    // The header keeps saying 25x80 at both new sizes, and row 30 stays empty, since the probe
    // goes on drawing at the size it started with.
    t.resize(10, 40);
    t.sendKeys("a");
    ASSERT_TRUE(t.waitForRow(6, "key=0061")) << t.screenDump();
    EXPECT_EQ(t.rowTrimmed(1), "PROBE 25x80");
    t.resize(40, 120);
    t.sendKeys("b");
    ASSERT_TRUE(t.waitForRow(6, "key=0062")) << t.screenDump();
    EXPECT_EQ(t.rowTrimmed(1), "PROBE 25x80");
    EXPECT_EQ(t.rowTrimmed(30), "");
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit());
    EXPECT_EQ(t.exitStatus(), 0);
}

TEST(PtyHarness, ACommandGetsTheTerminalInItsNormalModesAndTheScreenComesBack) {
    PtyTerminal t;
    ASSERT_TRUE(startProbe(t, "restore")) << t.screenDump();
    t.sendKeys("a");
    ASSERT_TRUE(t.waitForRow(6, "key=0061")) << t.screenDump();
    t.sendText("!");
    ASSERT_TRUE(t.waitForRow(10, "status=")) << t.screenDump();
    // The row may come in pieces: wait for all of it.
    EXPECT_TRUE(t.waitFor([&] { return t.rowTrimmed(10) == "status=5"; })) << t.screenDump();
    // Looked up in the raw output, because the redrawn screen no longer has to show what the
    // command printed.
    EXPECT_NE(t.output().find("COMMAND RAN"), std::string::npos);
    // Back on the alternate screen, every cell drawn again.
    EXPECT_TRUE(t.altScreen());
    EXPECT_EQ(t.rowTrimmed(1), "PROBE 25x80");
    EXPECT_EQ(t.rowTrimmed(6), "key=0061 shift=0 ctrl=0");
    EXPECT_EQ(t.bg(1, 1), 1);
    t.sendKeys("b");
    ASSERT_TRUE(t.waitForRow(6, "key=0062")) << t.screenDump();
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit());
    EXPECT_EQ(t.exitStatus(), 0);
}

TEST(PtyHarness, StartFailsForAMissingProgram) {
    PtyTerminal t;
    // A program that cannot be run has to show up as a false result of start itself, which is what
    // the ASSERT_TRUE around the other starts relies on.
    EXPECT_FALSE(t.start({"/nonexistent/program"}));
}

TEST(PtyHarness, OtherSizesAndEnvironment) {
    PtyTerminal t;
    PtyOptions options;
    options.rows = 30;
    options.cols = 100;
    ASSERT_TRUE(t.start({probe, "restore"}, options));
    ASSERT_TRUE(waitDrawn(t)) << t.screenDump();
    EXPECT_EQ(t.rowTrimmed(1), "PROBE 30x100");
    EXPECT_EQ(t.rowTrimmed(12), "measured 1 30x100");
    t.sendKeys("x");
    ASSERT_TRUE(t.waitExit());
}

// A terminal handed on (into a container, out of a helper) keeps its program
// and its screen, and the old name owns nothing any more.
TEST(PtyHarness, AMovedTerminalKeepsDrivingItsProgram) {
    // A copy would give one program two owners, so this is refused when the test is compiled.
    static_assert(!std::is_copy_constructible_v<PtyTerminal> &&
                  !std::is_copy_assignable_v<PtyTerminal>);
    PtyTerminal first;
    ASSERT_TRUE(startProbe(first, "restore")) << first.screenDump();
    std::vector<PtyTerminal> held;
    held.push_back(std::move(first));
    held.emplace_back(); // the vector moves the first terminal again
    // Taken only after the second element is in, since growing the vector would leave an earlier
    // reference dangling.
    PtyTerminal& t = held.front();
    EXPECT_EQ(t.rowTrimmed(1), "PROBE 25x80");
    t.sendKeys("a");
    EXPECT_TRUE(t.waitForRow(6, "key=0061")) << t.screenDump();
    EXPECT_NE(t.output().find("PROBE"), std::string::npos);
    PtyTerminal assigned;
    // From here on t names a moved-from terminal, so the last key and the wait go through the new
    // owner.
    assigned = std::move(held.front());
    assigned.sendKeys("x");
    ASSERT_TRUE(assigned.waitExit());
    EXPECT_EQ(assigned.exitStatus(), 0);
}

TEST(TempDir, AMoveHandsOnTheDirectoryWhichIsRemovedOnce) {
    static_assert(!std::is_copy_constructible_v<TempDir> && !std::is_copy_assignable_v<TempDir>);
    std::string path;
    {
        std::vector<TempDir> dirs;
        dirs.emplace_back();
        path = dirs.front().path();
        dirs.front().write("a.txt", "kept");
        dirs.emplace_back(); // moves the first
        TempDir taken = std::move(dirs.front());
        EXPECT_EQ(taken.path(), path);
        EXPECT_EQ(taken.read("a.txt"), "kept");
        TempDir other;
        // Kept as a copy, because after the assignment other.path() names the directory taken
        // over.
        const std::string otherPath = other.path();
        other = std::move(taken); // removes other's own directory
        EXPECT_FALSE(std::filesystem::exists(otherPath));
        EXPECT_EQ(other.read("a.txt"), "kept");
    }
    // The directory has passed through several owners, and the last one must have removed it when
    // the block ended.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TempDir, WritesAndReadsFilesAndRemovesThemAll) {
    std::string path;
    {
        TempDir dir;
        path = dir.path();
        ASSERT_FALSE(path.empty());
        // The explicit length of 3 keeps the NUL and the y; built from the bare literal, the
        // string would end after the x. The write also has to create the missing folders sub and
        // dir.
        std::string f = dir.write("sub/dir/a.txt", std::string("x\0y", 3));
        EXPECT_EQ(f, path + "/sub/dir/a.txt");
        EXPECT_EQ(dir.read("sub/dir/a.txt"), std::string("x\0y", 3));
    }
    FILE* f = std::fopen((path + "/sub/dir/a.txt").c_str(), "r");
    EXPECT_EQ(f, nullptr);
    // Reached with an open file only when the check above has failed; fclose must not be given a
    // null pointer.
    if (f)
        std::fclose(f);
}

} // namespace
