#include "viewer/app/external.h"

#include "console/console.h"
#include "platform/process.h"
#include "platform/system.h"
#include "ui/messageline.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/clock.h"
#include "viewer/app/startup.h"
#include "viewer/style/style.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The narrowest screen the viewer draws on; a terminal made narrower while a
// program had it shows the left part of the screen.
constexpr int minimumCols = 80;

void showFailure(const std::string& name, int error) {
    showError((name + ": " + std::strerror(error)).c_str());
}

// Which exit statuses mean that the program could not do its work; its
// message is then on the screen, and the user reads it before the viewer
// takes the screen back.
enum class Failure {
    none,          // the shell: its status is the last command's
    commandNotRun, // /bin/sh -c: 127 not found, 126 not executable
    anyError,      // man: any exit status but 0
};

bool failed(Failure kind, int status) {
    switch (kind) {
    case Failure::commandNotRun:
        return status == 126 || status == 127;
    case Failure::anyError:
        return status > 0 && status < 128;
    default:
        return false;
    }
}

// The foreground protocol around one program; returns its status as
// sysRunForeground does.
int runInForeground(const std::vector<std::string>& argv, const std::string& greeting,
                    Failure failure, int& error) {
    suspendClock();
    lockScreen();
    // The program starts on the terminal's normal screen in its own
    // colours: nothing of the viewer's page is under it.
    conSetCursorShape(2);
    conSuspend();
    unlockScreen();

    if (!greeting.empty())
        sysWriteTerminal(greeting);
    int status = sysRunForeground(argv, error);
    if (status >= 0 && failed(failure, status))
        sysAwaitEnter(
            static_cast<const char*>(sformat("\r\nPress Enter to return to %s ", programName)));

    lockScreen();
    conResume();
    if (conFollowTerminalSize(minimumRows, minimumCols)) {
        VideoInfo now;
        videoGetInfo(now);
        // Only the size: the cursor and attribute of screenInfo are the ones
        // found at start, which quitting with Alt-X gives back.
        screenInfo.rows = now.rows;
        screenInfo.cols = now.cols;
    }
    conSetCursorShape(0);
    unlockScreen();
    clearMessageLine = true;
    resumeClock();
    return status;
}

// A name the editor could take for an option or a command ("-R", "+cmd")
// made into a path of the same file.
std::string editorArgument(const char* name) {
    if (name[0] == '-' || name[0] == '+')
        return std::string("./") + name;
    return name;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

int editFile(const CString& name) {
    Style* style = findStyleForFile(name);
    if (!style) {
        showError("Can't edit, no style associated with file type");
        return 0;
    }
    if (style->editor.length() == 0) {
        showError("Can't edit, no editor assigned to file type");
        return 0;
    }
    // The style's editor is a command line of the shell; the name is one
    // quoted word after it, whatever it holds.
    std::string command = std::string(static_cast<const char*>(style->editor)) + " " +
                          shellWord(editorArgument(static_cast<const char*>(name)));
    int error = 0;
    if (runInForeground({"/bin/sh", "-c", command}, "", Failure::commandNotRun, error) < 0) {
        showFailure("/bin/sh", error);
        return 0;
    }
    return 1;
}

int runCommandShell() {
    std::string shell = environment("COMSPEC");
    if (shell.empty())
        shell = environment("SHELL");
    if (shell.empty())
        shell = "/bin/sh";
    // Looked up first, so that a shell that is not there costs no screen
    // switch.
    int error = 0;
    if (sysFindProgram(shell, error).empty()) {
        showFailure(shell, error);
        return 0;
    }
    std::string greeting = static_cast<const char*>(
        sformat("Use the EXIT command to return to %s\r\n\r\n", programName));
    if (runInForeground({shell}, greeting, Failure::none, error) < 0) {
        showFailure(shell, error);
        return 0;
    }
    return 1;
}

int showBook() {
    SysFileStatus book;
    if (!sysStat(bookFileName, book) || !book.regular) {
        showError(sformat("manual page %s not found", static_cast<const char*>(bookFileName)));
        return 0;
    }
    int error = 0;
    if (sysFindProgram("man", error).empty()) {
        showError("Can't show manual page, man not found");
        return 0;
    }
    std::string path = static_cast<const char*>(bookFileName);
    if (runInForeground({"man", "-l", path}, "", Failure::anyError, error) < 0) {
        showFailure("man", error);
        return 0;
    }
    return 1;
}
