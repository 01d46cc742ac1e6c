#include "platform/fileops.h"

#include "lib/sys/statusof.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

// Closes what it holds when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            close(fd);
    }
    // close(2) reports errors that a full disk or a network file system
    // kept back until now: the copy is good only when this says 0.
    int closeChecked() {
        int result = close(fd);
        fd = -1;
        return result == 0 ? 0 : errno;
    }
};

std::string directoryOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A name beside the target that no file has yet.
std::string temporaryName(const std::string& dir, unsigned attempt) {
    static unsigned counter = 0;
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "/.vis-copy-%ld-%u-%u", static_cast<long>(getpid()),
                  ++counter, attempt);
    return dir + suffix;
}

// Renames from to to unless to exists, without a window in which another
// process could create to in between.
int renameNoReplace(const char* from, const char* to) {
    if (fileShouldFail(FileCall::rename))
        return errno;
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    int error = errno;
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A file system without the flag: a hard link fails on an existing name
    // just as atomically. Directories cannot be linked; EINVAL is then also
    // what moving a directory into itself gives, and stays the answer.
    struct stat st;
    if (lstat(from, &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return error;
    if (link(from, to) != 0)
        return errno;
    if (unlink(from) != 0) {
        int e = errno;
        unlink(to);
        return e;
    }
    return 0;
}

int copyData(int in, int out, std::uint64_t total, const FileProgress& progress) {
    constexpr std::size_t rangeChunk = 64u << 20;
    constexpr std::size_t blockSize = 1u << 20;
    bool kernelCopy = true;
    std::vector<char> block;
    std::uint64_t done = 0;
    for (;;) {
        if (fileShouldFail(FileCall::write))
            return errno;
        ssize_t n;
        if (kernelCopy) {
            n = copy_file_range(in, nullptr, out, nullptr, rangeChunk, 0);
            // Files of /proc say they are empty, and some file systems
            // cannot copy in the kernel: read and write instead.
            if ((n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                           errno == EOPNOTSUPP || errno == EBADF)) ||
                (n == 0 && done == 0)) {
                kernelCopy = false;
                continue;
            }
        } else {
            block.resize(blockSize);
            n = read(in, block.data(), block.size());
            for (ssize_t written = 0; n > 0 && written < n;) {
                ssize_t w = write(out, block.data() + written, n - written);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w < 0)
                    return errno;
                written += w;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        done += static_cast<std::uint64_t>(n);
        if (progress)
            progress(done, total);
    }
}

// The new file of a copy, in the target's directory. Without a name while
// it is written (O_TMPFILE), so that a copy cut short by a signal or a crash
// leaves nothing behind; file systems without it get a hidden name.
int createTemporary(const std::string& dir, Descriptor& file, bool& anonymous, std::string& name) {
    file.fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file.fd >= 0) {
        anonymous = true;
        return 0;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errno;
    anonymous = false;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(dir, attempt);
        file.fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file.fd >= 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Gives the anonymous file a hidden name beside the target, from which one
// rename puts it in place.
int nameTemporary(const Descriptor& file, const std::string& dir, std::string& name) {
    char fdPath[64];
    std::snprintf(fdPath, sizeof fdPath, "/proc/self/fd/%d", file.fd);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(dir, attempt);
        if (linkat(AT_FDCWD, fdPath, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

} // namespace

std::string fileErrorText(int error) {
    switch (error) {
    case fileSameFile:
        return "Cannot copy a file onto itself";
    case fileNotRegular:
        return "Not a regular file";
    case fileDirAcrossDevices:
        return "Cannot move a directory to another file system";
    default:
        return std::strerror(error);
    }
}

int fileCopy(const char* source, const char* target, CopyMode mode, const FileProgress& progress) {
    // Non-blocking, so that a FIFO does not wait here for a writer.
    Descriptor in;
    in.fd = open(source, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in.fd < 0)
        return errno;
    struct stat from;
    if (fstat(in.fd, &from) != 0)
        return errno;
    if (!S_ISREG(from.st_mode))
        return fileNotRegular;
    fcntl(in.fd, F_SETFL, fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);

    // A symbolic link to a file has that file replaced, as cp writes
    // through it; a link that points nowhere is itself replaced.
    std::string to = target;
    struct stat link;
    if (lstat(target, &link) == 0 && S_ISLNK(link.st_mode)) {
        char* resolved = realpath(target, nullptr);
        if (resolved) {
            to = resolved;
            std::free(resolved);
        }
    }
    struct stat existing;
    if (stat(to.c_str(), &existing) == 0) {
        if (existing.st_dev == from.st_dev && existing.st_ino == from.st_ino)
            return fileSameFile;
        if (mode == CopyMode::noReplace)
            return EEXIST;
        if (S_ISDIR(existing.st_mode))
            return EISDIR;
        // Renaming over the target would get past its protection.
        if (!sysUserMayWrite(existing))
            return EACCES;
    } else if (errno != ENOENT) {
        return errno;
    }

    std::string dir = directoryOf(to);
    Descriptor out;
    bool anonymous = false;
    std::string name;
    if (int error = createTemporary(dir, out, anonymous, name))
        return error;
    auto fail = [&](int error) {
        if (!anonymous && !name.empty())
            unlink(name.c_str());
        return error;
    };

    if (int error = copyData(in.fd, out.fd, static_cast<std::uint64_t>(from.st_size), progress))
        return fail(error);
    if (fchmod(out.fd, from.st_mode & 07777) != 0)
        return fail(errno);
    struct timespec times[2] = {from.st_atim, from.st_mtim};
    if (futimens(out.fd, times) != 0)
        return fail(errno);
    // On the disk before it replaces anything: after a crash the target is
    // either the old file or the whole new one.
    if (fsync(out.fd) != 0)
        return fail(errno);
    if (anonymous) {
        if (int error = nameTemporary(out, dir, name)) {
            name.clear();
            return error;
        }
        anonymous = false;
    }
    if (int error = out.closeChecked())
        return fail(error);

    int error = 0;
    if (mode == CopyMode::noReplace)
        error = renameNoReplace(name.c_str(), to.c_str());
    else if (fileShouldFail(FileCall::rename) || rename(name.c_str(), to.c_str()) != 0)
        error = errno;
    if (error)
        return fail(error);
    return 0;
}

int fileRenameNoReplace(const char* from, const char* to) {
    return renameNoReplace(from, to);
}

int fileMove(const char* source, const char* target, const FileProgress& progress) {
    int error = renameNoReplace(source, target);
    if (error != EXDEV)
        return error;
    struct stat st;
    if (lstat(source, &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return fileDirAcrossDevices;
    if (S_ISLNK(st.st_mode)) {
        // A link moves as a link: the same text at the new place.
        std::vector<char> text(PATH_MAX + 1);
        ssize_t n = readlink(source, text.data(), text.size() - 1);
        if (n < 0)
            return errno;
        text[n] = 0;
        if (symlink(text.data(), target) != 0)
            return errno;
    } else if (int copyError = fileCopy(source, target, CopyMode::noReplace, progress)) {
        return copyError;
    }
    if (fileShouldFail(FileCall::unlinkSource) || unlink(source) != 0)
        return errno;
    return 0;
}

int fileDelete(const char* path) {
    return unlink(path) == 0 ? 0 : errno;
}

int fileRemoveDir(const char* path) {
    return rmdir(path) == 0 ? 0 : errno;
}

int fileMakeDir(const char* path) {
    return mkdir(path, 0777) == 0 ? 0 : errno;
}

int fileCheckListable(const char* dir) {
    DIR* d = opendir(dir);
    if (!d)
        return errno;
    errno = 0;
    int error = readdir(d) ? 0 : errno;
    closedir(d);
    return error;
}

int fileCheckRegular(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0)
        return errno;
    return S_ISREG(st.st_mode) ? 0 : fileNotRegular;
}

int fileUserMayWrite(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && sysUserMayWrite(st) ? 1 : 0;
}

__attribute__((weak)) bool fileShouldFail(FileCall) {
    return false;
}
