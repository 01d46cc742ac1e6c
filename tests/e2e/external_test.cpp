// Programs that take the terminal: the editor (Alt-E), the command shell
// (Alt-O) and the manual page (Shift-F1). Each test's programs are small
// scripts that record what they were given and wait for the test's keys.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;

namespace {

// Starts a copy of the viewer in a test terminal, has it hand that terminal to another program and
// checks what both sides leave behind. Style file, environment and scripts are prepared before the
// viewer starts; then a key launches the program, whose printed marker tells the test that it is
// running. Scripts that wait in read go on when the test sends a line. This banner on the bottom
// row is the sign that the viewer has the terminal back, so tests wait for it or for the file's
// text before they go on. The alternate screen tells the two apart: the viewer uses it, the
// launched program gets the main screen.
const char* const banner = "Vistrel/2 for Linux";

// The text as one single-quoted word of the shell.
std::string shellQuoted(const std::string& text) {
    std::string word = "'";
    // Within single quotes only the quote itself is special. It closes the word, adds an escaped
    // quote and opens the word again, so it's becomes 'it'\''s'.
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// Gives a test its own viewer copy and terminal, so scripts, logs and style files do not carry
// over to the next test.
class External : public ::testing::Test {
protected:
    // An executable script beside the viewer copy.
    std::string script(const std::string& name, const std::string& body) {
        std::string path = vis.write(name, "#!/bin/sh\n" + body);
        // The script is run by its path, which needs the execute bit.
        chmod(path.c_str(), 0755);
        return path;
    }
    // The pattern * matches whatever file is current, so Alt-E finds this editor. The command goes
    // in unquoted and may thus hold arguments. Call it before the viewer starts.
    void editorStyle(const std::string& editor) {
        vis.write("vis.set", "Style All (*) {\n    EDITOR\n    => " + editor + "\n}\n");
    }
    // The NUL-ended words a recording script left in the file.
    std::vector<std::string> words(const std::string& name) {
        std::vector<std::string> all;
        std::string text = vis.dir().read(name);
        size_t start = 0;
        // NUL ends a word because a file name may hold a newline but no NUL. From a, NUL, b, NUL
        // the loop takes a at 0 and b at 2. An empty argument gives an empty word, and text after
        // the last NUL is left out.
        for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            all.push_back(text.substr(start, end - start));
        return all;
    }
    // Reads the file anew on each call, so it can be polled from waitFor while a script is still
    // writing.
    bool fileHolds(const std::string& name, const std::string& text) {
        return vis.dir().read(name).find(text) != std::string::npos;
    }
    // The bottom row right of the message line: blank, or the clock.
    bool onlyClockBehindMessageLine() {
        // Index 70 is column 71. Blanks, digits, the colon and the letters a, p and m can belong
        // to the clock; another character there is a leftover of the program. The row must hold at
        // least 70 characters, since substr throws beyond the end.
        std::string tail = term.row(term.rows()).substr(70);
        return tail.find_first_not_of(" 0123456789:apm") == std::string::npos;
    }
    PtyOptions options() {
        PtyOptions o;
        // Commands run relative to the copy's directory, so a file created by a wrongly expanded
        // name would turn up where the test looks for it.
        o.cwd = vis.dir().path();
        return o;
    }

    // Declared before term and so destroyed after it: the terminal goes first, the viewer copy
    // last.
    ViewerCopy vis;
    PtyTerminal term;
};

TEST_F(External, EditorGetsEveryNameAsOneArgumentAndTheFileIsReadAgain) {
    std::string log = vis.dir().file("args");
    // Appends to the log, because the script runs once per file and all the runs are compared at
    // the end. Overwriting $1 makes the return visible: the new text can only appear if the viewer
    // reads the file again.
    editorStyle(script("rec.sh", "printf '%s\\0' \"$@\" >> " + shellQuoted(log) +
                                     "\nprintf 'edited by the editor\\n' > \"$1\"\n"));
    // Names that a shell would split, expand or run if they reached it without quoting.
    const std::string names[] = {
        "with blanks.txt", "it's \"both\" quotes", "$(touch PWNED)", "`touch PWNED`",
        "new\nline",       "-leading-dash",
    };
    std::vector<std::string> argv{vis.exe()}, paths;
    for (const std::string& name : names) {
        paths.push_back(vis.write("files/" + name, "original text\n"));
        argv.push_back(paths.back());
    }
    startViewer(term, argv, options());
    // Alt-N follows the order of the command line, so the logged names must come in the order of
    // paths. The original text on row 2 proves that the next file is showing, not the one just
    // edited.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(term.waitForRow(2, "original text")) << term.screenDump();
        term.sendKeys("Alt-E");
        ASSERT_TRUE(term.waitForRow(2, "edited by the editor")) << term.screenDump();
        EXPECT_TRUE(term.waitForRow(term.rows(), banner)) << term.screenDump();
        EXPECT_TRUE(onlyClockBehindMessageLine()) << term.screenDump();
        term.sendKeys("Alt-N");
    }
    // Comparing the whole list catches a split name too: with blanks.txt broken at its blank would
    // add a word.
    EXPECT_EQ(words("args"), paths);
    // Had a name been run as a command, touch would have left this file in the working directory
    // or beside the files.
    EXPECT_FALSE(std::filesystem::exists(vis.dir().file("PWNED")));
    EXPECT_FALSE(std::filesystem::exists(vis.dir().file("files/PWNED")));
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

// The first two cases share a message: no style file at all, and a style whose pattern does not
// match notes.txt. The third has a matching style without an editor. The fourth assigns one, so
// that only the piped input can be the reason for refusing.
TEST_F(External, EditorErrorsOnTheMessageLine) {
    struct Case {
        const char* styles; // null: no style file
        bool piped;
        const char* message;
    } cases[] = {
        {nullptr, false, "** Can't edit, no style associated with file type **"},
        {"Style C (.c) {\n    TABWIDTH\n    => 4\n}\n", false,
         "** Can't edit, no style associated with file type **"},
        {"Style All (*) {\n    TABWIDTH\n    => 4\n}\n", false,
         "** Can't edit, no editor assigned to file type **"},
        {"Style All (*) {\n    EDITOR\n    => vi\n}\n", true, "** Can't edit <stdin> **"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A copy per case keeps one case's style file from reaching the next; the first case needs
        // there to be none.
        ViewerCopy copy;
        if (c.styles)
            copy.write("vis.set", c.styles);
        PtyTerminal t;
        PtyOptions o;
        std::vector<std::string> argv{copy.exe()};
        if (c.piped) {
            o.pipeStdin = true;
            o.stdinData = "some text\n";
        } else {
            argv.push_back(copy.write("notes.txt", "some text\n"));
        }
        startViewer(t, argv, o);
        ASSERT_TRUE(t.waitForRow(2, "some text")) << t.screenDump();
        t.sendKeys("Alt-E");
        EXPECT_TRUE(t.waitForRow(25, c.message)) << t.screenDump();
        // The refusal comes before the terminal is handed over, so the viewer's screen must still
        // be up.
        EXPECT_TRUE(t.altScreen());
        t.sendKeys("q");
        EXPECT_TRUE(t.waitExit());
    }
}

// The shell's complaint about an editor it cannot find stays on the screen
// until the user has read it.
TEST_F(External, AnEditorThatCannotBeFoundLeavesItsMessageUntilEnter) {
    editorStyle("no-such-editor-anywhere");
    startViewer(term, {vis.exe(), vis.write("notes.txt", "some text\n")}, options());
    term.sendKeys("Alt-E");
    ASSERT_TRUE(term.waitForText("Press Enter to return to Vistrel/2")) << term.screenDump();
    // Looked up once without waiting, so the complaint has to be on the screen by the time the
    // prompt is.
    EXPECT_NE(term.screenText().find("no-such-editor-anywhere: not found"), std::string::npos)
        << term.screenDump();
    // Complaint and prompt stand on the main screen; the viewer takes the alternate screen again
    // only after Enter.
    EXPECT_FALSE(term.altScreen());
    term.sendKeys("Enter");
    ASSERT_TRUE(term.waitForRow(25, banner)) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(2, "some text")) << term.screenDump();
    EXPECT_TRUE(term.altScreen());
}

TEST_F(External, CtrlCReachesTheEditorAndNotTheViewer) {
    std::string log = vis.dir().file("log");
    // The trap records the signal instead of letting it end the script, and the until loop starts
    // read again should the signal cut it short. The file is changed only after a full line has
    // come in.
    editorStyle(script("ed.sh", "trap 'echo INT >> " + shellQuoted(log) +
                                    "' INT\necho EDITOR READY\n"
                                    "until read line; do :; done\n"
                                    "printf 'edited\\n' > \"$1\"\n"));
    startViewer(term, {vis.exe(), vis.write("notes.txt", "some text\n")}, options());
    term.sendKeys("Alt-E");
    ASSERT_TRUE(term.waitForText("EDITOR READY")) << term.screenDump();
    term.sendKeys("Ctrl-C");
    // Waits for the trap's record before sending the line, or the script could finish before the
    // signal is handled.
    ASSERT_TRUE(term.waitFor([&] { return fileHolds("log", "INT"); })) << term.screenDump();
    term.sendText("done\r");
    ASSERT_TRUE(term.waitForRow(2, "edited")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(25, banner)) << term.screenDump();
    EXPECT_TRUE(term.running());
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

// The editor takes a while and is then killed: nothing of the viewer is drawn
// meanwhile (the clock is suspended), and the viewer carries on.
TEST_F(External, NothingIsDrawnWhileTheEditorRunsAndAKilledEditorIsSurvived) {
    // The two seconds give a clock that was not suspended time to draw. The script then kills
    // itself, so it ends by a signal and not with an exit status.
    editorStyle(script("ed.sh", "echo EDITOR READY\nsleep 2\necho EDITOR DONE\nkill -KILL $$\n"));
    startViewer(term, {vis.exe(), vis.write("notes.txt", numberedLines(100))}, options());
    term.sendKeys("Alt-E");
    ASSERT_TRUE(term.waitForText("EDITOR DONE")) << term.screenDump();
    const std::string& out = term.output();
    size_t ready = out.find("EDITOR READY"), done = out.find("EDITOR DONE");
    ASSERT_NE(ready, std::string::npos);
    // 12 is the length of EDITOR READY, so this is the raw output from just after that marker up
    // to the next one. Only the line end of echo may be in it; the screen alone would not show a
    // drawing that was later overwritten.
    std::string between = out.substr(ready + 12, done - ready - 12);
    EXPECT_EQ(between.find_first_not_of("\r\n"), std::string::npos) << between;
    ASSERT_TRUE(term.waitForRow(25, banner)) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(2, "line 1")) << term.screenDump();
    term.sendKeys("PgDn");
    EXPECT_TRUE(term.waitForRow(2, "line 24")) << term.screenDump();
}

// Under a shell with job control, Ctrl-Z in the editor stops the viewer with
// it; fg brings both back, and the viewer does not draw over the editor.
TEST_F(External, AStoppedEditorStopsTheJobAndFgBringsItBack) {
    // Process group 0 means the script's own group, so the stop signal goes to the whole job, as
    // Ctrl-Z would send it. The read keeps the editor in front after fg, long enough to check the
    // screen.
    editorStyle(script("ed.sh", "echo EDITOR READY\nkill -TSTP 0\necho EDITOR RESUMED\n"
                                "read line\nprintf 'edited\\n' > \"$1\"\n"));
    std::string file = vis.write("notes.txt", "some text\n");
    PtyOptions o = options();
    // A fixed prompt, together with skipping the startup files, gives the test a known text to
    // wait for.
    o.env["PS1"] = "shell$ ";
    ASSERT_TRUE(term.start({"/bin/bash", "--norc", "--noprofile", "-i"}, o));
    ASSERT_TRUE(term.waitForText("shell$ ")) << term.screenDump();
    term.sendText(shellQuoted(vis.exe()) + " " + shellQuoted(file) + "\r");
    ASSERT_TRUE(term.waitForRow(25, banner)) << term.screenDump();
    term.sendKeys("Alt-E");
    ASSERT_TRUE(term.waitForText("Stopped")) << term.screenDump();
    term.sendText("fg\r");
    ASSERT_TRUE(term.waitForText("EDITOR RESUMED")) << term.screenDump();
    // The viewer is running again too, but must go on waiting for the editor and leave the main
    // screen alone.
    EXPECT_FALSE(term.altScreen()) << term.screenDump();
    term.sendText("\r");
    ASSERT_TRUE(term.waitForRow(2, "edited")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(25, banner)) << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitForText("shell$ ")) << term.screenDump();
    term.sendText("exit\r");
    EXPECT_TRUE(term.waitExit());
}

TEST_F(External, ATerminalResizedWhileTheEditorRunsIsDrawnAtItsNewSize) {
    editorStyle(script("ed.sh", "echo EDITOR READY\nread line\n"));
    startViewer(term, {vis.exe(), vis.write("notes.txt", numberedLines(100))}, options());
    term.sendKeys("Alt-E");
    ASSERT_TRUE(term.waitForText("EDITOR READY")) << term.screenDump();
    // Resized while the script sits in read, so the viewer learns the new size only around its
    // return.
    term.resize(30, 100);
    term.sendText("\r");
    ASSERT_TRUE(term.waitForRow(30, banner)) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(29, "line 28")) << term.screenDump();
    // A page is now 28 rows.
    term.sendKeys("PgDn");
    EXPECT_TRUE(term.waitForRow(2, "line 29")) << term.screenDump();
    // The clock moved to the new right edge.
    EXPECT_TRUE(term.waitFor([&] {
        // These columns lie beyond the 80 the terminal started with, so a digit here can only come
        // from a clock placed for the new width.
        for (int x = 94; x <= 100; ++x)
            if (term.charAt(x, 30) >= '0' && term.charAt(x, 30) <= '9')
                return true;
        return false;
    })) << term.screenDump();
}

