// BufferList: the files loaded into the viewer, in the order they were
// appended.
//
// The list owns its FileBuffers: remove() and the destructor destroy them.
// Indexes count from 0; at() costs the same for every index. A file is
// identified by its FileInfo's fullName, compared exactly (file names are
// case-sensitive).
//
// Threads: the main thread alone changes the list and currentBuffer; it
// reads them without a lock. The clock thread looks at the buffer on screen
// once a second: it holds the list's lock (lock()/unlock(), so that
// std::lock_guard<BufferList> serves) while it reads currentBuffer and uses
// that buffer, and the main thread holds it while it changes either (append
// and remove take it themselves; it may be taken again by its holder). The
// lock is never held across a file-system call, and it is taken before the
// screen lock, never while the screen lock is held.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "cstring.h"

class Dirent;
class FileBuffer;

class BufferList {
public:
    BufferList();
    ~BufferList();
    BufferList(const BufferList&) = delete;
    BufferList& operator=(const BufferList&) = delete;

    // Takes ownership of buffer and adds it at the end; returns it.
    FileBuffer* append(std::unique_ptr<FileBuffer> buffer);
    // The buffer at index i: null on an empty list or when the list has i or
    // fewer buffers; a zero or negative index gives the first buffer.
    FileBuffer* at(int i) const;
    // Number of buffers.
    int count() const;
    // Removes and destroys buffer; 1 when it was in the list, else 0 (and
    // the list is unchanged).
    int remove(FileBuffer* buffer);
    // Index of the first buffer with that full name, -1 when none.
    int indexOf(const CString& fullName) const;
    // Whether some buffer has that full name, without walking the list: the
    // shell may hand over tens of thousands of names, each checked in turn.
    bool holds(const CString& fullName) const;

    // The list's lock (see above).
    void lock() const { guard.lock(); }
    void unlock() const { guard.unlock(); }

private:
    std::vector<std::unique_ptr<FileBuffer>> buffers;
    std::unordered_multiset<std::string> names; // the buffers' full names, one each
    mutable std::recursive_mutex guard;
};

// The program's one list (it lives in the start-up code's frame) and the
// index of the buffer on screen, -1 when none. currentBuffer is changed
// under the list's lock.
extern BufferList* buffers;
extern int currentBuffer;

// 1 when some buffer's fullName equals the entry's full name, else 0.
int isLoaded(const BufferList& list, const Dirent& entry);
// Index of the first buffer with that full name, -1 when none.
int indexOf(const BufferList& list, const Dirent& entry);
int indexOf(const BufferList& list, const CString& fullName);

// Appends an unloaded buffer for every plain file that the argument (a path
// or a wildcard file specification) matches and that is not loaded yet.
// Directories, hidden and system entries (devices, FIFOs, sockets) are
// skipped. An argument that matches nothing adds nothing and shows nothing.
void loadFiles(const CString& argument, BufferList& list);
