// Start-up of the viewer: the refusals with their messages and exit
// statuses, the usage screen, and the first page of a text file, of a
// hexadecimal view and of piped standard input.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

// Alternate screen on: the viewer took the terminal over.
const std::string altScreenOn = "\x1b[?1049h";

struct Refusal {
    std::vector<std::string> options;
    std::string message;
    int status;
};

TEST(Startup, ScreenTooSmallIsRefusedUntouched) {
    struct Case {
        int rows;
        int cols;
        const char* message;
    };
    const Case cases[] = {
        {25, 79, "Vistrel/2: display must be at least 80 columns wide\r\n"},
        // Too low for a top line, a row of text and the message line.
        {2, 80, "Vistrel/2: display must be at least 3 rows high\r\n"},
    };
    TempDir dir;
    std::string file = dir.write("a.txt", "hello\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        PtyTerminal term;
        PtyOptions options;
        options.rows = c.rows;
        options.cols = c.cols;
        ASSERT_TRUE(term.start({VIS_BIN, file}, options));
        ASSERT_TRUE(term.waitExit());
        EXPECT_EQ(term.exitStatus(), 3);
        EXPECT_NE(term.output().find(c.message), std::string::npos) << term.output();
        EXPECT_EQ(term.output().find(altScreenOn), std::string::npos)
            << "the screen was taken over";
    }
}

// A terminal that cannot place the cursor (or one terminfo does not know)
// is refused with a message instead of drawing a page nobody can read.
TEST(Startup, TerminalWithoutCursorAddressingIsRefused) {
    TempDir dir;
    std::string file = dir.write("a.txt", "hello\n");
    for (const char* type : {"dumb", "no-such-terminal"}) {
        SCOPED_TRACE(type);
        PtyTerminal term;
        PtyOptions options;
        options.env["TERM"] = type;
        ASSERT_TRUE(term.start({VIS_BIN, file}, options));
        ASSERT_TRUE(term.waitExit());
        EXPECT_EQ(term.exitStatus(), 1);
        EXPECT_NE(term.output().find("Vistrel/2: cannot take over the terminal\r\n"),
                  std::string::npos)
            << term.output();
        EXPECT_EQ(term.output().find("hello"), std::string::npos) << term.output();
        // Under the sanitizer build, nothing may be left allocated on this way out.
        EXPECT_EQ(term.output().find("Sanitizer"), std::string::npos) << term.output();
    }
}

TEST(Startup, TheLowestScreenShowsOneRowOfText) {
    ViewerCopy vis;
    std::string file = vis.write("lines.txt", numberedLines(10));
    PtyTerminal term;
    PtyOptions options;
    options.rows = 3;
    startViewer(term, {vis.exe(), file, vis.write("other.txt", "other\n")}, options);
    ASSERT_TRUE(term.waitForRow(2, "line 1 ")) << term.screenDump();
    term.sendKeys("PgDn");
    EXPECT_TRUE(term.waitForRow(2, "line 2 ")) << term.screenDump();
    term.sendKeys("B");
    ASSERT_TRUE(term.waitForText("Select Buffer")) << term.screenDump();
    term.sendKeys("Down Enter");
    EXPECT_TRUE(term.waitForRow(2, "other")) << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

TEST(Startup, BadOptionsAreRefusedBeforeTheScreenIsTaken) {
    const Refusal cases[] = {
        {{"-search:fuzzy"}, "Vistrel/2: search setting must be either REGEXP or PLAIN\r\n", 1},
        {{"-search", "fuzzy"}, "Vistrel/2: search setting must be either REGEXP or PLAIN\r\n", 1},
        {{"-textwithlayout:maybe"},
         "Vistrel/2: TextWithLayout setting must be either ON or OFF\r\n",
         1},
        {{"-highbit:1"}, "Vistrel/2: HighBitFilter setting must be either ON or OFF\r\n", 1},
        {{"-raw:nosuchstyle"}, "Vistrel/2: /raw undefined style 'nosuchstyle'\r\n", 1},
        {{"-nosyntax", "nosuchstyle"}, "Vistrel/2: /nosyntax undefined style 'nosuchstyle'\r\n", 1},
        // The option parser's own errors end with status 3.
        {{"-bogus"}, "invalid option bogus", 3},
        {{"-raw"}, "option raw requires an argument", 3},
    };
    TempDir dir;
    std::string file = dir.write("a.txt", "hello\n");
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.options.front());
        std::vector<std::string> argv{VIS_BIN};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        // "-raw" with no argument must be the last word.
        if (c.options.front() != "-raw")
            argv.push_back(file);
        PtyTerminal term;
        ASSERT_TRUE(term.start(argv));
        ASSERT_TRUE(term.waitExit());
        EXPECT_EQ(term.exitStatus(), c.status);
        EXPECT_NE(term.output().find(c.message), std::string::npos) << term.output();
        EXPECT_EQ(term.output().find(altScreenOn), std::string::npos);
    }
}

