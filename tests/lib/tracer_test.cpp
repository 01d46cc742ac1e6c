/*
 * Checks the text that tracer::log leaves in trace.log and callStack::dump leaves in "Call Stack".
 * A log scenario runs to its end in a child process, whose verdict comes back through the exit
 * status and the file. The call stack tests run in the parent instead, so they share the
 * callStack::root list and must leave it empty.
 */
#include "temptree.h"
#include "tracer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh temporary working directory. The trace file's
// state is module-wide and kept for the whole run, so every scenario that
// writes it runs in a child process (EXPECT_EXIT), and the parent reads the
// files it left behind.
class Diagnostics : public ::testing::Test {
protected:
    std::string traceLog() { return readWholeFile(tree.path("trace.log")); }
    TempTree tree;
    // Must stay below tree: members are initialized in declaration order, and this one reads
    // tree.root.
    const fs::path dir{tree.root};
};

using TracerDeathTest = Diagnostics;

// POSIX extended syntax. The day may be padded with a blank, and the seconds let a leap second 60
// through.
const char startedLine[] =
    "Started [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n";

TEST_F(TracerDeathTest, LogIndentsByLiveTracersAndNamesFileAndLine) {
    // std::exit destroys no automatic objects, so outer still counts at the last line: two tabs
    // inside the inner block, one after it.
    EXPECT_EXIT(
        {
            tracer::traceOn();
            tracer outer;
            {
                tracer inner;
                tracer::fileName = "C:\\SRC\\X";
                tracer::lineNo = 42;
                tracer::log("value %d of %s", 7, "seven");
            }
            tracer::fileName = "/home/me/src/viewer.cpp";
            tracer::lineNo = 12345;
            tracer::log("back");
            tracer::fileName = nullptr;
            tracer::lineNo = 0;
            tracer::log("%s", "");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::string log = traceLog();
    std::string expected = std::string("\t\t             X   42: value 7 of seven\n") +
                           "\t    viewer.cpp 12345: back\n" + "\t                  0: \n";
    // In extended syntax the dot also matches a newline, so .* covers the lines after the first;
    // the default ECMAScript dot would stop at a line's end.
    EXPECT_TRUE(
        std::regex_match(log, std::regex(startedLine + std::string(".*"), std::regex::extended)))
        << log;
    // Without this the subtraction below would wrap around for a short log and substr would throw.
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
}

TEST_F(TracerDeathTest, FirstLineReplacesOlderFileAndEveryLineIsOnDiskAtOnce) {
    std::ofstream("trace.log") << "old run\nold run\nold run\n";
    // The child reads the file back between the calls and leaves by _exit, which flushes no stdio
    // buffers, so a line still held in memory would be missed.
    EXPECT_EXIT(
        {
            tracer::traceOn();
            tracer::fileName = "a.cpp";
            tracer::lineNo = 1;
            tracer::log("one");
            std::string afterOne = readWholeFile("trace.log");
            tracer::log("two");
            std::string afterTwo = readWholeFile("trace.log");
            // A process killed now loses nothing.
            bool ok = afterOne.find("one\n") != std::string::npos &&
                      afterTwo.find("two\n") != std::string::npos &&
                      afterOne.find("old run") == std::string::npos;
            _exit(ok ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
    std::string log = traceLog();
    EXPECT_EQ(log.find("old run"), std::string::npos);
    EXPECT_NE(log.find("         a.cpp    1: one\n         a.cpp    1: two\n"), std::string::npos)
        << log;
    // The last "Started " being at offset 0 shows that the header comes first and is written once.
    EXPECT_EQ(log.rfind("Started ", std::string::npos), 0u);
}

TEST_F(TracerDeathTest, NothingIsWrittenWhileTracingIsOff) {
    EXPECT_EXIT(
        {
            tracer::log("before on");
            tracer::traceOn();
            tracer::traceOff();
            tracer::log("after off");
            std::exit(fs::exists("trace.log") ? 2 : 0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(dir / "trace.log"));

    EXPECT_EXIT(
        {
            tracer::traceOn();
            tracer::log("on");
            tracer::traceOff();
            tracer::log("off");
            tracer::traceOn();
            tracer::log("on again");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::string log = traceLog();
    EXPECT_NE(log.find(": on\n"), std::string::npos);
    EXPECT_EQ(log.find(": off\n"), std::string::npos);
    EXPECT_NE(log.find(": on again\n"), std::string::npos);
}

TEST(Tracer, IndentCountsLiveObjects) {
    // Counts are compared with the value found here, since indent is shared by the whole process.
    int base = tracer::indent;
    {
        tracer a;
        EXPECT_EQ(tracer::indent, base + 1);
        {
            tracer b;
            tracer c;
            EXPECT_EQ(tracer::indent, base + 3);
        }
        EXPECT_EQ(tracer::indent, base + 1);
    }
    EXPECT_EQ(tracer::indent, base);
}

TEST_F(Diagnostics, CallStackDumpsMostRecentFirst) {
    ASSERT_EQ(callStack::root, nullptr);
    {
        callStack main("main", 10);
        {
            callStack load("load", 20);
            callStack read("read", 30);
            callStack::dump();
        }
        EXPECT_EQ(readWholeFile("Call Stack"),
                  "*** Call Stack Dump ***\nread @ 30\nload @ 20\nmain @ 10\n");
        // Records end with their scope; a later dump replaces the file.
        callStack::dump();
        EXPECT_EQ(readWholeFile("Call Stack"), "*** Call Stack Dump ***\nmain @ 10\n");
    }
    EXPECT_EQ(callStack::root, nullptr);
}

TEST_F(Diagnostics, EmptyCallStackWritesNoFile) {
    callStack::dump();
    EXPECT_FALSE(fs::exists("Call Stack"));
    // Nor does it touch a file left from an earlier run.
    std::ofstream("Call Stack") << "earlier";
    callStack::dump();
    EXPECT_EQ(readWholeFile("Call Stack"), "earlier");
}

// Deleting the middle record must join its neighbours: third has to lead on to first. The
// 300-character name must come out uncut, and a null name prints as nothing before the @.
TEST_F(Diagnostics, CallStackKeepsLongRecordsAndSurvivesOutOfOrderEnds) {
    std::string longName(300, 'f');
    auto* first = new callStack(longName.c_str(), -1);
    auto* second = new callStack("second", 2);
    auto* third = new callStack(nullptr, 3);
    delete second; // not the most recent
    callStack::dump();
    EXPECT_EQ(readWholeFile("Call Stack"),
              "*** Call Stack Dump ***\n @ 3\n" + longName + " @ -1\n");
    delete third;
    delete first;
    EXPECT_EQ(callStack::root, nullptr);
}

} // namespace
