#include "install/copying.h"

#include "console/keys.h"
#include "install/installer.h"
#include "install/screens.h"
#include "install/sys/installsys.h"
#include "install/textscreen.h"

#include <cerrno>

// No icon is shipped and the C++ run-time belongs to the system, so neither
// has a row. The shared library goes by the name that the viewer asks the
// loader for.
const CopyItem copyList[] = {
    {"file_id.diz", "Vistrel", false, -1},
    {"license.doc", "Vistrel", false, -1},
    {"vis.doc", "Vistrel", false, -1},
    {"vis.hlp", "Vistrel", false, -1},
    {"vis.man", "Vistrel", false, -1},
    {"vis.set", "Vistrel", false, -1},
    {"readme.txt", "Vistrel", false, -1},
    {"vis.1", "Vistrel/Linux", false, -1},
    {"vis", "Vistrel/Linux", false, 0},
    {"vis", "Vistrel/Linux/DLL", false, 1},
    {"libbrelib10.so.1", "Vistrel/Linux/DLL", true, 1},
    {nullptr, nullptr, false, 0},
};

int makeTree(const std::string& path) {
    size_t end = 0;
    while (end != std::string::npos) {
        end = path.find('/', end + 1);
        std::string level = path.substr(0, end);
        // "/" alone and the empty levels of "a//b" are there already.
        if (level.empty() || level.back() == '/')
            continue;
        if (sysMakeDirectory(level) == ENOENT)
            return 0;
    }
    // Failures other than a missing parent were passed over; whether the
    // tree is there now is what counts (a file of the target's name, a
    // level that may not be made).
    return sysIsDirectory(path);
}

int copyOne(const std::string& file, const std::string& folder, const std::string& target) {
    std::string source = sourceRoot + "/" + folder + "/" + file;
    if (!makeTree(target)) {
        windowPrintf("\r\nFailed to make target directory tree");
        return 0;
    }
    std::string destination = target + "/" + file;
    windowPrintf("\r\n%s => %s", source.c_str(), destination.c_str());
    int error = 0;
    if (!sysCopyFile(source, destination, error)) {
        windowPrintf(", failed");
        return 0;
    }
    return 1;
}

int userAborted() {
    if (!keyWaiting())
        return 0;
    return getKey() == keys::Esc ? 1 : 0;
}

int copyFiles() {
    showKeyLegend({{" ESC", "-Cancel"}});
    drawBottomBox(screenSize.rows - 9, screenSize.rows - 1, " Copying ", 33, 36);
    int completed = 1;
    for (const CopyItem* item = copyList; item->file; ++item) {
        if (item->build != -1 && item->build != dllVersion)
            continue;
        if (!copyOne(item->file, item->folder, item->toDllDir ? dllDir : installDir)) {
            completed = 0;
            break;
        }
        if (userAborted()) {
            windowPrintf(", user abort");
            completed = 0;
            break;
        }
    }
    resetTextWindow();
    return completed;
}
