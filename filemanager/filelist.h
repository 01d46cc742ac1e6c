// FileList: the listing the file manager shows, a Directory of the
// directory shown whose entries are its subdirectories (the parent directory
// "..", never ".") and the files that match a file specification.
//
// Directory entries carry a marker byte in front of their stored name:
// parentMarker (0x18, the CP437 up arrow) for "..", subdirMarker (0x19, the
// down arrow) for any other; file entries carry none. Whether an entry is a
// directory is told by its directory attribute, never by its first byte, so
// a file whose name starts with one of those bytes is still a file. The
// entries' owner is the list itself, so fullName() of a file entry is its
// full name; for a directory entry use plainName with the list's path.
//
// The list is a model: it reads and sorts, and never draws.
#pragma once

#include <string>

#include "cstring.h"
#include "dir.h"

constexpr char parentMarker = 0x18;
constexpr char subdirMarker = 0x19;

class FileList : public Directory {
public:
    // The listing of the directory (a full name), empty until read.
    explicit FileList(const char* path);
    ~FileList() override;

    // Appends every directory of the listing but "." (marked) and every
    // file whose name matches fileSpec (Directory::fill's wildcards and
    // rules); returns the number of entries. A directory that cannot be
    // read gives no entries.
    int read(const char* fileSpec);
};

// 1 for a directory entry (the parent entry included).
int isDirectoryEntry(const Dirent& entry);
// 1 for the parent entry (marker 0x18 and "..").
int isParentEntry(const Dirent& entry);
// The name as the file system knows it: the stored name without the marker
// of a directory entry.
CString plainName(const Dirent& entry);

// The kernel's spelling of a path: the separator that PATHSEP chose written
// back as '/'.
std::string systemName(const CString& path);
