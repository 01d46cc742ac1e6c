// The start-up's own logic: the data file names derived from the
// executable's path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "viewer/app/settings.h"
#include "viewer/app/startup.h"

#include <unistd.h>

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
    // A folder that exists and can be written keeps the settings beside the
    // program too.
    std::string folder = std::filesystem::temp_directory_path().string();
    deriveFileNames((folder + "/vis").c_str());
    EXPECT_EQ(std::string(configFileName), folder + "/vis.ini");

    deriveFileNames("/opt/bre/vis");
    EXPECT_EQ(std::string(helpFileName), "/opt/bre/vis.hlp");
    EXPECT_EQ(std::string(manualFileName), "/opt/bre/vis.man");
    EXPECT_EQ(std::string(bookFileName), "/opt/bre/vis.1");
    EXPECT_EQ(std::string(styleFileName), "/opt/bre/vis.set");
    // No such folder to write in: the user's configuration folder.
    EXPECT_EQ(std::string(configFileName), std::string(settingsFileLocation("/opt/bre/vis.ini")));
}

TEST(DeriveFileNames, FindsTheDataFilesOfAnInstallationBelowAPrefix) {
    namespace fs = std::filesystem;
    fs::path prefix = fs::temp_directory_path() / ("vis-prefix-" + std::to_string(::getpid()));
    fs::remove_all(prefix);
    auto touch = [](const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    };
    touch(prefix / "share/vis/vis.set");
    touch(prefix / "share/vis/vis.hlp");
    touch(prefix / "share/man/man1/vis.1");
    touch(prefix / "bin/vis.hlp"); // beside the executable: this one wins
    std::string exe = (prefix / "bin/vis").string();
    deriveFileNames(exe.c_str());
    EXPECT_EQ(std::string(styleFileName), (prefix / "share/vis/vis.set").string());
    EXPECT_EQ(std::string(helpFileName), (prefix / "bin/vis.hlp").string());
    EXPECT_EQ(std::string(bookFileName), (prefix / "share/man/man1/vis.1").string());
    // Found nowhere: the name beside the executable, for the messages.
    EXPECT_EQ(std::string(manualFileName), (prefix / "bin/vis.man").string());
    // The settings stay beside the executable.
    EXPECT_EQ(std::string(configFileName), (prefix / "bin/vis.ini").string());
    fs::remove_all(prefix);
}

} // namespace