TEST(Startup, UsageScreenListsTheOptionsAndEndsWithStatus1) {
    PtyTerminal term;
    ASSERT_TRUE(term.start({VIS_BIN, "-?"}));
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 1);
    const std::string& out = term.output();
    for (const char* text :
         {"Vistrel/2 for Linux, v2.11", "usage is: vis {options} {path/filespec}",
          "options are:", "-ignorestdin", "-search regexp|plain",
          "sets searches regular expressions or plain", "-highbit on|off"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(out.find(text), std::string::npos) << out;
    }
}

// --help and --version answer on standard output with status 0, as every
// Linux program does, also among other words and with no terminal at all.
TEST(Startup, HelpAndVersionAnswerOnStandardOutputWithStatus0) {
    struct Case {
        const char* words;
        std::vector<const char*> says;
    };
    const Case cases[] = {
        {"--help",
         {"Vistrel/2 for Linux, v2.11", "usage is: vis {options} {path/filespec}",
          "options are:", "-search regexp|plain", "-highbit on|off"}},
        {"-highbit:on --version a.txt", {"Vistrel/2 for Linux, v2.11, "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // Standard error goes nowhere and the terminal is out of reach: what
        // shows came through standard output.
        // The shell then waits for a key, so that the output is read whole
        // before the terminal closes.
        std::string command = std::string("'") + VIS_BIN + "' " + c.words +
                              " 2>/dev/null </dev/null; echo \"status $?\"; read answer";
        PtyTerminal term;
        ASSERT_TRUE(term.start({"/bin/sh", "-c", command}));
        ASSERT_TRUE(term.waitForText("status ")) << term.screenDump();
        EXPECT_TRUE(term.waitForText("status 0")) << term.screenDump();
        for (const char* text : c.says)
            EXPECT_NE(term.screenText().find(text), std::string::npos) << text << "\n"
                                                                       << term.screenDump();
        EXPECT_EQ(term.output().find(altScreenOn), std::string::npos);
    }
}

TEST(Startup, NothingToLoadEndsWithStatus1) {
    // The viewer that ignores its piped input may end before the harness has
    // written it all: the write must fail quietly, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    ViewerCopy vis;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool pipe;
        std::string says;
    };
    const Case cases[] = {
        {"no file matches",
         {vis.dir().file("nothing*.txt")},
         false,
         "Vistrel/2: no file matches " + vis.dir().file("nothing*.txt")},
        {"a missing file",
         {vis.dir().file("missing.txt")},
         false,
         "Vistrel/2: no file matches " + vis.dir().file("missing.txt")},
        // An escape sequence in a name is not sent to the terminal.
        {"a name with control characters",
         {vis.dir().file("a\x1b]2;title\x07.txt")},
         false,
         "Vistrel/2: no file matches " + vis.dir().file("a?]2;title?.txt")},
        // Nor a C1 control (CSI) in its UTF-8 form; a letter stays itself.
        {"a name with a C1 control",
         {vis.dir().file("\xC3\xBC\xC2\x9B"
                         "2J.txt")},
         false,
         "Vistrel/2: no file matches " + vis.dir().file("\xC3\xBC?2J.txt")},
        {"piped input ignored", {"-ignorestdin"}, true, "Vistrel/2: no file to view"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Something on the normal screen before the viewer starts: it is
        // still there afterwards, the reason below it.
        std::string command = "printf 'before the viewer\\n'; exec '" + vis.exe() + "'";
        for (const std::string& arg : c.args)
            command += " '" + arg + "'";
        PtyOptions options;
        options.pipeStdin = c.pipe;
        options.stdinData = "piped text\n";
        PtyTerminal term;
        ASSERT_TRUE(term.start({"/bin/sh", "-c", command}, options));
        ASSERT_TRUE(term.waitExit());
        EXPECT_EQ(term.exitStatus(), 1);
        EXPECT_FALSE(term.altScreen());
        EXPECT_TRUE(term.waitForText(c.says)) << term.screenDump();
        EXPECT_EQ(term.rowTrimmed(1), "before the viewer") << term.screenDump();
        EXPECT_EQ(term.rowTrimmed(2), c.says) << term.screenDump();
    }
}

// A stale LINES or COLUMNS in the environment (a shell that exported them
// before a resize) must not shrink the screen below what the terminal has:
// the viewer takes the terminal's own size.
TEST(Startup, SizeInTheEnvironmentGivesWayToTheTerminals) {
    ViewerCopy vis;
    std::string file = vis.write("lines.txt", numberedLines(60));
    PtyTerminal term;
    PtyOptions options;
    options.env = {{"LINES", "2"}, {"COLUMNS", "60"}};
    startViewer(term, {vis.exe(), file}, options);
    ASSERT_TRUE(term.waitForRow(24, "line 23 ")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(25, "Vistrel/2 for Linux")) << term.screenDump();
    term.sendKeys("PgDn");
    EXPECT_TRUE(term.waitForRow(2, "line 24 ")) << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

TEST(Startup, FirstPageOfATextFile) {
    ViewerCopy vis;
    std::string file = vis.write("lines.txt", numberedLines(40));
    PtyTerminal term;
    startViewer(term, {vis.exe(), file});
    ASSERT_TRUE(term.waitForRow(2, "line 1 ")) << term.screenDump();
    ASSERT_TRUE(term.waitForRow(24, "line 23 ")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.row(1).find("lines.txt") != std::string::npos; }))
        << term.screenDump();
    // Default colours: text light grey on black, top line black on light grey.
    EXPECT_TRUE(term.waitFor([&] {
        return term.fg(1, 2) == 7 && term.bg(1, 2) == 0 && term.fg(1, 1) == 0 && term.bg(1, 1) == 7;
    })) << "text "
        << term.fg(1, 2) << " on " << term.bg(1, 2) << ", top line " << term.fg(1, 1) << " on "
        << term.bg(1, 1);
    EXPECT_TRUE(term.waitFor([&] { return !term.cursorVisible(); }));
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

TEST(Startup, PipedStandardInputIsTheBufferStdin) {
    ViewerCopy vis;
    PtyOptions options;
    options.pipeStdin = true;
    options.stdinData = "first piped line\nsecond piped line\n";
    PtyTerminal term;
    startViewer(term, {vis.exe()}, options);
    ASSERT_TRUE(term.waitForRow(2, "first piped line")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(3, "second piped line")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return term.row(1).find("<stdin>") != std::string::npos; }))
        << term.screenDump();
    // The keys still come from the terminal.
    term.sendKeys("O");
    EXPECT_TRUE(term.waitForText("Sound is on")) << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

// Piped input that does not fit in memory: what fitted is shown, and the
// lack of memory is told (the address space is limited, so the input never
// ends before the memory does).
TEST(Startup, PipedInputLargerThanMemoryShowsWhatFitted) {
    ViewerCopy vis;
    PtyTerminal term;
    std::string command = "ulimit -v 600000 && yes | exec '" + vis.exe() + "'";
    ASSERT_TRUE(term.start({"/bin/sh", "-c", command}));
    ASSERT_TRUE(term.waitForText("<stdin>: Cannot allocate memory", 60000)) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] {
        return term.rowTrimmed(2) == "y" && term.rowTrimmed(24) == "y" &&
               term.row(1).starts_with("         1 ") &&
               term.row(1).find(" 0 ") == std::string::npos;
    })) << term.screenDump();
    term.sendKeys("End");
    EXPECT_TRUE(term.waitFor([&] { return term.rowTrimmed(24) == "y"; })) << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit()) << term.screenDump();
    EXPECT_EQ(term.exitStatus(), 0);
}

