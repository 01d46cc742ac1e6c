// What the build ships: the distribution tree with both builds, the dynamic
// viewer finding its library only where the user puts it, the static builds
// needing nothing but the C library, and `make install` with DESTDIR giving
// a tree that a program builds against and whose viewer runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "install_e2e.h"
#include "pty_terminal.h"

using namespace install_e2e;

namespace {

struct Result {
    int status;
    std::string output; // standard output and error
};

Result run(const std::string& command) {
    Result result{-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shellQuoted(const std::string& path) {
    return "'" + path + "'";
}

std::string dynamicSection(const std::string& program) {
    return run("readelf -d " + shellQuoted(program)).output;
}

// Where the loader finds the shared library for the program ("not found"
// when it does not).
std::string resolvedLibrary(const std::string& program, const std::string& environment = "") {
    std::string out = run(environment + " ldd " + shellQuoted(program)).output;
    std::smatch m;
    if (std::regex_search(out, m, std::regex("libbrelib10\\.so\\.1 => ([^ \\n]+)")))
        return m[1];
    return "";
}

TEST(Distribution, HoldsTheInstallerBothBuildsAndTheDataFiles) {
    std::string dist = distDir();
    EXPECT_EQ(namesIn(dist), (std::vector<std::string>{"Vistrel", "install"}));
    EXPECT_EQ(namesIn(dist + "/Vistrel"),
              (std::vector<std::string>{"Linux", "file_id.diz", "license.doc", "readme.txt",
                                        "vis.doc", "vis.hlp", "vis.man", "vis.set"}));
    EXPECT_EQ(namesIn(dist + "/Vistrel/Linux"), (std::vector<std::string>{"DLL", "vis", "vis.1"}));
    EXPECT_EQ(namesIn(dist + "/Vistrel/Linux/DLL"),
              (std::vector<std::string>{"libbrelib10.so", "libbrelib10.so.1",
                                        "libbrelib10.so.1.0.0", "vis"}));
    std::string dll = dist + "/Vistrel/Linux/DLL/";
    EXPECT_EQ(fs::read_symlink(dll + "libbrelib10.so.1"), "libbrelib10.so.1.0.0");
    EXPECT_EQ(fs::read_symlink(dll + "libbrelib10.so"), "libbrelib10.so.1");

    // The manual as plain text: no overstrike left, the same words.
    std::string doc = readFile(dist + "/Vistrel/vis.doc");
    EXPECT_EQ(doc.find('\b'), std::string::npos);
    EXPECT_EQ(doc.rfind("VISTREL/2 MANUAL", 0), 0u) << doc.substr(0, 80);

    // The classic description: at most 10 lines of 45 characters.
    std::istringstream diz(readFile(dist + "/Vistrel/file_id.diz"));
    std::string line;
    int lines = 0;
    while (std::getline(diz, line)) {
        ++lines;
        EXPECT_LE(line.size(), 45u) << line;
    }
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 10);
}

TEST(Distribution, TheDynamicViewerFindsItsLibraryOnlyWhereTheUserPutsIt) {
    std::string dll = distDir() + "/Vistrel/Linux/DLL";
    std::string dynamic = dynamicSection(dll + "/vis");
    EXPECT_NE(dynamic.find("Library runpath: [$ORIGIN:$ORIGIN/dll]"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find("Library rpath:"), std::string::npos) << dynamic;
    EXPECT_NE(dynamic.find("Shared library: [libbrelib10.so.1]"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find(VIS_BUILD_DIR), std::string::npos) << dynamic;

    TempDir temp;
    auto place = [&](const std::string& program, const std::string& library) {
        fs::create_directories(fs::path(program).parent_path());
        fs::create_directories(fs::path(library).parent_path());
        fs::copy_file(dll + "/vis", program);
        fs::copy_file(dll + "/libbrelib10.so.1", library);
    };
    // Beside itself, and in dll/ beside itself.
    place(temp.file("a/vis"), temp.file("a/libbrelib10.so.1"));
    EXPECT_EQ(resolvedLibrary(temp.file("a/vis")), temp.file("a/libbrelib10.so.1"));
    place(temp.file("b/vis"), temp.file("b/dll/libbrelib10.so.1"));
    EXPECT_EQ(resolvedLibrary(temp.file("b/vis")), temp.file("b/dll/libbrelib10.so.1"));
    // Anywhere else only through LD_LIBRARY_PATH.
    place(temp.file("c/vis"), temp.file("elsewhere/libbrelib10.so.1"));
    EXPECT_EQ(resolvedLibrary(temp.file("c/vis"), "env -u LD_LIBRARY_PATH"), "not");
    EXPECT_EQ(resolvedLibrary(temp.file("c/vis"), "LD_LIBRARY_PATH=" + temp.file("elsewhere")),
              temp.file("elsewhere/libbrelib10.so.1"));
}

TEST(Distribution, TheStaticProgramsNeedOnlyTheCLibraryAndTheLoader) {
    const std::regex allowed("^\\s*(linux-vdso\\.so\\.1|libc\\.so\\.6|libm\\.so\\.6|"
                             "/lib64/ld-linux[^ ]*|ld-linux[^ ]*)( |$)");
    for (const std::string& program :
         {std::string(VIS_STATIC_BIN), distDir() + "/Vistrel/Linux/vis", distDir() + "/install"}) {
        SCOPED_TRACE(program);
        Result ldd = run("ldd " + shellQuoted(program));
        ASSERT_EQ(ldd.status, 0) << ldd.output;
        std::istringstream lines(ldd.output);
        std::string line;
        while (std::getline(lines, line))
            EXPECT_TRUE(std::regex_search(line, allowed)) << line;
        EXPECT_EQ(ldd.output.find("libstdc++"), std::string::npos);
        EXPECT_EQ(ldd.output.find("ncurses"), std::string::npos);
    }
}

// The dynamic viewer and its library carry the C++ run-time and libgcc:
// loading and relocating the shared ones was a third of the viewer's start.
TEST(Distribution, TheDynamicViewerAndItsLibraryLoadNoSharedCxxRunTime) {
    for (const std::string& program :
         {std::string(VIS_BIN), std::string(VIS_BUILD_DIR) + "/lib/libbrelib10.so.1",
          distDir() + "/Vistrel/Linux/DLL/vis",
          distDir() + "/Vistrel/Linux/DLL/libbrelib10.so.1"}) {
        SCOPED_TRACE(program);
        Result ldd = run("ldd " + shellQuoted(program));
        ASSERT_EQ(ldd.status, 0) << ldd.output;
        EXPECT_EQ(ldd.output.find("libstdc++"), std::string::npos) << ldd.output;
        EXPECT_EQ(ldd.output.find("libgcc_s"), std::string::npos) << ldd.output;
    }
    EXPECT_NE(resolvedLibrary(VIS_BIN), "");
}

// make install with DESTDIR: the usual layout, a pkg-config file another
// program builds with, and a viewer that runs from there and finds its data
// files in share/vis; make uninstall takes it all away again.
TEST(MakeInstall, StagesAnInstallationThatProgramsBuildAgainstAndThatRuns) {
    TempDir stage;
    std::string make = "make --no-print-directory -C " + shellQuoted(VIS_SOURCE_DIR) +
                       " -o build BUILD=" + shellQuoted(VIS_BUILD_DIR) +
                       " PREFIX=/usr/local DESTDIR=" + shellQuoted(stage.path());
    Result install = run(make + " install");
    ASSERT_EQ(install.status, 0) << install.output;

    std::string prefix = stage.path() + "/usr/local";
    for (const char* file :
         {"bin/vis", "lib/libbrelib10.so.1.0.0", "lib/libbrelib10.so.1", "lib/libbrelib10.so",
          "lib/libbrelib10.a", "lib/pkgconfig/brelib10.pc", "include/brelib10/cstring.h",
          "include/brelib10/regexpr.h", "share/vis/vis.set", "share/vis/vis.hlp",
          "share/vis/vis.man", "share/man/man1/vis.1", "share/doc/vis/readme.txt",
          "share/doc/vis/license.doc"}) {
        EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;
    }
    EXPECT_TRUE(fs::is_symlink(prefix + "/lib/libbrelib10.so.1"));
    std::string dynamic = dynamicSection(prefix + "/bin/vis");
    EXPECT_EQ(dynamic.find(VIS_BUILD_DIR), std::string::npos) << dynamic;
    EXPECT_NE(dynamic.find("$ORIGIN/../lib"), std::string::npos) << dynamic;
    EXPECT_EQ(resolvedLibrary(prefix + "/bin/vis", "env -u LD_LIBRARY_PATH"),
              prefix + "/bin/../lib/libbrelib10.so.1");

    // A program of someone else's, built with what pkg-config says.
    TempDir work;
    std::string source = work.write("upper.cpp", R"(#include "cstring.h"
#include <cstdio>
int main() {
    CString text("installed library");
    std::printf("%d %s\n", text.length(), static_cast<const char*>(upperCase(text)));
    return 0;
}
)");
    std::string pkgconfig = "PKG_CONFIG_SYSROOT_DIR=" + shellQuoted(stage.path()) +
                            " PKG_CONFIG_LIBDIR=" + shellQuoted(prefix + "/lib/pkgconfig") +
                            " pkg-config --cflags --libs brelib10";
    Result flags = run(pkgconfig);
    ASSERT_EQ(flags.status, 0) << flags.output;
    EXPECT_NE(flags.output.find("-I" + prefix + "/include/brelib10"), std::string::npos)
        << flags.output;
    Result build = run("c++ -std=c++20 -o " + shellQuoted(work.file("upper")) + " " +
                       shellQuoted(source) + " $(" + pkgconfig + ")");
    ASSERT_EQ(build.status, 0) << build.output;
    Result upper = run("LD_LIBRARY_PATH=" + shellQuoted(prefix + "/lib") + " " +
                       shellQuoted(work.file("upper")));
    EXPECT_EQ(upper.status, 0);
    EXPECT_EQ(upper.output, "17 INSTALLED LIBRARY\n");

    // The installed viewer runs and shows its manual from share/vis.
    std::string page = work.write("page.txt", "installed viewer\n");
    PtyTerminal term;
    PtyOptions options;
    options.unsetEnv = {"LD_LIBRARY_PATH"};
    ASSERT_TRUE(term.start({prefix + "/bin/vis", page}, options));
    ASSERT_TRUE(term.waitForRow(2, "installed viewer")) << term.screenDump();
    term.sendKeys("F1");
    ASSERT_TRUE(term.waitForRow(2, "VISTREL/2 MANUAL")) << term.screenDump();
    term.sendKeys("Esc");
    ASSERT_TRUE(term.waitForRow(2, "installed viewer")) << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit()) << term.screenDump();
    EXPECT_EQ(term.exitStatus(), 0);

    Result uninstall = run(make + " uninstall");
    ASSERT_EQ(uninstall.status, 0) << uninstall.output;
    Result left = run("find " + shellQuoted(stage.path()) + " ! -type d");
    EXPECT_EQ(left.output, "");
}

} // namespace
