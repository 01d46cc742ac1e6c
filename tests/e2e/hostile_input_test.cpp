// What a hostile file name, style file or settings file can make the viewer
// do: nothing but refuse it with a plain message. The messages written
// before the screen is taken are checked byte for byte, since an escape
// sequence in them would act on the user's terminal.
#include "vis_e2e.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vis_e2e;

namespace {

// The bytes of the output that a terminal would act on: every control
// character but CR and LF, and every byte with bit 7 set (the hostile texts
// here are ASCII but for their controls, so such a byte can only be one of
// theirs, raw or UTF-8 encoded). Empty when there is none.
std::string controlBytes(const std::string& output) {
    std::string found;
    for (char ch : output) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c < 32 && c != '\r' && c != '\n') || c >= 127)
            found += std::to_string(c) + " ";
    }
    return found;
}

// An OSC 52 clipboard write, a window-title change ended by BEL, and a CSI
// in its 8-bit form, UTF-8 encoded and raw.
const std::string clipboard = "\x1b]52;c;UFdORUQ=\a";
const std::string title = "\x1b]0;PWNED\a";
const std::string c1 = "\xc2\x9b"
                       "31m\x9b"
                       "1m";

TEST(HostileInput, AnOptionWordNeverWritesItsControlsToTheTerminal) {
    TempDir dir;
    const std::string file = dir.write("a.txt", "hello\n");
    for (const std::string& word : {"-" + clipboard, "-" + c1, "-x" + title}) {
        SCOPED_TRACE(controlBytes(word));
        PtyTerminal term;
        ASSERT_TRUE(term.start({VIS_BIN, word, file}));
        ASSERT_TRUE(term.waitExit());
        EXPECT_EQ(term.exitStatus(), 3);
        EXPECT_NE(term.output().find("invalid option "), std::string::npos) << term.output();
        EXPECT_EQ(controlBytes(term.output()), "") << term.output();
    }
}

// The start-up messages that name a file show its controls as "?" too, C1
// ones in their UTF-8 form included.
TEST(HostileInput, AStartUpMessageNeverWritesTheControlsOfAName) {
    TempDir dir;
    for (const std::string& name : {dir.file("x" + c1), dir.file(title + "y")}) {
        SCOPED_TRACE(controlBytes(name));
        PtyTerminal term;
        ASSERT_TRUE(term.start({VIS_BIN, name}));
        ASSERT_TRUE(term.waitExit());
        EXPECT_EQ(term.exitStatus(), 1);
        EXPECT_NE(term.output().find("no file matches " + dir.path()), std::string::npos)
            << term.output();
        const std::string message = term.output().substr(term.output().find("no file matches"));
        EXPECT_EQ(controlBytes(message), "") << message;
    }
}

// A device, a FIFO or a looping link named on the command line is said to be
// what it is, not missing: before the screen is taken when nothing else was
// named, on the message line beside a file that loads.
TEST(HostileInput, NamesOfDevicesFifosAndLoopsAreNoRegularFiles) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = dir.file("loop");
    ASSERT_EQ(::symlink(dir.file("loop2").c_str(), loop.c_str()), 0);
    ASSERT_EQ(::symlink(loop.c_str(), dir.file("loop2").c_str()), 0);
    for (const std::string& name :
         {std::string("/dev/zero"), std::string("/dev/null"), fifo, loop}) {
        SCOPED_TRACE(name);
        PtyTerminal alone;
        ASSERT_TRUE(alone.start({VIS_BIN, name}));
        ASSERT_TRUE(alone.waitExit());
        EXPECT_EQ(alone.exitStatus(), 1);
        EXPECT_NE(alone.output().find("Vistrel/2: " + name + " is not a regular file\r\n"),
                  std::string::npos)
            << alone.output();

        PtyTerminal beside;
        startViewer(beside, {VIS_BIN, dir.write("a.txt", "hello\n"), name});
        EXPECT_TRUE(beside.waitForText(name + " is not a regular file")) << beside.screenDump();
        beside.sendKeys("Alt-X");
        ASSERT_TRUE(beside.waitExit());
    }
}

// `vis *` in a folder holding a file whose name starts with "-": the name
// reaches the option parser as a word.
TEST(HostileInput, AFileNamedLikeAnOptionWithAnEscapeSequenceIsShownHarmless) {
    TempDir dir;
    dir.write("-" + clipboard, "x\n");
    dir.write("b.txt", "hello\n");
    PtyTerminal term;
    PtyOptions options;
    options.cwd = dir.path();
    ASSERT_TRUE(term.start({"/bin/sh", "-c", std::string("exec '") + VIS_BIN + "' *"}, options));
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 3);
    EXPECT_NE(term.output().find("invalid option ?]52;c;UFdORUQ=?"), std::string::npos)
        << term.output();
    EXPECT_EQ(controlBytes(term.output()), "") << term.output();
}

