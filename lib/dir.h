// Dirent and Directory: a wildcard-filtered, sortable listing of one
// directory.
//
// Entries come from the system sorted by name in byte order, "." and ".."
// first. Attribute bits: 0x01 read-only (the user may not write), 0x02 hidden
// (never set on Linux), 0x04 system (neither a regular file nor a directory:
// device, FIFO, socket, broken symbolic link), 0x10 directory (after
// following symbolic links), 0x20 archived (a regular file).
//
// A Directory keeps the full name of its directory, so it does not depend on
// the working directory once made. One thread at a time.
#pragma once

#include "array.h"
#include "brexport.h"
#include "cstring.h"
#include "date.h"
#include "daytime.h"

#include <cstdint>

// File-system date word: day 1..31, month 1..12, years since 1980.
struct _FDATE {
    unsigned short day : 5;
    unsigned short month : 4;
    unsigned short year : 7;
};

// File-system time word: seconds / 2, minutes, hours.
struct _FTIME {
    unsigned short twosecs : 5;
    unsigned short minutes : 6;
    unsigned short hours : 5;
};

class Directory;

class BRE_API Dirent {
public:
    Dirent();
    Dirent(Directory* owner, const CString& name, _FDATE date, _FTIME time, std::uint64_t size,
           unsigned long mode, bool symbolicLink = false);
    // Copies have the same fields and owner but no cached Date or Time.
    Dirent(const Dirent& other);
    Dirent& operator=(const Dirent& other);
    virtual ~Dirent();

    const CString& name() const { return entryName; }
    // The owner's directory joined with the name; the name alone without an
    // owner.
    CString fullName() const;
    CString dirName() const;
    std::uint64_t size() const { return entrySize; }
    unsigned long mode() const { return entryMode; }
    int isDirectory() const { return (entryMode & 0x10) ? 1 : 0; }
    int isReadOnly() const { return (entryMode & 0x01) ? 1 : 0; }
    // 1 when the entry itself is a symbolic link (isDirectory tells what it
    // points to). The tree walker does not descend through such links.
    int isSymbolicLink() const { return symbolicLink ? 1 : 0; }
    _FDATE dateWord() const { return fileDate; }
    _FTIME timeWord() const { return fileTime; }

    // Made on the first call and kept for the entry's life: later calls give
    // the same object.
    const Date& date() const;
    const Time& time() const;

    // Names compared ignoring ASCII case; 1 or 0.
    int operator<(const Dirent& other) const;
    int operator>(const Dirent& other) const;
    int operator==(const Dirent& other) const;

private:
    CString entryName;
    std::uint64_t entrySize;
    _FDATE fileDate;
    _FTIME fileTime;
    unsigned long entryMode;
    Directory* owner;
    mutable Date* cachedDate;
    mutable Time* cachedTime;
    bool symbolicLink;
};

// The date and time words of a clock value in local time. Values before
// 1 January 1980 or after 31 December 2058 23:59:58 become those limits, the
// nearest date and time that both the words and Date can hold.
BRE_API void fileDateTime(long clock, _FDATE& date, _FTIME& time);

class BRE_API Directory {
public:
    // A null path means the working directory; the path is made full with
    // os2FullDir, so a name that is not a directory gives the working
    // directory. The listing starts empty.
    explicit Directory(const char* path = nullptr);
    virtual ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // Appends the entries whose names match the wildcard pattern (see
    // FileExp2RegExp; a null pattern is "*"); returns the number of entries
    // now held. A directory that cannot be read adds nothing.
    int fill(const char* pattern);
    int size() const { return entries.Size(); }
    // 0-based; see Array for indices out of range.
    Dirent& operator[](int index) { return entries[index]; }
    const Dirent& operator[](int index) const { return entries[index]; }
    // Sorts in place with the comparison (negative, zero, positive as for
    // strcmp); null sorts by name ignoring case. The result has no meaning.
    int sort(int (*compare)(const Dirent*, const Dirent*));
    // The full name of the listed directory.
    const CString& queryPath() const { return path; }

protected:
    CString path;
    SortableArray<Dirent> entries;
};
