#include "sysfs.h"

#include "sysfail.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read-only means the calling user may not write: the permission class that
// applies to the effective user decides, as it does for open(2). Root is
// judged by the owner's bit, so that "chmod u-w" shows as read-only to it too.
bool userMayWrite(const struct stat& st) {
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

SysFileStatus describe(const struct stat& st, bool link) {
    SysFileStatus s;
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modified = st.st_mtime;
    s.symbolicLink = link;
    s.directory = S_ISDIR(st.st_mode);
    if (s.directory)
        s.attributes |= sysAttrDirectory;
    else if (S_ISREG(st.st_mode))
        s.attributes |= sysAttrArchived;
    else
        s.attributes |= sysAttrSystem;
    if (!userMayWrite(st))
        s.attributes |= sysAttrReadOnly;
    return s;
}

// stat relative to an open directory; falls back to lstat for broken links.
bool statAt(int dirFd, const char* name, SysFileStatus& status) {
    if (sysShouldFail(SysCall::stat))
        return false;
    struct stat ls;
    if (fstatat(dirFd, name, &ls, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISLNK(ls.st_mode)) {
        status = describe(ls, false);
        return true;
    }
    struct stat st;
    if (fstatat(dirFd, name, &st, 0) == 0)
        status = describe(st, true);
    else
        status = describe(ls, true);
    return true;
}

int rank(const std::string& name) {
    if (name == ".")
        return 0;
    if (name == "..")
        return 1;
    return 2;
}

} // namespace

bool sysGetCwd(std::string& dir) {
    if (sysShouldFail(SysCall::getCwd))
        return false;
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) {
            dir = buffer.data();
            return true;
        }
        if (errno != ERANGE)
            return false;
        buffer.resize(buffer.size() * 2);
    }
}

bool sysChangeDir(const char* path) {
    if (sysShouldFail(SysCall::changeDir))
        return false;
    return chdir(path) == 0;
}

bool sysFileStatus(const char* path, SysFileStatus& status) {
    return statAt(AT_FDCWD, path, status);
}

bool sysRealPath(const char* path, std::string& resolved) {
    if (sysShouldFail(SysCall::realPath))
        return false;
    char* full = realpath(path, nullptr);
    if (!full)
        return false;
    resolved = full;
    std::free(full);
    return true;
}

bool sysReadDir(const char* dir, std::vector<SysDirEntry>& entries,
                const std::function<bool(const char*)>& wanted) {
    if (sysShouldFail(SysCall::openDir))
        return false;
    DIR* d = opendir(dir);
    if (!d)
        return false;
    std::vector<SysDirEntry> found;
    int fd = dirfd(d);
    for (;;) {
        errno = 0;
        struct dirent* e = readdir(d);
        if (!e)
            break;
        SysDirEntry entry;
        entry.name = e->d_name;
        if (wanted && rank(entry.name) == 2 && !wanted(e->d_name))
            continue;
        if (statAt(fd, e->d_name, entry.status))
            found.push_back(std::move(entry));
    }
    closedir(d);
    std::sort(found.begin(), found.end(), [](const SysDirEntry& a, const SysDirEntry& b) {
        int ra = rank(a.name), rb = rank(b.name);
        if (ra != rb)
            return ra < rb;
        return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    entries = std::move(found);
    return true;
}