TEST(Startup, PipedInputAndFilesAreAllLoaded) {
    ViewerCopy vis;
    std::string file = vis.write("named.txt", "the named file\n");
    PtyOptions options;
    options.pipeStdin = true;
    options.stdinData = "from the pipe\n";
    PtyTerminal term;
    startViewer(term, {vis.exe(), file}, options);
    // Standard input comes first.
    ASSERT_TRUE(term.waitForRow(2, "from the pipe")) << term.screenDump();
    term.sendKeys("2");
    EXPECT_TRUE(term.waitForRow(2, "the named file")) << term.screenDump();
}

// Names that match nothing, beside one that loads: the file is shown and
// each name is told on the message line in turn, the viewer going on.
TEST(Startup, EachNameThatMatchesNothingIsToldAfterTheFirstPage) {
    ViewerCopy vis;
    std::string file = vis.write("named.txt", "the named file\n");
    std::string missing = vis.dir().file("missing.txt");
    std::string none = vis.dir().file("none*.c");
    PtyTerminal term;
    startViewer(term, {vis.exe(), missing, file, none});
    ASSERT_TRUE(term.waitForRow(2, "the named file")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(25, "** no file matches " + missing + " **")) << term.screenDump();
    // Keys work meanwhile.
    term.sendKeys("O");
    EXPECT_TRUE(term.waitForRow(25, "Sound is on")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(25, "** no file matches " + none + " **")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(25, "Vistrel/2 for Linux")) << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

// "--" ends the options: a name after it may begin with "-".
TEST(Startup, DoubleDashEndsTheOptions) {
    ViewerCopy vis;
    vis.write("-x.txt", "dash file\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--", "-x.txt"},
          std::vector<std::string>{"-search", "plain", "--", "-x.txt"}}) {
        SCOPED_TRACE(args.size());
        std::vector<std::string> argv{vis.exe()};
        argv.insert(argv.end(), args.begin(), args.end());
        PtyTerminal term;
        PtyOptions options;
        options.cwd = vis.dir().path();
        startViewer(term, argv, options);
        EXPECT_TRUE(term.waitForRow(2, "dash file")) << term.screenDump();
        term.sendKeys("q");
        ASSERT_TRUE(term.waitExit());
        EXPECT_EQ(term.exitStatus(), 0);
    }
}

