// BufferList: the files loaded into the viewer, in the order they were
// appended, and the "Select Buffer" pick list that switches between them.
//
// The list owns its FileBuffers: remove() and the destructor delete them.
// Indexes count from 0. A file is identified by its FileInfo's fullName,
// compared exactly (file names are case-sensitive).
//
// Main thread only, except that the clock thread looks at buffers->at(
// currentBuffer) once a second to ask whether its file changed on disk. The
// command loop therefore changes the list and currentBuffer while it holds
// the screen lock; a reader that holds the lock sees a consistent pair.
#pragma once

#include <string>
#include <unordered_set>

#include "cstring.h"

class Dirent;
class FileBuffer;

class BufferList {
public:
    BufferList() = default;
    ~BufferList();
    BufferList(const BufferList&) = delete;
    BufferList& operator=(const BufferList&) = delete;

    // Takes ownership of buffer and adds it at the end.
    void append(FileBuffer* buffer);
    // The buffer at index i: null on an empty list or when the list has i or
    // fewer nodes; a zero or negative index gives the first buffer.
    FileBuffer* at(int i) const;
    // Number of buffers.
    int count() const;
    // Unlinks and deletes buffer; 1 when it was in the list, else 0 (and the
    // list is unchanged).
    int remove(FileBuffer* buffer);
    // Index of the first buffer with that full name, -1 when none; one walk
    // of the list.
    int indexOf(const CString& fullName) const;
    // Whether some buffer has that full name, without walking the list: the
    // shell may hand over tens of thousands of names, each checked in turn.
    bool holds(const CString& fullName) const;

private:
    struct Node {
        FileBuffer* buffer;
        Node* next;
    };
    Node* first = nullptr;
    Node* last = nullptr;
    std::unordered_multiset<std::string> names; // the buffers' full names, one each
};

// The program's one list (it lives in the start-up code's frame) and the
// index of the buffer on screen, -1 when none.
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

// The line of one buffer in "Select Buffer": date, time, size and name, the
// name shortened to 50 characters with ".../" before the file name.
CString bufferListEntry(const FileBuffer& buffer);

// The "Select Buffer" pick list. With one buffer shows the error "can't
// choose, no other files loaded". A chosen buffer becomes current (the one
// left is unloaded unless files are kept loaded) and is loaded; then the
// current buffer's top line and page are redrawn (also after Esc). The
// position in the list is remembered from one use to the next.
void chooseBuffer(BufferList& list, int& currentBuffer);
