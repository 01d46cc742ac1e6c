// The editor of a file's style, and the errors of the shell and manual page
// keys, on a memory screen. (What the user sees of the programs themselves
// is tested end to end.)
#include "viewer/app/external.h"

#include "platform/process.h"
#include "pty_terminal.h"
#include "screencells.h"
#include "ui/messageline.h"
#include "viewer/app/clock.h"
#include "viewer/app/startup.h"
#include "viewer/style/style.h"
#include "viewer/style/styleparser.h"

#include "scopedenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

class External : public ::testing::Test {
protected:
    void SetUp() override {
        openScreen(25, 80);
        clearMessageLine = false;
        original = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        // Records each argument it is given, NUL-ended, in "args".
        editor = dir.write("rec.sh", "#!/bin/sh\nprintf '%s\\0' \"$@\" >> " +
                                         shellWord(dir.file("args")) + "\n");
        chmod(editor.c_str(), 0755);
    }
    void TearDown() override {
        std::filesystem::current_path(original);
        clearStyles();
        clearMessageLine = false;
        closeScreenLock();
    }
    void useStyles(const std::string& text) {
        clearStyles();
        CString error;
        ASSERT_EQ(parseStyles(text.data(), static_cast<long long>(text.size()), "test.set", error),
                  1)
            << static_cast<const char*>(error);
    }
    // The arguments the recording editor was given since the last call.
    std::vector<std::string> recorded() {
        std::vector<std::string> args;
        std::string all = dir.read("args");
        size_t start = 0;
        for (size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(all.substr(start, end - start));
        std::filesystem::remove(dir.file("args"));
        return args;
    }
    static std::string message() { return rowText(25, 1, 70); }

    TempDir dir;
    std::string editor;
    std::filesystem::path original;
};

TEST_F(External, EditorErrorsRunNothing) {
    useStyles("Style C (.c) {\n    TABWIDTH\n    => 4\n}\n");
    EXPECT_EQ(editFile("notes.txt"), 0);
    EXPECT_EQ(message().find("** Can't edit, no style associated with file type **"), 0u)
        << message();
    EXPECT_EQ(editFile("main.c"), 0);
    EXPECT_EQ(message().find("** Can't edit, no editor assigned to file type **"), 0u) << message();
    // A style that empties the editor of its base has none either.
    useStyles("Style Base () {\n    EDITOR\n    => " + editor +
              "\n}\nStyle C (.c) Base {\n    EDITOR\n    =>\n}\n");
    EXPECT_EQ(editFile("main.c"), 0);
    EXPECT_EQ(message().find("** Can't edit, no editor assigned to file type **"), 0u) << message();
    EXPECT_FALSE(std::filesystem::exists(dir.file("args")));
    EXPECT_FALSE(clearMessageLine);
}

TEST_F(External, TheNameReachesTheEditorAsOneArgumentWhateverItHolds) {
    useStyles("Style All (*) {\n    EDITOR\n    => " + editor + "\n}\n");
    struct Case {
        const char* name;
        const char* argument;
    } cases[] = {
        {"/dir with blanks/a file.txt", "/dir with blanks/a file.txt"},
        {"it's \"quoted\".txt", "it's \"quoted\".txt"},
        {"$(touch PWNED)", "$(touch PWNED)"},
        {"`touch PWNED`.c", "`touch PWNED`.c"},
        {"x; touch PWNED", "x; touch PWNED"},
        {"new\nline", "new\nline"},
        {"back\\slash", "back\\slash"},
        // Relative names an editor would read as an option or a command.
        {"-R", "./-R"},
        {"+!touch PWNED", "./+!touch PWNED"},
        {"/-absolute", "/-absolute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editFile(c.name), 1);
        EXPECT_EQ(recorded(), std::vector<std::string>{c.argument});
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("PWNED")));
}

TEST_F(External, TheEditorIsAShellCommandLineAndTheScreenIsTakenBack) {
    // The shipped styles name the editor the way a shell does.
    useStyles("Style All (*) {\n    EDITOR\n    => ${TEST_VISUAL:-false} --wait\n}\n");
    Environment visual("TEST_VISUAL", editor.c_str());
    conSetCursorShape(0);
    EXPECT_EQ(editFile("file.txt"), 1);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"--wait", "file.txt"}));
    // The protocol's end: cursor hidden again, the bottom row to be blanked
    // whole, the clock going on.
    EXPECT_EQ(conCursorShape(), 0);
    EXPECT_TRUE(clearMessageLine);
    EXPECT_EQ(clockSuspended(), 0);
    EXPECT_EQ(screenLockDepth(), 0);
}

TEST_F(External, ShellAndManualPageErrorsNeedNoScreenSwitch) {
    {
        Environment comspec("COMSPEC", dir.file("no-shell").c_str());
        EXPECT_EQ(runCommandShell(), 0);
        EXPECT_EQ(message().find("** " + dir.file("no-shell") + ": No such file or directory **"),
                  0u)
            << message();
    }
    {
        // An empty COMSPEC counts as none.
        Environment comspec("COMSPEC", "");
        Environment shell("SHELL", "no-such-shell-anywhere");
        EXPECT_EQ(runCommandShell(), 0);
        EXPECT_EQ(message().find("** no-such-shell-anywhere: No such file or directory **"), 0u)
            << message();
    }
    CString savedBook = bookFileName;
    bookFileName = dir.file("vis.1").c_str();
    EXPECT_EQ(showBook(), 0);
    EXPECT_EQ(message().find("** manual page " + dir.file("vis.1") + " not found **"), 0u)
        << message();
    dir.write("vis.1", ".TH VIS 1\n");
    {
        Environment path("PATH", dir.path().c_str());
        EXPECT_EQ(showBook(), 0);
        EXPECT_EQ(message().find("** Can't show manual page, man not found **"), 0u) << message();
    }
    bookFileName = savedBook;
    EXPECT_FALSE(clearMessageLine);
}

} // namespace
