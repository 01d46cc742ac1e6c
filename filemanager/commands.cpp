// The file manager's commands on the selected entry and on the directory
// shown, reached by the Alt keys of the browser and through the command bar.
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "console/keys.h"
#include "dir.h"
#include "filemanager/copymove.h"
#include "filemanager/filelist.h"
#include "filemanager/filemanager.h"
#include "path.h"
#include "platform/fileops.h"
#include "ui/inputfield.h"
#include "ui/messageline.h"
#include "ui/quitkeys.h"
#include "viewer/app/external.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/view/showbuffer.h"

namespace {

constexpr int answerWidth = 57;
// The columns a question may take on the message line.
constexpr int questionWidth = 69;

// One typed answer on the message line. True on Enter, with the answer;
// false on Esc, and on a quit key, which is handed on.
bool ask(const char* prompt, CString& answer, InputHistory* history = nullptr,
         int addToHistory = 0) {
    // Room for the answer's bytes: in UTF-8 a column may take several.
    std::vector<char> buffer(inputFieldBytes(answerWidth), 0);
    std::string start(static_cast<const char*>(answer));
    start.copy(buffer.data(), buffer.size() - 1);
    int key;
    {
        InputField field(answerWidth, prompt, buffer.data(), history, addToHistory);
        messageCountdown = 0;
        key = field.edit();
    }
    redrawIdleLine();
    messageCountdown = messageHoldTicks;
    if (isQuitKey(key, QuitScope::field))
        requestQuit(key);
    if (key != keys::Enter)
        return false;
    answer = buffer.data();
    return true;
}

void showFileError(int error) {
    showError(fileErrorText(error).c_str());
}

int bufferIndex(const BufferList& buffers, const CString& fullName) {
    for (int i = 0; i < buffers.count(); ++i)
        if (buffers.at(i)->info->fullName == fullName)
            return i;
    return -1;
}

// A directory's full name at `path`, for a file: its own full name.
CString fullNameOf(const CString& path, const Dirent& entry) {
    return isDirectoryEntry(entry) ? mergePath(path, plainName(entry)) : entry.fullName();
}

} // namespace

void forgetBuffer(BufferList& buffers, int& currentBuffer, const CString& fullName) {
    int index = bufferIndex(buffers, fullName);
    if (index < 0)
        return;
    FileBuffer* buffer = buffers.at(index);
    buffer->unload(!settings.keepFilesLoaded);
    std::lock_guard<BufferList> hold(buffers);
    if (!buffers.remove(buffer))
        return;
    int n = buffers.count();
    if (n == 0) {
        currentBuffer = -1;
        return;
    }
    if (index < currentBuffer)
        --currentBuffer;
    if (currentBuffer >= n)
        currentBuffer = n - 1;
}

int FileManager::commandBar(BufferList& buffers, int& currentBuffer) {
    for (;;) {
        int key = askHotKey("~View ~Edit ~Copy ~Del ~Ren ~Move ~Sort C~hdir M~kdir ~FileSpec");
        if (key >= 'a' && key <= 'z')
            key -= 32;
        switch (key) {
        case 'V':
            if (viewEntry(buffers, currentBuffer))
                return 1;
            break;
        case 'E':
            if (editEntry(buffers, currentBuffer)) {
                redrawIdleLine();
                redrawScreen();
            }
            break;
        case 'C':
            copyEntry(buffers, currentBuffer);
            break;
        case 'D':
            if (deleteEntry(buffers, currentBuffer)) {
                clearSearches();
                reload();
            }
            break;
        case 'R':
            if (renameEntry(buffers, currentBuffer))
                reload();
            break;
        case 'M':
            if (moveEntry(buffers, currentBuffer))
                reload();
            break;
        case 'S':
            current = entryCount() > 0 ? 0 : -1;
            clearSearches();
            sortPrompt();
            break;
        case 'H':
            changeDirectory();
            break;
        case 'K':
            makeDirectory();
            break;
        case 'F':
            setFileSpec();
            break;
        case keys::Esc:
            redrawIdleLine();
            break;
        default:
            continue;
        }
        messageCountdown = messageHoldTicks;
        return 0;
    }
}

int FileManager::editEntry(BufferList& buffers, int& currentBuffer) {
    if (current < 0 || current >= entryCount())
        return 0;
    const Dirent& entry = (*list)[current];
    if (isDirectoryEntry(entry)) {
        showError("Can't edit directories");
        return 0;
    }
    CString fullName = entry.fullName();
    if (!editFile(fullName))
        return 0;
    // The file on the viewer's screen is read again when the editor
    // changed it.
    int index = bufferIndex(buffers, fullName);
    if (index >= 0 && index == currentBuffer)
        loadBuffer(*buffers.at(index));
    return 1;
}

int FileManager::copyEntry(BufferList& buffers, int& currentBuffer) {
    if (current < 0 || current >= entryCount())
        return 0;
    const Dirent& entry = (*list)[current];
    if (isDirectoryEntry(entry)) {
        showError("Directory copy not implemented in this release");
        return 0;
    }
    CString answer;
    // An empty answer names nothing to copy to (the directory shown would
    // make a file named "*").
    if (!ask("Copy To", answer) || answer.length() == 0)
        return 0;
    CString name = entry.name();
    CString source = mergePath(path, name);
    CString dir, dirPart, filePart, target;
    if (isDir(answer, dir))
        target = mergePath(dir, name);
    else if (splitPath(answer, dirPart, filePart))
        target = mergePath(dirPart, filePart);
    else
        target = mergePath(path, answer);
    int copied = copyFile(source, target);
    int index = copied ? bufferIndex(buffers, target) : -1;
    if (index >= 0) {
        FileBuffer* buffer = buffers.at(index);
        buffer->unload(!settings.keepFilesLoaded);
        // The file on the viewer's screen is read again, so that it shows
        // the new contents on return.
        if (index == currentBuffer)
            loadBuffer(*buffer);
    }
    return copied;
}