TEST(Startup, SearchOptionTakesEitherValueInAnyCase) {
    ViewerCopy vis;
    std::string file = vis.write("a.txt", "text\n");
    struct Case {
        std::vector<std::string> option;
        const char* afterR; // "R" toggles the mode the option set
    };
    const Case cases[] = {
        {{"-search:REGEXP"}, "Regular expression searches off"},
        {{"-SEARCH", "Plain"}, "Regular expression searches on"},
        {{"-se:regexp"}, "Regular expression searches off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option.front());
        std::vector<std::string> argv{vis.exe()};
        argv.insert(argv.end(), c.option.begin(), c.option.end());
        argv.push_back(file);
        PtyTerminal term;
        startViewer(term, argv);
        term.sendKeys("R");
        EXPECT_TRUE(term.waitForText(c.afterR)) << term.screenDump();
        term.sendKeys("q");
        ASSERT_TRUE(term.waitExit());
        EXPECT_EQ(term.exitStatus(), 0);
    }
}

TEST(Startup, HexadecimalViewOfAStyleShowsSixteenBytesARow) {
    ViewerCopy vis;
    vis.write("vis.set", "Style hexdump (.bin)\n{\n  DISPLAYMODE => HEX\n}\n");
    std::string file = vis.write("data.bin", "ABCDEFGHIJKLMNOPQRST");
    PtyTerminal term;
    startViewer(term, {vis.exe(), file});
    ASSERT_TRUE(term.waitForRow(
        2, "00000000 \u2502 41 42 43 44  45 46 47 48  49 4A 4B 4C  4D 4E 4F 50 \u2502 "
           "ABCDEFGHIJKLMNOP"))
        << term.screenDump();
    // The last row: 4 bytes, blanks for the other 12.
    const std::string lastRow =
        "00000010 \u2502 51 52 53 54" + std::string(40, ' ') + "\u2502 QRST";
    EXPECT_TRUE(term.waitFor([&] { return term.rowTrimmed(3) == lastRow; })) << term.screenDump();
    EXPECT_EQ(term.rowTrimmed(4), "");
}

} // namespace

namespace {

TEST(Startup, RawAndNoSyntaxSwitchOffTheNamedStyle) {
    ViewerCopy vis;
    vis.write("vis.set",
              "Style Upper (.up)\n{\n  EXTERNALFILTER => tr a-z A-Z < %s\n}\n"
              "Style Code (.code)\n{\n  RESERVEDCOLOR => YELLOW\n  RESERVED => int\n}\n");
    std::string up = vis.write("a.up", "hello\n");
    std::string code = vis.write("b.code", "int x\n");
    struct Case {
        std::vector<std::string> options;
        const char* row2;
    };
    const Case cases[] = {
        {{}, "HELLO"},
        {{"-raw:upper"}, "hello"}, // style names ignore case
        {{"-nosyntax", "CODE"}, "HELLO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "no option" : c.options.front());
        std::vector<std::string> argv{vis.exe()};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(up);
        argv.push_back(code);
        PtyTerminal term;
        startViewer(term, argv);
        EXPECT_TRUE(term.waitForRow(2, c.row2)) << term.screenDump();
        term.sendKeys("2");
        ASSERT_TRUE(term.waitForRow(2, "int x")) << term.screenDump();
        bool syntax = c.options.empty() || c.options.front() != "-nosyntax";
        EXPECT_TRUE(term.waitFor([&] { return term.fg(1, 2) == (syntax ? 14 : 7); }))
            << "colour " << term.fg(1, 2) << "\n"
            << term.screenDump();
        term.sendKeys("q");
        ASSERT_TRUE(term.waitExit());
    }
}

} // namespace
