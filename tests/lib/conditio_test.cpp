/*
 * Runs the run-time checks and looks at what they leave behind: the exit code, the stderr text and
 * the files "trace.log" and "Call Stack". Live callStack objects supply the frames of the dump,
 * tracer switches the log on, and sysReplaceHeapCheck puts a stub in place of the heap check. What
 * a child process sets ends with it; what a test sets in the parent has to be put back there.
 */
#include "conditio.h"
#include "seams/heapinjection.h"
#include "temptree.h"
#include "tracer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every check runs in a fresh temporary working directory; the checks that
// end the program run in a child process and the parent reads the files.
class ConditioDeathTest : public ::testing::Test {
protected:
    bool exists(const char* name) { return fs::exists(tree.path(name)); }
    std::string read(const char* name) { return readWholeFile(tree.path(name)); }
    TempTree tree;
    // Must stay declared after tree: members are initialised in that order, and this one reads
    // tree.root.
    const fs::path dir{tree.root};
};

TEST_F(ConditioDeathTest, FailedCheckWithTracingOffWritesOnlyTheCallStack) {
    EXPECT_EXIT(FailIf(1 + 1 == 2), testing::ExitedWithCode(1), "");
    EXPECT_FALSE(exists("trace.log"));
    // No callStack object is alive in this child, so there is no dump to write.
    EXPECT_FALSE(exists("Call Stack"));

    EXPECT_EXIT(
        {
            callStack frame("main", 10);
            callStack inner("openFile", 77);
            _FailIf(5, "handle", "x.cpp", 3);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_FALSE(exists("trace.log"));
    // The innermost frame comes first. The condition was 5, so a non-zero value other than 1 fails
    // the check too.
    EXPECT_EQ(read("Call Stack"), "*** Call Stack Dump ***\nopenFile @ 77\nmain @ 10\n");
}

TEST_F(ConditioDeathTest, EachCheckLogsItsOwnMessage) {
    const struct {
        void (*check)();
        const char* line;
    } cases[] = {
        {[] { _FailIf(1, "n > 3", "C:\\SRC\\VIEW.CPP", 120); },
         "      VIEW.CPP  120: FailIf(n > 3) failed\n"},
        {[] { _Fail("no such mode", "/src/lib/mode.cpp", 7); },
         "      mode.cpp    7: Fail(no such mode)\n"},
        {[] { _Ensure(0, "buffer != nullptr", "buf.cpp", 9999); },
         "       buf.cpp 9999: Ensure(buffer != nullptr) failed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Drops the log of the case before, so the text read below comes from this case alone.
        fs::remove(dir / "trace.log");
        EXPECT_EXIT(
            {
                tracer::traceOn();
                tracer level;
                callStack frame("run", 1);
                c.check();
            },
            testing::ExitedWithCode(1), "");
        std::string log = read("trace.log");
        EXPECT_EQ(log.rfind("Started ", 0), 0u) << log;
        std::string expected = std::string("\t") + c.line;
        // With a shorter log the subtraction would wrap around and substr would throw.
        ASSERT_GE(log.size(), expected.size());
        EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
        EXPECT_EQ(read("Call Stack"), "*** Call Stack Dump ***\nrun @ 1\n");
    }
}

TEST_F(ConditioDeathTest, MacrosSupplyConditionTextFileAndLine) {
    // The Ensure call stands four lines below; adding or removing a line between the two breaks
    // the match.
    const long line = __LINE__ + 4;
    EXPECT_EXIT(
        {
            tracer::traceOn();
            Ensure(line < 0);
        },
        testing::ExitedWithCode(1), "");
    std::string log = read("trace.log");
    char prefix[64];
    // The name has 17 characters, more than the 14 of the field, so it is printed whole and
    // without padding.
    std::snprintf(prefix, sizeof prefix, "%14s %4ld: ", "conditio_test.cpp", line);
    EXPECT_NE(log.find(std::string(prefix) + "Ensure(line < 0) failed\n"), std::string::npos)
        << log;
}

TEST_F(ConditioDeathTest, PassingChecksReturnAndWriteNothing) {
    tracer::traceOn();
    callStack frame("main", 1);
    EXPECT_EQ(_Ensure(3, "three", "a.cpp", 1), 0);
    EXPECT_EQ(Ensure(fs::exists(dir)), 0);
    _FailIf(0, "zero", "a.cpp", 2);
    FailIf(dir.empty());
    // Tracing was switched on in the test process itself and would stay on for the tests that
    // follow.
    tracer::traceOff();
    EXPECT_FALSE(exists("trace.log"));
    EXPECT_FALSE(exists("Call Stack"));
}

// Counts the stub calls made in this process; those made in a death test's child are not seen
// here.
int checks = 0;
int corrupt() {
    ++checks;
    return heapCorrupt;
}
int empty() {
    return heapEmpty;
}
// Calls the check from inside the check. If _MemCheck did not notice this, the two would call each
// other until the stack ran out.
int reentering() {
    ++checks;
    _MemCheck(); // must not recurse
    return heapInOrder;
}

TEST_F(ConditioDeathTest, DamagedHeapIsReportedOnStderrAndEndsProgram) {
    EXPECT_EXIT(
        {
            sysReplaceHeapCheck(corrupt);
            callStack frame("scan", 5);
            _Ensure(1, "fine", "a.cpp", 1);
        },
        testing::ExitedWithCode(1), "^Heap corrupt\n$");
    EXPECT_EQ(read("Call Stack"), "*** Call Stack Dump ***\nscan @ 5\n");

    EXPECT_EXIT(
        {
            sysReplaceHeapCheck(empty);
            _MemCheck();
        },
        testing::ExitedWithCode(1), "^Heap empty\n$");
}

TEST_F(ConditioDeathTest, MemCheckIsNotReentered) {
    checks = 0;
    HeapCheckFunction before = sysReplaceHeapCheck(reentering);
    _MemCheck();
    _MemCheck();
    sysReplaceHeapCheck(before);
    // One count for each outer call. The nested calls added none, and the second outer call shows
    // that the guard is released again.
    EXPECT_EQ(checks, 2);
}

TEST_F(ConditioDeathTest, SoundHeapPassesRuntimeCheck) {
    // The run-time's own check on a heap in use.
    std::string keep(1000, 'k');
    _MemCheck();
    // Exit code 0 can only come from the explicit exit, as a failed check would end the child with
    // 1.
    EXPECT_EXIT(
        {
            _MemCheck();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^$");
}

} // namespace