TEST_F(External, TheShellIsComspecElseShellAndAChangedFileIsReadAgain) {
    struct Case {
        const char* what;
        bool comspec;
    } cases[] = {{"SHELL", false}, {"COMSPEC before SHELL", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewerCopy copy;
        std::string file = copy.write("notes.txt", "before the shell\n");
        auto shell = [&](const std::string& name) {
            // Records the path it was started by and its argument count, then changes the file, so
            // that reading it again shows on return.
            std::string path = copy.write(name, "#!/bin/sh\nprintf '%s\\0%s\\0' \"$0\" \"$#\" > " +
                                                    shellQuoted(copy.dir().file("log")) +
                                                    "\necho SHELL READY\nread line\n"
                                                    "printf 'after the shell\\n' > " +
                                                    shellQuoted(file) + "\n");
            chmod(path.c_str(), 0755);
            return path;
        };
        std::string sh = shell("sh.sh"), comspec = shell("comspec.sh");
        PtyOptions o;
        o.env["SHELL"] = sh;
        // Without COMSPEC removed, a value from the environment of the test run could take
        // precedence over SHELL.
        if (c.comspec)
            o.env["COMSPEC"] = comspec;
        else
            o.unsetEnv.push_back("COMSPEC");
        PtyTerminal t;
        startViewer(t, {copy.exe(), file}, o);
        ASSERT_TRUE(t.waitForRow(2, "before the shell")) << t.screenDump();
        t.sendKeys("Alt-O");
        ASSERT_TRUE(t.waitForText("SHELL READY")) << t.screenDump();
        // The greeting, a blank line, then the shell.
        EXPECT_EQ(t.rowTrimmed(1), "Use the EXIT command to return to Vistrel/2") << t.screenDump();
        EXPECT_EQ(t.rowTrimmed(2), "");
        EXPECT_EQ(t.rowTrimmed(3), "SHELL READY");
        EXPECT_FALSE(t.altScreen());
        // The script is no real shell: this line merely satisfies its read.
        t.sendText("exit\r");
        ASSERT_TRUE(t.waitForRow(2, "after the shell")) << t.screenDump();
        EXPECT_TRUE(t.waitForRow(25, banner)) << t.screenDump();
        EXPECT_TRUE(t.altScreen());
        std::string log = copy.dir().read("log");
        // Expected is the script's path, NUL, 0, NUL: started without arguments. The length 3 is
        // given because the text holds NULs, and the literal is split because \00 would be read as
        // one octal escape.
        EXPECT_EQ(log, (c.comspec ? comspec : sh) + std::string("\0"
                                                                "0\0",
                                                                3));
        t.sendKeys("q");
        EXPECT_TRUE(t.waitExit());
    }
}

// Input piped into the viewer is not the shell's: it gets the terminal.
TEST_F(External, TheShellReadsTheTerminalAfterPipedInput) {
    // Writes to the log only if both input and output are terminals. This comes before the marker,
    // so one look at the log after SHELL READY is enough.
    std::string sh = script("sh.sh", "test -t 0 && test -t 1 && echo TERMINAL > " +
                                         shellQuoted(vis.dir().file("log")) +
                                         "\necho SHELL READY\n"
                                         "read line\n");
    PtyOptions o = options();
    o.env["SHELL"] = sh;
    o.unsetEnv.push_back("COMSPEC");
    o.pipeStdin = true;
    o.stdinData = "piped text\n";
    startViewer(term, {vis.exe()}, o);
    ASSERT_TRUE(term.waitForRow(2, "piped text")) << term.screenDump();
    term.sendKeys("Alt-O");
    ASSERT_TRUE(term.waitForText("SHELL READY")) << term.screenDump();
    EXPECT_TRUE(fileHolds("log", "TERMINAL"));
    term.sendText("\r");
    // The pipe cannot be read a second time, yet the text must still be there after the shell.
    ASSERT_TRUE(term.waitForRow(2, "piped text")) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(25, banner)) << term.screenDump();
}

