// File-system services of the library over POSIX: working directory, file
// status, name resolution and directory reading.
//
// Paths are the kernel's: '/'-separated, held in no fixed buffers, so only
// the kernel's PATH_MAX (for what it resolves) limits their length. Each
// function returns true on success; on failure it returns false, leaves its
// output arguments unchanged and errno tells why. None changes the working
// directory except sysChangeDir.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// Attribute bits of a directory entry, as the library's Dirent holds them.
enum : unsigned long {
    sysAttrReadOnly = 0x01,
    sysAttrHidden = 0x02,
    sysAttrSystem = 0x04,
    sysAttrDirectory = 0x10,
    sysAttrArchived = 0x20,
};

struct SysFileStatus {
    std::uint64_t size = 0;
    std::time_t modified = 0;
    long modifiedNanoseconds = 0; // the part of the modification time below a second
    std::uint64_t device = 0;     // with inode: which file it is, whatever its name
    std::uint64_t inode = 0;
    unsigned long attributes = 0; // sysAttr... bits
    bool symbolicLink = false;    // the name itself is a symbolic link
    bool directory = false;       // a directory after following links
    bool regular = false;         // a regular file after following links
};

struct SysDirEntry {
    std::string name;
    SysFileStatus status;
};

bool sysGetCwd(std::string& dir);
bool sysChangeDir(const char* path);
// Status after following symbolic links; a broken link is described by the
// link itself (lstat), with the system attribute.
bool sysFileStatus(const char* path, SysFileStatus& status);
// The absolute name with every symbolic link, "." and ".." resolved.
bool sysRealPath(const char* path, std::string& resolved);
// Every entry of the directory, "." and ".." first, then the others sorted
// by name in byte order. Entries that vanish while being read are left out;
// a read error part way keeps the entries read before it. With `wanted`,
// only the entries whose names it accepts (and "." and "..") are looked at
// and kept, so a pattern over a large directory costs one status call per
// match, not one per entry.
bool sysReadDir(const char* dir, std::vector<SysDirEntry>& entries,
                const std::function<bool(const char*)>& wanted = {});
