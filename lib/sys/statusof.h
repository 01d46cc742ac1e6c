// The one translation of the kernel's stat record into SysFileStatus, for
// the library's file-system calls (sysfs.cpp) and for the programs' own
// file status (platform/), which cannot reach the library's hidden calls
// through the shared library. Header-only, so both compile the same code.
#pragma once

#include "sysfs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

// Read-only means the calling user may not write: the permission class that
// applies to the effective user decides, as it does for open(2). Root is
// judged by the owner's bit, so that "chmod u-w" shows as read-only to it too.
inline bool sysUserMayWrite(const struct stat& st) {
    uid_t uid = geteuid();
    if (uid == 0 || uid == st.st_uid)
        return st.st_mode & S_IWUSR;
    if (getegid() == st.st_gid)
        return st.st_mode & S_IWGRP;
    int n = getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> groups(n);
        n = getgroups(n, groups.data());
        for (int i = 0; i < n; ++i)
            if (groups[i] == st.st_gid)
                return st.st_mode & S_IWGRP;
    }
    return st.st_mode & S_IWOTH;
}

// link: the name itself is a symbolic link (st describes its target, or the
// link when that is broken).
inline SysFileStatus sysStatusOf(const struct stat& st, bool link) {
    SysFileStatus s;
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modified = st.st_mtime;
    s.modifiedNanoseconds = st.st_mtim.tv_nsec;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.symbolicLink = link;
    s.directory = S_ISDIR(st.st_mode);
    s.regular = S_ISREG(st.st_mode);
    if (s.directory)
        s.attributes |= sysAttrDirectory;
    else if (s.regular)
        s.attributes |= sysAttrArchived;
    else
        s.attributes |= sysAttrSystem;
    if (!sysUserMayWrite(st))
        s.attributes |= sysAttrReadOnly;
    return s;
}
