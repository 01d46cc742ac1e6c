#include "filemanager/filemanager.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>

#include "console/console.h"
#include "console/keys.h"
#include "filemanager/entryline.h"
#include "filemanager/filelist.h"
#include "filemanager/selection.h"
#include "filemanager/sorting.h"
#include "path.h"
#include "platform/fileops.h"
#include "ui/messageline.h"
#include "ui/quitkeys.h"
#include "ui/repaint.h"
#include "ui/screenlock.h"
#include "ui/uicolours.h"
#include "ui/video.h"
#include "viewer/app/external.h"
#include "viewer/app/help.h"
#include "viewer/app/settings.h"
#include "viewer/app/startup.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"
#include "viewer/view/showbuffer.h"

InputHistory directoryHistory;
InputHistory makeDirHistory;
InputHistory fileSpecHistory;

namespace {

// The text after the last separator, empty when there is none.
CString lastComponent(const CString& path) {
    const char* sep = pathSeparator();
    std::string text(static_cast<const char*>(path));
    std::string::size_type cut = text.rfind(sep[0]);
    if (cut == std::string::npos)
        return CString();
    return CString(text.substr(cut + 1).c_str());
}

// The directory above a full name; the root stays itself.
CString parentOf(const CString& path) {
    const char sep = pathSeparator()[0];
    std::string text(static_cast<const char*>(path));
    std::string::size_type cut = text.rfind(sep);
    if (cut == std::string::npos || cut == 0)
        return CString(std::string(1, sep).c_str());
    return CString(text.substr(0, cut).c_str());
}

// The browser on screen, which a resize draws again.
FileManager* shownManager = nullptr;

void repaintFileManager() {
    if (shownManager)
        shownManager->repaint();
}

CString errorText(const CString& name, int error) {
    return sformat("%s: %s", static_cast<const char*>(name), fileErrorText(error).c_str());
}

} // namespace

FileManager::FileManager() : FileManager(queryCurrentDir(0)) {}

FileManager::FileManager(const CString& dir)
    : list(new FileList(dir)), path(dir), fileSpec("*"), current(0), firstColumn(0),
      rowsPerColumn(1), visibleColumns(1), driveMap(0), layoutRows(0), layoutCols(0) {
    fitToScreen();
}

FileManager::~FileManager() {
    delete list;
}

int FileManager::entryCount() const {
    return list ? list->size() : 0;
}

void FileManager::fitToScreen() {
    layoutRows = screenInfo.rows;
    layoutCols = screenInfo.cols;
    // A screen of three rows has no row for the list: the one row left over
    // the message line still shows the selection.
    rowsPerColumn = std::max(1, screenInfo.rows - 3);
    visibleColumns = std::max(1, screenInfo.cols / entryWidth);
    // As many columns on screen as the listing fills, the selection among
    // them.
    int lastColumn = entryCount() > 0 ? (entryCount() - 1) / rowsPerColumn : 0;
    firstColumn = std::min(firstColumn, std::max(0, lastColumn - visibleColumns + 1));
    ListLayout layout{current, firstColumn, rowsPerColumn, visibleColumns};
    bringIntoView(layout);
    firstColumn = layout.firstColumn;
}

int FileManager::isDriveValid(int drive) const {
    return drive >= 0 && drive < 32 && (driveMap >> drive) & 1u ? 1 : 0;
}

int FileManager::isCtrlDown() {
    return conLastKeyCtrl();
}

int FileManager::isShiftDown() {
    return conLastKeyShift();
}

void FileManager::clearSearches() {
    fileSearch = "";
    dirSearch = "";
    activeSearch = "";
}

void FileManager::reload() {
    // A directory that was removed (or closed to us) while shown gives way
    // to the nearest parent that can still be listed; the reason is shown.
    CString reason;
    for (;;) {
        int error = fileCheckListable(systemName(path).c_str());
        if (error == 0 && changeDir(path))
            break;
        if (reason.length() == 0)
            reason = errorText(path, error ? error : ENOENT);
        CString up = parentOf(path);
        if (up == path) {
            break;
        }
        path = up;
        current = 0;
        firstColumn = 0;
        clearSearches();
    }
    delete list;
    list = new FileList(path);
    showMessage("Reading directory");
    messageCountdown = 0;
    list->read(fileSpec);
    list->sort(sortComparator);
    int n = list->size();
    if (current >= n)
        current = n - 1;
    if (current < 0 && n > 0)
        current = 0;
    redrawScreen();
    redrawIdleLine();
    messageCountdown = messageHoldTicks;
    if (reason.length() != 0)
        showError(reason);
}

