// Helpers of the installer's end-to-end tests: the distribution tree of the
// build (or a private copy of it that a test may break), an installer
// session in a 25 x 80 pseudo-terminal whose home directory is a fresh
// temporary one, and the files an installation leaves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pty_terminal.h"

namespace install_e2e {

namespace fs = std::filesystem;

inline std::string distDir() {
    return std::string(VIS_BUILD_DIR) + "/dist";
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in a folder (not below it), sorted.
inline std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The data files every installation copies to the program folder.
inline std::vector<std::string> dataFiles() {
    return {"file_id.diz", "license.doc", "readme.txt", "vis.1",
            "vis.doc",     "vis.hlp",     "vis.man",    "vis.set"};
}

// A copy of the distribution tree in a temporary folder (links kept as
// links), for tests that remove a file from it.
class DistCopy {
public:
    DistCopy() {
        fs::copy(distDir(), root(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    std::string root() const { return temp.file("dist"); }
    std::string installer() const { return root() + "/install"; }

private:
    TempDir temp;
};

// The installer running in a pseudo-terminal, HOME a fresh folder, started
// from that folder.
class Session {
public:
    explicit Session(const std::string& installer = distDir() + "/install", int rows = 25,
                     int cols = 80)
        : program(installer) {
        options.rows = rows;
        options.cols = cols;
        options.cwd = home.path();
        options.env["HOME"] = home.path();
        options.unsetEnv = {"LD_LIBRARY_PATH"};
    }
    PtyTerminal term;
    TempDir home;
    PtyOptions options;

    bool start() { return term.start({program}, options); }
    // Starts and waits for the welcome screen.
    void startAtWelcome() {
        ASSERT_TRUE(start());
        ASSERT_TRUE(term.waitForText("Installation Utility")) << term.screenDump();
        ASSERT_TRUE(term.waitForRow(25, " ENTER-Continue  ESC-Cancel")) << term.screenDump();
    }
    // Starts and goes on into the menu.
    void startAtMenu() {
        startAtWelcome();
        term.sendKeys("Enter");
        ASSERT_TRUE(term.waitForRow(25, " I-Start Installation  ENTER-Select  ESC-Cancel"))
            << term.screenDump();
    }
    // Opens the field of the current menu item (1 on row 6, 3 on row 8) and
    // replaces its text by text.
    void setFolder(int row, const std::string& text) {
        term.sendKeys("Enter");
        ASSERT_TRUE(term.waitFor([&] { return fieldOpen(row); })) << term.screenDump();
        std::string keys = "Home";
        for (int i = 0; i < 150; ++i)
            keys += " Del";
        term.sendKeys(keys);
        term.sendText(text);
        term.sendKeys("Enter");
        ASSERT_TRUE(term.waitFor([&] { return fieldClosed(row); })) << term.screenDump();
    }
    // The field's frame is on the screen around row (its top-left corner
    // and bottom-right corner drawn), or it is gone and the item's line is
    // back.
    bool fieldOpen(int row) const {
        return term.charAt(8, row - 1) == U'\u2554' && term.charAt(73, row + 1) == U'\u255D';
    }
    bool fieldClosed(int row) const {
        return term.charAt(8, row - 1) != U'\u2554' && term.charAt(73, row + 1) != U'\u255D' &&
               term.row(row).find(" ]") != std::string::npos;
    }
    // The text window of the Copying box, its rows joined, for report lines
    // that wrap.
    std::string copyReport() const {
        std::string text;
        for (int y = term.rows() - 8; y <= term.rows() - 2; ++y)
            for (int x = 3; x <= term.cols() - 2; ++x) {
                char32_t c = term.charAt(x, y);
                text += c == 0 ? ' ' : c < 128 ? static_cast<char>(c) : '?';
            }
        return text;
    }
    bool waitForReport(const std::string& text) {
        return term.waitFor([&] { return copyReport().find(text) != std::string::npos; });
    }
    std::string defaultInstallDir() const { return home.path() + "/bre"; }

private:
    std::string program;
};

} // namespace install_e2e
