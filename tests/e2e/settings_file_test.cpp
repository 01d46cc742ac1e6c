// Where Ctrl-S writes the settings and how: beside the program when it can,
// else in the user's configuration folder (read from there at the next
// start); a temporary file renamed into place; a link followed only to a
// settings file; a failed save says why on the message line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "pty_terminal.h"
#include "vis_e2e.h"

using namespace vis_e2e;
namespace fs = std::filesystem;

namespace {

// Starts the copy on a file, changes the tab width to 5 and presses Ctrl-S;
// the message line then shows `reply`.
void changeAndSave(const ViewerCopy& vis, const std::string& reply, const PtyOptions& options = {},
                   const std::vector<std::string>& prefix = {}) {
    std::string file = vis.write("a.txt", "\ttext\n");
    PtyTerminal term;
    std::vector<std::string> argv = prefix;
    argv.push_back(vis.exe());
    argv.push_back(file);
    startViewer(term, argv, options);
    term.sendKeys("Shift-Tab Shift-Tab Shift-Tab"); // from 8
    ASSERT_TRUE(term.waitForText("Tab width set to 5")) << term.screenDump();
    term.sendKeys("Ctrl-S");
    ASSERT_TRUE(term.waitForText(reply)) << term.screenDump();
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit()) << term.screenDump();
}

// The tab width a fresh start of the copy has: Tab shows it one higher.
int tabWidthAtStart(const ViewerCopy& vis, const PtyOptions& options = {},
                    const std::vector<std::string>& prefix = {}) {
    PtyTerminal term;
    std::vector<std::string> argv = prefix;
    argv.push_back(vis.exe());
    argv.push_back(vis.dir().file("a.txt"));
    startViewer(term, argv, options);
    term.sendKeys("Tab");
    int width = -1;
    term.waitFor([&] {
        for (int w = 2; w <= 20; ++w)
            if (term.row(options.rows).starts_with("Tab width set to " + std::to_string(w) + " "))
                width = w - 1;
        return width > 0;
    });
    term.sendKeys("q");
    term.waitExit();
    return width;
}

TEST(SettingsFile, AFailedSaveShowsTheSystemsReason) {
    ViewerCopy vis;
    // A folder in the file's place cannot be replaced by a file, not even by
    // root.
    fs::create_directory(vis.config());
    changeAndSave(vis, vis.config() + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(vis.config()));
    // Nothing was left behind in the program's folder.
    for (const auto& entry : fs::directory_iterator(vis.dir().path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

// A program folder the user cannot write in (an installed program): the
// settings go to $XDG_CONFIG_HOME/vis/vis.ini, its folders made, and the
// next start reads them from there. Root writes in any folder of any mode,
// so as root the folder is made read-only by a read-only bind mount in a
// mount namespace of its own, where the system allows one.
TEST(SettingsFile, AReadOnlyProgramFolderSavesInTheUsersConfigurationFolder) {
    ViewerCopy vis;
    TempDir home;
    std::vector<std::string> prefix;
    std::string folder = vis.dir().path();
    vis.write("a.txt", "\ttext\n");
    if (geteuid() == 0) {
        if (std::system("unshare -m true 2>/dev/null") != 0)
            GTEST_SKIP() << "root, and no mount namespace to make a folder read-only in";
        prefix = {"/usr/bin/unshare",
                  "-m",
                  "/bin/sh",
                  "-c",
                  "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"",
                  folder};
    } else {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // Writable again at the end, however the test ends, so it can be removed.
    struct Writable {
        std::string folder;
        ~Writable() {
            std::error_code ignored;
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    } writable{folder};
    PtyOptions options;
    options.env["XDG_CONFIG_HOME"] = home.file("config");
    changeAndSave(vis, "Configuration information saved", options, prefix);
    std::string saved = home.read("config/vis/vis.ini");
    ASSERT_EQ(saved.size(), 104u);
    EXPECT_EQ(settingAt(saved, 32), 5);
    EXPECT_FALSE(fs::exists(vis.config()));
    EXPECT_EQ(tabWidthAtStart(vis, options, prefix), 5);
}

TEST(SettingsFile, ALinkToAnotherFileIsReplacedNeverWrittenThrough) {
    ViewerCopy vis;
    TempDir elsewhere;
    std::string precious = elsewhere.write("notes.txt", "the user's own text\n");
    fs::create_symlink(precious, vis.config());
    changeAndSave(vis, "Configuration information saved");
    EXPECT_EQ(elsewhere.read("notes.txt"), "the user's own text\n");
    EXPECT_FALSE(fs::is_symlink(vis.config()));
    EXPECT_EQ(fs::file_size(vis.config()), 104u);
    EXPECT_EQ(tabWidthAtStart(vis), 5);
}

TEST(SettingsFile, ALinkToASettingsFileIsFollowedAndKept) {
    ViewerCopy vis;
    TempDir dotfiles;
    std::string record = dotfiles.write("vis.ini", std::string(104, '\0'));
    fs::create_symlink(record, vis.config());
    changeAndSave(vis, "Configuration information saved");
    EXPECT_TRUE(fs::is_symlink(vis.config()));
    std::string saved = dotfiles.read("vis.ini");
    ASSERT_EQ(saved.size(), 104u);
    EXPECT_EQ(settingAt(saved, 32), 5);
}

} // namespace