TEST_F(External, ShiftF1RunsManOnTheManualPageBesideTheProgram) {
    vis.addDataFile("vis.1");
    std::string bin = vis.dir().file("bin");
    std::string man = vis.write("bin/man", "#!/bin/sh\nprintf '%s\\0' \"$@\" > " +
                                               shellQuoted(vis.dir().file("log")) +
                                               "\necho 'NAME'\necho '  stand-in manual page'\n"
                                               "read line\n");
    chmod(man.c_str(), 0755);
    PtyOptions o = options();
    // The test's bin directory comes first, so its man script is found ahead of an installed one.
    o.env["PATH"] = bin + ":/usr/bin:/bin";
    startViewer(term, {vis.exe(), vis.write("notes.txt", "some text\n")}, o);
    term.sendKeys("Shift-F1");
    ASSERT_TRUE(term.waitForText("stand-in manual page")) << term.screenDump();
    // -l makes man take its argument as a file to format instead of a page name to search for.
    EXPECT_EQ(words("log"), (std::vector<std::string>{"-l", vis.dir().file("vis.1")}));
    term.sendText("\r");
    ASSERT_TRUE(term.waitForRow(25, banner)) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(2, "some text")) << term.screenDump();
    EXPECT_TRUE(onlyClockBehindMessageLine()) << term.screenDump();
}

