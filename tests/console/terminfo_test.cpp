// The terminal type's entry looked up where ncurses looks for it: the
// places and layouts it searches, the names it refuses, and the same answer
// as ncurses for the types installed here.
#include "console/terminfo.h"

#include "pty_terminal.h"
#include "scopedenv.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

namespace {

// The first bytes of a compiled entry with long numbers, as tic writes it.
const std::string entryBytes = std::string("\x1e\x02", 2) + "vis-test|a test entry";

// A temporary directory as the only place of the environment's own
// (TERMINFO, TERMINFO_DIRS and HOME set per case).
class TerminfoTest : public ::testing::Test {
protected:
    TempDir dir;
    Environment terminfo{"TERMINFO", nullptr};
    Environment dirs{"TERMINFO_DIRS", nullptr};
    Environment home{"HOME", nullptr};
};

TEST_F(TerminfoTest, FindsAnEntryInEachPlaceAndLayout) {
    struct Case {
        const char* file;     // below dir
        const char* terminfo; // TERMINFO below dir, or null
        const char* dirs;     // TERMINFO_DIRS, "@" standing for dir
        const char* home;     // HOME below dir, or null
    };
    const Case cases[] = {
        {"db/v/vis-test", "db", nullptr, nullptr},
        {"db/76/vis-test", "db", nullptr, nullptr},
        {"user/.terminfo/v/vis-test", nullptr, nullptr, "user"},
        {"user/.terminfo/76/vis-test", "db", nullptr, "user"},
        {"two/v/vis-test", nullptr, "@/one:@/two", nullptr},
        {"one/76/vis-test", nullptr, "/nonexistent::@/one", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir place;
        place.write(c.file, entryBytes);
        Environment terminfo("TERMINFO", c.terminfo ? place.file(c.terminfo).c_str() : nullptr);
        std::string list;
        for (const char* p = c.dirs; p && *p; ++p)
            list += *p == '@' ? place.path() : std::string(1, *p);
        Environment dirs("TERMINFO_DIRS", c.dirs ? list.c_str() : nullptr);
        Environment home("HOME", c.home ? place.file(c.home).c_str() : nullptr);
        EXPECT_TRUE(terminfoEntryFound("vis-test"));
        EXPECT_FALSE(terminfoEntryFound("vis-other"));
    }
}

TEST_F(TerminfoTest, WhatIsNoEntryIsNotFound) {
    Environment terminfo("TERMINFO", dir.path().c_str());
    dir.write("v/vis-text", "vis-text: plain text\n");
    dir.write("v/vis-empty", "");
    dir.write("v/vis-short", std::string("\x1e", 1));
    ASSERT_EQ(::mkdir(dir.file("v/vis-folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.file("v/vis-pipe").c_str(), 0644), 0);
    for (const char* name : {"vis-text", "vis-empty", "vis-short", "vis-folder", "vis-pipe"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(terminfoEntryFound(name));
    }
}

// ncurses looks up no name that would leave the directory: found by hand,
// such a name would go to ncurses as a type it does not know.
TEST_F(TerminfoTest, NamesThatNcursesRefusesAreNotLookedUp) {
    // Each would name this file from TERMINFO=dir/sub.
    dir.write("v/vis-test", entryBytes);
    dir.write("sub/a/a:b", entryBytes);
    Environment terminfo("TERMINFO", dir.file("sub").c_str());
    for (const char* name : {"", ".", "..", "../v/vis-test", "a:b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(terminfoEntryFound(name));
    }
    EXPECT_FALSE(terminfoEntryFound(nullptr));
}

// Whether ncurses itself finds the type, asked in a child so that what it
// keeps for an unknown type goes with the child.
bool ncursesKnows(const char* name) {
    pid_t child = fork();
    if (child == 0) {
        int error = 0;
        _exit(setupterm(name, 1, &error) == OK ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The directories the library was built with: every type that ncurses
// finds there is found by hand (or each start would pay for the child),
// and none that it does not.
TEST_F(TerminfoTest, AgreesWithNcursesOnTheInstalledTypes) {
    Environment home("HOME", dir.path().c_str());
    for (const char* name : {"xterm", "xterm-256color", "vt100", "dumb", "linux", "screen",
                             "tmux-256color", "rxvt-unicode", "vis-no-such-terminal"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(terminfoEntryFound(name), ncursesKnows(name));
    }
    EXPECT_TRUE(terminfoEntryFound("xterm")) << "ncurses-base always has it";
}

} // namespace
