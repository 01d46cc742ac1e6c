// Running programs in the foreground, finding them, and quoting names for
// the shell.
#include "platform/process.h"

#include "platform/system.h"
#include "pty_terminal.h"

#include "scopedenv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the shell prints for a command line.
std::string shellOutput(const std::string& commandLine) {
    FILE* p = sysOpenPipe(commandLine.c_str());
    if (!p)
        return "<no pipe>";
    std::vector<char> out;
    sysReadAll(fileno(p), out);
    sysClosePipe(p);
    return std::string(out.begin(), out.end());
}

TEST(ShellWord, EveryTextComesBackFromTheShellAsOneWordAndRunsNothing) {
    TempDir dir;
    const std::string texts[] = {
        "plain",
        "two words",
        "it's",
        "'",
        "''",
        "\"double\" and 'single'",
        "$(touch PWNED)",
        "`touch PWNED`",
        "${HOME}",
        "a;touch PWNED",
        "new\nline",
        "-n",
        "back\\slash\\",
        "*",
        "",
        "tab\there",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::string word = shellWord(text);
        // One word: printf gets exactly one argument, brackets show its
        // bounds.
        EXPECT_EQ(shellOutput("cd " + shellWord(dir.path()) + " && printf '[%s]' " + word),
                  "[" + text + "]");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("PWNED")));
    EXPECT_EQ(shellWord("it's"), "'it'\\''s'");
    EXPECT_EQ(shellWord(""), "''");
}

TEST(SysFindProgram, SearchesPathInOrderButNeverTheCurrentDirectory) {
    TempDir dir;
    std::string first = dir.write("first/tool", "#!/bin/sh\n");
    chmod(first.c_str(), 0644);
    std::string second = dir.write("second/tool", "#!/bin/sh\n");
    chmod(second.c_str(), 0755);
    std::string here = dir.write("here", "#!/bin/sh\n");
    chmod(here.c_str(), 0755);
    std::filesystem::create_directories(dir.file("second/adir"));
    // The empty entry would be the current directory for the shell.
    Environment path("PATH", (":" + dir.file("first") + ":" + dir.file("second")).c_str());
    std::filesystem::path original = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());

    int error = 0;
    // first/tool is not executable: the search goes on to the next one.
    EXPECT_EQ(sysFindProgram("tool", error), second);
    EXPECT_EQ(error, 0);
    struct Missing {
        const char* name;
        int error;
    } missing[] = {
        {"here", ENOENT},
        {"adir", ENOENT},
        {"nothing", ENOENT},
        {"", ENOENT},
        // A name with a separator is not looked up.
        {"second/tool", 0},
        {"first/tool", EACCES},
        {"second/adir", EACCES},
        {"third/tool", ENOENT},
    };
    for (const Missing& m : missing) {
        SCOPED_TRACE(m.name);
        std::string found = sysFindProgram(m.name, error);
        EXPECT_EQ(found, m.error ? "" : m.name);
        EXPECT_EQ(error, m.error);
    }
    std::filesystem::current_path(original);
}

TEST(SysRunForeground, GivesTheExitStatusOrTheSignalOrTheReasonItDidNotStart) {
    struct Case {
        std::vector<std::string> argv;
        int status;
        int error;
    } cases[] = {
        {{"sh", "-c", "exit 0"}, 0, 0},
        {{"sh", "-c", "exit 42"}, 42, 0},
        {{"/bin/sh", "-c", "kill -TERM $$"}, 128 + SIGTERM, 0},
        {{"/bin/sh", "-c", "kill -KILL $$"}, 128 + SIGKILL, 0},
        // Stopped on its own: sent on, so the wait ends.
        {{"/bin/sh", "-c", "kill -STOP $$; exit 7"}, 7, 0},
        {{"no-such-program-anywhere"}, -1, ENOENT},
        {{}, -1, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.empty() ? "(none)" : c.argv.back());
        int error = -5;
        EXPECT_EQ(sysRunForeground(c.argv, error), c.status);
        EXPECT_EQ(error, c.error);
    }
}

TEST(SysRunForeground, ReportsWhyAFileCouldNotBeRun) {
    TempDir dir;
    std::string text = dir.write("text", "not a program\n");
    chmod(text.c_str(), 0644);
    // Executable, but neither a binary nor a script with "#!".
    std::string odd = dir.write("odd", std::string("\x7f"
                                                   "ELF garbage",
                                                   12));
    chmod(odd.c_str(), 0755);
    int error = 0;
    EXPECT_EQ(sysRunForeground({text}, error), -1);
    EXPECT_EQ(error, EACCES);
    // The exec itself fails, after the lookup found the file.
    EXPECT_EQ(sysRunForeground({odd}, error), -1);
    EXPECT_EQ(error, ENOEXEC);
}

TEST(SysRunForeground, InterruptsReachTheProgramAloneAndTheCallersHandlersReturn) {
    struct sigaction mine {
    }, before{};
    mine.sa_handler = [](int) { std::_Exit(99); }; // the test would end here
    sigemptyset(&mine.sa_mask);
    sigaction(SIGINT, &mine, &before);
    int error = 0;
    // Both get the interrupt, as from Ctrl-C: the program dies of it, the
    // caller does not.
    EXPECT_EQ(sysRunForeground({"sh", "-c", "kill -INT $PPID; kill -INT $$; exit 3"}, error),
              128 + SIGINT);
    EXPECT_EQ(sysRunForeground({"sh", "-c", "kill -QUIT $PPID; kill -QUIT $$; exit 3"}, error),
              128 + SIGQUIT);
    struct sigaction after {};
    sigaction(SIGINT, &before, &after);
    EXPECT_EQ(after.sa_handler, mine.sa_handler);
}

TEST(SysRunForeground, ASignalIgnoredByTheCallerStaysIgnoredInTheProgram) {
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &before);
    int error = 0;
    EXPECT_EQ(sysRunForeground({"sh", "-c", "kill -INT $$; exit 4"}, error), 4);
    sigaction(SIGINT, &before, nullptr);
}

TEST(SysRunForeground, StandardInputThatIsNoTerminalBecomesTheTerminal) {
    int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty < 0)
        GTEST_SKIP() << "no controlling terminal";
    close(tty);
    int saved = dup(0);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    dup2(p[0], 0);
    close(p[0]);
    close(p[1]);
    int error = 0;
    int status = sysRunForeground({"sh", "-c", "test -t 0"}, error);
    dup2(saved, 0);
    close(saved);
    EXPECT_EQ(status, 0);
}

} // namespace