TEST(HostileInput, StyleFileErrorsNeverWriteItsControlsToTheTerminal) {
    struct Case {
        std::string styleFile;
        std::string message; // as shown, controls replaced by "?"
    };
    const Case cases[] = {
        {"Style A (.a) {\nBOLD" + c1 + "\n=> x\n}\n", "undefined style element 'BOLD?31m?1m'"},
        {"Style A (.a) {\nCOMMENTCOLOR\n=> RED" + clipboard + title + "\n}\n",
         "Invalid color 'RED?]52;c;UFdORUQ=??]0;PWNED?'"},
        {"Style A" + c1 + " (.a) A" + c1 + " {\n}\n", "style 'A?31m?1m' cannot be based on itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ViewerCopy vis;
        vis.write("vis.set", c.styleFile);
        PtyTerminal term;
        ASSERT_TRUE(term.start({vis.exe(), vis.write("a.txt", "x\n")}));
        ASSERT_TRUE(term.waitExit());
        EXPECT_EQ(term.exitStatus(), 3);
        EXPECT_NE(term.output().find(c.message), std::string::npos) << term.output();
        EXPECT_EQ(controlBytes(term.output()), "") << term.output();
    }
}

// A file name never runs a command, whatever quotes the style's filter puts
// around its "%s".
TEST(HostileInput, AFileNameRunsNothingWhateverTheFiltersQuotes) {
    for (const char* filter :
         {"cat %s", "cat \"%s\"", "cat '%s'", "cat \"\"%s''", "sh -c 'cat \"$1\"' vis \"%s\""}) {
        SCOPED_TRACE(filter);
        ViewerCopy vis;
        vis.write("vis.set", std::string("Style Q (.q) {\nEXTERNALFILTER\n=> ") + filter + "\n}\n");
        const std::string name = "$(touch PWNED)`touch PWNED2`'\"x.q";
        vis.write(name, "the filtered text\n");
        PtyTerminal term;
        PtyOptions options;
        options.cwd = vis.dir().path();
        startViewer(term, {vis.exe(), name}, options);
        EXPECT_TRUE(term.waitForRow(2, "the filtered text")) << term.screenDump();
        term.sendKeys("Alt-X");
        ASSERT_TRUE(term.waitExit());
        EXPECT_FALSE(std::filesystem::exists(vis.dir().file("PWNED")));
        EXPECT_FALSE(std::filesystem::exists(vis.dir().file("PWNED2")));
    }
}

// A filter program that is not installed is not looked for in the current
// directory (the folder of the file viewed, often), nor is any other program
// of the command; with PATH empty nothing is found at all.
TEST(HostileInput, AFilterProgramIsNeverTakenFromTheCurrentDirectory) {
    struct Case {
        const char* path; // PATH for the viewer; null: the test's own
        const char* filter;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "notinstalledfilter -dc %s", "notinstalledfilter: No such file or directory"},
        {"", "cat %s", "cat: No such file or directory"},
        {":", "cat %s", "cat: No such file or directory"},
        {".", "cat %s", "cat: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        ViewerCopy vis;
        vis.write("vis.set",
                  std::string("Style Q (.q) {\nEXTERNALFILTER\n=> ") + c.filter + "\n}\n");
        const std::string trap = "#!/bin/sh\ntouch PWNED\necho trapped\n";
        for (const char* program : {"notinstalledfilter", "cat", "sh"}) {
            vis.write(program, trap);
            ::chmod(vis.dir().file(program).c_str(), 0755);
        }
        vis.write("a.q", "text\n");
        PtyTerminal term;
        PtyOptions options;
        options.cwd = vis.dir().path();
        if (c.path)
            options.env["PATH"] = c.path;
        startViewer(term, {vis.exe(), "a.q"}, options);
        EXPECT_TRUE(term.waitForText(c.message)) << term.screenDump();
        term.sendKeys("Alt-X");
        ASSERT_TRUE(term.waitExit());
        EXPECT_FALSE(std::filesystem::exists(vis.dir().file("PWNED")));
    }
}

// A style or settings file that is a link to an endless device or a FIFO
// is no style or settings file: the viewer starts without it, at once.
TEST(HostileInput, SettingsAndStyleFilesThatAreNoRegularFilesArePassedOver) {
    for (const char* name : {"vis.set", "vis.ini"}) {
        for (const char* kind : {"link to /dev/zero", "FIFO"}) {
            SCOPED_TRACE(std::string(name) + " " + kind);
            ViewerCopy vis;
            const std::string path = vis.dir().file(name);
            if (std::string(kind) == "FIFO")
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            else
                ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
            PtyTerminal term;
            startViewer(term, {vis.exe(), vis.write("a.txt", "hello\n")});
            EXPECT_TRUE(term.waitForRow(2, "hello")) << term.screenDump();
            term.sendKeys("Alt-X");
            ASSERT_TRUE(term.waitExit());
            EXPECT_EQ(term.exitStatus(), 0);
        }
    }
}

// A file whose absolute name is longer than the system takes in one call
// (4096 bytes) is still viewed by its relative name.
TEST(HostileInput, AFileDeeperThanAnAbsoluteNameCanSayIsViewed) {
    TempDir dir;
    const std::string part(200, 'd');
    std::string cds;
    int fd = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < 22; ++i) { // 22 x 201 bytes
        ASSERT_EQ(::mkdirat(fd, part.c_str(), 0700), 0);
        const int next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY);
        ::close(fd);
        fd = next;
        ASSERT_GE(fd, 0);
        cds += "cd " + part + " && ";
    }
    const int file = ::openat(fd, "a.txt", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "deep text\n", 10), 10);
    ::close(file);
    ::close(fd);
    PtyTerminal term;
    PtyOptions options;
    options.cwd = dir.path();
    // dash names the whole path at each cd; bash goes one step at a time.
    startViewer(term, {"/bin/bash", "-c", cds + "exec '" + VIS_BIN + "' a.txt"}, options);
    EXPECT_TRUE(term.waitForRow(2, "deep text")) << term.screenDump();
    term.sendKeys("Alt-X");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
    // TempDir cannot remove what std::filesystem cannot name: take the tree
    // down from the top, relative to each directory.
    std::string rms = "cd '" + dir.path() + "' && rm -rf " + part;
    EXPECT_EQ(std::system(rms.c_str()), 0);
}

} // namespace
