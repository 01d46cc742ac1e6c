/*
 * File-system calls over POSIX that report failure by returning false. Long paths go through
 * SysPathAt, whose handle and remaining name feed the *at calls. Where the system cannot give a
 * directory's absolute name for its length, climbToRoot builds it from an open handle, parent by
 * parent. statAt supplies the status both for a single path and for each entry of a listing.
 */
#include "sysfs.h"

#include "longpath.h"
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
    // Following the link fails when it is broken; the link's own record is then used, and the call
    // still succeeds.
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

namespace {

// The name of the directory open as fd (which is closed), found by
// climbing: for each directory, the entry of its parent that has its device
// and inode. For a directory deeper than getcwd and realpath can name (its
// name longer than PATH_MAX).
bool climbToRoot(int fd, std::string& dir) {
    std::string path;
    struct stat here {};
    // Callers pass the result of open unchecked, so a negative fd ends here as a plain failure.
    if (fd < 0 || fstat(fd, &here) != 0) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    for (;;) {
        // Opened for reading, not with O_PATH, because the parent is listed below; a parent that
        // may not be read ends the climb.
        const int parentFd = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        struct stat parent {};
        if (parentFd < 0 || fstat(parentFd, &parent) != 0) {
            if (parentFd >= 0)
                close(parentFd);
            return false;
        }
        // The root is its own "..", so equal device and inode mean the top is reached.
        if (parent.st_dev == here.st_dev && parent.st_ino == here.st_ino) { // the root
            close(parentFd);
            dir = path.empty() ? "/" : path;
            return true;
        }
        // closedir closes the descriptor given to fdopendir; the duplicate keeps parentFd open for
        // fstatat and the next round.
        const int listFd = dup(parentFd);
        DIR* d = listFd >= 0 ? fdopendir(listFd) : nullptr;
        std::string name;
        while (d) {
            struct dirent* e = readdir(d);
            if (!e)
                break;
            struct stat st {};
            // Links are not followed, so a symbolic link to the directory is not taken for its
            // real entry.
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
                fstatat(parentFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                st.st_dev == here.st_dev && st.st_ino == here.st_ino) {
                name = e->d_name;
                break;
            }
        }
        if (d)
            closedir(d);
        if (name.empty()) {
            close(parentFd);
            return false;
        }
        // Built from the back: for /a/b the first round gives "/b", the second "/a/b".
        path = "/" + name + path;
        // The parent's handle passes to the next round, which closes it after opening the next
        // "..".
        fd = parentFd;
        here = parent;
    }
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
        if (errno == ENAMETOOLONG)
            return climbToRoot(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC), dir);
        if (errno != ERANGE)
            return false;
        // ERANGE means only that the buffer was too small, so the call is repeated with twice the
        // room.
        buffer.resize(buffer.size() * 2);
    }
}

bool sysChangeDir(const char* path) {
    if (sysShouldFail(SysCall::changeDir))
        return false;
    SysPathAt at(path);
    if (at.dir() == AT_FDCWD)
        return chdir(path) == 0;
    // The working directory changes only in the final fchdir, so a failure on the way leaves it as
    // it was.
    const int fd = openat(at.dir(), at.name(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const bool changed = fd >= 0 && fchdir(fd) == 0;
    if (fd >= 0)
        close(fd);
    return changed;
}

bool sysFileStatus(const char* path, SysFileStatus& status) {
    SysPathAt at(path);
    return statAt(at.dir(), at.name(), status);
}

bool sysRealPath(const char* path, std::string& resolved) {
    if (sysShouldFail(SysCall::realPath))
        return false;
    char* full = realpath(path, nullptr);
    if (!full && errno == ENAMETOOLONG) {
        // A directory by its own handle; a file by its directory's.
        SysPathAt at(path);
        // O_DIRECTORY makes this fail for a plain file, which then takes the way through its
        // parent below.
        const int fd = openat(at.dir(), at.name(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            return climbToRoot(fd, resolved);
        const char* slash = std::strrchr(path, '/');
        if (!slash || !slash[1])
            return false;
        const std::string parent(path, static_cast<size_t>(slash - path));
        SysPathAt up(parent.empty() ? "/" : parent.c_str());
        const int parentFd = openat(up.dir(), up.name(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (parentFd < 0 || !climbToRoot(parentFd, resolved))
            return false;
        // The root already ends in a slash: "/" and "f" give "/f", while "/a" and "f" give "/a/f".
        resolved += (resolved == "/" ? "" : "/") + std::string(slash + 1);
        return true;
    }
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
    SysPathAt at(dir);
    const int dirFd = openat(at.dir(), at.name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = dirFd >= 0 ? fdopendir(dirFd) : nullptr;
    if (!d) {
        if (dirFd >= 0)
            close(dirFd);
        return false;
    }
    std::vector<SysDirEntry> found;
    int fd = dirfd(d);
    for (;;) {
        errno = 0;
        struct dirent* e = readdir(d);
        if (!e)
            break;
        SysDirEntry entry;
        entry.name = e->d_name;
        // "." and ".." are kept without asking wanted; a name it refuses costs no stat.
        if (wanted && rank(entry.name) == 2 && !wanted(e->d_name))
            continue;
        // An entry whose status cannot be read, such as one deleted meanwhile, is left out and the
        // listing goes on.
        if (statAt(fd, e->d_name, entry.status))
            found.push_back(std::move(entry));
    }
    closedir(d);
    // Rank comes before byte order, since a name such as "-x" would otherwise sort ahead of ".".
    // Among the rest "B" precedes "a".
    std::sort(found.begin(), found.end(), [](const SysDirEntry& a, const SysDirEntry& b) {
        int ra = rank(a.name), rb = rank(b.name);
        if (ra != rb)
            return ra < rb;
        return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    // Replaced only here, so a directory that cannot be opened leaves the caller's list untouched.
    entries = std::move(found);
    return true;
}
