// The start-up's own logic: the data file names derived from the
// executable's path.
#include <gtest/gtest.h>

#include <string>

#include "viewer/app/startup.h"

namespace {

TEST(ProgramFileName, ReplacesTheExtensionOfTheLastComponentOnly) {
    struct Case {
        const char* exe;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/bre/vis", ".set", "/opt/bre/vis.set"},
        {"/opt/bre/vis.exe", ".ini", "/opt/bre/vis.ini"},
        {"/opt/bre.d/vis", ".hlp", "/opt/bre.d/vis.hlp"},
        {"/opt/Bre/VIS", ".man", "/opt/Bre/VIS.man"}, // case is kept
        {"/home/u/.local/vis.bin.old", ".1", "/home/u/.local/vis.bin.1"},
        {"/opt/.vis", ".set", "/opt/.vis.set"}, // a leading dot is no extension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        EXPECT_EQ(std::string(programFileName(c.exe, c.extension)), c.expected);
    }
}

TEST(DeriveFileNames, NamesTheFiveDataFiles) {
    deriveFileNames("/opt/bre/vis");
    EXPECT_EQ(std::string(helpFileName), "/opt/bre/vis.hlp");
    EXPECT_EQ(std::string(manualFileName), "/opt/bre/vis.man");
    EXPECT_EQ(std::string(bookFileName), "/opt/bre/vis.1");
    EXPECT_EQ(std::string(styleFileName), "/opt/bre/vis.set");
    EXPECT_EQ(std::string(configFileName), "/opt/bre/vis.ini");
}

} // namespace