void FileManager::repaint() {
    fitToScreen();
    redrawScreen();
    redrawMessageLine();
}

void FileManager::redrawScreen() {
    lockScreen();
    setUiColour(uiColours.status);
    videoGotoXY(screenInfo.cols - 9, screenInfo.rows);
    videoPrintf("  ");
    drawDriveBar();
    drawHeader();
    drawList();
    unlockScreen();
}

void FileManager::moveBar(int key) {
    ListLayout layout{current, firstColumn, rowsPerColumn, visibleColumns};
    int before = current;
    SelectionMove move = moveSelection(key, entryCount(), layout);
    if (move == SelectionMove::none)
        return;
    lockScreen();
    current = layout.current;
    firstColumn = layout.firstColumn;
    if (move == SelectionMove::redraw) {
        drawList();
    } else {
        markEntry(before, 0);
        markEntry(current, 1);
    }
    unlockScreen();
}

void FileManager::selectEntryNamed(const CString& name) {
    for (int i = 0; i < entryCount(); ++i) {
        const Dirent& e = (*list)[i];
        if (isDirectoryEntry(e) && !isParentEntry(e) && plainName(e) == name) {
            lockScreen();
            markEntry(current, 0);
            current = i;
            markEntry(current, 1);
            unlockScreen();
            return;
        }
    }
}

void FileManager::enterDirectory() {
    CString target = plainName((*list)[current]);
    CString previous = queryCurrentDir(0);
    CString full = mergePath(path, target);
    // A directory that cannot be listed is not entered: the browser stays
    // where it was and says why.
    if (int error = fileCheckListable(systemName(full).c_str())) {
        showError(errorText(target, error));
        return;
    }
    directoryHistory.push_back(path);
    changeDir(full);
    CString now = queryCurrentDir(0);
    if (now.length() != 0)
        path = now;
    current = 0;
    firstColumn = 0;
    clearSearches();
    reload();
    if (target == "..")
        if (CString left = lastComponent(previous); left.length() != 0)
            selectEntryNamed(left);
}

void FileManager::cycleColour(std::int32_t& colour) {
    colour = (colour < 0 || colour >= 15) ? 0 : colour + 1;
}

int FileManager::viewEntry(BufferList& buffers, int& currentBuffer) {
    if (current < 0 || current >= entryCount())
        return 0;
    const Dirent& entry = (*list)[current];
    if (isDirectoryEntry(entry))
        return 0;
    CString fullName = entry.fullName();
    // A FIFO would wait for a writer and a device might never end; a link
    // that points nowhere has nothing to show.
    if (int error = fileCheckRegular(systemName(fullName).c_str())) {
        showError(errorText(fullName, error));
        return 0;
    }
    int index = -1;
    for (int i = 0; i < buffers.count(); ++i)
        if (buffers.at(i)->info->fullName == fullName) {
            index = i;
            break;
        }
    if (index < 0) {
        FileInfo* info = new FileInfo(entry.dirName(), entry.name(), fullName, entry.size(),
                                      entry.time(), entry.date(), 0);
        buffers.append(std::make_unique<FileBuffer>(info));
        index = buffers.count() - 1;
    }
    // The file already current is left (unloaded unless files are kept
    // loaded) and read afresh.
    switchToBuffer(buffers, currentBuffer, index);
    return 1;
}

