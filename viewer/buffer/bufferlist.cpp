/*
 * Keeps the loaded files in two forms: a vector that owns the buffers and fixes their order, and a
 * multiset of full names that tells quickly whether a file is loaded. append and remove change
 * both under the list's lock, so they stay in step. loadFiles expands one argument through a
 * directory listing and asks the name set before appending each match.
 */
#include "viewer/buffer/bufferlist.h"

#include <algorithm>
#include <string>

#include "dir.h"
#include "path.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"

BufferList* buffers = nullptr;
int currentBuffer = -1;

BufferList::BufferList() = default;
// Defaulted here because the header only forward-declares FileBuffer, and unique_ptr needs the
// complete type to delete it.
BufferList::~BufferList() = default;

FileBuffer* BufferList::append(std::unique_ptr<FileBuffer> buffer) {
    std::lock_guard<std::recursive_mutex> hold(guard);
    FileBuffer* added = buffer.get();
    names.insert(static_cast<const char*>(added->info->fullName));
    buffers.push_back(std::move(buffer));
    return added;
}

FileBuffer* BufferList::at(int i) const {
    if (buffers.empty())
        return nullptr;
    if (i < 0)
        i = 0;
    return static_cast<size_t>(i) < buffers.size() ? buffers[static_cast<size_t>(i)].get()
                                                   : nullptr;
}

int BufferList::count() const {
    return static_cast<int>(buffers.size());
}

bool BufferList::holds(const CString& fullName) const {
    return names.count(static_cast<const char*>(fullName)) != 0;
}

int BufferList::remove(FileBuffer* buffer) {
    std::lock_guard<std::recursive_mutex> hold(guard);
    auto found = std::find_if(buffers.begin(), buffers.end(),
                              [buffer](const auto& b) { return b.get() == buffer; });
    if (found == buffers.end())
        return 0;
    // Erasing by iterator drops a single copy, so another buffer of the same name is still found
    // by holds(). It must come before the buffer is destroyed below, and fullName must not have
    // changed since append, or find() would give end(), which erase does not accept.
    names.erase(names.find(static_cast<const char*>(buffer->info->fullName)));
    buffers.erase(found);
    return 1;
}

int BufferList::indexOf(const CString& fullName) const {
    for (size_t i = 0; i < buffers.size(); ++i)
        if (buffers[i]->info->fullName == fullName)
            return static_cast<int>(i);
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
        // Overlapping arguments meet here: after "a.txt", a following "*.txt" skips a.txt and adds
        // the rest.
        if (list.holds(fullName))
            continue;
        // The file's contents are not read here; that waits for load().
        list.append(std::make_unique<FileBuffer>(new FileInfo(
            entry.dirName(), entry.name(), fullName, entry.size(), entry.time(), entry.date(), 0)));
    }
}