TEST_F(External, ShiftF1ShowsTheRealManualPage) {
    if (!std::filesystem::exists("/usr/bin/man") || !std::filesystem::exists("/usr/bin/less"))
        GTEST_SKIP() << "man or less is not installed";
    vis.addDataFile("vis.1");
    PtyOptions o = options();
    o.env["MANPAGER"] = "less";
    // Settings of the user running the tests could change how less behaves or how wide the page is
    // set.
    o.unsetEnv = {"LESS", "MANWIDTH", "MANOPT"};
    startViewer(term, {vis.exe(), vis.write("notes.txt", "some text\n")}, o);
    term.sendKeys("Shift-F1");
    ASSERT_TRUE(term.waitForText("vis - Vistrel/2, a full-screen file viewer"))
        << term.screenDump();
    EXPECT_NE(term.screenText().find("NAME"), std::string::npos) << term.screenDump();
    // This q goes to less, which has the terminal; the viewer must come back rather than quit.
    term.sendKeys("q");
    ASSERT_TRUE(term.waitForRow(25, banner)) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(2, "some text")) << term.screenDump();
}

TEST_F(External, ShiftF1WithoutTheManualPageOrMan) {
    std::string notes = vis.write("notes.txt", "some text\n");
    {
        // In a block of its own, so this terminal is gone before the second viewer starts.
        PtyTerminal t;
        startViewer(t, {vis.exe(), notes}, options());
        t.sendKeys("Shift-F1");
        EXPECT_TRUE(t.waitForRow(25, "** manual page " + vis.dir().file("vis.1") + " not found **"))
            << t.screenDump();
    }
    vis.addDataFile("vis.1");
    PtyOptions o = options();
    // No man can be found on this path. The page is now in place, so the message must be about the
    // program and not the page.
    o.env["PATH"] = vis.dir().file("empty");
    startViewer(term, {vis.exe(), notes}, o);
    term.sendKeys("Shift-F1");
    EXPECT_TRUE(term.waitForRow(25, "** Can't show manual page, man not found **"))
        << term.screenDump();
    // Unlike an editor that cannot be found, a missing man is reported without leaving the
    // viewer's screen.
    EXPECT_TRUE(term.altScreen());
}

} // namespace
