// The process and system services: paths, file status, commands and pipes.
#include "platform/system.h"

#include "pty_terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

TEST(SysExecutablePath, NamesThisTestProgram) {
    std::string path = sysExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '/');
    EXPECT_EQ(std::filesystem::path(path).filename(), "platform_system_test");
}

TEST(SysIsTerminal, APipeIsNoTerminal) {
    // A pipe end is a valid descriptor that is no terminal, while -1 is no descriptor at all; both
    // must give 0, not an error value.
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    EXPECT_EQ(sysIsTerminal(p[0]), 0);
    EXPECT_EQ(sysIsTerminal(-1), 0);
    close(p[0]);
    close(p[1]);
}

TEST(SysStat, TellsFilesDirectoriesAndMissingPathsApart) {
    TempDir dir;
    std::string file = dir.write("a.txt", "hello");
    SysFileStatus st;
    ASSERT_EQ(sysStat(file.c_str(), st), 1);
    EXPECT_TRUE(st.regular);
    EXPECT_FALSE(st.directory);
    EXPECT_EQ(st.size, 5u);
    // The time is in seconds since the epoch; a minute of slack absorbs a slow run or a file
    // system clock slightly off.
    EXPECT_LE(std::llabs(std::int64_t(st.modified) - std::int64_t(std::time(nullptr))), 60);
    EXPECT_EQ(st.attributes, unsigned(sysAttrArchived)); // as a listing describes it

    // The same st is filled again, so a regular flag left over from the file would show here.
    ASSERT_EQ(sysStat(dir.path().c_str(), st), 1);
    EXPECT_TRUE(st.directory);
    EXPECT_FALSE(st.regular);

    EXPECT_EQ(sysStat(dir.file("missing").c_str(), st), 0);
    EXPECT_EQ(sysStat(nullptr, st), 0);

    // A broken symbolic link does not exist for stat.
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("link"));
    EXPECT_EQ(sysStat(dir.file("link").c_str(), st), 0);
}

TEST(SysStat, SizesPastFourGigabytesStayWhole) {
    TempDir dir;
    std::string file = dir.write("big", "");
    // This is 5368709127 bytes; cut to 32 bits it would come back as 1073741831.
    const std::uintmax_t size = (std::uintmax_t(5) << 30) + 7;
    std::error_code ec;
    // Growing the file writes no data, so it takes little disk space where sparse files are
    // supported; elsewhere the test is skipped.
    std::filesystem::resize_file(file, size, ec);
    if (ec)
        GTEST_SKIP() << "no sparse file: " << ec.message();
    SysFileStatus st;
    ASSERT_EQ(sysStat(file.c_str(), st), 1);
    EXPECT_EQ(st.size, std::uint64_t(size));
}

TEST(SysRunCommand, GivesTheExitStatusOrTheSignal) {
    struct Case {
        const char* command;
        int status;
    };
    // A signal is reported as 128 plus its number, so SIGTERM (15) gives 143; 127 is the shell's
    // own status for a command it cannot find.
    const Case cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"true && exit 255", 255},
        {"kill -TERM $$", 128 + SIGTERM},
        {"/nonexistent/command 2>/dev/null", 127},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sysRunCommand(c.command), c.status) << c.command;
    // -1 lies outside the 0 to 255 of an exit status, so it cannot be mistaken for one.
    EXPECT_EQ(sysRunCommand(nullptr), -1);
}

TEST(SysRunCommand, RunsThroughTheShellInTheCurrentDirectory) {
    TempDir dir;
    // The cd happens in the child shell and leaves the test's own directory alone; the redirection
    // and the quoted space work only if a shell parses the line.
    std::string cmd = "cd '" + dir.path() + "' && printf 'x y' > 'out file'";
    ASSERT_EQ(sysRunCommand(cmd.c_str()), 0);
    EXPECT_EQ(dir.read("out file"), "x y");
}

TEST(SysPipe, ReadsTheCommandsOutputAndItsStatus) {
    FILE* p = sysOpenPipe("printf 'one\\ntwo\\0three'; exit 4");
    ASSERT_NE(p, nullptr);
    std::vector<char> data;
    ASSERT_EQ(sysReadAll(fileno(p), data), 1);
    // The output holds a NUL, so the expected string needs its length: 3 + 1 + 3 + 1 + 5 = 13
    // bytes.
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string("one\ntwo\0three", 13));
    EXPECT_EQ(sysClosePipe(p), 4);
    EXPECT_EQ(sysClosePipe(stdin), -1); // not a pipe of ours
}

TEST(SysPipe, SeveralPipesAtOnceKeepTheirOwnCommands) {
    FILE* a = sysOpenPipe("printf a; exit 1");
    FILE* b = sysOpenPipe("printf b; exit 2");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::vector<char> da, db;
    // Reading and closing run in the opposite order to opening, so a status matched by position
    // rather than by stream would come out swapped.
    sysReadAll(fileno(b), db);
    sysReadAll(fileno(a), da);
    EXPECT_EQ(std::string(da.begin(), da.end()), "a");
    EXPECT_EQ(std::string(db.begin(), db.end()), "b");
    EXPECT_EQ(sysClosePipe(b), 2);
    EXPECT_EQ(sysClosePipe(a), 1);
}

TEST(SysReadAll, GrowsTheBufferForLargeInputAndAppends) {
    // Three million bytes are far more than a pipe holds, so one read cannot fetch them all.
    FILE* p = sysOpenPipe("head -c 3000000 /dev/zero | tr '\\0' 'z'");
    ASSERT_NE(p, nullptr);
    // The byte already present must survive in front, which makes the total 3000001.
    std::vector<char> data{'<'};
    ASSERT_EQ(sysReadAll(fileno(p), data), 1);
    EXPECT_EQ(sysClosePipe(p), 0);
    ASSERT_EQ(data.size(), 3000001u);
    EXPECT_EQ(data[0], '<');
    EXPECT_EQ(data[1], 'z');
    EXPECT_EQ(data.back(), 'z');
    // A failed read returns 0 and leaves the earlier contents as they were.
    EXPECT_EQ(sysReadAll(-1, data), 0);
    EXPECT_EQ(data.size(), 3000001u);
}

} // namespace
