#include "sysfs.h"

#include "statusof.h"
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

// stat relative to an open directory; falls back to lstat for broken links.
bool statAt(int dirFd, const char* name, SysFileStatus& status) {
    if (sysShouldFail(SysCall::stat))
        return false;
    struct stat ls;
    if (fstatat(dirFd, name, &ls, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISLNK(ls.st_mode)) {
        status = sysStatusOf(ls, false);
        return true;
    }
    struct stat st;
    if (fstatat(dirFd, name, &st, 0) == 0)
        status = sysStatusOf(st, true);
    else
        status = sysStatusOf(ls, true);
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
