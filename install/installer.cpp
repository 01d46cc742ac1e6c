#include "install/installer.h"

#include "console/console.h"
#include "console/keys.h"
#include "install/copying.h"
#include "install/installmenu.h"
#include "install/screens.h"
#include "install/sys/installsys.h"
#include "install/textscreen.h"
#include "platform/system.h"

#include <cstdlib>

std::string sourceRoot;
std::string installDir;
std::string dllDir;
int dllVersion = 0;

namespace {
constexpr int minimumCols = 80, minimumRows = 25;
const char* const programName = "install";

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The editor for the read-me when the viewer cannot run: the user's own
// choice, as other programs take it (its text may carry options, so it is
// a command, not a word).
std::string editorCommand() {
    for (const char* name : {"VISUAL", "EDITOR"}) {
        std::string editor = sysGetEnv(name);
        if (!editor.empty())
            return editor;
    }
    return "vi";
}
} // namespace

void initialiseInstaller(const char* argv0) {
    std::string self = sysExecutablePath();
    if (self.empty() && argv0)
        self = argv0;
    sourceRoot = folderOf(self);
    std::string home = sysHomeDirectory();
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    installDir = home.empty() ? "bre" : (home == "/" ? "" : home) + "/bre";
    dllDir = installDir + "/dll";
    dllVersion = 0;
}

std::string shellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text) {
        if (c == '\'')
            word += "'\\''";
        else
            word += c;
    }
    return word + "'";
}

std::string readmeCommand() {
    std::string readme = shellWord(installDir + "/readme.txt");
    std::string viewer = shellWord(installDir + "/vis") + " " + readme;
    if (!dllVersion)
        return viewer;
    // ":" separates the elements of the search path, so a folder holding
    // one cannot be put in it.
    if (!dllDir.empty() && dllDir.find(':') == std::string::npos) {
        std::string path = sysGetEnv("LD_LIBRARY_PATH");
        if (sysSetEnv("LD_LIBRARY_PATH", path.empty() ? dllDir : dllDir + ":" + path))
            return viewer;
    }
    return editorCommand() + " " + readme;
}

int runInstaller(int argc, char** argv) {
    initialiseInstaller(argc > 0 ? argv[0] : nullptr);
    ConsoleInfo measured;
    if (!conMeasure(measured)) {
        conPrintf("%s: no terminal to run on\r\n", programName);
        return 1;
    }
    if (measured.cols < minimumCols || measured.rows < minimumRows) {
        conPrintf("%s: the terminal must be at least %d columns wide and %d rows high "
                  "(it is %d x %d)\r\n",
                  programName, minimumCols, minimumRows, measured.cols, measured.rows);
        return 1;
    }
    if (!conOpenTerminal()) {
        conPrintf("%s: cannot take over the terminal\r\n", programName);
        return 1;
    }
    // Every way out gives the terminal back (conClose does nothing the
    // second time).
    std::atexit([] { conClose(conExitPlain); });
    measureScreen();
    conSetCursorShape(0);
    gotoXY(1, 1);
    drawBackground();

    if (welcomeScreen() == keys::Enter && runMenu() == keys::Enter) {
        if (copyFiles())
            sysRunCommand(readmeCommand().c_str());
        else
            getKey();
    }
    // The last screen stays on the terminal (rows 1 to the last but one),
    // and the shell's prompt comes on the last row, below it.
    gotoXY(1, screenSize.rows);
    conClose(conExitShowPage);
    conPrintf("\r\n");
    return 0;
}
