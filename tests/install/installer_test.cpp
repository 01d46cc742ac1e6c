// The command that shows the read-me at the end: the installed viewer with
// its folder quoted, the library folder in front of LD_LIBRARY_PATH for the
// dynamic build, and the user's editor when that folder cannot be put in
// the search path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "install/installer.h"

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "<unset>";
}

TEST(ReadmeCommand, RunsTheInstalledViewerWithTheLibraryFolderFirstInTheSearchPath) {
    installDir = "/home/u/my bre";
    dllDir = "/home/u/my bre/dll";
    dllVersion = 0;
    unsetenv("LD_LIBRARY_PATH");
    EXPECT_EQ(readmeCommand(), "'/home/u/my bre/vis' '/home/u/my bre/readme.txt'");
    EXPECT_EQ(environment("LD_LIBRARY_PATH"), "<unset>");

    dllVersion = 1;
    EXPECT_EQ(readmeCommand(), "'/home/u/my bre/vis' '/home/u/my bre/readme.txt'");
    // No empty element: that would name the current directory.
    EXPECT_EQ(environment("LD_LIBRARY_PATH"), "/home/u/my bre/dll");
    setenv("LD_LIBRARY_PATH", "/opt/lib", 1);
    readmeCommand();
    EXPECT_EQ(environment("LD_LIBRARY_PATH"), "/home/u/my bre/dll:/opt/lib");
    unsetenv("LD_LIBRARY_PATH");
}

TEST(ReadmeCommand, ALibraryFolderThatCannotBeInTheSearchPathOpensTheEditor) {
    installDir = "/home/u/bre";
    dllVersion = 1;
    unsetenv("LD_LIBRARY_PATH");
    setenv("VISUAL", "emacs -nw", 1);
    for (const char* folder : {"/home/u/a:b", ""}) {
        SCOPED_TRACE(folder);
        dllDir = folder;
        EXPECT_EQ(readmeCommand(), "emacs -nw '/home/u/bre/readme.txt'");
        EXPECT_EQ(environment("LD_LIBRARY_PATH"), "<unset>");
    }
    unsetenv("VISUAL");
    setenv("EDITOR", "nano", 1);
    EXPECT_EQ(readmeCommand(), "nano '/home/u/bre/readme.txt'");
    unsetenv("EDITOR");
    EXPECT_EQ(readmeCommand(), "vi '/home/u/bre/readme.txt'");
}

TEST(InitialiseInstaller, DefaultsToBreInTheHomeDirectory) {
    std::string saved = environment("HOME");
    setenv("HOME", "/home/someone/", 1);
    initialiseInstaller(nullptr);
    EXPECT_EQ(installDir, "/home/someone/bre");
    EXPECT_EQ(dllDir, "/home/someone/bre/dll");
    EXPECT_EQ(dllVersion, 0);
    EXPECT_FALSE(sourceRoot.empty());
    EXPECT_NE(sourceRoot.back(), '/');
    if (saved != "<unset>")
        setenv("HOME", saved.c_str(), 1);
}

} // namespace