int FileManager::handleKey(int key, BufferList& buffers, int& currentBuffer) {
    // Ctrl with a letter chooses a drive, before any other meaning of the
    // code; Linux has no drives.
    if (key >= 1 && key <= 26 && isCtrlDown()) {
        if (!isDriveValid(key - 1))
            showError(sformat("%c: invalid disk", 'A' + key - 1));
        return 0;
    }
    bool haveEntry = current >= 0 && current < entryCount();
    switch (key) {
    case keys::Up:
    case keys::Down:
    case keys::Left:
    case keys::Right:
    case keys::PgUp:
    case keys::PgDn:
    case keys::Home:
    case keys::End:
        moveBar(key);
        return 0;
    case keys::Enter:
        if (haveEntry && isDirectoryEntry((*list)[current])) {
            enterDirectory();
            return 0;
        }
        return viewEntry(buffers, currentBuffer);
    case keys::AltV:
        return viewEntry(buffers, currentBuffer);
    case '*':
        reload();
        return 0;
    case '/':
    case ':':
        return commandBar(buffers, currentBuffer);
    case '?':
    case keys::F1:
        if (showHelpFile(key == '?' ? helpFileName : manualFileName) && !quitRequested()) {
            redrawIdleLine();
            redrawScreen();
        }
        return 0;
    case keys::ShiftF1:
        if (showBook()) {
            redrawIdleLine();
            redrawScreen();
        }
        return 0;
    case keys::Backspace:
        backspaceSearch();
        return 0;
    case keys::Tab:
        if (fileSearch.length() != 0)
            findEntry(1, 0);
        drawHeader();
        return 0;
    case keys::ShiftTab:
        if (dirSearch.length() != 0)
            findEntry(1, 1);
        drawHeader();
        return 0;
    case keys::AltE:
        // The editor had the screen; when it did not run, its reason is on
        // the message line and the screen is as it was.
        if (editEntry(buffers, currentBuffer)) {
            redrawIdleLine();
            redrawScreen();
        }
        return 0;
    case keys::AltC:
        if (copyEntry(buffers, currentBuffer))
            reload();
        return 0;
    case keys::AltD:
    case keys::Del:
        if (deleteEntry(buffers, currentBuffer)) {
            clearSearches();
            reload();
        }
        return 0;
    case keys::AltR:
        if (renameEntry(buffers, currentBuffer))
            reload();
        return 0;
    case keys::AltM:
        // A failed move changed nothing and its reason stays on the message
        // line, which a re-read would replace.
        if (moveEntry(buffers, currentBuffer))
            reload();
        return 0;
    case keys::AltH:
        changeDirectory();
        return 0;
    case keys::AltK:
    case keys::Ins:
        makeDirectory();
        return 0;
    case keys::AltF:
        setFileSpec();
        return 0;
    case keys::AltS:
        sortPrompt();
        return 0;
    case keys::AltQ:
    case keys::AltA:
    case keys::AltX:
        requestQuit(key);
        return 0;
    case keys::F2:
    case keys::ext(0x55):
        cycleColour(key == keys::F2 ? settings.fileListForegndColor
                                    : settings.fileListBackgndColor);
        drawList();
        return 0;
    case keys::F3:
    case keys::ext(0x56):
        cycleColour(key == keys::F3 ? settings.fileCursorForegndColor
                                    : settings.fileCursorBackgndColor);
        if (haveEntry)
            markEntry(current, 1);
        return 0;
    case keys::F4:
    case keys::ext(0x57):
        cycleColour(key == keys::F4 ? settings.statusForegndColor : settings.statusBackgndColor);
        redrawIdleLine();
        drawHeader();
        return 0;
    case keys::F5:
    case keys::ext(0x58):
        cycleColour(key == keys::F5 ? settings.driveBarForegndColor
                                    : settings.driveBarBackgndColor);
        drawDriveBar();
        return 0;
    case keys::F6:
    case keys::ext(0x59):
        cycleColour(key == keys::F6 ? settings.hotKeyForegndColor : settings.hotKeyBackgndColor);
        drawDriveBar();
        return 0;
    default:
        if (key >= 1 && key <= 255)
            typeAhead(key);
        return 0;
    }
}

void FileManager::run(BufferList& buffers, int& currentBuffer, int firstScreen) {
    // While the browser covers the viewer the clock must not draw the
    // viewer's top line over it when the file changes on disk.
    int viewed;
    {
        std::lock_guard<BufferList> hold(buffers);
        viewed = currentBuffer;
        currentBuffer = -1;
    }

    FileManager* outerManager = shownManager;
    shownManager = this;
    ScreenPainter outerPainter = bindScreenPainter(repaintFileManager);

    driveMap = 0;
    fitToScreen();
    reload();
    messageCountdown = messageHoldTicks;

    bool opened = false;
    for (;;) {
        int key = getKey();
        if (key == keys::Resize || screenInfo.rows != layoutRows || screenInfo.cols != layoutCols) {
            repaint();
            continue;
        }
        if (key == keys::Esc)
            break;
        if (handleKey(key, buffers, viewed)) {
            opened = true;
            break;
        }
        if (quitRequested())
            break;
    }
    bindScreenPainter(outerPainter);
    shownManager = outerManager;

    if (!opened && !quitRequested()) {
        // Esc: back to the file on screen before, or, with none to go back
        // to, the end of the program.
        if (firstScreen || viewed < 0 || viewed >= buffers.count()) {
            requestQuit(keys::Esc);
        } else {
            // A command may have made another buffer current, which was
            // left unloaded: showBuffer loads it.
            showBuffer(*buffers.at(viewed));
        }
    }
    std::lock_guard<BufferList> hold(buffers);
    currentBuffer = viewed < buffers.count() ? viewed : -1;
}
