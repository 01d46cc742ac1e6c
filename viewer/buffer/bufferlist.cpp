#include "viewer/buffer/bufferlist.h"

#include <algorithm>
#include <string>

#include "date.h"
#include "dir.h"
#include "path.h"
#include "ui/messageline.h"
#include "ui/picklist.h"
#include "ui/quitkeys.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"
#include "viewer/view/render.h"
#include "viewer/view/topline.h"

BufferList* buffers = nullptr;
int currentBuffer = -1;

BufferList::~BufferList() {
    while (first != nullptr) {
        Node* next = first->next;
        delete first->buffer;
        delete first;
        first = next;
    }
    last = nullptr;
}

void BufferList::append(FileBuffer* buffer) {
    Node* node = new Node{buffer, nullptr};
    names.insert(static_cast<const char*>(buffer->info->fullName));
    if (last == nullptr)
        first = node;
    else
        last->next = node;
    last = node;
}

FileBuffer* BufferList::at(int i) const {
    Node* node = first;
    while (node != nullptr && i > 0) {
        node = node->next;
        --i;
    }
    return node == nullptr ? nullptr : node->buffer;
}

int BufferList::count() const {
    return static_cast<int>(names.size());
}

bool BufferList::holds(const CString& fullName) const {
    return names.count(static_cast<const char*>(fullName)) != 0;
}

int BufferList::remove(FileBuffer* buffer) {
    Node* before = nullptr;
    Node* node = first;
    while (node != nullptr && node->buffer != buffer) {
        before = node;
        node = node->next;
    }
    if (node == nullptr)
        return 0;
    if (before == nullptr)
        first = node->next;
    else
        before->next = node->next;
    if (last == node)
        last = before;
    names.erase(names.find(static_cast<const char*>(node->buffer->info->fullName)));
    delete node->buffer;
    delete node;
    return 1;
}

int BufferList::indexOf(const CString& fullName) const {
    int i = 0;
    for (Node* node = first; node != nullptr; node = node->next, ++i)
        if (node->buffer->info->fullName == fullName)
            return i;
    return -1;
}

int indexOf(const BufferList& list, const CString& fullName) {
    return list.indexOf(fullName);
}

int indexOf(const BufferList& list, const Dirent& entry) {
    return indexOf(list, entry.fullName());
}

int isLoaded(const BufferList& list, const Dirent& entry) {
    return list.holds(entry.fullName()) ? 1 : 0;
}

void loadFiles(const CString& argument, BufferList& list) {
    // An empty argument names no file (splitting it would give the whole
    // working directory).
    if (argument.length() == 0)
        return;
    CString directory, pattern;
    if (!splitPath(argument, directory, pattern))
        return;
    Directory listing(directory);
    listing.fill(pattern);
    for (int i = 0; i < listing.size(); ++i) {
        const Dirent& entry = listing[i];
        // Mode bits: 2 hidden, 4 system (devices, FIFOs, sockets), which
        // must never be opened for reading.
        if (entry.isDirectory() || (entry.mode() & (2 | 4)) != 0)
            continue;
        CString fullName = entry.fullName();
        if (list.holds(fullName))
            continue;
        FileInfo* info = new FileInfo(entry.dirName(), entry.name(), fullName, entry.size(),
                                      entry.time(), entry.date(), 0);
        list.append(new FileBuffer(info));
    }
}

namespace {

// The longest name shown in a "Select Buffer" line: 50 characters, or 49
// on an 80-column screen, where the pick list shows 79 columns of an entry
// and the date, time and size take 30 of them.
int nameWidth() {
    constexpr int widest = 50;
    return screenInfo.cols > 0 ? std::min(widest, std::max(screenInfo.cols - 31, 10)) : widest;
}

CString shortenedName(const FileInfo& info) {
    const int width = nameWidth();
    if (info.fullName.length() <= width)
        return info.fullName;
    int keep = width - (info.name.length() + 4);
    std::string head(static_cast<const char*>(info.dirName));
    head.resize(keep > 0 ? std::min<size_t>(head.size(), keep) : 0);
    return CString(head.c_str()) + "..." + pathSeparator() + info.name;
}

// The position of the pick list's cursor the last time it closed.
int lastChosen = 0;

} // namespace

CString bufferListEntry(const FileBuffer& buffer) {
    const FileInfo& info = *buffer.info;
    CString date, time, name;
    if (info.piped) {
        date = systemDate().shortCString();
        time = systemTime().shortCString();
        name = info.name;
    } else {
        date = info.date.shortCString();
        time = info.time.shortCString();
        name = shortenedName(info);
    }
    return sformat("%10s %7s %10lld %s", static_cast<const char*>(date),
                   static_cast<const char*>(time), static_cast<long long>(info.size),
                   static_cast<const char*>(name));
}

void chooseBuffer(BufferList& list, int& currentBuffer) {
    int n = list.count();
    if (n <= 1) {
        showError("can't choose, no other files loaded");
        return;
    }
    PickList pickList;
    for (int i = 0; i < n; ++i)
        pickList.append(bufferListEntry(*list.at(i)));
    if (lastChosen >= n)
        lastChosen = 0;
    int chosen = pickList.pick("Select Buffer", lastChosen);
    if (chosen == pickQuit) {
        requestQuit(pickList.lastQuitKey);
        return;
    }
    if (chosen >= 0 && chosen < n) {
        FileBuffer* left = list.at(currentBuffer);
        if (left != nullptr && currentBuffer >= 0)
            left->unload(!settings.keepFilesLoaded);
        lockScreen();
        currentBuffer = chosen;
        unlockScreen();
        list.at(currentBuffer)->load();
    }
    if (currentBuffer >= 0 && currentBuffer < n) {
        FileBuffer& current = *list.at(currentBuffer);
        showTopLine(current, 0);
        redraw(current);
    }
}