int FileManager::deleteEntry(BufferList& buffers, int& currentBuffer) {
    if (current < 0 || current >= entryCount())
        return 0;
    const Dirent& entry = (*list)[current];
    if (isParentEntry(entry)) {
        showError("Cannot delete parent directory");
        return 0;
    }
    bool directory = isDirectoryEntry(entry);
    CString name = plainName(entry);
    // A long name is cut (ending in the triangle) so that the whole
    // question, its answers included, fits the message line.
    std::string head = directory ? "Delete directory \"" : "Delete file \"";
    std::string tail = "\" ~Yes/~No";
    std::string shown(static_cast<const char*>(name));
    int room = questionWidth - static_cast<int>(head.size() + tail.size()) + 2;
    if (static_cast<int>(shown.size()) > room)
        shown = shown.substr(0, room - 1) + '\x10';
    CString question = (head + shown + tail).c_str();
    for (;;) {
        int key = askHotKey(question);
        if (key == keys::Esc || key == 'N' || key == 'n')
            return 0;
        if (key == 'Y' || key == 'y')
            break;
    }
    if (directory) {
        CString dir = mergePath(path, name);
        Directory listing(dir);
        listing.fill("*");
        // Only the files directly inside go: subdirectories stay, and so do
        // the files the user may not write, which the read-only attribute
        // protects. A symbolic link is removed itself, never what it points
        // to.
        for (int i = 0; i < listing.size(); ++i) {
            const Dirent& e = listing[i];
            if (e.name() == "." || e.name() == "..")
                continue;
            if (!e.isSymbolicLink() && (e.isDirectory() || e.isReadOnly()))
                continue;
            CString full = e.fullName();
            if (fileDelete(systemName(full).c_str()) == 0)
                forgetBuffer(buffers, currentBuffer, full);
        }
        if (int error = fileRemoveDir(systemName(dir).c_str())) {
            showFileError(error);
            return 0;
        }
        return 1;
    }
    CString full = entry.fullName();
    // The read-only attribute protects a file from deletion, as it protects
    // the files inside a directory that is deleted.
    if (!entry.isSymbolicLink() && !fileUserMayWrite(systemName(full).c_str())) {
        showFileError(EACCES);
        return 0;
    }
    if (int error = fileDelete(systemName(full).c_str())) {
        showFileError(error);
        return 0;
    }
    forgetBuffer(buffers, currentBuffer, full);
    return 1;
}

int FileManager::renameEntry(BufferList& buffers, int& currentBuffer) {
    if (current < 0 || current >= entryCount())
        return 0;
    const Dirent& entry = (*list)[current];
    if (isParentEntry(entry)) {
        showError("Cannot rename parent directory");
        return 0;
    }
    CString old = plainName(entry);
    CString answer = old;
    if (!ask("Rename", answer))
        return 0;
    // The name as offered (cut to the field when longer): nothing to do.
    if (std::string(static_cast<const char*>(answer)) ==
        std::string(static_cast<const char*>(old)).substr(0, answerWidth))
        return 0;
    CString before = fullNameOf(path, entry);
    if (int error = fileRenameNoReplace(systemName(old).c_str(), systemName(answer).c_str())) {
        showFileError(error);
        return 0;
    }
    forgetBuffer(buffers, currentBuffer, before);
    return 1;
}

int FileManager::moveEntry(BufferList& buffers, int& currentBuffer) {
    if (current < 0 || current >= entryCount())
        return 0;
    const Dirent& entry = (*list)[current];
    if (isParentEntry(entry)) {
        showError("Cannot move parent directory");
        return 0;
    }
    CString name = plainName(entry);
    CString answer;
    if (!ask("Move To", answer))
        return 0;
    CString before = fullNameOf(path, entry);
    int error = 0;
    if (!moveFile(mergePath(path, name), mergePath(answer, name), error)) {
        showFileError(error);
        return 0;
    }
    forgetBuffer(buffers, currentBuffer, before);
    return 1;
}

void FileManager::changeDirectory() {
    CString answer;
    if (!ask("Directory", answer, &directoryHistory))
        return;
    // "/tmp/" is "/tmp"; the root stays itself. There are no drive letters:
    // "D:" is an ordinary name.
    const char sep = pathSeparator()[0];
    if (answer.length() > 1 && answer[answer.length()] == sep) {
        std::string text(static_cast<const char*>(answer));
        text.pop_back();
        answer = text.c_str();
    }
    if (int error = fileCheckListable(systemName(answer).c_str())) {
        showFileError(error);
        return;
    }
    if (!changeDir(answer)) {
        showFileError(ENOENT);
        return;
    }
    CString now = queryCurrentDir(0);
    if (now.length() == 0)
        return;
    directoryHistory.push_back(path);
    path = now;
    current = 0;
    firstColumn = 0;
    clearSearches();
    reload();
}

void FileManager::makeDirectory() {
    CString answer;
    if (!ask("MakeDir", answer, &makeDirHistory, 1))
        return;
    if (int error = fileMakeDir(systemName(answer).c_str())) {
        showFileError(error);
        return;
    }
    reload();
}

void FileManager::setFileSpec() {
    CString answer;
    if (!ask("FileSpec", answer, &fileSpecHistory, 1))
        return;
    fileSpec = answer;
    current = 0;
    firstColumn = 0;
    clearSearches();
    reload();
}
